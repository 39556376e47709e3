#pragma once
// A true-type font: FreeType rasterises one glyph for every character of a glyph map at a
// pixel size; the glyph images are packed into luminance-alpha texture pages; UTF-8 text is
// drawn as batches of textured quads with kerning, and measured.
//
// Units: the scale is the number of raster pixels per drawing unit. A scaled load rasterises
// at size x scale pixels, and every metric reported (advances, glyph rectangles, kerning,
// line height, baseline) is the raster value divided by the scale. The y given to drawing
// and measuring is the top of the text line; the baseline lies at y + baseline offset.
//
// Loading, reloading and drawing run on the thread that holds the drawing context. A font
// loaded without a context keeps its metrics and recreates its pages at its first draw.
//
// A text drawn or measured may hold characters the glyph map lacks (a typed name, a text from
// the network, a character the code composes): each one the font's file can draw joins the
// map, and the font is built again before the text is walked (so is every other font over the
// map, at its own next use): once for all of a text's new characters. A character the file
// cannot draw is named once per font file in the log, as an error ("font: no glyph for U+XXXX
// in <file>"), and drawn as before: one "?" per byte of its encoding when the map lacks it.
// The map holds 16-bit codes only: a character above U+FFFF is always one the font cannot
// draw. So are a broken form, a stray byte and a NUL (code 0): each byte is one "?".
//
// What is drawn for a byte sequence is decided in one place, glyphAt (decoding and the "?"
// in place of a character without a glyph); drawing, placing, measuring and the width of one
// character all walk the text through it, so a text is measured as it is drawn whatever its
// bytes. The space is never drawn but advances (as "t") and is measured like a drawn glyph.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/GlyphIndexMap.h"
#include "ofTypes.h"

class ofTexture;

// Metrics and atlas place of one glyph (raster pixels; texture values as fractions of the
// page side).
struct GlyphInfo {
    int32_t code = 0;   // the character whose glyph was loaded
    int32_t top = 0;    // bitmap top
    int32_t width = 0;  // bitmap width
    int32_t advance = 0;
    int32_t rows = 0;   // bitmap rows
    int32_t left = 0;   // bitmap left
    float texWidth = 0, texHeight = 0, texX = 0, texY = 0;
    int32_t page = 0;
};

// Kerning pairs of one load: key = (left & 0xFFFF) << 16 | (right & 0xFFFF), value in whole
// raster pixels. Sorted by key after the load and searched by bisection.
class KerningTable {
public:
    struct Entry {
        int32_t key;
        int32_t value;
    };

    static int32_t makeKey(uint32_t left, uint32_t right);

    void clear();
    void add(uint32_t left, uint32_t right, int32_t value);
    void sort();
    // 0 for a pair that is not in the table.
    int32_t find(uint32_t left, uint32_t right) const;
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

// One glyph of a text as the font draws it: the bytes it stands for, the character drawn ("?"
// for a character without a glyph), its slot, and its place (drawing units): the pen at x,
// the glyph drawn at x + kerning on the line whose top is y; the pen moves on by advance +
// kerning. The space is placed but not drawn.
struct PlacedGlyph {
    std::size_t offset;   // of its first byte in the text
    int length;           // bytes
    uint32_t code;
    int32_t slot;
    float x, y;
    float kerning, advance;
};

// One quad the drawing would emit: the screen rectangle and texture corners, and its page.
struct GlyphQuad {
    float x1, y1, x2, y2;
    float u1, v1, u2, v2;
    int32_t page;
};

class ofTrueTypeFont {
public:
    // Unloaded, scale 1, with the current glyph map (GlyphIndexMap::current).
    ofTrueTypeFont();
    virtual ~ofTrueTypeFont();
    ofTrueTypeFont(const ofTrueTypeFont&) = delete;
    ofTrueTypeFont& operator=(const ofTrueTypeFont&) = delete;

    // Reloads the font from its path at its size, keeping the line height.
    virtual void reloadFont();

    // Adds a reference to the new map first, then releases the old one. Takes effect at the
    // next load.
    void setGlyphMap(GlyphIndexMap* map);
    GlyphIndexMap* getGlyphMap() const { return glyphMap_; }

    void setScale(float scale) { scale_ = scale; }
    float getScale() const { return scale_; }

    // Opens the file (resolved with ofToDataPath) at the pixel size; isLoaded tells success.
    void loadFont(const std::string& path, float size);
    // loadFont at size x scale.
    void loadFontScaled(const std::string& path, float size);
    bool isLoaded() const { return loaded_; }
    // How many times the font has been built: loaded, or built again for new characters.
    int getBuildCount() const { return builds_; }

    // Line height in drawing units; also sets the baseline offset.
    void setLineHeight(float height);
    float getLineHeight() const;
    float getBaselineOffset() const { return baselineOffset_; }

