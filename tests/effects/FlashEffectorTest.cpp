/*
 * Steps a flash through its fade and reads back its state without drawing it. One test feeds frame
 * times and compares alpha and the finished flag; the other changes the shared screen metrics
 * between steps to show that the area is taken at the first step and outlives reset().
 */
#include "effects/FlashEffector.h"

#include <gtest/gtest.h>

#include "ScopedScreen.h"

namespace {

TEST(FlashEffector, FadesFromOpaqueOverFiveHundredMilliseconds) {
    ScopedScreen screen(1366, 768);
    FlashEffector flash;
    EXPECT_EQ(flash.duration, 500);
    EXPECT_EQ(flash.getArea(), ofRectangle(-1, -1, -1, -1));  // outside the window until the first step
    EXPECT_EQ(flash.currentAlpha(), 255);

    struct Step {
        double ms;
        int alpha;
        bool finished;
    };
    // The times add up: at 250 ms half is left, 255 * 0.5 = 127.5, cut to 127; at 350 ms 255 * 0.3
    // = 76.5 gives 76.
    const Step steps[] = {{0, 255, false}, {250, 127, false}, {100, 76, false}, {150, 0, true}};
    for (const Step& step : steps) {
        double ms = step.ms;
        flash.update(ms);
        EXPECT_EQ(flash.currentAlpha(), step.alpha) << "after " << flash.elapsed;
        EXPECT_EQ(flash.isFinished(), step.finished) << "after " << flash.elapsed;
    }
}

TEST(FlashEffector, TheAreaIsTheWindowAtTheFirstStepAndStaysSo) {
    ScopedScreen screen(1366, 768);
    ScreenScale& metrics = ScreenScale::instance();
    metrics.logicalWidth = 683;  // half-size design: one logical unit is two pixels
    metrics.logicalHeight = 384;
    metrics.recalculate();
    FlashEffector flash;
    double ms = 10;
    flash.update(ms);
    EXPECT_EQ(flash.getArea(), metrics.toLogicalRect(ofRectangle(0, 0, 1366, 768)));
    const ofRectangle fixed = flash.getArea();

    metrics.windowWidth = metrics.usableWidth = 800;
    metrics.windowHeight = metrics.usableHeight = 600;
    metrics.recalculate();
    flash.reset();
    flash.update(ms);
    EXPECT_EQ(flash.getArea(), fixed);
}

}  // namespace
