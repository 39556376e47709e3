// A "crossfade2" page switch drawn by the Application into a real GL window: halfway both
// pages show at half opacity, at the end only the new page, opaque. Checked by pixel probes.
#include <GL/glew.h>
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "TempDir.h"
#include "app/Application.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"

namespace {

void noDisplay() {}

const int kW = 800, kH = 600;

struct Pixel {
    int r, g, b;
};

class LayoutSwitchAnimationDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool created = false;
        if (created) return;
        created = true;
        char name[] = "LayoutSwitchAnimationDisplayTest";
        char* argv[] = {name, nullptr};
        int argc = 1;
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA);
        glutInitWindowSize(kW, kH);
        glutCreateWindow("LayoutSwitchAnimationDisplayTest");
        glutDisplayFunc(noDisplay);
        glewInit();
        glutMainLoopEvent();
        ofSetupGraphicDefaults();
    }

    void SetUp() override {
        ScreenScale& screen = ScreenScale::instance();
        saved = screen;
        screen.windowWidth = screen.usableWidth = kW;
        screen.windowHeight = screen.usableHeight = kH;
        screen.logicalWidth = kW;
        screen.logicalHeight = kH;
        screen.baseFactor = 1.0f;
        screen.recalculate();

        // the old page is red on the left, the new one green on the right; neither has a
        // background, so each probe sees one page over the black clear colour
        dir.write("aspect/test/layouts.xml",
                  "<Layouts><Layout name=\"Old\" xml=\"old.xml\"/><Layout name=\"New\" xml=\"new.xml\"/></Layouts>");
        dir.write("aspect/test/old.xml",
                  "<Layout><RectWidget x=\"100\" y=\"100\" width=\"200\" height=\"200\" color=\"FFFF0000\"/></Layout>");
        dir.write("aspect/test/new.xml",
                  "<Layout><RectWidget x=\"500\" y=\"100\" width=\"200\" height=\"200\" color=\"FF00FF00\"/></Layout>");
        app.setResourceRoot(dir.path());
        app.setAspectFolder("test");
        Application::setInstance(&app);
        app.loadLayouts("layouts.xml");
    }

    void TearDown() override {
        Application::setInstance(nullptr);
        ScreenScale::instance() = saved;
    }

    void drawFrame() {
        glViewport(0, 0, kW, kH);
        glDrawBuffer(GL_BACK);
        glReadBuffer(GL_BACK);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ofSetupScreen(kW, kH);
        ofFill();
        app.draw();
    }

    static Pixel at(int x, int y) {
        unsigned char px[4] = {0, 0, 0, 0};
        glFinish();
        glReadPixels(x, kH - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return Pixel{px[0], px[1], px[2]};
    }

    static void expectPixel(int x, int y, int r, int g, int b, const char* what) {
        Pixel p = at(x, y);
        EXPECT_TRUE(std::abs(p.r - r) <= 3 && std::abs(p.g - g) <= 3 && std::abs(p.b - b) <= 3)
            << what << ": got " << p.r << "," << p.g << "," << p.b << " want " << r << "," << g << "," << b;
    }

    void frame(double ms) { app.update(ms); }

    ScreenScale saved;
    TempDir dir;
    Application app;
};

}  // namespace

TEST_F(LayoutSwitchAnimationDisplay, CrossFade2HalfwayAndAtTheEnd) {
    app.changeLayout("Old", "");
    frame(16);
    drawFrame();
    expectPixel(200, 200, 255, 0, 0, "old page before the switch");
    expectPixel(600, 200, 0, 0, 0, "new page before the switch");

    app.changeLayout("New", "crossfade2");
    frame(16);  // the transition starts at progress 0
    frame(250);
    drawFrame();
    // both pages drawn, each at alpha 127 over black
    expectPixel(200, 200, 127, 0, 0, "old page halfway");
    expectPixel(600, 200, 0, 127, 0, "new page halfway");
    expectPixel(400, 450, 0, 0, 0, "empty area halfway");

    frame(250);
    drawFrame();
    expectPixel(200, 200, 0, 0, 0, "old page after the switch");
    expectPixel(600, 200, 0, 255, 0, "new page after the switch");
    EXPECT_EQ(app.getCurrentLayoutName(), "New");
}
