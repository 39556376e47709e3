// The featured banner of the demo data drawn into a real GL window: it enters from beyond the
// left edge and stands in its place after the second of its slide.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GlTestWindow.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Application.h"
#include "graphics/ImageManager.h"
#include "gui/XmlDocumentCache.h"
#include "online/FeaturedImage.h"
#include "desktop/SteamDevice.h"

namespace {

// Runs a banner widget through real drawing and judges it by counting lit pixels in one row of the
// picture read back from the window. The window is opened once for the suite, while each test gets
// its own application, device, manager and page. The fixture publishes the application and the
// device as global instances before the list is parsed and the widget prepared, then steps the
// page with fixed frame times under a fixed wall clock.
const int kFeaturedW = 800, kFeaturedH = 200;

class FeaturedImageDisplay : public ::testing::Test {
protected:
    FeaturedImageDisplay() : screen{static_cast<unsigned>(kFeaturedW), static_cast<unsigned>(kFeaturedH)} {}
    static void SetUpTestSuite() { gltest::openWindow("FeaturedImageDisplayTest", kFeaturedW, kFeaturedH); }

    void SetUp() override {
        clearXmlDocumentCache();
        app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
        app.setAspectFolder("1366x768");
        app.setDocumentRoot(saves.path());
        std::unique_ptr<ImageManager> images(new ImageManager());
        images->setVariant(0, {"1366x768", 1.0f});
        app.setImageManager(std::move(images));
        Application::setInstance(&app);
        Device::setInstance(&device);
        manager.setClock([] { return int64_t{1700000000}; });
        manager.setBaseFactor(1.0f);
        ASSERT_TRUE(manager.parse("<banner id=\"one\" url=\"https://example.org/\" image=\"featured/banner_1.png\"/>",
                                  false));
        page.setFrame(ofRectangle(0, 0, kFeaturedW, kFeaturedH));
        banner = new FeaturedImage();
        banner->setOwned(true);
        banner->setManager(&manager);
        banner->setFrame(ofRectangle(0, 50, 360, 90));
        page.addChild(banner, 0, true);
        page.prepare();
        page.activate();
    }
    // The page is unloaded and emptied while the device and application instances are still set;
    // the pointers are cleared afterwards, as both objects die with the fixture.
    void TearDown() override {
        page.unload();
        page.removeAllChildren();
        Device::setInstance(nullptr);
        Application::setInstance(nullptr);
        clearXmlDocumentCache();
    }
    // The time is rounded up to whole frames of 20 ms: 40 gives 2 updates, 50 would give 3 (60 ms
    // in all).
    void frames(double ms) {
        for (double left = ms; left > 0; left -= 20) {
            double step = 20;
            page.update(step);
        }
    }
    // The share of the banner's middle row (y 95) between x0 and x1 that is drawn (not black).
    float drawnShare(int x0, int x1) {
        gltest::drawAndRead(kFeaturedW, kFeaturedH, [this] { page.draw(); }, pixels);
        // A pixel counts when its channels add up to more than 90, so a dark (30, 30, 30) still
        // passes as black. From 10 to 350 the row holds 340 pixels: below 0.05 means at most 16 of
        // them lit, above 0.95 at least 324.
        const int drawn = gltest::countPixels(pixels, kFeaturedW, kFeaturedH, static_cast<float>(x0), 95.0f,
                                              static_cast<float>(x1), 96.0f,
                                              [](const Rgb& c) { return c.r + c.g + c.b > 90; });
        return static_cast<float>(drawn) / static_cast<float>(x1 - x0);
    }

    ScopedScreen screen;
    TempDir saves;
    Application app;
    SteamDevice device;
    FeaturedManager manager;
    Widget page;
    FeaturedImage* banner = nullptr;
    std::vector<unsigned char> pixels;
};

TEST_F(FeaturedImageDisplay, TheBannerSlidesInFromTheLeftEdge) {
    frames(2000);
    EXPECT_LT(drawnShare(10, 350), 0.05f) << "nothing is drawn while the widget waits";
    frames(40);  // loading takes the picture and the slide starts beyond the left edge
    ASSERT_EQ(banner->getState(), FeaturedImage::SlidingIn);
    EXPECT_LT(drawnShare(200, 350), 0.05f) << "the banner's right part is still beyond the edge";
    frames(1000);
    EXPECT_GT(drawnShare(10, 350), 0.95f) << "after the slide the banner stands in its place";
    EXPECT_LT(drawnShare(380, 700), 0.05f) << "and nowhere else";
}

}  // namespace
