#include "graphics/ofTrueTypeFont.h"

#include <GL/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>

#include "graphics/ofGraphics.h"
#include "graphics/ofTexture.h"
#include "ofLog.h"
#include "ofUtils.h"

namespace {

const int kMaxQuads = 128;
const int kBatchLimit = 127;      // a batch is flushed before it would hold more than this
const int kFloatsPerVertex = 4;   // x, y, u, v
const int kMaxAtlasSide = 1024;
// Larger sizes cannot put a glyph on a page; refused before FreeType allocates the bitmap.
const float kMaxRasterSize = 1024.0f;

// The font used when no glyph map has been published: the default character set.
GlyphIndexMap* defaultGlyphMap() {
    static GlyphIndexMap* map = new GlyphIndexMap();
    return map;
}

// One atlas page as a 2D luminance-alpha texture (clamped, linear, modulated by the current
// colour). Without a drawing context on this thread the page has no texture, and the font
// recreates its pages when it is first drawn.
std::unique_ptr<ofTexture> makePageTexture(const std::vector<unsigned char>& pixels, int side) {
    std::unique_ptr<ofTexture> page(new ofTexture());
    if (page->allocate(side, side, GL_LUMINANCE_ALPHA, false) == OF_TEXTURE_OK)
        page->loadData(pixels.data(), side, side, GL_LUMINANCE_ALPHA);
    return page;
}

// Names a character the font file cannot draw in the log, once per character and file.
void reportMissingGlyph(uint32_t code, const std::string& path) {
    static std::mutex lock;
    static std::set<std::pair<uint32_t, std::string>>* reported = new std::set<std::pair<uint32_t, std::string>>();
    std::lock_guard<std::mutex> guard(lock);
    if (!reported->insert({code, path}).second) return;
    ofLog(OF_ERROR, "font: no glyph for U+%04X in %s", static_cast<unsigned>(code), path.c_str());
}

// Control characters (the line feed among them) and broken forms (code 0) are not drawn as
// characters.
bool isControl(uint32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

}  // namespace

// --- kerning table -------------------------------------------------------------------------

int32_t KerningTable::makeKey(uint32_t left, uint32_t right) {
    return static_cast<int32_t>(((left & 0xFFFFu) << 16) | (right & 0xFFFFu));
}

void KerningTable::clear() {
    entries_.clear();
    entries_.shrink_to_fit();
    entries_.reserve(1024);
}

void KerningTable::add(uint32_t left, uint32_t right, int32_t value) {
    entries_.push_back({makeKey(left, right), value});
}

void KerningTable::sort() {
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.key < b.key; });
}

int32_t KerningTable::find(uint32_t left, uint32_t right) const {
    int32_t key = makeKey(left, right);
    std::size_t lo = 0, hi = entries_.size();
    while (lo < hi) {
        std::size_t mid = lo + (hi - lo) / 2;
        if (entries_[mid].key < key)
            lo = mid + 1;
        else if (entries_[mid].key > key)
            hi = mid;
        else
            return entries_[mid].value;
    }
    return 0;
}

// --- font ----------------------------------------------------------------------------------

ofTrueTypeFont::ofTrueTypeFont() {
    glyphMap_ = GlyphIndexMap::current();
    if (glyphMap_) glyphMap_->retain();
}

ofTrueTypeFont::~ofTrueTypeFont() {
    freeTextures();
    if (glyphMap_) glyphMap_->release();
}

void ofTrueTypeFont::setGlyphMap(GlyphIndexMap* map) {
    if (map) map->retain();
    if (glyphMap_) glyphMap_->release();
    glyphMap_ = map;
}

int ofTrueTypeFont::atlasSide(int characters, int size) {
    long long need = static_cast<long long>(std::max(characters, 0)) *
                     (static_cast<long long>(size) * size / 2);
    long long side = 16;
    do {
        side *= 2;
    } while (side * side <= need && side < kMaxAtlasSide);
    return static_cast<int>(side);
}

void ofTrueTypeFont::loadFontScaled(const std::string& path, float size) {
    loadFont(path, size * scale_);
    path_ = path;
}

