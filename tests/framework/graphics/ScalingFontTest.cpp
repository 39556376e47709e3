/*
 * Checks that a ScalingFont answers in logical units while the drawing calls beneath it work in
 * raster pixels. Each test starts with a fresh font loaded at 40 under a base factor of 2, so a
 * logical result is half the drawing value. The box and width tests take their expected values
 * from the font's own drawing measurements, not from fixed pixel counts. The factor lives in the
 * shared ScreenScale object, so it is saved before each test and put back afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "graphics/GlyphIndexMap.h"
#include "graphics/ScalingFont.h"
#include "graphics/ScreenScale.h"

namespace {

const std::string kSans = std::string(QZ_SOURCE_DIR) + "/data/fonts/DejaVuSans.ttf";

// A font at 40 raster pixels with the screen's base factor 2: logical sizes are half the
// drawing units.
class ScalingFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedBase_ = ScreenScale::instance().baseFactor;
        ScreenScale::instance().baseFactor = 2;
        font_.reset(new ScalingFont());
        GlyphIndexMap* map = new GlyphIndexMap("");
        // The test gives up its own hold on the map once the font has it, so the pointer must not
        // be used after the release.
        font_->setGlyphMap(map);
        map->release();
        font_->loadFont(kSans, 40);
        ASSERT_TRUE(font_->isLoaded());
        // Set in drawing units: 50 here reads back as 50 / 2 = 25 through the logical getter.
        font_->setLineHeight(50);
    }
    void TearDown() override {
        // The font goes first, so it sees the factor 2 for its whole life.
        font_.reset();
        ScreenScale::instance().baseFactor = savedBase_;
    }

    float savedBase_ = 1;
    std::unique_ptr<ScalingFont> font_;
};

TEST_F(ScalingFontTest, LineHeightAndBoxesAreLogical) {
    EXPECT_FLOAT_EQ(font_->getLineHeight(), 25);
    // Position and width limit are passed at twice the logical values of the next call, so both
    // calls lay out the same text.
    ofRectangle drawn = font_->stringBoundingBox("Hi", 20, 40, true, 60);
    ofRectangle logical = font_->getStringBoundingBox("Hi", 10, 20, true, 30);
    EXPECT_FLOAT_EQ(logical.x, drawn.x / 2);
    EXPECT_FLOAT_EQ(logical.y, drawn.y / 2);
    EXPECT_FLOAT_EQ(logical.width, drawn.width / 2);
    EXPECT_FLOAT_EQ(logical.height, drawn.height / 2);
    EXPECT_EQ(font_->getStringBoundingBox("", 10, 20, false, 0), ofRectangle(10, 20, 0, 0));
}

TEST_F(ScalingFontTest, TextWidthAddsAdvancesAndTheInkOfTheLastCharacter) {
    const char* text = "Tok";
    const float t = font_->charWidth(text, nullptr, false, false);
    // The "o" is measured with "T" before it and as the last character, which is how getTextWidth
    // must treat it.
    const float oLast = font_->charWidth(text + 1, text, true, false);
    const float oLastBorder = font_->charWidth(text + 1, text, true, true);
    EXPECT_FLOAT_EQ(ScalingFont::getTextWidth(text, font_.get(), text + 2, false), (t + oLast) / 2);
    EXPECT_FLOAT_EQ(ScalingFont::getTextWidth(text, font_.get(), text + 2, true),
                    (font_->charWidth(text, nullptr, false, true) + oLastBorder) / 2);
    EXPECT_FLOAT_EQ(ScalingFont::getTextWidth(text, font_.get(), text, false), 0);
    EXPECT_FLOAT_EQ(ScalingFont::getTextWidth(text, nullptr, text + 3, false), 0);

    // a two-byte character counts once; one cut by the end is drawn, and measured, as "?"
    const char* cyr = "T\xD0\x96";
    EXPECT_FLOAT_EQ(ScalingFont::getTextWidth(cyr, font_.get(), cyr + 3, false),
                    (t + font_->charWidth(cyr + 1, cyr, true, false)) / 2);
    EXPECT_FLOAT_EQ(ScalingFont::getTextWidth(cyr, font_.get(), cyr + 2, false),
                    (t + font_->charWidth("?", "T", true, false)) / 2);
}

TEST_F(ScalingFontTest, ReloadKeepsTheLogicalLineHeight) {
    font_->reloadFont();
    ASSERT_TRUE(font_->isLoaded());
    EXPECT_EQ(font_->getSize(), 40);
    // A reload must neither fall back to the font's natural height nor halve the stored 50 a
    // second time.
    EXPECT_FLOAT_EQ(font_->getLineHeight(), 25);
    EXPECT_FLOAT_EQ(font_->ofTrueTypeFont::getLineHeight(), 50);
}

}  // namespace
