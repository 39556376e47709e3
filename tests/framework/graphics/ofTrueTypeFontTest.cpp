// Loading, packing and measuring without a drawing context: the metrics come from FreeType
// alone; the atlas pages are made when the font is first drawn (see the display test).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "graphics/GlyphIndexMap.h"
#include "graphics/ofTrueTypeFont.h"

namespace {

const std::string kSans = std::string(QZ_SOURCE_DIR) + "/data/fonts/DejaVuSans.ttf";
const std::string kSerifBold = std::string(QZ_SOURCE_DIR) + "/data/fonts/DejaVuSerif-Bold.ttf";
const char* const kZhe = "\xD0\x96";   // Cyrillic capital Zhe
// CJK ideographs: the DejaVu faces have none. Each test takes its own, as a character the
// file lacks is logged once per file in the whole process.
const char* const kMiddle = "\xE4\xB8\xAD";   // U+4E2D
const char* const kString = "\xE4\xB8\xB2";   // U+4E32
const char* const kGrin = "\xF0\x9F\x98\x80";   // U+1F600, above the 16-bit codes of the map

// Ten Cyrillic capitals after the default set: 100 characters.
std::string hundredCharacters() {
    std::string s = GlyphIndexMap::defaultCharacters();
    // the default set's 91 and nine Cyrillic letters
    for (uint32_t c = 0x0410; c < 0x0419; ++c) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// A font over its own glyph map, published as the current one while it is constructed.
class ofTrueTypeFontTest : public ::testing::Test {
protected:
    void use(const std::string& characters) {
        GlyphIndexMap* map = new GlyphIndexMap(characters);
        GlyphIndexMap::setCurrent(map);
        map->release();
        font_.reset(new ofTrueTypeFont());
        GlyphIndexMap::setCurrent(nullptr);
    }
    void TearDown() override { font_.reset(); }
    int32_t slot(uint32_t code) const { return font_->getGlyphMap()->lookup(code); }

    std::unique_ptr<ofTrueTypeFont> font_;
};

TEST(ofTrueTypeFontAtlas, SideIsThePowerOfTwoThatHoldsHalfASquarePerCharacter) {
    struct Case {
        int characters, size, side;
    } cases[] = {
        {100, 20, 256},   // 100 x 200 = 20000 > 128 x 128
        {101, 20, 256},
        {81, 20, 128},    // 16200 fits in 128 x 128
        {90, 12, 128},
        {0, 20, 32},      // never below 32
        {1, 1, 32},
        {1000, 64, 1024},
        {100000, 200, 1024},   // never above 1024
    };
    for (const Case& c : cases)
        EXPECT_EQ(ofTrueTypeFont::atlasSide(c.characters, c.size), c.side)
            << c.characters << " at " << c.size;
}

TEST_F(ofTrueTypeFontTest, HundredCharacterMapAtSizeTwentyFillsOnePageOf256) {
    use(hundredCharacters());
    ASSERT_EQ(font_->getGlyphMap()->characterCount(), 100);
    font_->loadFont(kSans, 20);
    ASSERT_TRUE(font_->isLoaded());
    EXPECT_EQ(font_->getCharacterCount(), 101);
    ASSERT_EQ(font_->getPageSides().size(), 1u);
    EXPECT_EQ(font_->getPageSides()[0], 256);
    EXPECT_EQ(font_->getLineHeight(), 20 * 1.43f);
}

TEST_F(ofTrueTypeFontTest, LargeGlyphsSpillOntoFurtherPagesInsideTheirBounds) {
    use("");
    font_->loadFont(kSans, 200);
    ASSERT_TRUE(font_->isLoaded());
    ASSERT_GT(font_->getPageSides().size(), 1u);
    for (int32_t s = 1; s < font_->getCharacterCount(); ++s) {
        const GlyphInfo* g = font_->getGlyphInfo(s);
        ASSERT_NE(g, nullptr);
        ASSERT_LT(static_cast<std::size_t>(g->page), font_->getPageSides().size());
        EXPECT_GT(g->texX, 0.0f);
        EXPECT_GT(g->texY, 0.0f);
        EXPECT_LE(g->texX + g->texWidth, 1.0f) << "slot " << s;
        EXPECT_LE(g->texY + g->texHeight, 1.0f) << "slot " << s;
    }
    // later pages are sized for the characters still to come, by the line height
    EXPECT_EQ(font_->getPageSides()[0], 1024);
}

TEST_F(ofTrueTypeFontTest, SpaceAdvancesLikeTAndDrawsNothing) {
    use("");
    font_->loadFont(kSans, 20);
    ASSERT_TRUE(font_->isLoaded());
    EXPECT_EQ(font_->getGlyphInfo(slot(' '))->advance, font_->getGlyphInfo(slot('t'))->advance);
    EXPECT_GT(font_->getGlyphInfo(slot(' '))->advance, 0);
    EXPECT_TRUE(font_->layoutString(" ", 0, 0).empty());
    std::vector<GlyphQuad> quads = font_->layoutString("l l", 0, 0);
    ASSERT_EQ(quads.size(), 2u);
    const float t = font_->getGlyphInfo(slot('t'))->advance, l = font_->getGlyphInfo(slot('l'))->advance;
    EXPECT_NEAR(quads[1].x1 - quads[0].x1, l + t, 1.0f);
}

TEST_F(ofTrueTypeFontTest, CharacterTheFileLacksDrawsOneQuestionMarkPerByteAndIsMeasuredSo) {
    use("");
    font_->loadFont(kSans, 20);
    ASSERT_TRUE(font_->isLoaded());
    ASSERT_FALSE(font_->fileHasGlyph(0x4E2D));
    const std::string text = std::string("H") + kMiddle + "H";

    std::vector<GlyphQuad> quads = font_->layoutString(text, 0, 0);
    ASSERT_EQ(quads.size(), 5u);
    EXPECT_EQ(slot(0x4E2D), 0) << "a character the file lacks stays out of the map";
    const GlyphInfo* question = font_->getGlyphInfo(slot('?'));
    for (int i : {1, 2, 3}) {
        EXPECT_FLOAT_EQ(quads[i].u1, question->texX);
        EXPECT_FLOAT_EQ(quads[i].v1, question->texY);
    }
    EXPECT_GT(quads[2].x1, quads[1].x1);

    EXPECT_FLOAT_EQ(font_->stringWidth(text), font_->stringWidth("H???H"));
    EXPECT_FLOAT_EQ(font_->stringWidth(kMiddle), font_->stringWidth("???"));
    const std::string drawn = "H???H";
    EXPECT_FLOAT_EQ(font_->textWidth(text.data(), text.data() + text.size(), false),
                    font_->textWidth(drawn.data(), drawn.data() + drawn.size(), false));
}

// A character the map lacks but the file draws joins the map at whatever use of the font meets
// it first, and the font is built again with its glyph: drawn as itself, not as "?", and
// measured with its width.
TEST_F(ofTrueTypeFontTest, CharacterTheMapLacksJoinsItWhenTheTextIsMeasuredOrLaidOut) {
    const std::string text = std::string("H") + kZhe + "H";
    struct Case {
        const char* use;
        std::function<void(ofTrueTypeFont&)> run;
    };
    const Case cases[] = {
        {"layoutString", [&](ofTrueTypeFont& f) { f.layoutString(text, 0, 0); }},
        {"stringWidth", [&](ofTrueTypeFont& f) { f.stringWidth(text); }},
        {"stringBoundingBox", [&](ofTrueTypeFont& f) { f.stringBoundingBox(text, 3, 4, true, 30); }},
        {"charWidth", [&](ofTrueTypeFont& f) { f.charWidth(text.c_str() + 1, text.c_str(), false, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.use);
        use("");
        font_->loadFont(kSans, 20);
        font_->setLineHeight(26);
        ASSERT_TRUE(font_->isLoaded());
        ASSERT_EQ(slot(0x0416), 0);
        const int32_t before = font_->getCharacterCount();
        const float lineHeight = font_->getLineHeight();

        c.run(*font_);
        ASSERT_NE(slot(0x0416), 0);
        EXPECT_EQ(font_->getCharacterCount(), before + 1);
        EXPECT_FLOAT_EQ(font_->getLineHeight(), lineHeight) << "the rebuilt font keeps its line height";
        const GlyphInfo* zhe = font_->getGlyphInfo(slot(0x0416));
        ASSERT_NE(zhe, nullptr);
        EXPECT_EQ(zhe->code, 0x0416);
        EXPECT_GT(zhe->width, 0);

        const std::vector<GlyphQuad> quads = font_->layoutString(text, 0, 0);
        ASSERT_EQ(quads.size(), 3u);
        EXPECT_FLOAT_EQ(quads[1].u1, zhe->texX);
        EXPECT_FLOAT_EQ(quads[1].v1, zhe->texY);
        EXPECT_GT(font_->stringWidth(text), font_->stringWidth("HH") + zhe->width / 2);
    }
}

// Another font over the same map takes the new character at its own next use.
TEST_F(ofTrueTypeFontTest, EveryFontOverTheMapTakesACharacterAnotherOneAdded) {
    use("");
    ofTrueTypeFont bold;
    bold.setGlyphMap(font_->getGlyphMap());
    bold.loadFont(kSerifBold, 24);
    font_->loadFont(kSans, 20);
    ASSERT_TRUE(bold.isLoaded());
    ASSERT_TRUE(font_->isLoaded());
    font_->stringWidth(kZhe);
    ASSERT_NE(slot(0x0416), 0);
    EXPECT_EQ(bold.getCharacterCount(), font_->getCharacterCount() - 1) << "built before the character came";

    const std::vector<GlyphQuad> quads = bold.layoutString(kZhe, 0, 0);
    EXPECT_EQ(bold.getCharacterCount(), font_->getCharacterCount());
    ASSERT_EQ(quads.size(), 1u);
    const GlyphInfo* zhe = bold.getGlyphInfo(slot(0x0416));
    ASSERT_NE(zhe, nullptr);
    EXPECT_EQ(zhe->code, 0x0416);
    EXPECT_FLOAT_EQ(quads[0].u1, zhe->texX);
}

// A character no font file can draw is named in the log (an error line, so that it reaches the
// program's log file) once per character and file, however often it is drawn.
TEST_F(ofTrueTypeFontTest, CharacterTheFileLacksIsLoggedOncePerFile) {
    use("");
    ofTrueTypeFont bold;
    bold.setGlyphMap(font_->getGlyphMap());
    bold.loadFont(kSerifBold, 24);
    font_->loadFont(kSans, 20);
    ASSERT_TRUE(font_->isLoaded());
    const std::string text = std::string("a") + kString + "b" + kGrin + kString;

    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        font_->stringWidth(text);
        font_->layoutString(text, 0, 0);
        bold.stringWidth(text);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    auto count = [&](const std::string& line) {
        std::size_t n = 0;
        for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("OF_ERROR: font: no glyph for U+4E32 in " + kSans + "\n"), 1u) << log;
    EXPECT_EQ(count("OF_ERROR: font: no glyph for U+1F600 in " + kSans + "\n"), 1u) << log;
    EXPECT_EQ(count("OF_ERROR: font: no glyph for U+4E32 in " + kSerifBold + "\n"), 1u) << log;
    EXPECT_EQ(count("no glyph"), 4u) << log;
    EXPECT_EQ(font_->layoutString(kGrin, 0, 0).size(), 4u) << "one \"?\" per byte";
}

TEST_F(ofTrueTypeFontTest, BoundingBoxOfEmptyTextIsItsOrigin) {
    use("");
    font_->loadFont(kSans, 20);
    EXPECT_EQ(font_->stringBoundingBox("", 12, 34), ofRectangle(12, 34, 0, 0));
    EXPECT_EQ(font_->stringBoundingBox("", 12, 34, true, 50), ofRectangle(12, 34, 0, 0));
}

TEST_F(ofTrueTypeFontTest, BoundingBoxRunsFromTheTallestGlyphTopToTheLineBottom) {
    use("");
    font_->loadFont(kSans, 20);
    const float x = 10, y = 100;
    // a tight line: the capital rises above the line top and sets the box top
    font_->setLineHeight(10);
    ofRectangle h = font_->getGlyphRect(slot('H'));
    ASSERT_LT(h.y, 0);
    ofRectangle tight = font_->stringBoundingBox("xH", x, y);
    EXPECT_FLOAT_EQ(tight.y, y + h.y);
    EXPECT_FLOAT_EQ(tight.y + tight.height, y + 10);

    // a roomy line: the box starts at the line top
    font_->setLineHeight(30);
    ofRectangle hx = font_->stringBoundingBox("xH", x, y);
    ofRectangle xr = font_->getGlyphRect(slot('x'));
    ofRectangle hr = font_->getGlyphRect(slot('H'));
    EXPECT_FLOAT_EQ(hx.y, y);
    EXPECT_FLOAT_EQ(hx.y + hx.height, y + 30);
    EXPECT_FLOAT_EQ(hx.x, x + std::min(0.0f, xr.x));
    const float advanceX = font_->getGlyphInfo(slot('x'))->advance + std::trunc(font_->getKerning('x', 'H'));
    EXPECT_FLOAT_EQ(hx.x + hx.width, x + advanceX + hr.x + hr.width);
    // with the border: 2 x 2 pixels more to the right and below
    ofRectangle b = font_->stringBoundingBox("xH", x, y, true);
    EXPECT_FLOAT_EQ(b.width, hx.width + 4);
    EXPECT_FLOAT_EQ(b.height, hx.height + 4);
    // a second line adds the given line height
    ofRectangle two = font_->stringBoundingBox("xH\nxH", x, y, false, 40);
    EXPECT_FLOAT_EQ(two.y + two.height, y + 80);
    EXPECT_FLOAT_EQ(two.width, hx.width);
}

TEST_F(ofTrueTypeFontTest, BaselineCentresTheFaceInTheLine) {
    use("");
    font_->loadFont(kSans, 20);
    font_->setLineHeight(30);
    // DejaVu Sans at 20 px: ascender about 19, descender about -5 -> (30 + 14) / 2 = 22
    EXPECT_NEAR(font_->getBaselineOffset(), 22, 1);
    EXPECT_EQ(font_->getBaselineOffset(), std::floor(font_->getBaselineOffset()));
}

TEST_F(ofTrueTypeFontTest, KerningIsSortedAndLooksUpOnlyTheLowSixteenBits) {
    use("");
    font_->loadFont(kSans, 32);
    ASSERT_TRUE(font_->isLoaded());
    const KerningTable& table = font_->getKerningTable();
    ASSERT_FALSE(table.entries().empty()) << "DejaVu Sans has a kerning table";
    for (std::size_t i = 1; i < table.entries().size(); ++i)
        ASSERT_LT(table.entries()[i - 1].key, table.entries()[i].key);
    for (const KerningTable::Entry& e : table.entries()) {
        uint32_t left = static_cast<uint32_t>(e.key) >> 16, right = e.key & 0xFFFF;
        ASSERT_EQ(table.find(left, right), e.value);
        ASSERT_EQ(font_->getKerning(left | 0x10000, right | 0x30000), float(e.value));
        ASSERT_NE(e.value, 0);
    }
    EXPECT_EQ(table.find('H', 'H'), 0);
}

TEST_F(ofTrueTypeFontTest, NoKerningFromFiveHundredCharactersOn) {
    std::string chars;
    for (uint32_t c = 0x0100; chars.size() < 2 * 499; ++c) {   // 499 two-byte characters
        chars += static_cast<char>(0xC0 | (c >> 6));
        chars += static_cast<char>(0x80 | (c & 0x3F));
    }
    use(chars + "AVTo");
    ASSERT_GE(font_->getGlyphMap()->slotCount(), 500);
    font_->loadFont(kSans, 16);
    ASSERT_TRUE(font_->isLoaded());
    EXPECT_TRUE(font_->getKerningTable().entries().empty());
}

TEST_F(ofTrueTypeFontTest, CharWidthIsTheAdvanceOrTheInkOfTheLastCharacter) {
    use("");
    font_->loadFont(kSans, 20);
    const char* text = "To";
    const GlyphInfo* o = font_->getGlyphInfo(slot('o'));
    float k = std::trunc(font_->getKerning('T', 'o'));
    EXPECT_FLOAT_EQ(font_->charWidth(text + 1, text, false, false), o->advance + k);
    ofRectangle r = font_->getGlyphRect(slot('o'));
    EXPECT_FLOAT_EQ(font_->charWidth(text + 1, text, true, false), k + r.x + r.width);
    EXPECT_FLOAT_EQ(font_->charWidth(text + 1, text, true, true), k + r.x + r.width + 4);
    EXPECT_FLOAT_EQ(font_->charWidth("\n", nullptr, false, false), 1.0f);
    // a character without a glyph: its first byte's "?", the others follow it
    EXPECT_FLOAT_EQ(font_->charWidth(kMiddle, nullptr, true, false), font_->charWidth("?", nullptr, true, false));
    EXPECT_EQ(font_->glyphAt(kMiddle, nullptr).length, 1);
    EXPECT_EQ(font_->glyphAt(text, nullptr).length, 1);
}

TEST_F(ofTrueTypeFontTest, ScaledLoadReportsDrawingUnits) {
    use("");
    ofTrueTypeFont plain;
    plain.setGlyphMap(font_->getGlyphMap());
    plain.loadFont(kSans, 40);
    font_->setScale(2);
    font_->loadFontScaled(kSans, 20);
    ASSERT_TRUE(font_->isLoaded());
    EXPECT_EQ(font_->getSize(), 40);
    EXPECT_EQ(font_->getPath(), kSans);
    EXPECT_FLOAT_EQ(font_->getLineHeight(), 20 * 1.43f);
    EXPECT_FLOAT_EQ(font_->stringWidth("Hello"), plain.stringWidth("Hello") / 2);

    // a line feed moves down by the stored line height in raster pixels
    font_->setLineHeight(25);
    std::vector<GlyphQuad> quads = font_->layoutString("H\nH", 0, 0);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[1].y1 - quads[0].y1, 50);
    EXPECT_FLOAT_EQ(quads[1].x1, quads[0].x1);
}

TEST_F(ofTrueTypeFontTest, UnreadableFileOrSizeLeavesTheFontUnloaded) {
    use("");
    font_->loadFont(kSans, 20);
    ASSERT_TRUE(font_->isLoaded());
    font_->loadFont(std::string(QZ_SOURCE_DIR) + "/data/fonts/LICENSE", 20);
    EXPECT_FALSE(font_->isLoaded());
    EXPECT_EQ(font_->getPageCount(), 0u);
    font_->loadFont("/nonexistent/font.ttf", 20);
    EXPECT_FALSE(font_->isLoaded());
    font_->loadFont(kSans, 0);
    EXPECT_FALSE(font_->isLoaded());
    font_->loadFont(kSans, 100000);
    EXPECT_FALSE(font_->isLoaded());
    EXPECT_TRUE(font_->layoutString("abc", 0, 0).empty());
    EXPECT_EQ(font_->stringBoundingBox("abc", 1, 2), ofRectangle(1, 2, 0, 0));
    font_->drawString("abc", 0, 0);   // logs, draws nothing
}

// A damaged font file whose glyphs load but leave a bitmap size without pixels behind (found
// by fuzzing): those glyphs become empty cells instead of a read through a null pointer.
TEST_F(ofTrueTypeFontTest, GlyphsThatDoNotRenderBecomeEmptyCells) {
    use("");
    font_->loadFont(std::string(QZ_SOURCE_DIR) + "/tests/fuzz/corpus/FontFile/render_fails.ttf", 9);
    if (font_->isLoaded()) {
        EXPECT_TRUE(std::isfinite(font_->stringWidth("Fire + water")));
        EXPECT_GE(font_->stringWidth("Fire + water"), 0.0f);
    }
    font_->loadFont(std::string(QZ_SOURCE_DIR) + "/tests/fuzz/corpus/FontFile/tiny.ttf", 9);
    ASSERT_TRUE(font_->isLoaded()) << "the generated tiny font is a working font";
    EXPECT_GT(font_->stringWidth("AVa"), 0.0f);
}

// A font whose missing-character glyph is hundreds of times its size (an em of 90 units, a
// .notdef of 30000: 3000 pixels at size 9; tools/fonts/make_tiny_font.py --huge-notdef): that
// glyph is kept as an empty cell with a bounded advance, as failed glyphs are, instead of
// being rendered for every character the font lacks. The font's own glyphs still render.
TEST_F(ofTrueTypeFontTest, GlyphsFarBeyondTheRasterSizeBecomeEmptyCells) {
    use("AB+?");
    font_->loadFont(std::string(QZ_SOURCE_DIR) + "/tests/fuzz/corpus/FontFile/huge_notdef.ttf", 9);
    ASSERT_TRUE(font_->isLoaded());
    for (uint32_t code : {uint32_t('+'), uint32_t('?')}) {
        const GlyphInfo* missing = font_->getGlyphInfo(slot(code));
        ASSERT_NE(missing, nullptr);
        EXPECT_EQ(missing->width, 0) << char(code);
        EXPECT_EQ(missing->rows, 0) << char(code);
        EXPECT_LE(std::abs(missing->advance), 8 * 9) << char(code);
    }
    const GlyphInfo* letter = font_->getGlyphInfo(slot('A'));
    ASSERT_NE(letter, nullptr);
    EXPECT_GT(letter->width, 0);
    EXPECT_GT(letter->rows, 0);
    const float width = font_->stringWidth("A+B?");
    EXPECT_TRUE(std::isfinite(width));
    EXPECT_LE(width, 4 * 8 * 9);
}

TEST_F(ofTrueTypeFontTest, FontWithoutAGlyphMapUsesTheDefaultSet) {
    GlyphIndexMap::setCurrent(nullptr);
    ofTrueTypeFont font;
    EXPECT_EQ(font.getGlyphMap(), nullptr);
    font.loadFont(kSans, 12);
    ASSERT_TRUE(font.isLoaded());
    EXPECT_EQ(font.getCharacterCount(), 92);
    EXPECT_GT(font.stringWidth("abc"), 0);
}

}  // namespace
