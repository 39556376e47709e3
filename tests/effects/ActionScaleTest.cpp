/*
 * Plays scale actions in one frame as long as their duration and compares the scale the transform
 * ends with, for several modes and for a replay.
 */
#include <gtest/gtest.h>

#include "../gui/EffectorTestSupport.h"
#include "effects/ActionScale.h"
#include "gui/Widget.h"

TEST(ActionScale, ScalesTheTransformWithModes) {
    // The mode ftox makes x an offset, 1 + 1 = 2, while y ends at the widget's own 0.5. Without a
    // mode or any numbers the end is 1 on both axes.
    const struct {
        const char* xml;
        ofPoint end;
    } cases[] = {
        {"<EfxScaleXY duration='1' from_x='0' from_y='0' to_x='2' to_y='3'/>", {2, 3, 0}},
        {"<EfxScaleXY duration='1' mode='f' from_x='0' from_y='0'/>", {1.5f, 0.5f, 0}},
        {"<EfxScaleXY duration='1' mode='ftox' from_x='1' from_y='1' to_x='1'/>", {2, 0.5f, 0}},
        {"<EfxScaleXY duration='1'/>", {1, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        Widget widget;
        widget.transform().setScale(ofPoint(1.5f, 0.5f, 0));
        ActionScale scale;
        loadFromXml(scale, c.xml);
        scale.setTarget(&widget);
        step(scale, 1000);
        EXPECT_EQ(widget.transform().getScale(), c.end);
        EXPECT_TRUE(scale.isFinished());
    }
}

TEST(ActionScale, ReplayWithAnOffsetMovesByTheSameOffset) {
    Widget widget;
    ActionScale grow;
    loadFromXml(grow, "<EfxScaleXY duration='0.1' mode='to' to_x='0.5' to_y='0.5'/>");
    grow.setTarget(&widget);
    step(grow, 100);
    EXPECT_EQ(widget.transform().getScale(), ofPoint(1.5f, 1.5f, 0));
    // The second play starts from the 1.5 the first one left and adds 0.5 again, which gives 2.
    grow.reset();
    step(grow, 100);
    EXPECT_EQ(widget.transform().getScale(), ofPoint(2, 2, 0));
}
