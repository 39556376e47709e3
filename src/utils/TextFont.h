#pragma once
// The font operations the text layout (TextLayout.h) needs, so that wrapping and layout can
// run over a scaling font of the font manager or over a fake in tests.
//
// Two groups of units, as the font classes have them: the "drawing" operations take and give
// drawing units (logical units x baseFactor()); the "logical" operations take and give
// logical units.
#include <string>

#include "ofTypes.h"

class TextFont {
public:
    virtual ~TextFont() = default;

    // Drawing units per logical unit.
    virtual float baseFactor() const = 0;

    // The bytes at p (before end) that the font draws as one glyph: one UTF-8 character
    // here; a real font draws a character it has no glyph for as one "?" per byte. Text is
    // measured glyph by glyph in these steps, so that it is measured as it is drawn.
    virtual int glyphLength(const char* p, const char* end) const;
    // Called with a whole text before it is measured glyph by glyph: a font that grows with
    // the characters it meets takes them all at once here. Nothing by default.
    virtual void takeGlyphs(const char* /*begin*/, const char* /*end*/) {}

    // --- drawing units ---------------------------------------------------------------------
    // Width of the glyph drawn at `character` after the one at `previous` (null for none):
    // its advance plus kerning, or for the last glyph its ink extent.
    virtual float charWidth(const char* character, const char* previous, bool last,
                            bool includeBorder) = 0;
    virtual float stringWidth(const std::string& text, bool includeBorder) = 0;
    virtual float getLineHeight() const = 0;
    virtual void setLineHeight(float height) = 0;

    // --- logical units ---------------------------------------------------------------------
    // lineHeight 0 means the font's own.
    virtual ofRectangle getStringBoundingBox(const std::string& text, float x, float y,
                                             bool includeBorder, int lineHeight) = 0;
    // Width of the characters from begin up to end: each but the last by its advance, the last
    // by its ink extent.
    virtual float getTextWidth(const char* begin, const char* end, bool includeBorder) = 0;
    virtual void drawString(const std::string& text, float x, float y) = 0;

    // The font's line height in whole logical units: trunc(getLineHeight() / baseFactor()).
    int lineHeightUnits() const;
};
