#pragma once
// The text layout's font operations over a ScalingFont of the font manager, with the
// screen's base factor (ScreenScale) between drawing and logical units.
#include "utils/TextFont.h"

class ScalingFont;

class ScalingTextFont : public TextFont {
public:
    explicit ScalingTextFont(ScalingFont& font) : font_(font) {}

    float baseFactor() const override;
    int glyphLength(const char* p, const char* end) const override;
    void takeGlyphs(const char* begin, const char* end) override;
    float charWidth(const char* character, const char* previous, bool last,
                    bool includeBorder) override;
    float stringWidth(const std::string& text, bool includeBorder) override;
    float getLineHeight() const override;
    void setLineHeight(float height) override;
    ofRectangle getStringBoundingBox(const std::string& text, float x, float y,
                                     bool includeBorder, int lineHeight) override;
    float getTextWidth(const char* begin, const char* end, bool includeBorder) override;
    void drawString(const std::string& text, float x, float y) override;

private:
    ScalingFont& font_;
};