void ofTrueTypeFont::loadFont(const std::string& path, float size) {
    path_ = path;
    size_ = size;
    kerning_.clear();
    freeTextures();
    glyphs_.clear();
    characterCount_ = 0;
    fileCodes_.clear();
    std::string resolved = ofToDataPath(path);
    loaded_ = false;

    FT_Library library;
    if (FT_Init_FreeType(&library)) {
        ofLog(OF_ERROR, " PROBLEM WITH FT lib");
        return;
    }
    FT_Face face;
    if (FT_New_Face(library, resolved.c_str(), 0, &face)) {
        ofLog(OF_ERROR, "%s: error reading font", "ofTrueTypeFont::loadFont");
        FT_Done_FreeType(library);
        return;
    }
    FT_F26Dot6 charSize = static_cast<FT_F26Dot6>(size * 64);
    if (!(size >= 1.0f && size <= kMaxRasterSize) ||
        FT_Set_Char_Size(face, charSize, charSize, 72, 72)) {
        ofLog(OF_ERROR, "%s: unusable font size %f", "ofTrueTypeFont::loadFont", size);
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return;
    }
    // the characters of the file (of its Unicode map) that the glyph map can hold
    fileCodes_.assign(0x10000, false);
    FT_UInt fileIndex = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &fileIndex); fileIndex != 0; c = FT_Get_Next_Char(face, c, &fileIndex))
        if (c <= 0xFFFF) fileCodes_[c] = true;
    ascender_ = static_cast<int32_t>(face->size->metrics.ascender);
    descender_ = static_cast<int32_t>(face->size->metrics.descender);
    // 1.43 x the raster size, in raster pixels whatever the scale
    setLineHeight(size * 1.43f / scale_);

    if (!glyphMap_) setGlyphMap(defaultGlyphMap());
    GlyphIndexMap* map = glyphMap_;
    map->retain();
    characterCount_ = map->slotCount();
    glyphs_.assign(static_cast<std::size_t>(characterCount_), GlyphInfo());
    const bool withKerning = characterCount_ < 500;

    const std::vector<std::pair<uint32_t, int32_t>> entries = map->entries();
    std::vector<FT_UInt> indices(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        indices[i] = FT_Get_Char_Index(face, entries[i].first);
    // a face without kerning data answers 0 for every pair
    const bool collectKerning = withKerning && FT_HAS_KERNING(face);

    int side = atlasSide(characterCount_, static_cast<int>(size));
    std::vector<unsigned char> buffer(static_cast<std::size_t>(side) * side * 2, 0);
    int x = 1, y = 1, rowHeight = 0;
    int32_t page = 0;
    int remaining = characterCount_;
    const int border = visibleBorder_;
    // the largest glyph outline rendered, in 26.6 units: eight times the raster size
    const long glyphLimit = static_cast<long>(charSize) * 8;

    for (std::size_t i = 0; i < entries.size(); ++i) {
        const uint32_t code = entries[i].first;
        const int32_t slot = entries[i].second;

        if (collectKerning) {
            for (std::size_t j = 0; j < entries.size(); ++j) {
                FT_Vector delta;
                if (FT_Get_Kerning(face, indices[i], indices[j], FT_KERNING_DEFAULT, &delta))
                    continue;
                if (delta.x != 0)
                    kerning_.add(code, entries[j].first, static_cast<int32_t>(delta.x >> 6));
            }
        }

        // the space takes the glyph (and so the advance) of "t"; it is never drawn
        const uint32_t glyphCode = code == ' ' ? 't' : code;
        bool rendered = true;
        if (FT_Load_Glyph(face, FT_Get_Char_Index(face, glyphCode), FT_LOAD_DEFAULT)) {
            ofLog(OF_ERROR, "error with FT_Load_Glyph %i", slot);
            rendered = false;
        }
        // A glyph far larger than the raster size (a damaged font may scale its outlines by
        // thousands) would take seconds to render: it is kept as an empty cell as well.
        if (rendered && (std::labs(face->glyph->metrics.width) > glyphLimit ||
                         std::labs(face->glyph->metrics.height) > glyphLimit)) {
            ofLog(OF_WARNING, "ofTrueTypeFont::loadFont: glyph %i is far larger than the font size, left empty",
                  slot);
            rendered = false;
        }
        if (rendered && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) rendered = false;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        // A glyph that failed to load or render, or whose bitmap is not one byte or one bit
        // per pixel top-down, is kept as an empty cell: a broken font file may leave a size
        // without pixels behind.
        const bool usable = rendered && bitmap.buffer && bitmap.pitch > 0 &&
                            (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY ||
                             bitmap.pixel_mode == FT_PIXEL_MODE_MONO);
        const int bw = usable ? static_cast<int>(bitmap.width) : 0;
        const int bh = usable ? static_cast<int>(bitmap.rows) : 0;

        const int w = bw + 2 * border, h = bh + 2 * border;
        if (x + w > side - 2) {
            x = 1;
            y += rowHeight;
            rowHeight = 0;
        }
        if (y + h > side - 2) {
            pages_.push_back(makePageTexture(buffer, side));
            pageSides_.push_back(side);
            ++page;
            side = atlasSide(remaining, static_cast<int>(lineHeight_));
            buffer.assign(static_cast<std::size_t>(side) * side * 2, 0);
            x = 1;
            y = 1;
            rowHeight = 0;
        }

        GlyphInfo& g = glyphs_[static_cast<std::size_t>(slot)];
        g.code = static_cast<int32_t>(code);
        g.top = face->glyph->bitmap_top;
        g.width = bw;
        // bounded like the glyph itself, so that one broken glyph cannot push a text away
        g.advance = static_cast<int32_t>(std::max(-glyphLimit, std::min(glyphLimit, face->glyph->advance.x)) >> 6);
        g.rows = bh;
        g.left = face->glyph->bitmap_left;
        g.texWidth = static_cast<float>(w) / side;
        g.texHeight = static_cast<float>(h) / side;
        g.texX = static_cast<float>(x) / side;
        g.texY = static_cast<float>(y) / side;
        g.page = page;

        // The cell: white, transparent except for the glyph's coverage, drawn inside the
        // border. Clipped to the page: a glyph larger than the page loses its far side.
        for (int row = 0; row < h && y + row < side; ++row) {
            for (int col = 0; col < w && x + col < side; ++col) {
                unsigned char alpha = 0;
                int gx = col - border, gy = row - border;
                if (gx >= 0 && gy >= 0 && gx < bw && gy < bh) {
                    const unsigned char* line =
                        bitmap.buffer + static_cast<std::ptrdiff_t>(gy) * bitmap.pitch;
                    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                        alpha = (line[gx >> 3] & (0x80 >> (gx & 7))) ? 255 : 0;
                    else
                        alpha = line[gx];
                }
                std::size_t at = (static_cast<std::size_t>(y + row) * side + (x + col)) * 2;
                buffer[at] = 255;
                buffer[at + 1] = alpha;
            }
        }
        x += w;
        rowHeight = std::max(rowHeight, h);
        --remaining;
    }
    pages_.push_back(makePageTexture(buffer, side));
    pageSides_.push_back(side);
    kerning_.sort();
    map->release();

    FT_Done_Face(face);
    FT_Done_FreeType(library);
    loaded_ = true;
    ++builds_;
}

