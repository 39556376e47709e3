/*
 * Tests two effectors that move a widget along given data: one interpolates a whole frame, the
 * other follows a spline through a list of points. Both are given their ends or points first and
 * are then stepped through time. The spline is built once, on the first apply, and later changes
 * to the list do not reach it.
 */
#include <gtest/gtest.h>

#include "../gui/EffectorTestSupport.h"
#include "effects/EffectorWidgetRectangle.h"
#include "effects/EffectorWidgetSplineMove.h"
#include "gui/Widget.h"

TEST(EffectorWidgetRectangle, InterpolatesTheFrameAndEndsAtTo) {
    Widget widget;
    EffectorWidgetRectangle rect;
    EXPECT_EQ(rect.duration, 250.0);
    rect.from = ofRectangle(0, 0, 100, 50);
    rect.to = ofRectangle(20, 40, 200, 150);
    rect.setTarget(&widget);
    step(rect, 125);
    // Half of 250 ms gives the mean of each value: x 10, y 20, width 150, height 100.
    EXPECT_EQ(widget.getFrame(), ofRectangle(10, 20, 150, 100));
    step(rect, 125);
    EXPECT_EQ(widget.getFrame(), ofRectangle(20, 40, 200, 150));
    EXPECT_TRUE(rect.isFinished());

    rect.reverse();
    rect.reset();
    step(rect, 250);
    EXPECT_EQ(widget.getFrame(), ofRectangle(0, 0, 100, 50));
}

TEST(EffectorWidgetSplineMove, FollowsThePointsGivenBeforeTheFirstApply) {
    Widget widget;
    EffectorWidgetSplineMove move;
    move.duration = 1000;
    move.points = {ofPoint(0, 0), ofPoint(100, 100), ofPoint(200, 0)};
    move.setTarget(&widget);
    step(move, 0);
    EXPECT_EQ(widget.getPosition(), ofPoint(0, 0));
    move.points.push_back(ofPoint(999, 999));   // too late: the curve is built
    step(move, 500);
    EXPECT_NEAR(widget.getPosition().x, 100, 1e-3);
    EXPECT_NEAR(widget.getPosition().y, 100, 1e-3);
    EXPECT_FALSE(move.isFinished());
    step(move, 500);
    EXPECT_NEAR(widget.getPosition().x, 200, 1e-3);
    EXPECT_NEAR(widget.getPosition().y, 0, 1e-3);
    EXPECT_TRUE(move.isFinished());
    ASSERT_TRUE(move.spline);
    // The spline holds three points although the list now has four.
    EXPECT_EQ(move.spline->size(), 3u);
}

TEST(EffectorWidgetSplineMove, FinishesWhenTheEasedValueReachesOne) {
    EffectorWidgetSplineMove move;
    move.duration = 1000;
    move.easing = &easing::bounce;   // reaches 1 at a tenth of the time
    move.points = {ofPoint(0, 0), ofPoint(10, 0)};
    // With no target set, 100 of 1000 ms is enough: the eased value decides the end, not the
    // elapsed time.
    step(move, 100);
    EXPECT_TRUE(move.isFinished());
}
