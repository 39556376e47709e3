// World objects of the demo data base drawn into a real GL window: a scenery prototype's
// image body and shadow, and the hero's skeleton body, land where the prototype's origin and
// the skeleton's offset put them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <GL/gl.h>

#include "GlTestWindow.h"
#include "ScopedScreen.h"
#include "app/Application.h"
#include "app/Device.h"
#include "graphics/ImageManager.h"
#include "graphics/ofGraphics.h"
#include "desktop/OGLVertexBuffer.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGStaticObj.h"
#include "rpg/RpgRegistry.h"

namespace {

const int kWorldW = 640, kWorldH = 480;

class WorldBufferDevice : public Device {
public:
    VertexBuffer* createVertexBuffer(uint32_t count) override { return count ? new OGLVertexBuffer(count) : nullptr; }
};

class RPGGraphObjectDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gltest::openWindow("RPGGraphObjectDisplayTest", kWorldW, kWorldH); }

    void SetUp() override {
        previous = Device::instance();
        Device::setInstance(&device);
        app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
        std::unique_ptr<ImageManager> images(new ImageManager());
        images->setVariant(0, {"1366x768", 1.0f});
        app.setImageManager(std::move(images));
        Application::setInstance(&app);
        registerRpgClasses();
        ASSERT_TRUE(db.load(app.resourcePath("rpg/database.xml")));
        world.setFrame(ofRectangle(0, 0, kWorldW, kWorldH));
    }
    void TearDown() override {
        world.removeAllChildren();
        Application::setInstance(nullptr);
        Device::setInstance(previous);
    }
    // An object of the prototype at (x, y) in the world, prepared (which builds its body).
    rpg::RPGObject* place(const std::string& id, float x, float y) {
        rpg::RPGObject* object = new rpg::RPGStaticObj();
        object->setInfo(db.getObject(id));
        object->setOwned(true);
        object->setPosition(x, y);
        world.addChild(object, static_cast<int>(y), true);
        object->prepare();
        object->activate();
        return object;
    }
    // Draws the world over a grey ground and reads the window.
    void drawAndRead() {
        gltest::resetFrame(kWorldW, kWorldH);
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ofFill();
        world.draw();
        gltest::readWindow(kWorldW, kWorldH, pixels);
    }
    Rgb at(int x, int y) { return gltest::pixelIn(pixels, kWorldW, kWorldH, x, y); }
    static bool near(const Rgb& c, int r, int g, int b) {
        return std::abs(c.r - r) < 30 && std::abs(c.g - g) < 30 && std::abs(c.b - b) < 30;
    }

    ScopedScreen screen{kWorldW, kWorldH};
    WorldBufferDevice device;
    Device* previous = nullptr;
    Application app;
    rpg::RPGDatabase db;
    Widget world;
    std::vector<unsigned char> pixels;
};

}  // namespace

TEST_F(RPGGraphObjectDisplay, ATreeStandsOnItsOriginOverItsShadow) {
    // the tree picture is 60 x 120 with its origin at the bottom centre (30, 120)
    place("tree", 200, 300);
    drawAndRead();
    EXPECT_TRUE(near(at(200, 225), 40, 150, 60)) << "crown";
    EXPECT_TRUE(near(at(200, 285), 120, 80, 40)) << "trunk";
    EXPECT_TRUE(near(at(200, 170), 128, 128, 128)) << "nothing above the picture";
    EXPECT_TRUE(near(at(235, 250), 128, 128, 128)) << "nothing beside it";
    // the shadow (64 x 16) is centred on the position, under the trunk: darker than the ground
    const Rgb shade = at(200, 304);
    EXPECT_LT(shade.r, 110);
    EXPECT_TRUE(near(at(200, 312), 128, 128, 128)) << "below the shadow";
    EXPECT_TRUE(near(at(250, 300), 128, 128, 128)) << "beside the shadow";
}

TEST_F(RPGGraphObjectDisplay, TheHeroSkeletonStandsOnTheObjectsPosition) {
    place("hero", 450, 400);
    drawAndRead();
    // feet on y 400: the legs (blue) just above, the cloth armour (violet) over the torso, the
    // face (skin) under the green cap
    EXPECT_TRUE(near(at(442, 390), 40, 60, 200)) << at(442, 390).r << "," << at(442, 390).g << "," << at(442, 390).b;
    EXPECT_TRUE(near(at(450, 315), 110, 90, 160)) << at(450, 315).r << "," << at(450, 315).g << "," << at(450, 315).b;
    EXPECT_TRUE(near(at(450, 278), 245, 205, 165)) << at(450, 278).r << "," << at(450, 278).g << "," << at(450, 278).b;
    EXPECT_TRUE(near(at(450, 264), 60, 120, 60)) << at(450, 264).r << "," << at(450, 264).g << "," << at(450, 264).b;
    EXPECT_TRUE(near(at(450, 200), 128, 128, 128)) << "nothing above the hero";
    EXPECT_EQ(gltest::countPixels(pixels, kWorldW, kWorldH, 0, 0, 380, kWorldH,
                                  [](const Rgb& c) { return !(c.r == c.g && c.g == c.b); }),
              0);
}
