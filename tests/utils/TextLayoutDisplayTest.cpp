// Marked-up text drawn into a real GL window with a true-type font: a paragraph with red and
// green words and an inline picture, wrapped and aligned, checked by pixel probes.
#include <FreeImage.h>
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GlTestWindow.h"
#include "graphics/GlyphIndexMap.h"
#include "graphics/ScalingFont.h"
#include "graphics/ScalingImage.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "utils/TextImageSource.h"
#include "utils/TextLayout.h"

namespace {

const int kW = 640, kH = 360;
const std::string kSans = std::string(QZ_SOURCE_DIR) + "/data/fonts/DejaVuSans.ttf";

// A solid 32 x 32 picture named "gem" (pure blue).
class GemPicture : public TextImageSource {
public:
    // Encodes the picture as PNG in memory and loads it back through the normal image loader, so
    // the test needs no picture file on disk.
    GemPicture() {
        ofImage libraryUser;   // the first image sets up the decoder library
        FIBITMAP* bmp = FreeImage_Allocate(32, 32, 24);
        RGBQUAD blue = {255, 0, 0, 0};   // FreeImage's order is blue, green, red
        for (unsigned y = 0; y < 32; ++y)
            for (unsigned x = 0; x < 32; ++x) FreeImage_SetPixelColor(bmp, x, y, &blue);
        FIMEMORY* mem = FreeImage_OpenMemory();
        FreeImage_SaveToMemory(FIF_PNG, bmp, mem, 0);
        BYTE* data = nullptr;
        DWORD size = 0;
        FreeImage_AcquireMemory(mem, &data, &size);
        // AcquireMemory only lends a pointer into the stream's own buffer, so the bytes are copied
        // before CloseMemory frees it.
        std::vector<char> png(reinterpret_cast<char*>(data), reinterpret_cast<char*>(data) + size);
        FreeImage_CloseMemory(mem);
        FreeImage_Unload(bmp);
        image.loadImageFromMemory("gem.png", png);
    }
    // Each successful acquire raises the count that release lowers; an unknown name returns null
    // and counts nothing, so it must not be released.
    ScalingImage* acquire(const std::string& name) override {
        if (name != "gem") return nullptr;
        ++uses;
        return &image;
    }
    void release(const std::string&) override { --uses; }
    ScalingImage image;
    int uses = 0;
};

class TextLayoutDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gltest::openWindow("TextLayoutDisplayTest", kW, kH); }

    void SetUp() override {
        gltest::resetFrame(kW, kH);
        gltest::clearToBlack();
        ofSetColor(255, 255, 255, 255);
        ofEnableAlphaBlending();
        // With a factor of 1, drawing units equal window pixels, so the positions in the runs
        // serve directly as probe positions.
        ScreenScale::instance().baseFactor = 1.0f;

        // The font is constructed while this map is current, and the current map is cleared only
        // afterwards; constructing the font later would leave it without this map.
        GlyphIndexMap* map = new GlyphIndexMap();
        GlyphIndexMap::setCurrent(map);
        map->release();
        font.reset(new ScalingFont());
        GlyphIndexMap::setCurrent(nullptr);
        font->loadFont(kSans, 24);
        // A fatal failure here skips the test body but still runs TearDown, which copes with
        // pictures being null.
        ASSERT_TRUE(font->isLoaded());
        // The probe boxes below are 32 high to match this line height.
        font->setLineHeight(32);
        pictures.reset(new GemPicture());
        TextImageSource::setCurrent(pictures.get());
    }

    // The current source is a plain pointer to pictures, so it is cleared before the object goes
    // away.
    void TearDown() override {
        TextImageSource::setCurrent(nullptr);
        pictures.reset();
        font.reset();
    }

    // Takes a snapshot that at and count then look at; anything drawn later shows up only after
    // another call.
    void readScreen() { gltest::readWindow(kW, kH, pixels); }
    Rgb at(int x, int y) const { return gltest::pixelIn(pixels, kW, kH, x, y); }
    // Pixels inside the box whose colour matches the test.
    template <class Test>
    int count(float x0, float y0, float x1, float y1, Test test) const {
        return gltest::countPixels(pixels, kW, kH, x0, y0, x1, y1, test);
    }
    // The three colour tests exclude each other, and the gem's pure blue passes none. A red edge
    // pixel at half coverage over black, about 127, still counts; fainter ones do not.
    static bool reddish(const Rgb& c) { return c.r > 120 && c.g < 60 && c.b < 60; }
    static bool greenish(const Rgb& c) { return c.g > 120 && c.r < 60 && c.b < 60; }
    static bool whitish(const Rgb& c) { return c.r > 120 && c.g > 120 && c.b > 120; }

    std::unique_ptr<ScalingFont> font;
    std::unique_ptr<GemPicture> pictures;
    std::vector<unsigned char> pixels;
};

}  // namespace

