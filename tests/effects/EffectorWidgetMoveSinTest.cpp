/*
 * Tests the endless sine effectors for position and rotation, loaded from XML or built in code.
 * The value follows base + amp * sin(pi * speed * seconds), with the seconds counted from the end
 * of the delay. The position version takes its centre from the widget on its first update, and a
 * limit can end it.
 */
#include <gtest/gtest.h>

#include "../gui/EffectorTestSupport.h"
#include "../gui/RecordingEffector.h"
#include "effects/EffectorWidgetMoveSin.h"
#include "effects/EffectorWidgetRotateSin.h"
#include "gui/Widget.h"

TEST(EffectorWidgetMoveSin, SwingsAroundThePositionOfTheFirstUpdateForEver) {
    Widget widget;
    widget.setPosition(100, 200);
    EffectorWidgetMoveSin swing;
    loadFromXml(swing, "<EfxMoveSin delay='1' speed_x='1' speed_y='0.5' amp_x='10' amp_y='20'/>");
    swing.setTarget(&widget);
    step(swing, 500);   // in the delay: the centre is taken, nothing moves
    EXPECT_EQ(swing.centre, ofPoint(100, 200, 0));
    // Moving the widget now must have no effect, because the centre is already stored.
    widget.setPosition(0, 0);
    step(swing, 1000);  // half a second after the start
    EXPECT_NEAR(widget.getPosition().x, 110, 1e-4);
    // y runs at half speed: sin(pi * 0.5 * 0.5) = 0.7071, so it reaches about 214.14.
    EXPECT_NEAR(widget.getPosition().y, 200 + 20 * 0.70710677f, 1e-4);
    for (int i = 0; i < 100; ++i) step(swing, 1000);
    EXPECT_FALSE(swing.isFinished());

    swing.reset();
    step(swing, 0);
    // The swing had left the widget near (110, 214.14), yet the centre is still the first
    // position.
    EXPECT_EQ(swing.centre, ofPoint(100, 200, 0));
}

TEST(EffectorWidgetMoveSin, ALimitStopsAtTheCentreWithoutNotifying) {
    Widget widget;
    widget.setPosition(50, 50);
    CountingDelegate delegate;
    // The points are speed, amplitude and limit, in that order; the limit is compared with seconds
    // * speed, so x stops once 1.6 * 2 = 3.2 passes 3.
    EffectorWidgetMoveSin swing(&widget, ofPoint(2, 0), ofPoint(5, 0), ofPoint(3, 0));
    swing.delegate = &delegate;
    step(swing, 1000);   // ax = 2
    EXPECT_FALSE(swing.isFinished());
    step(swing, 600);    // ax = 3.2 > 3
    EXPECT_TRUE(swing.isFinished());
    EXPECT_EQ(widget.getPosition(), ofPoint(50, 50));
    EXPECT_EQ(delegate.calls, 0);
}

TEST(EffectorWidgetRotateSin, RocksAroundTheBaseAngle) {
    Widget widget;
    EffectorWidgetRotateSin rock;
    loadFromXml(rock, "<EfxRotateSin speed='1' amp='30' original='10'/>");
    rock.setTarget(&widget);
    step(rock, 500);    // sin(pi/2)
    EXPECT_NEAR(widget.transform().getRotation(), 40, 1e-4);
    step(rock, 1000);   // sin(3 pi/2): 10 - 30 wraps to 340
    EXPECT_NEAR(widget.transform().getRotation(), 340, 1e-4);
    EXPECT_FALSE(rock.isFinished());
}
