/*
 * Checks how eased progress is turned into a position in a list of frame numbers, and how the
 * number found there reaches the target widget. The actions are built from XML, bound to a
 * recording widget and stepped with fixed frame times. Easing may leave the range 0 to 1, so the
 * position has to be held within the list.
 */
#include "effects/ActionAniImage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ActionTestSupport.h"

namespace {
const char* kFourFrames =
    "<Frame idx=\"7\"/><Frame idx=\"3\"/><Frame/><Frame idx=\"9\"/>";
}

TEST(ActionAniImage, BounceNeverSelectsAFrameBeyondTheLast) {
    auto image = actionFromXml<ActionAniImage>(
        std::string("<EfxAniImg duration=\"1\" modifier=\"bounce\">") + kFourFrames + "</EfxAniImg>");
    ASSERT_TRUE(image);
    // The third Frame has no idx and reads as 0, so 0 is a legal frame number below.
    EXPECT_EQ(image->frames, (std::vector<int>{7, 3, 0, 9}));
    TargetWidget widget;
    image->bind(nullptr, &widget);
    EXPECT_EQ(framesUntilFinished(*image, 10), 100);
    ASSERT_EQ(widget.frames.size(), 100u);
    for (int frame : widget.frames) EXPECT_TRUE(frame == 7 || frame == 3 || frame == 0 || frame == 9) << frame;
    EXPECT_EQ(widget.frames.back(), 9);
    // the overshoot of the bounce holds the last frame
    EXPECT_EQ(image->frameIndexAt(1.3f), 3);
}

TEST(ActionAniImage, LinearStepsThroughTheListInOrder) {
    auto image = actionFromXml<ActionAniImage>(
        std::string("<EfxAniImg duration=\"0.3\">") + kFourFrames + "</EfxAniImg>");
    ASSERT_TRUE(image);
    TargetWidget widget;
    image->bind(nullptr, &widget);
    runFrames(*image, 4, 100);   // the fourth update comes after the end
    // Updates at 1/3, 2/3 and 3/3 of the time give positions 1, 2 and 3.
    EXPECT_EQ(widget.frames, (std::vector<int>{3, 0, 9}));

    // Progress is scaled by the last position, 3, and cut down: 0.33 gives 0.99 and position 0,
    // while 0.34 gives 1.02 and position 1.
    const struct {
        float eased;
        int index;
    } cases[] = {{0, 0}, {0.33f, 0}, {0.34f, 1}, {0.999f, 2}, {1, 3}, {-0.5f, 0}, {1e30f, 3}, {-1e30f, 0}};
    for (const auto& c : cases) EXPECT_EQ(image->frameIndexAt(c.eased), c.index) << c.eased;
}

TEST(ActionAniImage, WithoutFramesOrWithAPlainWidgetNothingIsSelected) {
    auto empty = actionFromXml<ActionAniImage>("<EfxAniImg/>");
    ASSERT_TRUE(empty);
    TargetWidget widget;
    empty->bind(nullptr, &widget);
    runFrames(*empty, 1, 16);
    EXPECT_TRUE(empty->isFinished());
    EXPECT_TRUE(widget.frames.empty());

    auto image = actionFromXml<ActionAniImage>(std::string("<EfxAniImg>") + kFourFrames + "</EfxAniImg>");
    ASSERT_TRUE(image);
    Widget plain("plain");
    image->bind(nullptr, &plain);
    // A widget of the wrong type leaves typedTarget null, yet the action still runs to its end.
    EXPECT_EQ(image->typedTarget, nullptr);
    runFrames(*image, 1, 16);
    EXPECT_TRUE(image->isFinished());
}
