// Particle widgets drawn into a real GL window with the demo effects: the lit pixels of the
// star-shaped burst lie in the box its mask, speeds and sizes allow, and a root-space trail
// leaves its particles where they were born when the widget moves on.
#include <gtest/gtest.h>

#include <memory>

#include "GlTestWindow.h"
#include "ScopedScreen.h"
#include "app/Application.h"
#include "effects/ParticleEmitterLoader.h"
#include "effects/ParticleSystem.h"
#include "effects/ParticleWidget.h"
#include "graphics/ImageManager.h"
#include "graphics/ofGraphics.h"
#include "gui/XmlDocumentCache.h"
#include "base/Random.h"

namespace {

const int kW = 800, kH = 600;

class ParticleWidgetDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gltest::openWindow("ParticleWidgetDisplayTest", kW, kH); }

    void SetUp() override {
        qzSrand(11);
        ParticleEmitterLoader::clearCache();
        app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
        app.setAspectFolder("1366x768");
        std::unique_ptr<ImageManager> images(new ImageManager());
        images->setVariant(0, {"1366x768", 1.0f});
        app.setImageManager(std::move(images));
        Application::setInstance(&app);
        gltest::resetFrame(kW, kH);
        gltest::clearToBlack();
        page.setFrame(ofRectangle(0, 0, kW, kH));
    }
    void TearDown() override {
        page.removeAllChildren();
        ParticleEmitterLoader::clearCache();
        Application::setInstance(nullptr);
    }

    ParticleWidget* add(Widget* parent, const std::string& file, float x, float y, bool localpos) {
        ParticleWidget* p = new ParticleWidget();
        p->setFile(file);
        p->setLocalPos(localpos);
        p->setOwned(true);
        p->setPosition(x, y);
        parent->addChild(p, 0, true);
        p->prepare();
        return p;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            double ms = 16;
            page.update(ms);
        }
    }
    void drawAndRead() {
        ofFill();
        page.draw();
        gltest::readWindow(kW, kH, pixels);
    }
    int lit(float x0, float y0, float x1, float y1) {
        return gltest::countPixels(pixels, kW, kH, x0, y0, x1, y1,
                                   [](const Rgb& c) { return c.r > 40 || c.g > 40 || c.b > 40; });
    }

    ScopedScreen screen{kW, kH};
    Application app;
    Widget page;
    std::vector<unsigned char> pixels;
};

}  // namespace

TEST_F(ParticleWidgetDisplay, BurstLightsOnlyTheBoxOfItsStar) {
    ParticleWidget* burst = add(&page, "particles/burst.ps", 400, 300, true);
    ASSERT_NE(burst->getSystem(), nullptr);
    frames(30);
    ASSERT_GT(burst->getSystem()->particleCount(), 100u);
    drawAndRead();
    // the mask reaches 48 units from the centre; particles drift at most 14 units a second
    // for under 0.5 s and are at most 11 wide
    const int inside = lit(336, 236, 465, 365);
    const int all = lit(0, 0, kW, kH);
    EXPECT_GT(inside, 400);
    EXPECT_EQ(all, inside);
    // the middle of the star is lit, gold (red and green over blue)
    int warm = gltest::countPixels(pixels, kW, kH, 380, 280, 420, 320,
                                   [](const Rgb& c) { return c.r > 120 && c.g > 80 && c.b < c.r; });
    EXPECT_GT(warm, 50);
}

TEST_F(ParticleWidgetDisplay, RootSpaceParticlesStayWhereTheyWereBorn) {
    // inside a moved holder, so that undoing the widget's placement is tested too
    Widget* holder = new Widget();
    holder->setOwned(true);
    holder->setFrame(ofRectangle(100, 50, 100, 100));
    page.addChild(holder, 0, true);
    ParticleWidget* trail = add(holder, "particles/trail.ps", 100, 250, false);  // (200, 300) on screen
    ASSERT_NE(trail->getSystem(), nullptr);
    frames(15);
    trail->setPosition(500, 250);  // (600, 300)
    frames(2);
    drawAndRead();
    const int atFirst = lit(160, 260, 241, 341);
    const int atSecond = lit(560, 260, 641, 341);
    EXPECT_GT(atFirst, 50);
    EXPECT_GT(atSecond, 10);
    EXPECT_EQ(lit(0, 0, kW, kH), atFirst + atSecond);
}