void ofTrueTypeFont::reloadFont() {
    loaded_ = false;
    float height = getLineHeight();
    freeTextures();
    currentTexture_ = -1;
    ofLog(OF_ERROR, "Reloading font: loading %s of size %f", path_.c_str(), size_);
    std::string path = path_;
    loadFont(path, size_);
    setLineHeight(height);
}

void ofTrueTypeFont::freeTextures() {
    // Every page GL still knows is deleted, also when a reload has already marked the font
    // unloaded: a page that survived the loss of the others would otherwise leak. A page
    // whose texture went with its context is only forgotten (its name may be taken again).
    const bool context = ofHasCurrentGLContext();
    for (std::unique_ptr<ofTexture>& page : pages_) {
        if (context && page->hasValidTexture())
            page->clear();
        else
            page->forgetTexture();
    }
    loaded_ = false;
    pages_.clear();
    pageSides_.clear();
}

bool ofTrueTypeFont::fileHasGlyph(uint32_t code) const {
    return code < fileCodes_.size() && fileCodes_[code];
}

int32_t ofTrueTypeFont::slotOf(uint32_t code) const {
    // code 0 stands for a broken form (and the NUL): "?" whatever the map holds
    return glyphMap_ && code != 0 && code <= 0xFFFF ? glyphMap_->lookup(code) : 0;
}

