// The demo hero drawn by a skeleton widget into a real GL window: its flat-coloured parts land
// on the pixels the setup pose puts them on, and walking moves its legs away from them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GlTestWindow.h"
#include "ScopedScreen.h"
#include "app/Application.h"
#include "app/Device.h"
#include "effects/SkeletonWidget.h"
#include "graphics/ImageManager.h"
#include "graphics/ofGraphics.h"
#include "desktop/OGLVertexBuffer.h"

namespace {

const int kW = 640, kH = 480;

class BufferDevice : public Device {
public:
    VertexBuffer* createVertexBuffer(uint32_t count) override { return count ? new OGLVertexBuffer(count) : nullptr; }
};

class SkeletonWidgetDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gltest::openWindow("SkeletonWidgetDisplayTest", kW, kH); }

    void SetUp() override {
        previous = Device::instance();
        Device::setInstance(&device);
        app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
        app.setAspectFolder("1366x768");
        std::unique_ptr<ImageManager> images(new ImageManager());
        images->setVariant(0, {"1366x768", 1.0f});
        app.setImageManager(std::move(images));
        Application::setInstance(&app);
        gltest::resetFrame(kW, kH);
        gltest::clearToBlack();
        page.setFrame(ofRectangle(0, 0, kW, kH));
        hero = SkeletonWidget::create(app.resourcePath("skeletons/hero.json"),
                                      app.imagePath("skeletons/hero.atlas", 0), "hero");
        ASSERT_NE(hero, nullptr);
        hero->setOwned(true);
        hero->setPosition(300, 400);  // the feet
        page.addChild(hero, 0, true);
    }
    void TearDown() override {
        page.removeAllChildren();
        Application::setInstance(nullptr);
        Device::setInstance(previous);
    }
    void drawAndRead() {
        ofFill();
        page.draw();
        gltest::readWindow(kW, kH, pixels);
    }
    Rgb at(int x, int y) { return gltest::pixelIn(pixels, kW, kH, x, y); }
    static bool blue(const Rgb& c) { return c.b > 150 && c.r < 90 && c.g < 110; }

    ScopedScreen screen{kW, kH};
    BufferDevice device;
    Device* previous = nullptr;
    Application app;
    Widget page;
    SkeletonWidget* hero = nullptr;
    std::vector<unsigned char> pixels;
};

}  // namespace

TEST_F(SkeletonWidgetDisplay, SetupPoseHitsThePartsPixels) {
    ASSERT_NE(hero->getVertexBuffer(), nullptr);
    drawAndRead();
    const Rgb torso = at(300, 315);  // 85 above the feet
    EXPECT_GT(torso.r, 180);
    EXPECT_LT(torso.g, 90);
    const Rgb head = at(300, 270);  // yellow under the additive halo: brighter still
    EXPECT_GT(head.r, 230);
    EXPECT_GT(head.g, 200);
    EXPECT_TRUE(blue(at(292, 392))) << at(292, 392).r << "," << at(292, 392).g << "," << at(292, 392).b;
    EXPECT_TRUE(blue(at(308, 392)));
    const Rgb arm = at(319, 320);  // right arm over the torso
    EXPECT_GT(arm.g, 130);
    EXPECT_LT(arm.r, 90);
    // nothing outside the hero
    const Rgb empty = at(100, 100);
    EXPECT_EQ(empty.r + empty.g + empty.b, 0);
    EXPECT_EQ(gltest::countPixels(pixels, kW, kH, 0, 0, kW, 200, [](const Rgb& c) { return c.r + c.g + c.b > 0; }), 0);
}

TEST_F(SkeletonWidgetDisplay, WalkingSwingsTheLegs) {
    hero->playAnimation("walk", true);
    double ms = 200;  // the legs at their widest
    page.update(ms);
    drawAndRead();
    // the left leg swung right and the right one left: their feet crossed
    EXPECT_FALSE(blue(at(294, 392)));
    EXPECT_GT(gltest::countPixels(pixels, kW, kH, 310, 380, 330, 398, [](const Rgb& c) { return blue(c); }), 10);
    EXPECT_GT(gltest::countPixels(pixels, kW, kH, 270, 380, 290, 398, [](const Rgb& c) { return blue(c); }), 10);
}
