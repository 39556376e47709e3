#pragma once
// Wrapping, laying out and drawing texts with colour and picture markup (TextRenderer.h).
//
// Units are logical (see TextFont.h for the font's two kinds of units). Line heights are whole
// logical units; 0 stands for the font's own line height, trunc(font line height / base
// factor).
//
// Main thread only: layout and drawing use the drawing state and acquire pictures from the
// installed TextImageSource.
#include <cstdint>
#include <string>
#include <vector>

#include "ofTypes.h"
#include "utils/TextFont.h"
#include "utils/TextRenderer.h"

class ScalingFont;

// One piece of laid-out output: a text or a picture at its top-left corner.
struct TextRun {
    float x = 0, y = 0;
    uint32_t color = 0;   // 0xAARRGGBB
    // The colour differs from the default colour of the layout that made the run; a run
    // without its own colour is drawn in the default colour of whoever draws it.
    bool hasColor = false;
    std::string text;        // empty for a picture run
    std::string imageName;   // not empty marks a picture run

    bool isImage() const { return !imageName.empty(); }
};
typedef std::vector<TextRun> TextRunList;

// Layout flags (the anchor codes of widgets). Bits 0-3: 1 lines start at the left edge, 2
// lines are centred, anything else lines end at the right edge. Bits 4-7: 0x10 the text
// starts at the top, 0x20 it is centred, anything else it ends at the bottom. Bits 8-11:
// 0x200 the first line's y and every line's x are rounded down to whole units.
enum TextLayoutFlags : uint32_t {
    kTextAlignLeft = 0x1,
    kTextAlignCenterX = 0x2,
    kTextAlignTop = 0x10,
    kTextAlignCenterY = 0x20,
    kTextRoundPositions = 0x200
};

// Wraps a text with colour markup to maxWidth: break spaces (" " and "_") become line feeds,
// a hyphenation mark "|" becomes "-" at the end of a line when the hyphen still fits and
// disappears elsewhere, and a line without a break point is cut before the character that
// does not fit (a line always keeps at least its first character). Colour tags are written
// back around the text they coloured (odd ones as "{{color=aarrggbb}}", even ones as
// "{{/color}}"); picture tags are dropped. maxWidth <= 0 returns the text unchanged and
// leaves the out values alone. widest (the widest line, with the border) and height (lines x
// lineHeight) may be null.
std::string wrapText(const std::string& text, TextFont& font, int32_t maxWidth,
                     int32_t lineHeight, int32_t* widest, int32_t* height);
std::string wrapText(const std::string& text, ScalingFont* font, int32_t maxWidth,
                     int32_t lineHeight, int32_t* widest = nullptr, int32_t* height = nullptr);

// The width of the widest word of a text with markup (logical units, measured as wrapText
// measures a line): words end at break spaces, line feeds and hyphenation marks; 0 for none.
int32_t widestWord(const std::string& text, TextFont& font);
int32_t widestWord(const std::string& text, ScalingFont* font);

// Lays the text out inside rect by the flags (wrapping it to the rectangle's width when
// wrap), draws the runs and returns them. defaultColor colours the text until a colour tag;
// closing tags return to it.
TextRunList layoutText(uint32_t flags, TextFont& font, const ofRectangle& rect,
                       const std::string& text, bool wrap, uint32_t defaultColor,
                       uint32_t lineHeight);
TextRunList layoutText(uint32_t flags, ScalingFont* font, const ofRectangle& rect,
                       const std::string& text, bool wrap, uint32_t defaultColor,
                       uint32_t lineHeight);

// Draws runs kept from layoutText: runs without their own colour in defaultColor.
void drawTextRuns(uint32_t lineHeight, TextFont& font, uint32_t defaultColor,
                  const TextRunList& runs);
void drawTextRuns(uint32_t lineHeight, ScalingFont* font, uint32_t defaultColor,
                  const TextRunList& runs);

// One text in a colour at (x, y); the drawing colour is white afterwards.
void drawTextRun(uint32_t color, TextFont& font, const std::string& text, float x, float y);

// (0, 0, total width, 0.8 x tallest height) of the pictures named by the spans; colour spans
// and pictures that cannot be had add nothing; (0, 0, 0, 0) without pictures.
ofRectangle measureInlineImages(const std::vector<MarkupSpan>& spans);

// Erases every picture run; text runs keep their order.
void removeImageRuns(TextRunList& runs);
