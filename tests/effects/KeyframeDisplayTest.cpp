// Keyframe and frame animations drawn into a real GL window with the demo pictures: the
// signal scene shows the block of the frame its elapsed time selects (the half-turned blue
// block lands on the same square), and a keyframe player moves a picture to the place its
// frames interpolate.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>

#include "GlTestWindow.h"
#include "ScopedScreen.h"
#include "app/Application.h"
#include "effects/JAnimPlayer.h"
#include "effects/SWFAnim.h"
#include "graphics/ImageManager.h"
#include "graphics/ofGraphics.h"
#include "title/TitleRegistry.h"
#include "gui/XmlDocumentCache.h"
#include "utils/XmlUtils.h"

namespace {

const int kW = 800, kH = 600;

// Loads a page from XML, advances it by chosen times and reads the drawn window back into memory.
// The order is load(), advance(), drawAndRead(), then at(), which looks only at the pixels of the
// last read.
class KeyframeDisplay : public ::testing::Test {
protected:
    // The window is opened once and shared by the tests of this suite, so drawAndRead() resets the
    // frame and clears to black before it draws.
    static void SetUpTestSuite() { gltest::openWindow("KeyframeDisplayTest", kW, kH); }

    void SetUp() override {
        registerAllClasses();
        // Cleared both before and after a test, so that documents read by one test do not carry
        // over to the next.
        clearXmlDocumentCache();
        app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
        app.setAspectFolder("1366x768");
        std::unique_ptr<ImageManager> images(new ImageManager());
        images->setVariant(0, {"1366x768", 1.0f});
        app.setImageManager(std::move(images));
        Application::setInstance(&app);
        page.setFrame(ofRectangle(0, 0, kW, kH));
    }
    void TearDown() override {
        // The widgets are removed while the application and its image manager are still installed.
        page.removeAllChildren();
        Application::setInstance(nullptr);
        clearXmlDocumentCache();
    }
    void load(const std::string& xml) {
        TiXmlDocument doc;
        ASSERT_TRUE(parseXmlText(xml, &doc));
        // The root element is read into the page itself, so its children become children of the
        // page and its tag name, "W" here, creates no widget.
        page.loadXml("display_test.xml", doc.RootElement());
        page.prepare();
        page.activate();
    }
    void advance(double ms) { page.update(ms); }
    void drawAndRead() {
        gltest::resetFrame(kW, kH);
        gltest::clearToBlack();
        ofFill();
        ofEnableAlphaBlending();
        page.draw();
        gltest::readWindow(kW, kH, pixels);
    }
    Rgb at(int x, int y) { return gltest::pixelIn(pixels, kW, kH, x, y); }

    ScopedScreen screen{kW, kH};
    Application app;
    Widget page;
    std::vector<unsigned char> pixels;
};

// The background is black; the limit of 30 leaves room for small rounding differences in what is
// read back.
bool dark(const Rgb& c) { return c.r < 30 && c.g < 30 && c.b < 30; }

}  // namespace

TEST_F(KeyframeDisplay, SignalShowsTheFrameOfItsTime) {
    load("<W><SWFAnim name=\"signal\" x=\"100\" y=\"100\" ani=\"anim/signal.xml\"/></W>");
    struct Step {
        double ms;
        const char* colour;
    } steps[] = {{1, "red"}, {250, "green"}, {250, "blue"}, {250, "yellow"}, {250, "red"}};
    // The clock stands at 1, 251, 501, 751 and 1001 ms, each time 1 ms past a multiple of 250, so
    // no sample falls on a change of frame. The last step shows the animation starting over with
    // red.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.colour);
        advance(s.ms);
        drawAndRead();
        const Rgb c = at(150, 150);
        const std::string colour = s.colour;
        if (colour == "red") {
            EXPECT_TRUE(c.r > 200 && c.g < 80 && c.b < 80) << int(c.r) << " " << int(c.g) << " " << int(c.b);
        }
        if (colour == "green") {
            EXPECT_TRUE(c.g > 170 && c.r < 80 && c.b < 100) << int(c.r) << " " << int(c.g) << " " << int(c.b);
        }
        if (colour == "blue") {
            EXPECT_TRUE(c.b > 200 && c.r < 80 && c.g < 120) << int(c.r) << " " << int(c.g) << " " << int(c.b);
        }
        if (colour == "yellow") {
            EXPECT_TRUE(c.r > 200 && c.g > 190 && c.b < 80) << int(c.r) << " " << int(c.g) << " " << int(c.b);
        }
        // the block fills exactly its square: inside near the corners, nothing outside
        EXPECT_FALSE(dark(at(104, 104)));
        EXPECT_FALSE(dark(at(195, 195)));
        EXPECT_TRUE(dark(at(96, 150)));
        EXPECT_TRUE(dark(at(150, 205)));
        EXPECT_TRUE(dark(at(50, 50)));
    }
}

TEST_F(KeyframeDisplay, PlayerMovesAPictureAlongItsFrames) {
    load("<W><Image name=\"box\" x=\"400\" y=\"300\" image=\"anim/box.png\"/>"
         "<AnimPlayer auto=\"go\"><Anim name=\"go\"><Target name=\"box\">"
         "<PositionFrame time=\"0\" pos=\"400 300\"/><PositionFrame time=\"1\" pos=\"600 300\"/>"
         "</Target></Anim></AnimPlayer></W>");
    // Half way from 400 to 600 puts the left edge of the picture at 500.
    advance(500);
    drawAndRead();
    // the 80 x 80 box now spans x 500..580
    EXPECT_FALSE(dark(at(540, 340)));
    // The picture covered this point at its starting place, x 400..480, so dark here shows that it
    // moved and left nothing behind.
    EXPECT_TRUE(dark(at(440, 340)));
    EXPECT_TRUE(dark(at(600, 340)));
    // At 1500 ms the last frame holds the picture at x 600..680, which covers 640 and no longer
    // 540.
    advance(1000);
    drawAndRead();
    EXPECT_FALSE(dark(at(640, 340)));
    EXPECT_TRUE(dark(at(540, 340)));
}
