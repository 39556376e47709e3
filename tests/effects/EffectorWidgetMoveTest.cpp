/*
 * Tests the effector that moves a widget between two points, and its variants that bring a widget
 * in from a screen edge. XML modes and the factory methods decide where the two ends come from,
 * and what is not given is taken from the widget's position. Most tests set the target first, then
 * call step() with milliseconds and compare positions. The edge variants also read the shared
 * ScreenScale record, so their tests replace it for their duration.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../gui/EffectorTestSupport.h"
#include "effects/EffectorWidgetMove.h"
#include "graphics/ScreenScale.h"
#include "gui/Widget.h"

namespace {

// One row of the mode table: the XML to load and the two ends expected for a widget standing at
// (20, 30).
struct ModeCase {
    const char* xml;
    ofPoint start;
    ofPoint end;
};

// Sets the screen record for one test and puts it back afterwards.
class ScreenFixture {
public:
    // The initialiser copies the whole record before the body overwrites parts of it, so the
    // destructor can restore it even when an assertion leaves the test early.
    ScreenFixture(uint32_t width, uint32_t height, float fit, uint32_t offX, uint32_t offY)
        : saved_(ScreenScale::instance()) {
        ScreenScale& s = ScreenScale::instance();
        s.windowWidth = width;
        s.windowHeight = height;
        s.fitScale = fit;
        s.baseFactor = 1;
        s.offsetX = offX;
        s.offsetY = offY;
    }
    ~ScreenFixture() { ScreenScale::instance() = saved_; }

private:
    ScreenScale saved_;
};

}  // namespace

TEST(EffectorWidgetMove, ModesTakeTheMissingEndsFromTheWidget) {
    // 't' gives the end and 'f' the start; an end left out is the widget's position. 'o' makes the
    // end an offset from the start: 'to' gives 20 + 100 = 120, and 'fto' gives 5 + 10 = 15. With
    // 'fo' the from values are added to the widget's position for the end, 20 + 5 and 30 + 6. 'x'
    // or 'y' limits the move to one axis, and case does not matter.
    const ModeCase cases[] = {
        {"<EfxMove duration='1' mode='t' to_x='100' to_y='0'/>", {20, 30}, {100, 0}},
        {"<EfxMove duration='1' mode='to' to_x='100' to_y='0'/>", {20, 30}, {120, 30}},
        {"<EfxMove duration='1' mode='tx' to_x='100' to_y='0'/>", {20, 30}, {100, 30}},
        {"<EfxMove duration='1' mode='TY' to_x='100' to_y='0'/>", {20, 30}, {20, 0}},
        {"<EfxMove duration='1' from_x='5' from_y='6' to_x='7' to_y='8'/>", {5, 6}, {7, 8}},
        {"<EfxMove duration='1' mode='f' from_x='5' from_y='6'/>", {5, 6}, {20, 30}},
        {"<EfxMove duration='1' mode='fto' from_x='5' from_y='6' to_x='10'/>", {5, 6}, {15, 6}},
        {"<EfxMove duration='1' mode='fo' from_x='5' from_y='6'/>", {5, 6}, {25, 36}},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.xml);
        Widget widget;
        widget.setPosition(20, 30);
        EffectorWidgetMove move;
        loadFromXml(move, c.xml);
        move.setTarget(&widget);
        // A step of zero resolves the ends and places the widget at the start, before time has
        // passed.
        step(move, 0);
        EXPECT_EQ(widget.getPosition(), c.start);
        step(move, 500);
        EXPECT_FLOAT_EQ(widget.getPosition().x, (c.start.x + c.end.x) / 2);
        EXPECT_FLOAT_EQ(widget.getPosition().y, (c.start.y + c.end.y) / 2);
        step(move, 500);
        EXPECT_EQ(widget.getPosition(), c.end);
        EXPECT_TRUE(move.isFinished());
    }
}

TEST(EffectorWidgetMove, DurationFromXmlOrCode) {
    Widget widget;
    EffectorWidgetMove fromXml;
    // Without a duration attribute the XML gives zero, so the widget jumps to the end as soon as
    // the 100 ms delay is over. An object built in code keeps 250 ms.
    loadFromXml(fromXml, "<EfxMove delay='0.1' to_x='50' to_y='60'/>");
    fromXml.setTarget(&widget);
    step(fromXml, 50);
    EXPECT_EQ(widget.getPosition(), ofPoint(0, 0));
    step(fromXml, 50);
    EXPECT_EQ(widget.getPosition(), ofPoint(50, 60));
    EXPECT_TRUE(fromXml.isFinished());

    EffectorWidgetMove inCode;
    EXPECT_EQ(inCode.duration, 250.0);
}

TEST(EffectorWidgetMove, ResetResolvesAgainAndReverseSwaps) {
    Widget widget;
    widget.setPosition(10, 10);
    EffectorWidgetMove move;
    loadFromXml(move, "<EfxMove duration='1' mode='to' to_x='10'/>");
    move.setTarget(&widget);
    step(move, 1000);
    EXPECT_EQ(widget.getPosition(), ofPoint(20, 10));
    // After a reset the next step takes the start from the widget again, so the second run goes
    // from 20 to 30 and not from 10 to 20.
    move.reset();
    step(move, 1000);
    EXPECT_EQ(widget.getPosition(), ofPoint(30, 10));   // by 10 from the new place

    move.reverse();
    EXPECT_EQ(move.from, ofPoint(30, 10));
    EXPECT_EQ(move.to, ofPoint(20, 10));
}

TEST(EffectorWidgetMove, CreateMoveToAndMoveBy) {
    Widget widget;
    widget.setPosition(4, 8);
    std::unique_ptr<EffectorWidgetMove> to(
        EffectorWidgetMove::createMoveTo(&widget, ofPoint(40, 80), 0.5f, 2.0f));
    EXPECT_EQ(to->target, &widget);
    EXPECT_EQ(to->delay, 500.0);
    EXPECT_EQ(to->duration, 2000.0);
    EXPECT_EQ(to->from, ofPoint(4, 8));
    EXPECT_EQ(to->to, ofPoint(40, 80));
    EXPECT_EQ(to->easing, &easing::linear);

    std::unique_ptr<EffectorWidgetMove> by(
        EffectorWidgetMove::createMoveBy(&easing::bounce, &widget, 0, 1, ofPoint(1, -1)));
    // The offset is added to the current position: 4 + 1 = 5 and 8 - 1 = 7.
    EXPECT_EQ(by->to, ofPoint(5, 7));
    EXPECT_EQ(by->easing, &easing::bounce);
}

TEST(EffectorWidgetMove, WithoutATargetItStillFinishesOnTime) {
    EffectorWidgetMove move;
    // One millisecond short of the 250 ms default, so the next step lands exactly on the end.
    step(move, 249);
    EXPECT_FALSE(move.isFinished());
    step(move, 1);
    EXPECT_TRUE(move.isFinished());
}

TEST(EffectorWidgetMove, MoveUpInsideAParentStartsOneScreenBelow) {
    // a 1366 x 768 window showing the design surface at half size, 100 pixels from the top
    ScreenFixture screen(1366, 768, 0.5f, 0, 100);
    Widget page, panel, item;
    panel.setFrame(ofRectangle(30, 200, 400, 300));
    item.setFrame(ofRectangle(10, 20, 50, 40));
    page.addChild(&panel, 0, true);
    panel.addChild(&item, 0, true);

    EffectorWidgetMoveBottom move;
    move.setTarget(&item);
    // the screen's top edge is at logical y -200, which is y -400 in the panel
    EXPECT_EQ(move.to, ofPoint(10, 20));
    // At half size one pixel is two logical units. The 100 pixel offset puts the top edge at -200,
    // the panel's own y of 200 makes that -400, and the window height adds 768 * 2 = 1536, giving
    // 1136.
    EXPECT_EQ(move.from, ofPoint(10, -400 + 768 * 2));
    step(move, 0);
    EXPECT_EQ(item.getPosition(), move.from);
    step(move, 250);
    EXPECT_EQ(item.getPosition(), ofPoint(10, 20));
}

TEST(EffectorWidgetMove, EdgeMovesStartBeyondTheirEdge) {
    ScreenFixture screen(800, 600, 1, 0, 0);
    Widget widget;
    widget.setFrame(ofRectangle(100, 50, 60, 30));

    EffectorWidgetMoveLeft left;
    left.setTarget(&widget);
    // The start lies one widget width left of the edge, 0 - 60, and y is kept; the top variant
    // does the same with the height, 0 - 30. The bottom one starts at the screen height, 600.
    EXPECT_EQ(left.from, ofPoint(-60, 50));
    EffectorWidgetMoveTop top;
    top.setTarget(&widget);
    EXPECT_EQ(top.from, ofPoint(100, -30));
    EffectorWidgetMoveBottom bottom;
    bottom.setTarget(&widget);
    EXPECT_EQ(bottom.from, ofPoint(100, 600));

    // bound without a path, the fallback target is set up as well
    EffectorWidgetMoveLeft bound;
    EXPECT_EQ(bound.bind(nullptr, &widget), &widget);
    EXPECT_EQ(bound.from, ofPoint(-60, 50));
    EXPECT_EQ(bound.to, ofPoint(100, 50));
}
