/*
 * Tests the effector that sends two widgets along curves into the centre of a target rectangle.
 * Each path has three points: the widget's centre, a random point inside the target and the
 * target's centre. The paths are fixed at construction, so the random seed has to be set just
 * before it. Each update() then places the widgets on their paths, and draw() paints them.
 */
#include "effects/ElementsReactionEffector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "gui/Widget.h"
#include "ofUtils.h"

namespace {

// A widget that counts the draws of its own picture and of its subtree.
class DrawCounter : public Widget {
public:
    explicit DrawCounter(const ofRectangle& frame) { setFrame(frame); }
    void drawSelf() override { ++own; }
    void draw() override { ++tree; }
    int own = 0, tree = 0;
};

float distance(const ofPoint& a, const ofPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

const ofRectangle kTarget(400, 200, 100, 50);

TEST(ElementsReactionEffector, PathsRunFromEachWidgetThroughARandomPointToTheTargetCentre) {
    ofSeedRandom(7);
    // A braced list is evaluated from left to right, so r holds the numbers in the order the
    // constructor draws them after the same seed is set again.
    const float r[4] = {ofRandom(0, 100), ofRandom(0, 50), ofRandom(0, 100), ofRandom(0, 50)};
    ofSeedRandom(7);
    DrawCounter a(ofRectangle(0, 0, 40, 20)), b(ofRectangle(600, 300, 20, 20));
    ElementsReactionEffector effector(kTarget, 1000, &a, &b);

    const ofPoint centre(450, 225, 0);
    const std::vector<ofPoint>& first = effector.getFirstPath().points();
    const std::vector<ofPoint>& second = effector.getSecondPath().points();
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(first[0], ofPoint(20, 10, 0));
    EXPECT_EQ(first[1], ofPoint(400 + r[0], 200 + r[1], 0));  // x drawn first, then y
    EXPECT_EQ(first[2], centre);
    EXPECT_EQ(second[0], ofPoint(610, 310, 0));
    EXPECT_EQ(second[1], ofPoint(400 + r[2], 200 + r[3], 0));  // a pair of its own
    EXPECT_EQ(second[2], centre);

    // linear: starts at the first point, passes the random point half way, ends just short
    double ms = 0;
    effector.update(ms);
    EXPECT_EQ(a.getPosition(), ofPoint(20, 10, 0));
    EXPECT_EQ(b.getPosition(), ofPoint(610, 310, 0));
    // ms is assigned anew before each update, so the test does not rely on the value left in it.
    // The two steps of 500 add up to the full 1000.
    ms = 500;
    effector.update(ms);
    EXPECT_LT(distance(a.getPosition(), first[1]), 0.01f);
    EXPECT_LT(distance(b.getPosition(), second[1]), 0.01f);
    EXPECT_FALSE(effector.isFinished());
    ms = 500;
    effector.update(ms);
    EXPECT_TRUE(effector.isFinished());
    const float left = distance(a.getPosition(), centre);
    EXPECT_GT(left, 0.0f);
    EXPECT_LT(left, 0.05f);
    // Progress is capped at kMaxPathProgress, which is why the distance left is small but not
    // zero.
    EXPECT_EQ(a.getPosition(), effector.getFirstPath().sampleAt(ElementsReactionEffector::kMaxPathProgress));

    // a restart replays the same paths
    effector.reset();
    ms = 0;
    effector.update(ms);
    EXPECT_EQ(a.getPosition(), ofPoint(20, 10, 0));

    effector.draw();
    EXPECT_EQ(a.own, 1);
    EXPECT_EQ(a.tree, 0);  // only the widget's own picture
    EXPECT_EQ(b.own, 1);
}

TEST(ElementsReactionEffector, MissingOrDeletedWidgetsAreLeftAlone) {
    std::unique_ptr<DrawCounter> gone(new DrawCounter(ofRectangle(0, 0, 10, 10)));
    DrawCounter kept(ofRectangle(10, 10, 10, 10));
    ElementsReactionEffector effector(kTarget, 100, nullptr, gone.get());
    // A missing widget still gets a path, which starts at the origin.
    EXPECT_EQ(effector.getFirstPath().points()[0], ofPoint(0, 0, 0));
    // The widget is deleted while the effector is still in use; later updates and draws must not
    // touch it, and the time still has to run out.
    gone.reset();
    double ms = 50;
    effector.update(ms);  // nothing to move
    effector.draw();
    ms = 50;
    effector.update(ms);
    EXPECT_TRUE(effector.isFinished());

    // A size that is not a number must not keep the effector from ending on time.
    ElementsReactionEffector nan(ofRectangle(0, 0, NAN, NAN), 100, &kept, nullptr);
    ms = 100;
    nan.update(ms);
    EXPECT_TRUE(nan.isFinished());
}

}  // namespace
