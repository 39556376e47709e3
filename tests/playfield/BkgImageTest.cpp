/*
 * Checks how a backdrop is fitted to the screen: an axis without a size in the layout is covered
 * and centred, one with a size keeps the picture's own. Once prepared, the backdrop fits itself
 * again on each screen event, until it is unloaded. The picture comes from the demo's images and
 * is given back after the backdrop has let go of it.
 */
#include "playfield/BkgImage.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "DemoImages.h"
#include "ScopedScreen.h"
#include "core/EventDispatcher.h"
#include "graphics/ScreenScale.h"

namespace {

class BkgImageTest : public ::testing::Test {
protected:
    ScopedScreen screen{1366, 768};
    DemoImages demo;
};

TEST_F(BkgImageTest, CoversTheScreenCentredOnAxesWithoutASize) {
    BkgImage backdrop;
    ScalingImage* picture = demo.images->getImage("message_box/semiblack.png");  // 4 x 4
    ASSERT_NE(picture, nullptr);
    backdrop.setImage(picture);
    // The 4 x 4 picture grows to the longer side, 1366, and its overhang is split evenly: y is
    // (768 - 1366) / 2 = -299.
    EXPECT_EQ(backdrop.getFrame(), ofRectangle(0, (768 - 1366) / 2.0f, 1366, 1366));

    // the window turns tall: after preparation every screen event fits it again
    backdrop.prepare();
    // The new sizes take effect with recalculate, so the event is posted only after it.
    ScreenScale& screen = ScreenScale::instance();
    screen.windowWidth = screen.usableWidth = 768;
    screen.windowHeight = screen.usableHeight = 1366;
    screen.recalculate();
    EventDispatcher::instance().post("event_screen_resized", nullptr, nullptr);
    ofRectangle tall = backdrop.getFrame();
    EXPECT_GT(tall.height, 2000);
    EXPECT_EQ(tall.width, tall.height);
    EXPECT_EQ(tall.x, (1366 - tall.width) / 2);
    backdrop.unload();
    screen.windowWidth = screen.usableWidth = 1366;
    screen.windowHeight = screen.usableHeight = 768;
    screen.recalculate();
    EventDispatcher::instance().post("event_screen_resized", nullptr, nullptr);
    EXPECT_EQ(backdrop.getFrame(), tall) << "unloaded, it no longer follows the screen";
    backdrop.clearImage();
    demo.images->releaseImage("message_box/semiblack.png");
}

TEST_F(BkgImageTest, AnAxisWithASizeKeepsThePicturesOwnSize) {
    TiXmlDocument document;
    document.Parse("<BkgImage width='100'/>");
    BkgImage backdrop;
    backdrop.loadXml("", document.RootElement());
    ScalingImage* picture = demo.images->getImage("message_box/semiblack.png");
    backdrop.setImage(picture);
    // The width of 100 only switches the fitting off: the picture stays 4 wide at x 0, while the
    // height is still covered.
    EXPECT_EQ(backdrop.getFrame(), ofRectangle(0, (768 - 1366) / 2.0f, 4, 1366));
    backdrop.clearImage();
    demo.images->releaseImage("message_box/semiblack.png");
}

}  // namespace