TEST_F(TextLayoutDisplay, ColouredParagraphWithAnInlinePicture) {
    const ofRectangle rect(40, 40, 360, 280);
    const TextRunList runs = layoutText(
        0x211, font.get(), rect,
        "{{color=ffff0000}}Red words{{/color}} then a gem {{img=gem}} and "
        "{{color=ff00ff00}}green ones{{/color}} wrapped onto later lines",
        true, 0xFFFFFFFFu, 0);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Every picture borrowed during the layout has been given back by the time it returns.
    EXPECT_EQ(pictures->uses, 0);
    readScreen();

    // These point into runs, which is const and outlives them.
    const TextRun* red = nullptr;
    const TextRun* green = nullptr;
    const TextRun* gem = nullptr;
    float lowest = 0;
    for (const TextRun& run : runs) {
        if (run.text == "Red words") red = &run;
        // Only the start is compared, because wrapping may cut "green ones" at its space.
        if (run.text.compare(0, 5, "green") == 0) green = &run;
        if (run.isImage()) gem = &run;
        lowest = std::max(lowest, run.y);
        // wrapping measures the text: a line may run over by at most the picture's width
        if (!run.isImage()) {
            EXPECT_GE(run.x, rect.x);
            // The limit is 40 + 360 + 33 = 433: the 32 pixel picture and one pixel of slack. The
            // white probe further down starts at 434.
            EXPECT_LE(run.x + font->ofTrueTypeFont::stringWidth(run.text), rect.x + rect.width + 33);
        }
    }
    ASSERT_NE(red, nullptr);
    ASSERT_NE(green, nullptr);
    ASSERT_NE(gem, nullptr);
    // The first line starts at 40 and a second at 72, so the strict comparison asks for a run
    // lower than that.
    EXPECT_GT(lowest, rect.y + 32);   // the text wrapped onto more lines

    const float redWidth = font->ofTrueTypeFont::stringWidth(red->text);
    EXPECT_GT(count(red->x, red->y, red->x + redWidth, red->y + 32, reddish), 80);
    EXPECT_EQ(count(red->x, red->y, red->x + redWidth, red->y + 32, greenish), 0);
    const float greenWidth = font->ofTrueTypeFont::stringWidth(green->text);
    EXPECT_GT(count(green->x, green->y, green->x + greenWidth, green->y + 32, greenish), 80);
    EXPECT_EQ(count(green->x, green->y, green->x + greenWidth, green->y + 32, reddish), 0);

    // the picture: solid blue in its middle, where no text is drawn
    const Rgb middle = at(int(gem->x + 16), int(gem->y + 16));
    EXPECT_LT(middle.r, 30);
    EXPECT_LT(middle.g, 30);
    EXPECT_GT(middle.b, 220);
    // plain words in the default colour
    EXPECT_GT(count(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, whitish), 80);
    // nothing beyond the rectangle's width and one picture
    EXPECT_EQ(count(rect.x + rect.width + 34, 0, kW, kH, whitish), 0);
    EXPECT_EQ(count(0, 0, rect.x - 1, kH, whitish), 0);
}

TEST_F(TextLayoutDisplay, KeptRunsDrawAgainInTheColourOfThePass) {
    TextRunList runs = layoutText(0x222, font.get(), ofRectangle(0, 0, kW, kH), "Plain",
                                  false, 0xFFFFFFFFu, 0);
    ASSERT_EQ(runs.size(), 1u);
    // Wipes the white text that layoutText has already drawn; otherwise the whitish count below
    // could not be zero.
    glClear(GL_COLOR_BUFFER_BIT);
    // The run has no colour of its own, so it takes this pass's opaque green.
    drawTextRuns(0, font.get(), 0xFF00FF00u, runs);
    readScreen();
    const float width = font->ofTrueTypeFont::stringWidth("Plain");
    EXPECT_GT(count(runs[0].x, runs[0].y, runs[0].x + width, runs[0].y + 32, greenish), 80);
    EXPECT_EQ(count(0, 0, kW, kH, whitish), 0);
    // the drawing colour is white again afterwards
    const ofColor sent = ofGetSentColor();
    // Components run from 0 to 1. The green pass has red at 0, so red is what shows that white
    // came back.
    EXPECT_FLOAT_EQ(sent.r, 1.0f);
    EXPECT_FLOAT_EQ(sent.g, 1.0f);
}
