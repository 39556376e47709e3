// A text is measured as the font draws it, whatever its bytes: random texts of many scripts,
// characters no font file holds, broken UTF-8, control bytes and NULs are measured (width,
// box, glyph by glyph as the wrapper does) and wrapped, and compared with the glyphs the font
// places and the quads it would draw. Measuring a text with new characters builds the font
// once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/GlyphIndexMap.h"
#include "graphics/ScalingFont.h"
#include "graphics/ScreenScale.h"
#include "utils/ScalingTextFont.h"
#include "utils/TextLayout.h"

namespace {

const std::string kSans = std::string(QZ_SOURCE_DIR) + "/data/fonts/DejaVuSans.ttf";

void appendUtf8(std::string& s, uint32_t c) {
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string shown(const std::string& text) {
    std::ostringstream out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F) out << c;
        else out << "\\x" << std::hex << static_cast<int>(c) << std::dec;
    }
    return out.str();
}

// Texts of one line (no line feed) of words in many scripts with the bytes a text from
// outside may bring.
class TextGenerator {
public:
    explicit TextGenerator(uint32_t seed) : random_(seed) {}

    std::string text() {
        std::string s;
        const int pieces = pick(1, 24);
        for (int i = 0; i < pieces; ++i) piece(s);
        return s;
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    void range(std::string& s, uint32_t lo, uint32_t hi, int count) {
        for (int i = 0; i < count; ++i) appendUtf8(s, static_cast<uint32_t>(pick(static_cast<int>(lo), static_cast<int>(hi))));
    }
    void piece(std::string& s) {
        const int n = pick(1, 6);
        switch (pick(0, 15)) {
        case 0: case 1: range(s, 'a', 'z', n); break;
        case 2: range(s, 'A', 'Z', n); break;
        case 3: case 4: s += ' '; break;
        case 5: range(s, 0x0410, 0x044F, n); break;        // Cyrillic
        case 6: range(s, 0x0391, 0x03C9, n); break;        // Greek
        case 7: range(s, 0x00C0, 0x00FF, n); break;        // Latin-1 letters
        case 8: range(s, 0x05D0, 0x05EA, n); break;        // Hebrew
        case 9: range(s, 0x4E00, 0x4FFF, pick(1, 3)); break;   // CJK: no glyph in the file
        case 10: range(s, 0x1F600, 0x1F64F, pick(1, 3)); break;   // emoji: above the map
        case 11: range(s, 0x0300, 0x036F, 1); break;       // a combining mark
        case 12: appendUtf8(s, 0x00A0); break;             // the no-break space
        case 13: range(s, 0x21, 0x40, n); break;           // digits and signs
        case 14: {   // broken forms: stray bytes, cut forms, overlong and long leads
            static const char* const broken[] = {"\x80", "\xBF", "\xFE", "\xFF", "\xC3", "\xE4\xB8",
                                                 "\xF0\x9F\x98", "\xC0\xAF", "\xC1\x81", "\xF8\x88\x80\x80\x80",
                                                 "\xFC\x84\x80\x80\x80\x80", "\xED\xA0\x80"};
            s += broken[pick(0, 11)];
            break;
        }
        default: {   // control bytes, the NUL and DEL
            static const char controls[] = {'\0', '\x01', '\t', '\r', '\x1B', '\x1F', '\x7F'};
            s += controls[pick(0, 6)];
            break;
        }
        }
    }

    std::mt19937 random_;
};

// A font at 30 raster pixels with the base factor 1.5, over a map of the default characters
// and a few Cyrillic letters: the texts bring the rest.
class TextMeasuredAsDrawn : public ::testing::Test {
protected:
    void SetUp() override {
        savedBase_ = ScreenScale::instance().baseFactor;
        ScreenScale::instance().baseFactor = kBase;
        font_.reset(new ScalingFont());
        GlyphIndexMap* map = new GlyphIndexMap(std::string(GlyphIndexMap::defaultCharacters()) +
                                               "\xD0\x90\xD0\x91\xD0\x92");
        font_->setGlyphMap(map);
        map->release();
        font_->loadFont(kSans, 30);
        ASSERT_TRUE(font_->isLoaded());
    }
    void TearDown() override {
        font_.reset();
        ScreenScale::instance().baseFactor = savedBase_;
    }

