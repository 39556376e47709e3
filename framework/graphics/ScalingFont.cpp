/*
 * Wraps the base font's calls in unit conversion: coordinates going in are multiplied by the
 * screen's base factor, and measurements coming out are divided by it. The factor is read from
 * ScreenScale on each call and not kept here.
 */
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
    // Read before the base reload, so that the value set back afterwards is the old one, whatever
    // that reload does to it.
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
    // The cast drops the fraction: a line height of 15 at base factor 1.5 is passed as 22, while 0
    // stays 0.
    ofRectangle r = stringBoundingBox(text, x * b, y * b, includeBorder,
                                      static_cast<int>(lineHeight * b));
    return ofRectangle(r.x / b, r.y / b, r.width / b, r.height / b);
}

float ScalingFont::getTextWidth(const char* begin, ofTrueTypeFont* font, const char* end,
                                bool includeBorder) {
    if (!font) return 0.0f;
    return font->textWidth(begin, end, includeBorder) / baseFactor();
}
