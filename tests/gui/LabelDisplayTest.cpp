// Labels drawn into a real GL window with the demo fonts (data/fontconfig.xml) and the demo
// texts (data/localization) in English and Russian, an inline picture from the application's
// image manager, and the shadow passes; checked by pixel probes.
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GlTestWindow.h"
#include "TempDir.h"
#include "app/Application.h"
#include "app/Localization.h"
#include "utils/Utf8.h"
#include "graphics/GlyphIndexMap.h"
#include "graphics/ImageManager.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofImage.h"
#include "graphics/ofGraphics.h"
#include "gui/FontManager.h"
#include "gui/Label.h"
#include "utils/TextImageSource.h"
#include "utils/XmlUtils.h"

namespace {

const int kW = 800, kH = 400;
const std::string kData = std::string(QZ_SOURCE_DIR) + "/data";

class LabelDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gltest::openWindow("LabelDisplayTest", kW, kH); }

    void SetUp() override {
        gltest::resetFrame(kW, kH);
        clear();
        ofSetColor(255, 255, 255, 255);
        ofEnableAlphaBlending();
        savedScreen = ScreenScale::instance();
        ScreenScale::instance().baseFactor = 1.0f;
        ScreenScale::instance().logicalWidth = kW;
        ScreenScale::instance().logicalHeight = kH;

        // the application installs the image manager as the source of inline pictures
        app.reset(new Application());
        Application::setInstance(app.get());
        app->setResourceRoot(pictures.path());
        std::unique_ptr<ImageManager> images(new ImageManager());
        ResolutionVariant variant;
        variant.folder = "full";
        variant.upscale = 1.0f;
        images->setVariant(0, variant);
        app->setImageManager(std::move(images));
        writeGem();
        ASSERT_EQ(::symlink((kData + "/fonts").c_str(), pictures.file("fonts").c_str()), 0);

        strings.reset(new Localization(kData + "/localization", "EN"));
        Localization::setInstance(strings.get());
        std::unique_ptr<FontManager> fonts(new FontManager());
        fonts->loadConfig(kData + "/fontconfig.xml");
        app->setFontManager(std::move(fonts));
    }

    void TearDown() override {
        Localization::setInstance(nullptr);
        strings.reset();
        Application::setInstance(nullptr);
        app.reset();
        GlyphIndexMap::setCurrent(nullptr);
        ScreenScale::instance() = savedScreen;
    }

    // The language's texts and the fonts with a glyph map of their characters, as the
    // application switches languages.
    void switchLanguage(const std::string& code) {
        utf8::CharacterSet characters;
        strings->setLanguage(code, characters);
        GlyphIndexMap* map = new GlyphIndexMap(std::string(GlyphIndexMap::defaultCharacters()) +
                                               utf8::join(characters));
        GlyphIndexMap::setCurrent(map);
        map->release();
        app->getFontManager()->setLanguage(code);
    }

    // A 24 x 24 solid blue "gem.png" in the resolution folder.
    void writeGem() {
        pictures.write("resolution/full/gem.png", "");
        ofImage libraryUser;
        FIBITMAP* bmp = FreeImage_Allocate(24, 24, 24);
        RGBQUAD blue = {255, 0, 0, 0};
        for (unsigned y = 0; y < 24; ++y)
            for (unsigned x = 0; x < 24; ++x) FreeImage_SetPixelColor(bmp, x, y, &blue);
        ASSERT_TRUE(FreeImage_Save(FIF_PNG, bmp, pictures.file("resolution/full/gem.png").c_str(), 0));
        FreeImage_Unload(bmp);
    }

    std::unique_ptr<Label> load(const std::string& xml) {
        TiXmlDocument document;
        EXPECT_TRUE(parseXmlText(xml, &document));
        std::unique_ptr<Label> label(new Label());
        label->loadXml("layout.xml", document.RootElement());
        return label;
    }

    static void clear() { gltest::clearToBlack(); }
    void readScreen() { gltest::readWindow(kW, kH, pixels); }
    Rgb at(int x, int y) const { return gltest::pixelIn(pixels, kW, kH, x, y); }
    template <class Test>
    int count(float x0, float y0, float x1, float y1, Test test) const {
        return gltest::countPixels(pixels, kW, kH, x0, y0, x1, y1, test);
    }
    static bool yellowish(const Rgb& c) { return c.r > 120 && c.g > 120 && c.b < 60; }
    static bool reddish(const Rgb& c) { return c.r > 120 && c.g < 60 && c.b < 60; }
    static bool whitish(const Rgb& c) { return c.r > 120 && c.g > 120 && c.b > 120; }
    static bool lit(const Rgb& c) { return c.r > 60 || c.g > 60 || c.b > 60; }

    ScreenScale savedScreen;
    TempDir pictures;
    std::unique_ptr<Application> app;
    std::unique_ptr<Localization> strings;
    std::vector<unsigned char> pixels;
};

}  // namespace