ofTrueTypeFont::Glyph ofTrueTypeFont::glyphAt(const char* p, const char* end) const {
    int n = 1;
    const uint32_t c = GlyphIndexMap::decodeUtf8(p, n, end);
    if (c == '\n') return Glyph{c, 0, n};
    const int32_t s = slotOf(c);
    if (s != 0 && s < characterCount_) return Glyph{c, s, n};
    // drawn as one "?" per byte of its encoding
    const int32_t q = slotOf('?');
    return Glyph{'?', q < characterCount_ ? q : 0, 1};
}

void ofTrueTypeFont::takeGlyphs(const char* p, const char* end) {
    if (!loaded_ || !glyphMap_) return;
    while (p < end) {
        int n = 1;
        const uint32_t c = GlyphIndexMap::decodeUtf8(p, n, end);
        p += n;
        if (isControl(c)) continue;
        if (!fileHasGlyph(c))
            reportMissingGlyph(c, path_);
        else if (glyphMap_->lookup(c) == 0)
            glyphMap_->addCharacter(c);
    }
    // this text's characters, or another font's over the same map
    if (glyphMap_->slotCount() != characterCount_) {
        const float height = getLineHeight();
        loadFont(path_, size_);
        setLineHeight(height);
    }
}

bool ofTrueTypeFont::pagesValid() const {
    // without a current context GL knows no texture, so the check below fails as well
    if (pages_.empty()) return false;
    for (const std::unique_ptr<ofTexture>& page : pages_)
        if (!page->hasValidTexture()) return false;
    return true;
}

void ofTrueTypeFont::setLineHeight(float height) {
    lineHeight_ = height * scale_;
    baselineOffset_ =
        std::floor((lineHeight_ * 64 + ascender_ + descender_) / 128 + 0.5f) / scale_;
}

float ofTrueTypeFont::getLineHeight() const { return lineHeight_ / scale_; }

float ofTrueTypeFont::getKerning(uint32_t left, uint32_t right) const {
    return kerning_.find(left, right) / scale_;
}

const GlyphInfo* ofTrueTypeFont::getGlyphInfo(int32_t slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= glyphs_.size()) return nullptr;
    return &glyphs_[static_cast<std::size_t>(slot)];
}

ofRectangle ofTrueTypeFont::getGlyphRect(int32_t slot) const {
    const GlyphInfo* g = getGlyphInfo(slot);
    if (!g) return ofRectangle();
    return ofRectangle(g->left / scale_, baselineOffset_ - g->top / scale_, g->width / scale_,
                       g->rows / scale_);
}

GlyphQuad ofTrueTypeFont::glyphQuad(int32_t slot, float x, float y) const {
    const float pad = 2.0f * visibleBorder_ / scale_;
    ofRectangle r = getGlyphRect(slot);
    const GlyphInfo& g = glyphs_[static_cast<std::size_t>(slot)];
    GlyphQuad q;
    q.x1 = std::ceil(scale_ * (x + r.x)) / scale_;
    q.y1 = std::ceil(scale_ * (y + r.y)) / scale_;
    q.x2 = std::ceil(scale_ * (x + r.x + r.width + pad)) / scale_;
    q.y2 = std::ceil(scale_ * (y + r.y + r.height + pad)) / scale_;
    q.u1 = g.texX;
    q.v1 = g.texY;
    q.u2 = g.texX + g.texWidth;
    q.v2 = g.texY + g.texHeight;
    q.page = g.page;
    return q;
}

