// Nested RectWidgets drawn into a real GL window: transform, tint, opacity and the clip modes,
// checked by probing a few pixels.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "GlTestWindow.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "gui/RectWidget.h"
#include "gui/Widget.h"

namespace {

const int kW = 800, kH = 600;

class WidgetDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gltest::openWindow("WidgetDisplayTest", kW, kH); }

    void SetUp() override {
        gltest::resetFrame(kW, kH);
        gltest::clearToBlack();
        ofEnableAlphaBlending();
        ofFill();
        page.setFrame(ofRectangle(0, 0, kW, kH));
        setScreen(kW, kH, 1.0f);
    }

    // logical size and base factor; the window is kW x kH
    static void setScreen(uint32_t logicalW, uint32_t logicalH, float baseFactor) {
        ScreenScale& screen = ScreenScale::instance();
        screen.windowWidth = screen.usableWidth = kW;
        screen.windowHeight = screen.usableHeight = kH;
        screen.logicalWidth = logicalW;
        screen.logicalHeight = logicalH;
        screen.baseFactor = baseFactor;
        screen.recalculate();
    }

    static void expectPixel(int x, int y, int r, int g, int b) {
        expectColourNear(gltest::pixelAt(x, y, kH), Rgb{r, g, b}, 3, x, y, "pixel");
    }

    // an owned RectWidget added to parent
    static RectWidget* rect(Widget* parent, float x, float y, float w, float h, uint32_t colour, int z = 0) {
        RectWidget* r = new RectWidget();
        r->setFrame(ofRectangle(x, y, w, h));
        r->setColor(colour);
        r->setOwned(true);
        parent->addChild(r, z, true);
        return r;
    }

    static Widget* group(Widget* parent, float x, float y, float w, float h) {
        Widget* g = new Widget();
        g->setFrame(ofRectangle(x, y, w, h));
        g->setOwned(true);
        parent->addChild(g, 0, true);
        return g;
    }

    Widget page;
};

}  // namespace

TEST_F(WidgetDisplay, NestedClipsOnlyNarrow) {
    // white 200 x 200 at (50, 50) clipped to its bounds (white, so that it does not tint its
    // children); its green child reaches past it
    RectWidget* outer = rect(&page, 50, 50, 200, 200, 0xFFFFFFFF);
    outer->setClipMode(Widget::ClipBounds);
    rect(outer, 150, 150, 200, 200, 0xFF00FF00);
    // a subtree with clipping off draws outside the clipped parent
    Widget* free = group(outer, -40, 0, 30, 30);
    free->setClipMode(Widget::ClipOff);
    rect(free, 0, 0, 30, 30, 0xFFFF0000);

    // clip rectangle (50, 50, 100, 100) in the local space of a group that is itself clipped to
    // (600, 400, 100, 100): only (650..700, 450..500) remains
    Widget* box = group(&page, 600, 400, 100, 100);
    box->setClipMode(Widget::ClipBounds);
    Widget* inner = group(box, 0, 0, 200, 200);
    inner->setClipMode(Widget::ClipRect);
    inner->setClipRect(ofRectangle(50, 50, 100, 100));
    rect(inner, 0, 0, 200, 200, 0xFFFFFF00);

    page.draw();

    expectPixel(60, 60, 255, 255, 255);  // white
    expectPixel(225, 225, 0, 255, 0);    // green inside the parent
    expectPixel(275, 275, 0, 0, 0);      // green cut off outside it
    expectPixel(25, 65, 255, 0, 0);      // red: clipping switched off
    expectPixel(675, 475, 255, 255, 0);  // yellow in the intersection
    expectPixel(625, 425, 0, 0, 0);      // inside the group, outside the clip rectangle
    expectPixel(720, 520, 0, 0, 0);      // inside the clip rectangle, outside the group
    GLboolean scissor = GL_TRUE;
    glGetBooleanv(GL_SCISSOR_TEST, &scissor);
    EXPECT_FALSE(scissor);  // every clip was undone
}

TEST_F(WidgetDisplay, TintOpacityTransformAndVisibility) {
    // the grey tint of a group multiplies into its white child
    Widget* grey = group(&page, 0, 0, 100, 100);
    grey->setColor(0xFF808080);
    rect(grey, 10, 10, 50, 50, 0xFFFFFFFF);
    // half-transparent white over black
    RectWidget* half = rect(&page, 200, 0, 50, 50, 0xFFFFFFFF);
    half->setAlpha(0.5f);
    // scaled 2 about its own centre: 100 x 100 drawn as (275..325, 75..125)... shown 50..150
    RectWidget* scaled = rect(&page, 300, 100, 50, 50, 0xFFFF0000);
    scaled->setScale(2);
    // rotated 90 degrees about its centre: a 100 x 20 bar becomes 20 x 100
    RectWidget* bar = rect(&page, 500, 100, 100, 20, 0xFF00FF00);
    bar->setRotation(90);
    // hidden: a cover over everything is not drawn, nor its children
    RectWidget* cover = rect(&page, 0, 0, kW, kH, 0xFFFFFFFF, 10);
    rect(cover, 0, 0, 10, 10, 0xFFFFFFFF);
    cover->setVisible(false);

    page.draw();

    expectPixel(30, 30, 128, 128, 128);
    expectPixel(5, 5, 0, 0, 0);
    expectPixel(225, 25, 127, 127, 127);
    expectPixel(280, 80, 255, 0, 0);   // inside the doubled square, outside the original
    expectPixel(270, 80, 0, 0, 0);
    expectPixel(550, 65, 0, 255, 0);   // the bar now runs vertically through (550, 110)
    expectPixel(550, 150, 0, 255, 0);
    expectPixel(510, 110, 0, 0, 0);    // where the unrotated bar's end would be
    expectPixel(700, 500, 0, 0, 0);
}

TEST_F(WidgetDisplay, LogicalUnitsScaleByTheBaseFactor) {
    // a 400 x 300 design drawn with artwork of twice its size: one logical unit is 2 pixels
    setScreen(400, 300, 2.0f);
    ASSERT_FLOAT_EQ(ScreenScale::instance().fitScale, 1.0f);
    page.setFrame(ofRectangle(0, 0, 400, 300));
    RectWidget* outer = rect(&page, 25, 25, 100, 100, 0xFFFFFFFF);  // pixels 50..250
    outer->setClipMode(Widget::ClipBounds);
    rect(outer, 75, 75, 100, 100, 0xFF00FF00);  // pixels 200..400, cut at 250
    RectWidget* turned = rect(&page, 250, 50, 50, 10, 0xFFFF0000);  // pixels 500..600 x 100..120
    turned->setRotation(90);  // about its centre (275, 55): pixels 540..560 x 60..160

    page.draw();

    expectPixel(60, 60, 255, 255, 255);
    expectPixel(225, 225, 0, 255, 0);
    expectPixel(260, 260, 0, 0, 0);
    expectPixel(550, 70, 255, 0, 0);
    expectPixel(550, 140, 255, 0, 0);
    expectPixel(510, 110, 0, 0, 0);
}
