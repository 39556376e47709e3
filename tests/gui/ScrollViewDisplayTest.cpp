// A scroll view of coloured rectangles drawn into a real GL window: items cut by the view's
// edges are squeezed into the visible part and faded, or with clip="1" drawn whole and cut by
// the scissor; items outside are not drawn. With the demo's arrow picture: the arrow hinting at
// more below shows only while a row reaches past the foot, in a strip at the foot no row is
// drawn in, as drawn and as listed.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "GlTestWindow.h"
#include "WidgetTree.h"
#include "app/Application.h"
#include "graphics/ImageManager.h"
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

// Views with the demo's pictures (the arrow 40 x 24 units): 200 x 300 at (100, 100) with
// y_offset="4", as the shop's list, of rows of the given heights and colours.
class ScrollViewArrowDisplay : public ScrollViewDisplay {
protected:
    void SetUp() override {
        ScrollViewDisplay::SetUp();
        app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
        std::unique_ptr<ImageManager> images(new ImageManager());
        images->setVariant(0, {"1366x768", 1.0f});
        app.setImageManager(std::move(images));
        Application::setInstance(&app);
    }
    void TearDown() override {
        drop();
        Application::setInstance(nullptr);
    }

    struct Row {
        int height;
        const char* colour;
        bool shown;
    };
    void build(const std::string& clip, const std::vector<Row>& rows) {
        drop();
        std::string xml = "<ScrollView x=\"100\" y=\"100\" width=\"200\" height=\"300\" y_offset=\"4\" clip=\"" +
                          clip + "\">";
        for (const Row& row : rows)
            xml += "<RectWidget name=\"row" + std::to_string(&row - rows.data()) + "\" width=\"200\" height=\"" + std::to_string(row.height) + "\" color=\"" + row.colour +
                   "\" visible=\"" + (row.shown ? "1" : "0") + "\"/>";
        TiXmlDocument doc;
        doc.Parse((xml + "</ScrollView>").c_str());
        list.reset(new ScrollView());
        list->loadXml("test.xml", doc.RootElement());
        list->loadTextures(false);
        list->prepare();
    }
    void drop() {
        if (!list) return;
        list->releaseTextures();
        list->unload();
        list.reset();
    }
    // A fling towards the end (no drag: a dragged list shows no arrow any more), past it, and
    // frames of 100 ms for the content to come back to rest.
    void flingToTheEnd() {
        list->setVelocityY(-3000);
        for (int i = 0; i < 100; ++i) {
            double elapsed = 100;
            list->update(elapsed);
        }
    }
    void drawFrame() {
        gltest::clearToBlack();
        double elapsed = 0;
        list->update(elapsed);
        list->draw();
    }

    Application app;
    std::unique_ptr<ScrollView> list;
};

// The arrow shows while a row reaches past the foot and stands in a strip at the foot that no
// row is drawn in, whether the view cuts its rows or squeezes them; scrolled to the end (a
// last row hidden by the page, as the shop hides an entry it does not offer), or with every row
// inside the view and only the y_offset room reaching past it, there is no arrow. (The shop's
// arrow stood over its last row at the end of the list, and a squeezed list drew its rows
// under the arrow.)
TEST_F(ScrollViewArrowDisplay, TheArrowShowsOnlyWhileRowsLieBelowInAStripOfItsOwn) {
    struct Case {
        const char* what;
        std::vector<Row> rows;
        bool toTheEnd;
        bool arrow;
    };
    const std::vector<Row> four = {{100, "FFFF0000", true}, {100, "FF00FF00", true}, {100, "FF0000FF", true},
                                   {100, "FFFFFF00", true}, {100, "FFFF00FF", false}};
    const Case cases[] = {
        {"at the top, rows below", four, false, true},
        {"scrolled to the end", four, true, false},
        {"every row inside, the room below reaching past the foot", {{98, "FFFF0000", true}, {98, "FF00FF00", true},
                                                                    {98, "FF0000FF", true}}, false, false},
    };
    for (const char* clip : {"1", "0"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", clip=\"" + clip + "\"");
            build(clip, c.rows);
            if (c.toTheEnd) flingToTheEnd();
            drawFrame();
            const std::string listing = listWidgets(list.get(), "Test");
            const WidgetTree tree = WidgetTree::parse(listing);
            ASSERT_FALSE(tree.nodes.empty());
            const TreeNode& shown = tree.nodes[0];
            EXPECT_EQ(shown.hasScrollArrow, c.arrow) << listing;
            EXPECT_EQ(list->getDrawnHint().height > 0, c.arrow);
            for (const ScrollArrowFault& fault : scrollArrowFaults(tree)) ADD_FAILURE() << fault.what;
            if (!c.arrow) continue;
            // the strip: from the arrow's top less the gap down to the foot, no row beside the arrow
            ASSERT_TRUE(shown.hasCut) << listing;
            EXPECT_LE(shown.cut.y + shown.cut.h, shown.scrollArrow.y - 5) << "the rows reach into the arrow's strip";
            for (int y = shown.scrollArrow.y - 4; y < 400; y += 4)
                for (int x : {104, 150, 250, 296}) expectPixel(x, y, 0, 0, 0, "a row drawn in the arrow's strip");
            const Rgb above = gltest::pixelAt(150, shown.cut.y + shown.cut.h - 2, kH);
            EXPECT_GT(above.r + above.g + above.b, 60) << "no row drawn just above the strip (a squeezed row faded)";
        }
    }
}

}  // namespace
