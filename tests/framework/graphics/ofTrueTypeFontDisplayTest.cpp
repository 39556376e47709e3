// Text drawn into a real GL window: the ink of a UTF-8 line lands inside its measured box,
// missing characters show as question marks, long texts cross quad batches, and lost atlas
// textures are rebuilt at the next draw.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GlTestWindow.h"
#include "graphics/GlyphIndexMap.h"
#include "graphics/ofGraphics.h"
#include "graphics/ofTrueTypeFont.h"

namespace {

const int kW = 800, kH = 400;
const std::string kSans = std::string(QZ_SOURCE_DIR) + "/data/fonts/DejaVuSans.ttf";
const std::string kCyrillic = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";   // Privet
const std::string kMiddle = "\xE4\xB8\xAD";  // U+4E2D: no glyph in the font file

struct Ink {
    int count = 0;
    int left = kW, top = kH, right = -1, bottom = -1;
};

class ofTrueTypeFontDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gltest::openWindow("ofTrueTypeFontDisplayTest", kW, kH); }

    void SetUp() override {
        gltest::resetFrame(kW, kH);
        clear();
        ofSetColor(255, 255, 255, 255);

        GlyphIndexMap* map = new GlyphIndexMap(std::string(GlyphIndexMap::defaultCharacters()) + kCyrillic);
        GlyphIndexMap::setCurrent(map);
        map->release();
        font_.reset(new ofTrueTypeFont());
        GlyphIndexMap::setCurrent(nullptr);
        font_->loadFont(kSans, 32);
        ASSERT_TRUE(font_->isLoaded());
    }

    void TearDown() override { font_.reset(); }

    static void clear() { gltest::clearToBlack(); }

    // pixels whose red channel passes the threshold, inside (x0, y0)-(x1, y1) (top-left origin)
    static Ink inkIn(int x0, int y0, int x1, int y1, int threshold = 100) {
        std::vector<unsigned char> px;
        gltest::readWindow(kW, kH, px);
        Ink ink;
        for (int y = std::max(0, y0); y < std::min(kH, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(kW, x1); ++x) {
                if (px[(static_cast<std::size_t>(kH - 1 - y) * kW + x) * 4] < threshold) continue;
                ++ink.count;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        return ink;
    }
    static Ink inkEverywhere() { return inkIn(0, 0, kW, kH); }

    std::unique_ptr<ofTrueTypeFont> font_;
};

TEST_F(ofTrueTypeFontDisplay, Utf8LineHasInkInsideItsBoxInBothScripts) {
    const std::string latin = "Hello ";
    const std::string text = latin + kCyrillic;
    const float x = 100, y = 150;
    font_->drawString(text, x, y);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    ofRectangle box = font_->stringBoundingBox(text, x, y, true);
    Ink all = inkEverywhere();
    ASSERT_GT(all.count, 200);
    // all of it inside the measured box (one pixel of rounding either way)
    EXPECT_GE(all.left, box.x - 1);
    EXPECT_GE(all.top, box.y - 1);
    EXPECT_LE(all.right, box.x + box.width + 1);
    EXPECT_LE(all.bottom, box.y + box.height + 1);

    // Latin ink before the space, Cyrillic ink after it
    const float split = x + font_->stringWidth(latin);
    EXPECT_GT(inkIn(int(x), int(box.y), int(split), int(box.y + box.height)).count, 100);
    Ink cyr = inkIn(int(split), int(box.y), kW, kH);
    EXPECT_GT(cyr.count, 100);
    EXPECT_GT(cyr.right, split + font_->stringWidth(kCyrillic) * 0.8f);
}

TEST_F(ofTrueTypeFontDisplay, ACharacterTheFontLacksInksLikeAQuestionMarkAByte) {
    font_->drawString(kMiddle, 100, 100);
    Ink missing = inkEverywhere();
    clear();
    font_->drawString("???", 100, 100);
    Ink questions = inkEverywhere();
    ASSERT_GT(questions.count, 20);
    EXPECT_EQ(missing.count, questions.count);
    EXPECT_EQ(missing.left, questions.left);
    EXPECT_EQ(missing.right, questions.right);
}

// Texts with characters no font file holds and broken bytes: their ink, one "?" per byte,
// lies inside the measured box and reaches its right end, and the width measured is where
// the ink ends.
TEST_F(ofTrueTypeFontDisplay, TextWithCharactersNoFontHoldsInksAsMeasured) {
    const std::string texts[] = {
        "ab\xF0\x9F\x98\x80" "cd",                                   // an emoji
        "\xF0\x9F\x98\x80\xF0\x9F\x98\x81\xF0\x9F\x98\x82",     // three, nothing else
        "ab" + kMiddle + "cd",
        "ab\xFF" "cd\xE4\xB8",                                         // a stray byte, a cut form
        std::string("a\0\x01" "b\xC3", 5),
    };
    const float x = 100, y = 150;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        clear();
        font_->drawString(text, x, y);
        const Ink ink = inkEverywhere();
        const ofRectangle box = font_->stringBoundingBox(text, x, y);
        ASSERT_GT(ink.count, 20);
        EXPECT_GE(ink.left, box.x - 1);
        EXPECT_LE(ink.right, box.x + box.width + 1);
        EXPECT_GE(ink.right, box.x + box.width - 2);
        EXPECT_NEAR(ink.right + 1, x + font_->textWidth(text.data(), text.data() + text.size(), false), 2.0f);
    }
}