template <class Visit>
void ofTrueTypeFont::walkGlyphs(const char* begin, const char* end, float x0, float y0,
                                float lineFeed, Visit visit) const {
    if (!glyphMap_ || glyphs_.empty()) return;
    float x = x0, y = y0;
    uint32_t previous = 0;
    const char* p = begin;
    while (p < end) {
        const Glyph g = glyphAt(p, end);
        if (g.code == '\n') {
            y += lineFeed;
            x = x0;
        } else if (g.slot != 0) {
            const float k = std::trunc(getKerning(previous, g.code));
            const float advance = glyphs_[static_cast<std::size_t>(g.slot)].advance / scale_;
            visit(PlacedGlyph{static_cast<std::size_t>(p - begin), g.length, g.code, g.slot, x, y, k, advance});
            x += advance + k;
        }
        previous = g.code;
        p += g.length;
    }
}

// Walks the text as drawString places it, calling visit(slot, x, y) for every glyph drawn
// (its cell's corner: the pen and kerning less the border).
template <class Visit>
void ofTrueTypeFont::walkString(const std::string& text, float x0, float y0, Visit visit) const {
    const float border = visibleBorder_ / scale_;
    // the line feed moves by the line height in raster pixels, as it always has
    walkGlyphs(text.data(), text.data() + text.size(), x0, y0, lineHeight_, [&](const PlacedGlyph& g) {
        if (g.code != ' ') visit(g.slot, g.x + g.kerning - border, g.y);
    });
}

std::vector<PlacedGlyph> ofTrueTypeFont::placeGlyphs(const std::string& text, float x, float y) {
    takeGlyphs(text.data(), text.data() + text.size());
    std::vector<PlacedGlyph> out;
    walkGlyphs(text.data(), text.data() + text.size(), x, y, lineHeight_,
               [&](const PlacedGlyph& g) { out.push_back(g); });
    return out;
}

std::vector<GlyphQuad> ofTrueTypeFont::layoutString(const std::string& text, float x, float y) {
    takeGlyphs(text.data(), text.data() + text.size());
    std::vector<GlyphQuad> out;
    walkString(text, x, y,
               [&](int32_t slot, float gx, float gy) { out.push_back(glyphQuad(slot, gx, gy)); });
    return out;
}

void ofTrueTypeFont::drawString(const std::string& text, float x0, float y0) {
    takeGlyphs(text.data(), text.data() + text.size());
    if (loaded_ && !pagesValid()) reloadFont();
    if (!loaded_) {
        ofLog(OF_ERROR, "Error : font not allocated -- line %d in %s", 1642,
              "..\\graphics\\ofTrueTypeFont");
        return;
    }
    currentTexture_ = -1;
    // text blends with alpha; blending as it was is put back after
    const bool hadAlphaBlend = ofAlphaBlendIsCurrent();
    if (!hadAlphaBlend) {
        glPushAttrib(GL_COLOR_BUFFER_BIT);
        ofUseAlphaBlend(true);
    }

    // every page was checked above
    walkString(text, x0, y0, [&](int32_t slot, float x, float y) {
        GlyphQuad q = glyphQuad(slot, x, y);
        if (q.page < 0 || static_cast<std::size_t>(q.page) >= pages_.size()) return;
        ofTexture& page = *pages_[static_cast<std::size_t>(q.page)];
        const GLuint name = page.getTextureData().textureName;
        if (static_cast<int32_t>(name) != currentTexture_) {
            flushQuads();
            currentTexture_ = static_cast<int32_t>(name);
        }
        addQuad(q);
    });

    flushQuads();
    currentTexture_ = -1;
    if (!hadAlphaBlend) {
        glPopAttrib();
        ofForgetGLState();
    }
}

void ofTrueTypeFont::addQuad(const GlyphQuad& q) {
    if (quads_.empty()) quads_.assign(static_cast<std::size_t>(kMaxQuads) * 6 * kFloatsPerVertex, 0);
    if (quadCount_ >= kBatchLimit) flushQuads();
    const float v[6][4] = {
        {q.x2, q.y2, q.u2, q.v2}, {q.x2, q.y1, q.u2, q.v1}, {q.x1, q.y2, q.u1, q.v2},
        {q.x2, q.y1, q.u2, q.v1}, {q.x1, q.y1, q.u1, q.v1}, {q.x1, q.y2, q.u1, q.v2},
    };
    float* out = quads_.data() + static_cast<std::size_t>(quadCount_) * 6 * kFloatsPerVertex;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < kFloatsPerVertex; ++j) *out++ = v[i][j];
    ++quadCount_;
}

