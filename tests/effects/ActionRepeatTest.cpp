/*
 * Drives repeat actions frame by frame and checks when they count a repetition, when they finish
 * and what a reset restores. A repetition ends when the child finishes; the repeat counts it and,
 * with more to come, resets the child, which starts over in the following frame. The end comes
 * from the count, from a condition that turned false, or from finish().
 */
#include "effects/ActionRepeat.h"

#include <gtest/gtest.h>

#include "ActionTestSupport.h"
#include "effects/ActionWait.h"

namespace {

const char* kThreeWaits =
    "<ActionRepeat repeat=\"3\"><EfxWait duration=\"0.1\"/></ActionRepeat>";

}  // namespace

TEST(ActionRepeat, ThreeWaitsOfATenthFinishAfterThreeRepetitions) {
    auto repeat = actionFromXml<ActionRepeat>(kThreeWaits);
    ASSERT_TRUE(repeat);
    ASSERT_TRUE(dynamic_cast<ActionWait*>(repeat->child));
    // 20 ms frames: each wait takes five of them
    EXPECT_EQ(framesUntilFinished(*repeat, 20), 15);
    EXPECT_EQ(repeat->count, 3);

    // a further update changes nothing
    const double childElapsed = repeat->child->elapsed;
    runFrames(*repeat, 3, 20);
    EXPECT_EQ(repeat->count, 3);
    EXPECT_EQ(repeat->child->elapsed, childElapsed);
    EXPECT_TRUE(repeat->isFinished());
    EXPECT_TRUE(repeat->finished);
}

TEST(ActionRepeat, TheNextRepetitionStartsInTheFollowingFrame) {
    registerRecordingAction();
    auto repeat = actionFromXml<ActionRepeat>(
        "<ActionRepeat repeat=\"2\"><RecordingAction duration=\"0.05\"/></ActionRepeat>");
    ASSERT_TRUE(repeat);
    auto* child = dynamic_cast<RecordingAction*>(repeat->child);
    ASSERT_TRUE(child);
    runFrames(*repeat, 2, 30);   // 60 ms: the first run ends and the child is reset
    EXPECT_EQ(repeat->count, 1);
    // The 10 ms beyond the 50 ms duration are dropped, not carried over: the second run starts at
    // 0, and its first frame brings it to 30, a progress of 30 / 50 = 0.6.
    EXPECT_EQ(child->elapsed, 0);
    runFrames(*repeat, 1, 30);
    EXPECT_EQ(child->elapsed, 30);
    EXPECT_FLOAT_EQ(child->applied.back(), 0.6f);
}

TEST(ActionRepeat, WithoutACountItRepeatsUntilItsConditionTurnsFalse) {
    auto repeat = actionFromXml<ActionRepeat>(
        "<ActionRepeat repeat_if=\"$property.more == yes\"><EfxWait duration=\"0.1\"/></ActionRepeat>");
    ASSERT_TRUE(repeat);
    // -1 stands for no limit, which leaves the end to the condition.
    EXPECT_EQ(repeat->repeat, -1);
    Widget target("t");
    target.set("more", "yes");
    repeat->bind(nullptr, &target);

    runFrames(*repeat, 50, 20);   // ten repetitions, still going
    EXPECT_EQ(repeat->count, 10);
    EXPECT_FALSE(repeat->isFinished());

    target.set("more", "no");
    // The false condition does not cut the eleventh wait short: its five frames run out and it is
    // counted before the repeat stops.
    EXPECT_EQ(framesUntilFinished(*repeat, 20), 5);
    EXPECT_EQ(repeat->count, 11);
    EXPECT_TRUE(repeat->stopped);

    // a reset clears the stop and the count
    repeat->reset();
    EXPECT_FALSE(repeat->isFinished());
    EXPECT_EQ(repeat->count, 0);
}

TEST(ActionRepeat, FinishEndsItAndTheNextPlayRunsEveryRepetitionAgain) {
    auto repeat = actionFromXml<ActionRepeat>(kThreeWaits);
    ASSERT_TRUE(repeat);
    runFrames(*repeat, 2, 20);
    repeat->finish();
    EXPECT_TRUE(repeat->isFinished());
    // finish() must leave the configured number alone, or the replay below would not take its 3
    // times 5 frames.
    EXPECT_EQ(repeat->repeat, 3);

    repeat->reset();
    EXPECT_EQ(framesUntilFinished(*repeat, 20), 15);
    EXPECT_EQ(repeat->count, 3);
}

TEST(ActionRepeat, TakesTheFirstChildThatNamesAnActionAndPassesItsTargetOn) {
    auto repeat = actionFromXml<ActionRepeat>(
        "<ActionRepeat><NoSuchAction/><Widget/><EfxWait duration=\"1\"/><EfxColor/></ActionRepeat>");
    ASSERT_TRUE(repeat);
    ASSERT_TRUE(dynamic_cast<ActionWait*>(repeat->child));
    Widget parent("p");
    // With no path given, the widget passed to bind becomes the target, and bind returns it.
    EXPECT_EQ(repeat->bind(nullptr, &parent), &parent);
    EXPECT_EQ(repeat->child->target, &parent);

    Widget other("o");
    // A later setTarget has to reach the child as well, otherwise the child would go on working on
    // the old widget.
    repeat->setTarget(&other);
    EXPECT_EQ(repeat->child->target, &other);

    // without a child it never starts anything and never counts
    auto empty = actionFromXml<ActionRepeat>("<ActionRepeat repeat=\"2\"/>");
    ASSERT_TRUE(empty);
    runFrames(*empty, 5, 20);
    EXPECT_EQ(empty->count, 0);
}