TEST_F(ofTrueTypeFontDisplay, TextWithoutGlyphsToDrawLeavesNoInk) {
    font_->drawString("   \n  ", 100, 100);
    EXPECT_EQ(inkEverywhere().count, 0);
}

TEST_F(ofTrueTypeFontDisplay, LongTextCrossesQuadBatchesAndLines) {
    // 8 lines of 40 glyphs: 320 quads, more than two batches
    std::string line(40, 'W');
    std::string text;
    for (int i = 0; i < 8; ++i) text += (i ? "\n" : "") + line;
    ofTrueTypeFont small;
    small.setGlyphMap(font_->getGlyphMap());
    small.loadFont(kSans, 8);
    small.setLineHeight(12);
    small.drawString(text, 10, 10);
    ofRectangle box = small.stringBoundingBox(text, 10, 10);
    // the last line's last glyph is drawn
    Ink lastLine = inkIn(int(box.x + box.width) - 10, int(box.y + box.height) - 14,
                         int(box.x + box.width) + 2, int(box.y + box.height) + 2, 60);
    EXPECT_GT(lastLine.count, 5);
}

TEST_F(ofTrueTypeFontDisplay, LostAtlasTexturesAreRebuiltAtTheNextDraw) {
    font_->drawString("Ab", 50, 50);
    const int before = inkEverywhere().count;
    ASSERT_GT(before, 50);
    // the drawing context lost the pages
    ASSERT_GE(font_->getPageCount(), 1u);
    for (GLuint name = 1; name < 64; ++name)
        if (glIsTexture(name)) glDeleteTextures(1, &name);
    clear();
    font_->drawString("Ab", 50, 50);
    EXPECT_TRUE(font_->isLoaded());
    EXPECT_EQ(inkEverywhere().count, before);
}

TEST_F(ofTrueTypeFontDisplay, ReloadDeletesThePagesItReplaces) {
    auto liveTextures = [] {
        int n = 0;
        for (GLuint name = 1; name < 256; ++name) n += glIsTexture(name) ? 1 : 0;
        return n;
    };
    const int before = liveTextures();
    ASSERT_GE(before, 1);
    font_->setLineHeight(40);
    font_->reloadFont();
    ASSERT_TRUE(font_->isLoaded());
    EXPECT_EQ(liveTextures(), before);
    EXPECT_FLOAT_EQ(font_->getLineHeight(), 40);
    const int pages = static_cast<int>(font_->getPageCount());
    font_.reset();
    EXPECT_EQ(liveTextures(), before - pages);
}

TEST_F(ofTrueTypeFontDisplay, TextTakesTheCurrentDrawingColour) {
    ofSetColor(255, 0, 0, 255);
    font_->drawString("Red", 20, 20);
    Ink red = inkEverywhere();
    ASSERT_GT(red.count, 50);
    // the strongest pixel of the ink is pure red
    std::vector<unsigned char> px(static_cast<std::size_t>(kW) * kH * 4);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    int best = 0, green = 0, blue = 0;
    for (std::size_t i = 0; i < px.size(); i += 4)
        if (px[i] > best) {
            best = px[i];
            green = px[i + 1];
            blue = px[i + 2];
        }
    EXPECT_GT(best, 240);
    EXPECT_EQ(green, 0);
    EXPECT_EQ(blue, 0);
}

// Writes the frame to $QZ_FONT_SHOT as a PPM picture when that is set (for a look by eye).
TEST_F(ofTrueTypeFontDisplay, ShotForInspection) {
    const char* out = std::getenv("QZ_FONT_SHOT");
    if (!out) GTEST_SKIP() << "set QZ_FONT_SHOT to a file name to save a picture";
    font_->drawString("Hello " + kCyrillic + "\nAV To " + kMiddle, 20, 40);
    std::vector<unsigned char> px(static_cast<std::size_t>(kW) * kH * 4);
    glFinish();
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    FILE* f = std::fopen(out, "wb");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "P6\n%d %d\n255\n", kW, kH);
    for (int y = kH - 1; y >= 0; --y)
        for (int x = 0; x < kW; ++x) std::fwrite(&px[(static_cast<std::size_t>(y) * kW + x) * 4], 1, 3, f);
    std::fclose(f);
}

}  // namespace