TEST_F(LabelDisplay, EnglishAndRussianLabelsWithTheDemoFontsAndTexts) {
    switchLanguage("EN");
    std::unique_ptr<Label> label = load(
        "<Text font='title_32' text='MENU_PLAY' align='NW' x='40' y='40' width='400' height='60'"
        " color='ffffff00'/>");
    label->layoutChildren();
    EXPECT_EQ(label->getResolvedText(), "Play");
    label->draw();
    readScreen();
    EXPECT_GT(count(40, 40, 440, 100, yellowish), 150);
    EXPECT_EQ(count(440, 0, kW, kH, lit), 0);

    switchLanguage("RU");
    ASSERT_NE(app->getFontManager()->getFont("title_32"), nullptr);
    EXPECT_NE(app->getFontManager()->getFont("title_32")->getGlyphMap()->lookup(0x0418), 0);   // И
    label->layoutChildren();   // a layout pass translates again
    EXPECT_EQ(label->getResolvedText(), "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0\xD1\x82\xD1\x8C");   // Играть
    clear();
    label->draw();
    readScreen();
    const int russian = count(40, 40, 440, 100, yellowish);
    EXPECT_GT(russian, 150);
    // drawn as letters, not as one question mark per byte: compare with the ink of "??????"
    clear();
    std::unique_ptr<Label> marks = load(
        "<Text font='title_32' align='NW' x='40' y='40' width='400' height='60' color='ffffff00'/>");
    marks->setText(false, "????????????");
    marks->layoutChildren();
    marks->draw();
    readScreen();
    EXPECT_NE(count(40, 40, 440, 100, yellowish), russian);

    // a key without a translation: the key itself, or nothing with "empty"
    std::unique_ptr<Label> missing = load("<Text font='regular_18' text='NO_SUCH_KEY' width='300' height='30'/>");
    missing->layoutChildren();
    EXPECT_EQ(missing->getResolvedText(), "NO_SUCH_KEY");
    std::unique_ptr<Label> empty =
        load("<Text font='regular_18' text='NO_SUCH_KEY' empty='1' width='300' height='30'/>");
    empty->layoutChildren();
    EXPECT_EQ(empty->getResolvedText(), "");
}

TEST_F(LabelDisplay, InlinePictureComesFromTheImageManager) {
    switchLanguage("EN");
    std::unique_ptr<Label> label = load(
        "<Text font='regular_24' align='NW' x='20' y='20' width='500' height='60'/>");
    label->setText(false, "Gems {{img=gem.png}} {{color=ffff0000}}red{{/color}}");
    label->layoutChildren();
    label->draw();
    readScreen();
    const TextRunList& runs = label->getTextRuns();
    const TextRun* gem = nullptr;
    const TextRun* red = nullptr;
    for (const TextRun& run : runs) {
        if (run.isImage()) gem = &run;
        if (run.text == "red") red = &run;
    }
    ASSERT_NE(gem, nullptr);
    ASSERT_NE(red, nullptr);
    // label space is offset by the label's position
    const Rgb middle = at(int(20 + gem->x + 12), int(20 + gem->y + 12));
    EXPECT_GT(middle.b, 220);
    EXPECT_LT(middle.r, 30);
    EXPECT_GT(count(20 + red->x, 20 + red->y, 20 + red->x + 60, 20 + red->y + 30, reddish), 40);
    ImageState state;
    uint32_t uses = 99;
    ASSERT_TRUE(app->getImageManager()->findEntry("gem.png", false, 0, &state, &uses));
    EXPECT_EQ(uses, 0u);   // given back after drawing

    // the kept runs draw the same picture again in later passes
    clear();
    label->draw();
    readScreen();
    EXPECT_GT(at(int(20 + gem->x + 12), int(20 + gem->y + 12)).b, 220);
}

TEST_F(LabelDisplay, ShadowIsDrawnOverTheTextOnlyInThePassThatBuildsTheLines) {
    switchLanguage("EN");
    // a white text with a red shadow at the same place: whichever is drawn last shows
    std::unique_ptr<Label> label = load(
        "<Text font='bold_24' align='NW' x='20' y='20' width='500' height='60' dxShadow='0'"
        " dyShadow='0' colorShadow='ffff0000'/>");
    label->setText(false, "Shadow {{img=gem.png}}");
    label->layoutChildren();
    label->draw();
    readScreen();
    const int redFirst = count(20, 20, 520, 80, reddish);
    const int whiteFirst = count(20, 20, 520, 80, whitish);
    EXPECT_GT(redFirst, 100);
    EXPECT_LT(whiteFirst, 10);
    // the shadow keeps no picture runs
    for (const TextRun& run : label->getShadowRuns()) EXPECT_FALSE(run.isImage());
    EXPECT_FALSE(label->getShadowRuns().empty());

    clear();
    label->draw();
    readScreen();
    EXPECT_GT(count(20, 20, 520, 80, whitish), 100);
    EXPECT_LT(count(20, 20, 520, 80, reddish), 10);
}

// A text drawn smaller to fit its box reports the box it was drawn in, not the wider one it
// was laid out in (the page crawl checks texts against their boxes with it).
TEST_F(LabelDisplay, TheDrawnTextBoxOfAShrunkTextIsInsideTheLabel) {
    switchLanguage("EN");
    std::unique_ptr<Label> label = load(
        "<Text font='regular_18' align='C' x='20' y='20' width='128' height='24' fit_height='1'/>");
    label->setText(false, "Combine two elements to discover");
    label->layoutChildren();
    label->draw();
    ASSERT_LT(label->getFitScale(), 1.0f);
    const ofRectangle bounds = label->getBounds();
    const ofRectangle box = label->drawnTextBox();
    EXPECT_GE(box.x, bounds.x - 2);
    EXPECT_GE(box.y, bounds.y - 2);
    EXPECT_LE(box.x + box.width, bounds.x + bounds.width + 2) << box.width;
    EXPECT_LE(box.y + box.height, bounds.y + bounds.height + 2) << box.height;
}