void ofTrueTypeFont::flushQuads() {
    if (quadCount_ == 0) return;
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    ofUseTexture(GL_TEXTURE_2D, static_cast<GLuint>(currentTexture_));
    ofUseClientArrays(true, false);
    ofTransformPoints(quads_.data(), quadCount_ * 6, kFloatsPerVertex);
    glTexCoordPointer(2, GL_FLOAT, stride, quads_.data() + 2);
    glVertexPointer(2, GL_FLOAT, stride, quads_.data());
    glDrawArrays(GL_TRIANGLES, 0, quadCount_ * 6);
    quadCount_ = 0;
}

ofRectangle ofTrueTypeFont::stringBoundingBox(const std::string& text, float x, float y,
                                              bool includeBorder, int lineHeight) {
    int L = lineHeight != 0 ? lineHeight : static_cast<int>(lineHeight_);
    if (text.empty()) return ofRectangle(x, y, 0, 0);
    takeGlyphs(text.data(), text.data() + text.size());
    const float pad = includeBorder ? 2.0f * visibleBorder_ / scale_ : 0.0f;
    float minX = x, maxX = x, minY = y, maxY = y;
    walkGlyphs(text.data(), text.data() + text.size(), x, y, static_cast<float>(L),
               [&](const PlacedGlyph& g) {
                   const ofRectangle r = getGlyphRect(g.slot);
                   const float left = g.x + g.kerning + r.x;
                   minX = std::min(minX, left);
                   maxX = std::max(maxX, left + r.width + pad);
                   minY = std::min(minY, g.y + r.y);
                   maxY = std::max(maxY, g.y + L + pad);
               });
    return ofRectangle(minX, minY, maxX - minX, maxY - minY);
}

float ofTrueTypeFont::stringWidth(const std::string& text, bool includeBorder) {
    return stringBoundingBox(text, 0, 0, includeBorder, 0).width;
}

float ofTrueTypeFont::textWidth(const char* begin, const char* end, bool includeBorder) {
    if (!begin || !end || begin >= end) return 0.0f;
    takeGlyphs(begin, end);
    const float pad = includeBorder ? 2.0f * visibleBorder_ / scale_ : 0.0f;
    // a line's extent is its last glyph's (a mark drawn back over the glyph before it may
    // leave it short of that glyph's, or below 0, as it always has)
    float widest = 0, extent = 0, lineTop = 0;
    bool first = true;
    walkGlyphs(begin, end, 0, 0, 1.0f, [&](const PlacedGlyph& g) {
        if (g.y != lineTop) {
            widest = first ? extent : std::max(widest, extent);
            first = false;
            lineTop = g.y;
        }
        const ofRectangle r = getGlyphRect(g.slot);
        extent = g.x + g.kerning + r.x + r.width + pad;
    });
    return first ? extent : std::max(widest, extent);
}

float ofTrueTypeFont::charWidth(const char* character, const char* previous, bool last,
                                bool includeBorder) {
    if (!character) return 0.0f;
    int n = 1;
    GlyphIndexMap::decodeUtf8(character, n);
    takeGlyphs(character, character + n);
    const Glyph g = glyphAt(character, nullptr);
    if (g.code == '\n') return 1.0f;
    if (g.slot == 0 || glyphs_.empty()) return 0.0f;
    const uint32_t prev = previous ? glyphAt(previous, nullptr).code : 0;
    const float k = std::trunc(getKerning(prev, g.code));
    if (!last) return glyphs_[static_cast<std::size_t>(g.slot)].advance / scale_ + k;
    const ofRectangle r = getGlyphRect(g.slot);
    return k + r.x + r.width + (includeBorder ? 2.0f * visibleBorder_ / scale_ : 0.0f);
}
