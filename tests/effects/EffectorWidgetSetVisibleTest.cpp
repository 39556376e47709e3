/*
 * Tests the effector that shows or hides its widget once, when its delay has run out. It finishes
 * in that same step, and a missing target does not stop it from finishing.
 */
#include <gtest/gtest.h>

#include "../gui/EffectorTestSupport.h"
#include "effects/EffectorWidgetSetVisible.h"
#include "gui/Widget.h"

TEST(EffectorWidgetSetVisible, ActsWhenTheDelayIsOverWhateverTheDuration) {
    Widget widget;
    EffectorWidgetSetVisible hide;
    loadFromXml(hide, "<EfxVisible visible='0' delay='1' duration='5'/>");
    hide.setTarget(&widget);
    step(hide, 999);
    EXPECT_TRUE(widget.isVisible());
    EXPECT_FALSE(hide.isFinished());
    step(hide, 1);
    EXPECT_FALSE(widget.isVisible());
    EXPECT_TRUE(hide.isFinished());

    EffectorWidgetSetVisible show;
    // Without attributes it shows the widget, with no delay.
    loadFromXml(show, "<EfxVisible/>");
    show.setTarget(&widget);
    step(show, 0);
    EXPECT_TRUE(widget.isVisible());

    EffectorWidgetSetVisible noTarget(false);
    step(noTarget, 0);
    EXPECT_TRUE(noTarget.isFinished());
}