    // The line's extent as drawn (drawing units): the last glyph's pen, kerning and ink.
    float drawnExtent(const std::vector<PlacedGlyph>& glyphs, float x0) const {
        if (glyphs.empty()) return 0;
        const PlacedGlyph& g = glyphs.back();
        const ofRectangle r = font_->getGlyphRect(g.slot);
        return g.x + g.kerning + r.x + r.width - x0;
    }
    // Where the pen stands after the line (drawing units).
    static float drawnAdvance(const std::vector<PlacedGlyph>& glyphs, float x0) {
        if (glyphs.empty()) return 0;
        return glyphs.back().x + glyphs.back().kerning + glyphs.back().advance - x0;
    }

    static constexpr float kBase = 1.5f;
    float savedBase_ = 1;
    std::unique_ptr<ScalingFont> font_;
};

// The examples players met: each character without a glyph is drawn as one "?" per byte and
// measured as those.
TEST_F(TextMeasuredAsDrawn, CharactersWithoutAGlyphMeasureAsTheQuestionMarksDrawn) {
    const struct {
        std::string text;
        std::string drawn;
    } cases[] = {
        {"ab\xF0\x9F\x98\x80" "cd", "ab????cd"},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x81\xF0\x9F\x98\x82", "????????????"},
        {"ab\xE4\xB8\xAD" "cd", "ab???cd"},
        {"ab\xFF" "cd", "ab?cd"},
        {"ab\xC3" " cd", "ab? cd"},   // a cut form leaves the space after it a space
        {std::string("a\0b", 3), "a?b"},   // the NUL too
    };
    for (const auto& c : cases) {
        const std::string& text = c.text;
        const std::string& drawn = c.drawn;
        SCOPED_TRACE(shown(text));
        const float b = kBase;
        EXPECT_FLOAT_EQ(ScalingFont::getTextWidth(text.data(), font_.get(), text.data() + text.size(), false),
                        ScalingFont::getTextWidth(drawn.data(), font_.get(), drawn.data() + drawn.size(), false));
        EXPECT_FLOAT_EQ(font_->stringWidth(text), font_->stringWidth(drawn));
        EXPECT_FLOAT_EQ(static_cast<float>(widestWord(text, font_.get())),
                        static_cast<float>(widestWord(drawn, font_.get())));
        EXPECT_EQ(font_->layoutString(text, 0, 0).size(), font_->layoutString(drawn, 0, 0).size());
        EXPECT_NEAR(ScalingFont::getTextWidth(text.data(), font_.get(), text.data() + text.size(), false) * b,
                    drawnExtent(font_->placeGlyphs(text, 0, 0), 0), 1e-3);
    }
}

// Random texts: the width, the box and the glyph-by-glyph measure the wrapper adds up agree
// with the glyphs placed and the quads drawn; every wrapped line fits its width as drawn.
TEST_F(TextMeasuredAsDrawn, RandomTextsAreMeasuredAndWrappedAsDrawn) {
    TextGenerator generator(20261218);
    std::mt19937 widths(7);
    const float b = kBase;
    const float border = static_cast<float>(font_->getVisibleBorder());
    for (int round = 0; round < 400; ++round) {
        const std::string text = generator.text();
        SCOPED_TRACE(shown(text));
        const float x0 = 13, y0 = 7;
        const std::vector<PlacedGlyph> glyphs = font_->placeGlyphs(text, x0, y0);
        const std::vector<GlyphQuad> quads = font_->layoutString(text, x0, y0);

        // the quads are the placed glyphs but the spaces
        std::size_t drawn = 0;
        for (const PlacedGlyph& g : glyphs) drawn += g.code != ' ';
        ASSERT_EQ(quads.size(), drawn);
        // every byte is accounted for by a placed glyph or by one that draws nothing
        std::size_t next = 0;
        for (const PlacedGlyph& g : glyphs) {
            ASSERT_GE(g.offset, next);
            next = g.offset + static_cast<std::size_t>(g.length);
        }
        ASSERT_LE(next, text.size());

        // the width up to the end, and to every glyph's end, is the drawn extent
        const float width = ScalingFont::getTextWidth(text.data(), font_.get(), text.data() + text.size(), false);
        ASSERT_NEAR(width * b, drawnExtent(glyphs, x0), 1e-3);
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const char* end = text.data() + glyphs[i].offset + static_cast<std::size_t>(glyphs[i].length);
            const std::vector<PlacedGlyph> head(glyphs.begin(), glyphs.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            ASSERT_NEAR(ScalingFont::getTextWidth(text.data(), font_.get(), end, false) * b,
                        drawnExtent(head, x0), 1e-3) << "to glyph " << i;
        }

        // glyph by glyph in the font's own steps, as the wrapper measures a line
        ScalingTextFont adapter(*font_);
        const std::string padded = text + std::string(8, '\0');
        float advance = 0;
        const char* previous = nullptr;
        for (std::size_t i = 0; i < text.size();) {
            const char* p = padded.data() + i;
            advance += adapter.charWidth(p, previous, false, false);
            previous = p;
            i += static_cast<std::size_t>(adapter.glyphLength(p, padded.data() + text.size()));
        }
        ASSERT_NEAR(advance, drawnAdvance(glyphs, x0), 1e-3);

        // the box holds every quad's ink (the quad less its border), and reaches the last
        const ofRectangle box = font_->stringBoundingBox(text, x0, y0, false);
        float inkRight = x0;
        for (const GlyphQuad& q : quads) {
            EXPECT_GE(q.x1 + border, box.x - 1e-3f);
            EXPECT_LE(q.x2 - border, box.x + box.width + 1.0f);   // the quad rounds up a pixel
            EXPECT_GE(q.y1 + border, box.y - 1.0f);
            inkRight = std::max(inkRight, q.x2 - border);
        }
        // without spaces (measured as the "t" whose advance they take) the box ends at the ink
        const bool spaces = std::any_of(glyphs.begin(), glyphs.end(), [](const PlacedGlyph& g) { return g.code == ' '; });
        if (!quads.empty() && !spaces) EXPECT_NEAR(inkRight, box.x + box.width, 1.0f);

        // wrapped to a random width, each line fits as drawn (a line of one glyph may not)
        const int32_t maxWidth = std::uniform_int_distribution<int32_t>(10, 160)(widths);
        int32_t widest = 0;
        const std::string wrapped = wrapText(text, font_.get(), maxWidth, 0, &widest, nullptr);
        std::istringstream lines(wrapped);
        std::string line;
        int32_t widestDrawn = 0;
        while (std::getline(lines, line)) {
            SCOPED_TRACE("line " + shown(line) + " of width " + std::to_string(maxWidth));
            const std::vector<PlacedGlyph> lineGlyphs = font_->placeGlyphs(line, 0, 0);
            if (lineGlyphs.size() > 1) EXPECT_LE(drawnAdvance(lineGlyphs, 0) / b, maxWidth + 1e-3f);
            widestDrawn = std::max(widestDrawn,
                                   static_cast<int32_t>((drawnExtent(lineGlyphs, 0) + 2 * border) / b));
        }
        EXPECT_EQ(widest, widestDrawn) << shown(wrapped);
    }
}

// A text of many characters the map lacks is measured, wrapped and drawn with one build of the
// font, however it is measured.
TEST_F(TextMeasuredAsDrawn, ATextsNewCharactersJoinTheFontInOneBuild) {
    const auto fresh = [](uint32_t from) {
        std::string s;
        for (uint32_t c = from; c < from + 60; ++c) {
            appendUtf8(s, c);
            if (c % 7 == 0) s += ' ';
        }
        return s;
    };
    const struct {
        const char* how;
        uint32_t from;
        std::function<void(const std::string&)> measure;
    } cases[] = {
        {"getTextWidth", 0x0410, [&](const std::string& t) { ScalingFont::getTextWidth(t.data(), font_.get(), t.data() + t.size(), false); }},
        {"wrapText", 0x0391, [&](const std::string& t) { wrapText(t, font_.get(), 100, 0); }},
        {"widestWord", 0x0100, [&](const std::string& t) { widestWord(t, font_.get()); }},
        {"stringWidth", 0x05D0, [&](const std::string& t) { font_->stringWidth(t); }},
    };
    for (const auto& c : cases) {
        const std::string text = fresh(c.from);
        const int before = font_->getBuildCount();
        c.measure(text);
        EXPECT_EQ(font_->getBuildCount(), before + 1) << c.how;
        font_->layoutString(text, 0, 0);
        EXPECT_EQ(font_->getBuildCount(), before + 1) << c.how;
    }
}

}  // namespace
