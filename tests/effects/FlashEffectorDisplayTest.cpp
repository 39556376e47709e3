// The flash drawn into a real GL window: half way through it covers the window with white
// at half strength, and it leaves the drawing colour opaque white.
#include <gtest/gtest.h>

#include "GlTestWindow.h"
#include "ScopedScreen.h"
#include "effects/FlashEffector.h"
#include "graphics/ofGraphics.h"

namespace {

const int kW = 320, kH = 200;

TEST(FlashEffectorDisplay, HalfWayTheWindowIsHalfWhite) {
    gltest::openWindow("FlashEffectorDisplayTest", kW, kH);
    ScopedScreen screen(kW, kH);
    FlashEffector flash;
    double ms = 250;
    flash.update(ms);

    gltest::resetFrame(kW, kH);
    gltest::clearToBlack();
    ofFill();
    ofEnableAlphaBlending();
    flash.draw();
    const int probes[][2] = {{5, 5}, {kW / 2, kH / 2}, {kW - 3, kH - 3}};
    for (const auto& p : probes)
        expectColourNear(gltest::pixelAt(p[0], p[1], kH), Rgb{127, 127, 127}, 3, p[0], p[1], "flash");

    // the colour is white again: a rectangle drawn next is opaque white
    ofRect(0, 0, 10, 10);
    expectColourNear(gltest::pixelAt(2, 2, kH), Rgb{255, 255, 255}, 3, 2, 2, "after the flash");
}

}  // namespace
