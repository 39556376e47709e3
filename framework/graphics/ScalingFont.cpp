#include "graphics/ScalingFont.h"

#include "graphics/ScreenScale.h"
#include "ofLog.h"

namespace {
float baseFactor() { return ScreenScale::instance().baseFactor; }
}  // namespace

ScalingFont::~ScalingFont() = default;

void ScalingFont::reloadFont() {
    const float b = baseFactor();
    loaded_ = false;
    freeTextures();
    currentTexture_ = -1;
    const float logicalLineHeight = ofTrueTypeFont::getLineHeight() / b;
    ofLog(OF_ERROR, "Reloading font: loading %s of size %f", path_.c_str(), size_);
    ofTrueTypeFont::reloadFont();
    setLineHeight(b * logicalLineHeight);
}

float ScalingFont::getLineHeight() const { return ofTrueTypeFont::getLineHeight() / baseFactor(); }

void ScalingFont::drawString(const std::string& text, float x, float y) {
    const float b = baseFactor();
    ofTrueTypeFont::drawString(text, x * b, y * b);
}

ofRectangle ScalingFont::getStringBoundingBox(const std::string& text, float x, float y,
                                              bool includeBorder, int lineHeight) {
    const float b = baseFactor();
    ofRectangle r = stringBoundingBox(text, x * b, y * b, includeBorder,
                                      static_cast<int>(lineHeight * b));
    return ofRectangle(r.x / b, r.y / b, r.width / b, r.height / b);
}

int ScalingFont::characterLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    if ((lead & 0xFC) == 0xF8) return 5;
    if (lead == 0xFC) return 6;
    return 1;
}

float ScalingFont::getTextWidth(const char* begin, ofTrueTypeFont* font, const char* end,
                                bool includeBorder) {
    if (!font || !begin || !end || begin >= end) return 0.0f;
    const float b = baseFactor();
    float width = 0;
    const char* previous = nullptr;
    const char* p = begin;
    while (p < end) {
        const int n = characterLength(static_cast<unsigned char>(*p));
        const bool last = p + n >= end;
        if (last) {
            // the last character may be cut by `end`: measure it from a copy that stops there
            std::string tail(p, static_cast<std::size_t>(end - p));
            width += font->charWidth(tail.c_str(), previous, true, includeBorder) / b;
            break;
        }
        width += font->charWidth(p, previous, false, includeBorder) / b;
        previous = p;
        p += n;
    }
    return width;
}
