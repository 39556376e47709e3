#pragma once
// A font that takes logical coordinates and sizes: positions and line heights are turned
// into drawing units with the screen's base factor (drawing unit = logical unit x base
// factor), and measurements are turned back. The font manager creates every font as one.
#include <string>

#include "graphics/ofTrueTypeFont.h"

class ScalingFont : public ofTrueTypeFont {
public:
    ScalingFont() = default;
    ~ScalingFont() override;

    // Reloads keeping the logical line height.
    void reloadFont() override;

    // Line height in logical units.
    float getLineHeight() const;
    // Draws at the logical position.
    void drawString(const std::string& text, float x, float y);
    // The box of the text at the logical position, in logical units; lineHeight is logical
    // too (0 for the font's own).
    ofRectangle getStringBoundingBox(const std::string& text, float x, float y,
                                     bool includeBorder, int lineHeight);

    // Logical width of the UTF-8 text from begin to end in the font, as drawn on one line
    // (ofTrueTypeFont::textWidth). 0 when begin is not before end.
    static float getTextWidth(const char* begin, ofTrueTypeFont* font, const char* end,
                              bool includeBorder);
};
