#pragma once
// A text font for tests: every character advances by the same logical width (drawing
// width x base factor), except the characters given their own width. Measuring follows the
// real font's rules closely enough for wrapping and layout; drawing records what was drawn
// and in which colour instead of touching the screen.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "graphics/ofGraphics.h"
#include "utils/TextFont.h"
#include "utils/TextRenderer.h"

class MonospaceFont : public TextFont {
public:
    struct Drawn {
        std::string text;
        float x, y;
        ofColor color;   // as sent to GL, 0-1 per channel
        float lineHeight;   // the font's line height while drawing (drawing units)
    };

    // advance and line height are logical units.
    explicit MonospaceFont(float advance = 10, float lineHeight = 20, float base = 1)
        : advance_(advance), base_(base), lineHeight_(lineHeight * base) {}

    // A character (one UTF-8 character) with a width of its own, logical.
    void setWidth(const std::string& character, float width) { widths_[character] = width; }

    float baseFactor() const override { return base_; }

    float charWidth(const char* character, const char* /*previous*/, bool /*last*/,
                    bool /*includeBorder*/) override {
        if (*character == '\n') return 1.0f;
        // the text layout pads its work text, so a whole character can be read here
        return logicalWidth(character, glyphLength(character, nullptr)) * base_;
    }

    float stringWidth(const std::string& text, bool /*includeBorder*/) override {
        float widest = 0, line = 0;
        forEach(text.data(), text.data() + text.size(), [&](const char* c, int len) {
            if (*c == '\n') {
                line = 0;
                return;
            }
            line += logicalWidth(c, len);
            widest = std::max(widest, line);
        });
        return widest * base_;
    }

    float getLineHeight() const override { return lineHeight_; }
    void setLineHeight(float height) override { lineHeight_ = height; }

    ofRectangle getStringBoundingBox(const std::string& text, float x, float y,
                                     bool /*includeBorder*/, int lineHeight) override {
        if (text.empty()) return ofRectangle(x, y, 0, 0);
        const float l = lineHeight != 0 ? static_cast<float>(lineHeight)
                                        : static_cast<float>(static_cast<int>(lineHeight_)) / base_;
        int lines = 0, line = 0;
        bool ink = false;
        forEach(text.data(), text.data() + text.size(), [&](const char* c, int) {
            if (*c == '\n') {
                ++line;
                return;
            }
            ink = true;
            lines = line + 1;
        });
        if (!ink) return ofRectangle(x, y, 0, 0);
        return ofRectangle(x, y, stringWidth(text, false) / base_, lines * l);
    }

    float getTextWidth(const char* begin, const char* end, bool /*includeBorder*/) override {
        float width = 0;
        forEach(begin, end, [&](const char* c, int len) {
            width += *c == '\n' ? 1.0f / base_ : logicalWidth(c, len);
        });
        return width;
    }

    void drawString(const std::string& text, float x, float y) override {
        drawn.push_back(Drawn{text, x, y, ofGetSentColor(), lineHeight_});
    }

    std::vector<Drawn> drawn;

private:
    float logicalWidth(const char* c, int len) const {
        if (!widths_.empty()) {
            auto it = widths_.find(std::string(c, static_cast<size_t>(len)));
            if (it != widths_.end()) return it->second;
        }
        return advance_;
    }
    template <class Visit>
    void forEach(const char* p, const char* end, Visit visit) const {
        while (p < end) {
            const int len = glyphLength(p, end);
            visit(p, len);
            p += len;
        }
    }

    float advance_;
    float base_;
    float lineHeight_;   // drawing units
    std::map<std::string, float> widths_;
};
