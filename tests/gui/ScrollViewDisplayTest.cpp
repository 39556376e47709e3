// A scroll view of coloured rectangles drawn into a real GL window: items cut by the view's
// edges are squeezed into the visible part and faded, or with clip="1" drawn whole and cut by
// the scissor; items outside are not drawn.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "GlTestWindow.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "title/TitleRegistry.h"
#include "gui/RectWidget.h"
#include "gui/ScrollView.h"

namespace {

const int kW = 800, kH = 600;

class ScrollViewDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gltest::openWindow("ScrollViewDisplayTest", kW, kH); }

    void SetUp() override {
        registerAllClasses();
        gltest::resetFrame(kW, kH);
        gltest::clearToBlack();
        ofEnableAlphaBlending();
        ofFill();
        ScreenScale& screen = ScreenScale::instance();
        screen.windowWidth = screen.usableWidth = kW;
        screen.windowHeight = screen.usableHeight = kH;
        screen.logicalWidth = kW;
        screen.logicalHeight = kH;
        screen.baseFactor = 1.0f;
        screen.recalculate();
    }

    // A 200 x 300 view at (100, 100) with four 200 x 100 items: red, green, blue, yellow; the
    // content dragged up by 50 units.
    void build(const char* extra) {
        std::string xml = std::string("<ScrollView x=\"100\" y=\"100\" width=\"200\" height=\"300\" ") + extra + ">";
        for (const char* colour : {"FFFF0000", "FF00FF00", "FF0000FF", "FFFFFF00"})
            xml += std::string("<RectWidget width=\"200\" height=\"100\" color=\"") + colour + "\"/>";
        xml += "</ScrollView>";
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        view.loadXml("test.xml", doc.RootElement());
        view.prepare();
        view.touchDown(ofPoint(200, 250));
        view.touchMoved(ofPoint(200, 200));
        view.touchUp(ofPoint(200, 200));
        ASSERT_EQ(view.getContent()->getPosition().y, -50);
    }

    static void expectPixel(int x, int y, int r, int g, int b, const char* what) {
        expectColourNear(gltest::pixelAt(x, y, kH), Rgb{r, g, b}, 3, x, y, what);
    }

    ScrollView view;
};

TEST_F(ScrollViewDisplay, ItemsCutByTheEdgesAreSqueezedAndFaded) {
    build("");
    view.draw();
    // the red item, half above the top: half height, pinned to the top, alpha 127
    expectPixel(200, 105, 127, 0, 0, "squeezed top item, at the top edge");
    expectPixel(200, 145, 127, 0, 0, "squeezed top item, its lower end");
    expectPixel(200, 155, 0, 255, 0, "the green item whole below it");
    expectPixel(200, 95, 0, 0, 0, "nothing above the view");
    // the yellow item, half below the bottom: half height from its own start, faded
    expectPixel(200, 355, 127, 127, 0, "squeezed bottom item");
    expectPixel(200, 395, 127, 127, 0, "squeezed bottom item, at the bottom edge");
    expectPixel(200, 405, 0, 0, 0, "nothing below the view");
    EXPECT_FALSE(view.isAtEnd());
    EXPECT_EQ(view.getLastItem(), view.children().back());
}

TEST_F(ScrollViewDisplay, ClipDrawsOverlappingItemsWholeAndCutsThem) {
    build("clip=\"1\"");
    view.draw();
    expectPixel(200, 105, 255, 0, 0, "the top item whole, cut by the scissor");
    expectPixel(200, 95, 0, 0, 0, "its part above the view is cut away");
    expectPixel(200, 395, 255, 255, 0, "the bottom item whole");
    expectPixel(200, 405, 0, 0, 0, "cut below the view");
}

}  // namespace
