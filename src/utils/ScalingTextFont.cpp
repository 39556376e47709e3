/*
 * Lets the text layout, which is written against TextFont, work on a ScalingFont. The methods
 * forward to the wrapped font, and the free functions at the end accept a ScalingFont pointer,
 * wrap it in an adapter that lives for one call and pass that to the overload of the same name.
 * The adapter keeps only a reference, so the font must outlive it.
 */
#include "utils/ScalingTextFont.h"

#include "graphics/ScalingFont.h"
#include "graphics/ScreenScale.h"
#include "utils/TextLayout.h"

float ScalingTextFont::baseFactor() const { return ScreenScale::instance().baseFactor; }

int ScalingTextFont::glyphLength(const char* p, const char* end) const {
    return font_.glyphAt(p, end).length;
}

void ScalingTextFont::takeGlyphs(const char* begin, const char* end) { font_.takeGlyphs(begin, end); }

float ScalingTextFont::charWidth(const char* character, const char* previous, bool last,
                                 bool includeBorder) {
    // The qualified name calls the ofTrueTypeFont version directly, even if ScalingFont has its
    // own function of that name. An unqualified call could give the layout different measures.
    return font_.ofTrueTypeFont::charWidth(character, previous, last, includeBorder);
}

float ScalingTextFont::stringWidth(const std::string& text, bool includeBorder) {
    return font_.ofTrueTypeFont::stringWidth(text, includeBorder);
}

float ScalingTextFont::getLineHeight() const { return font_.ofTrueTypeFont::getLineHeight(); }

// Changes the wrapped font itself, so the new height remains after the adapter is gone and other
// users of the font see it.
void ScalingTextFont::setLineHeight(float height) { font_.ofTrueTypeFont::setLineHeight(height); }

ofRectangle ScalingTextFont::getStringBoundingBox(const std::string& text, float x, float y,
                                                  bool includeBorder, int lineHeight) {
    return font_.getStringBoundingBox(text, x, y, includeBorder, lineHeight);
}

float ScalingTextFont::getTextWidth(const char* begin, const char* end, bool includeBorder) {
    return ScalingFont::getTextWidth(begin, &font_, end, includeBorder);
}

void ScalingTextFont::drawString(const std::string& text, float x, float y) {
    font_.drawString(text, x, y);
}

// --- the layout operations over a ScalingFont ------------------------------------------------

std::string wrapText(const std::string& text, ScalingFont* font, int32_t maxWidth,
                     int32_t lineHeight, int32_t* widest, int32_t* height) {
    // Without a font the text comes back unwrapped, and widest and height are not written.
    if (!font) return text;
    ScalingTextFont adapter(*font);
    // The adapter is an object and not a ScalingFont pointer, so this picks the TextFont overload
    // and does not call itself.
    return wrapText(text, adapter, maxWidth, lineHeight, widest, height);
}

int32_t widestWord(const std::string& text, ScalingFont* font) {
    if (!font) return 0;
    ScalingTextFont adapter(*font);
    return widestWord(text, adapter);
}

TextRunList layoutText(uint32_t flags, ScalingFont* font, const ofRectangle& rect,
                       const std::string& text, bool wrap, uint32_t defaultColor,
                       uint32_t lineHeight) {
    // No font gives an empty run list.
    if (!font) return TextRunList();
    ScalingTextFont adapter(*font);
    return layoutText(flags, adapter, rect, text, wrap, defaultColor, lineHeight);
}

void drawTextRuns(uint32_t lineHeight, ScalingFont* font, uint32_t defaultColor,
                  const TextRunList& runs) {
    if (!font) return;
    ScalingTextFont adapter(*font);
    drawTextRuns(lineHeight, adapter, defaultColor, runs);
}