    void drawString(const std::string& text, float x, float y);
    // lineHeight 0 means the stored line height (raster pixels, truncated).
    ofRectangle stringBoundingBox(const std::string& text, float x, float y,
                                  bool includeBorder = false, int lineHeight = 0);
    float stringWidth(const std::string& text, bool includeBorder = false);
    // Width of the glyph drawn for the bytes at `character` after the one drawn at `previous`
    // (null for none): its advance plus kerning, or for the last glyph its kerning and ink
    // extent; 0 for a glyph that draws nothing, 1 for a line feed. A character without a
    // glyph is drawn as one "?" per byte: this measures the first, and glyphLength tells
    // where the next starts.
    float charWidth(const char* character, const char* previous, bool last, bool includeBorder);
    // Width of the text from begin to end as drawn on one line (drawing units): the advance
    // (with kerning) of every glyph but the last, which adds its kerning and ink extent; the
    // widest line's when it holds line feeds. Takes the text's new characters at once first.
    float textWidth(const char* begin, const char* end, bool includeBorder);
    // Kerning in drawing units.
    float getKerning(uint32_t left, uint32_t right) const;
    // In drawing units: x = bitmap left, y = baseline offset - bitmap top, bitmap size.
    ofRectangle getGlyphRect(int32_t slot) const;

    // The quads drawString would draw for the text, in order (a character without a glyph
    // gives one "?" per byte; the space gives none).
    std::vector<GlyphQuad> layoutString(const std::string& text, float x, float y);
    // Every glyph drawString walks for the text with its line top at (x, y), the space too,
    // in order (a line feed gives none).
    std::vector<PlacedGlyph> placeGlyphs(const std::string& text, float x, float y);

    // What is drawn for the bytes at p (up to end, or the terminating zero when end is
    // null): the character, its slot (0 when nothing is drawn: a line feed, or "?" itself
    // lacking) and the bytes it takes. A character without a glyph gives "?" for its first
    // byte alone.
    struct Glyph {
        uint32_t code;
        int32_t slot;
        int length;
    };
    Glyph glyphAt(const char* p, const char* end) const;
    // Adds the characters of the text that the map lacks and the file draws to the map (the
    // file's missing ones logged once), then builds the font again when the map has grown
    // since its load: one build for any number of new characters. Measuring and drawing call
    // it; a caller that measures a text glyph by glyph (charWidth) calls it for the whole
    // text first.
    void takeGlyphs(const char* text, const char* end);
    // Whether the font's file maps the character to a glyph (false before a load).
    bool fileHasGlyph(uint32_t code) const;

    // Side of an atlas page for n characters at size s: a power of two from 32 to 1024.
    static int atlasSide(int characters, int size);

    const std::string& getPath() const { return path_; }
    float getSize() const { return size_; }
    int32_t getCharacterCount() const { return characterCount_; }
    const GlyphInfo* getGlyphInfo(int32_t slot) const;
    const KerningTable& getKerningTable() const { return kerning_; }
    std::size_t getPageCount() const { return pages_.size(); }
    // Side of each page in pixels, in page order.
    const std::vector<int>& getPageSides() const { return pageSides_; }
    int getVisibleBorder() const { return visibleBorder_; }

protected:
    // Deletes the atlas pages that are still textures (whether or not the font counts as
    // loaded); loaded becomes false.
    void freeTextures();
    bool pagesValid() const;

    bool loaded_ = false;
    int32_t characterCount_ = 0;
    std::vector<float> quads_;   // room for 128 quads of 6 vertices {x, y, u, v}
    int32_t quadCount_ = 0;
    float scale_ = 1.0f;
    float lineHeight_ = 0;       // raster pixels
    float baselineOffset_ = 0;   // drawing units
    std::vector<GlyphInfo> glyphs_;
    std::vector<std::unique_ptr<ofTexture>> pages_;   // atlas pages by page number
    std::vector<int> pageSides_;
    int32_t currentTexture_ = -1;
    float size_ = 0;
    int32_t visibleBorder_ = 2;
    int32_t ascender_ = 0, descender_ = 0;   // 26.6
    GlyphIndexMap* glyphMap_ = nullptr;
    KerningTable kerning_;
    std::string path_;
    std::vector<bool> fileCodes_;   // by 16-bit code: the file maps it to a glyph
    int builds_ = 0;

private:
    // The slot of a character, 0 when it has none (code 0 and codes above U+FFFF have none).
    int32_t slotOf(uint32_t code) const;
    void addQuad(const GlyphQuad& q);
    void flushQuads();
    // The quad of a glyph drawn with its line top at (x, y).
    GlyphQuad glyphQuad(int32_t slot, float x, float y) const;
    // Walks the text as drawString places it: visit(const PlacedGlyph&) for every glyph with
    // a slot (the space too), the pen starting at x0 on the line whose top is y0 (a line feed
    // moves it back to x0 and adds lineFeed to the line's top).
    template <class Visit>
    void walkGlyphs(const char* begin, const char* end, float x0, float y0, float lineFeed,
                    Visit visit) const;
    template <class Visit>
    void walkString(const std::string& text, float x0, float y0, Visit visit) const;
};
