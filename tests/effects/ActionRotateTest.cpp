/*
 * Plays rotations on a widget and checks the angle it ends with, which is brought into the range
 * from 0 up to 360. The mode tells which ends of the turn come from the XML and which from the
 * widget. The ends are worked out when a play starts, so a reset followed by another play begins
 * at the angle the widget has by then.
 */
#include "effects/ActionRotate.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ActionTestSupport.h"

TEST(ActionRotate, ModeTTurnsTheShortWayFromTheCurrentAngle) {
    auto rotate = actionFromXml<ActionRotate>("<EfxRotate mode=\"t\" to=\"10\" duration=\"1\"/>");
    ASSERT_TRUE(rotate);
    Widget widget("w");
    // From 350 to 10 the short way is 20 degrees upwards, which the action holds as a turn from
    // -10 to 10; the long way would be 340 degrees down.
    widget.setRotation(350);
    rotate->bind(nullptr, &widget);

    // sample the turn: it passes through 0, never near 180
    float previous = 350;
    float turned = 0;
    for (int i = 0; i < 10; ++i) {
        runFrames(*rotate, 1, 100);
        const float angle = widget.transform().getRotation();
        EXPECT_TRUE(angle >= 350 || angle <= 10) << angle;
        float step = angle - previous;
        // The step across 0, from 358 to 0, reads as -358; adding 360 gives the true 2 degrees.
        // Ten such steps make the 20 expected below.
        if (step < -180) step += 360;
        turned += step;
        previous = angle;
    }
    EXPECT_TRUE(rotate->isFinished());
    EXPECT_NEAR(turned, 20, 1e-3);
    EXPECT_NEAR(widget.transform().getRotation(), 10, 1e-4);
    EXPECT_NEAR(rotate->from, -10, 1e-4);
}

TEST(ActionRotate, ModesFromByAndOffset) {
    // In the row with fto the offset counts from the given start, not from the widget's 0: 300 +
    // 90 = 390, less a full turn is 30. The row with f alone takes its end from the widget and so
    // returns to 200.
    struct Case {
        const char* xml;
        float start;   // the widget's rotation before the play
        float end;
    } cases[] = {
        {"<EfxRotate from=\"30\" by=\"90\"/>", 0, 120},
        {"<EfxRotate from=\"30\" to=\"90\"/>", 200, 90},
        {"<EfxRotate mode=\"f\" from=\"30\"/>", 200, 200},                // back to where it was
        {"<EfxRotate mode=\"fto\" from=\"300\" to=\"90\"/>", 0, 30},      // 390 normalised
        {"<EfxRotate mode=\"t\" to=\"350\"/>", 10, 350},
        {"<EfxRotate mode=\"t\" to=\"-90\"/>", 0, 270},
    };
    for (const Case& c : cases) {
        auto rotate = actionFromXml<ActionRotate>(c.xml);
        ASSERT_TRUE(rotate) << c.xml;
        Widget widget("w");
        widget.setRotation(c.start);
        rotate->bind(nullptr, &widget);
        // None of the rows gives a duration, so a single frame already lands on the end.
        runFrames(*rotate, 1, 16);
        EXPECT_TRUE(rotate->isFinished()) << c.xml;
        EXPECT_NEAR(widget.transform().getRotation(), c.end, 1e-3) << c.xml;
    }
}

TEST(ActionRotate, ResolvesItsModeAgainAfterAReset) {
    auto rotate = actionFromXml<ActionRotate>("<EfxRotate mode=\"to\" to=\"45\"/>");
    ASSERT_TRUE(rotate);
    Widget widget("w");
    rotate->bind(nullptr, &widget);
    runFrames(*rotate, 1, 16);
    EXPECT_NEAR(widget.transform().getRotation(), 45, 1e-4);
    rotate->reset();
    runFrames(*rotate, 1, 16);
    // "o": the end is an offset from where the target stood at this play
    EXPECT_NEAR(widget.transform().getRotation(), 90, 1e-4);
    // The 45 must stay as it was read. Were the resolved end of 90 kept in its place, this play
    // would go from 90 to 180 instead of 135.
    rotate->reset();
    runFrames(*rotate, 1, 16);
    // the same offset again, not one that grew with the plays
    EXPECT_NEAR(widget.transform().getRotation(), 135, 1e-4);
}

TEST(ActionRotateBy, NinetyTwiceEndsAtOneEighty) {
    auto rotate = actionFromXml<ActionRotateBy>("<EfxRotateBy angle=\"90\" duration=\"0.2\"/>");
    ASSERT_TRUE(rotate);
    Widget widget("w");
    rotate->bind(nullptr, &widget);
    runFrames(*rotate, 1, 100);
    EXPECT_NEAR(widget.transform().getRotation(), 45, 1e-4);
    EXPECT_EQ(framesUntilFinished(*rotate, 100), 1);
    EXPECT_NEAR(widget.transform().getRotation(), 90, 1e-4);

    // The reset rewinds the time but not the widget, so the next 90 degrees are added to where the
    // first play ended.
    rotate->reset();
    EXPECT_EQ(framesUntilFinished(*rotate, 100), 2);
    EXPECT_NEAR(widget.transform().getRotation(), 180, 1e-4);

    // and on round past a full turn
    rotate->reset();
    runFrames(*rotate, 2, 100);
    rotate->reset();
    runFrames(*rotate, 2, 100);
    // The third and fourth plays go from 180 to 270 and on to 360, which reads as 0. The
    // comparison does not wrap, so an end just under 360 would fail here.
    EXPECT_NEAR(widget.transform().getRotation(), 0, 1e-4);
}

TEST(ActionRotate, WithoutATargetItStillFinishesOnTime) {
    auto rotate = actionFromXml<ActionRotate>("<EfxRotate mode=\"t\" to=\"10\" duration=\"0.1\"/>");
    auto by = actionFromXml<ActionRotateBy>("<EfxRotateBy angle=\"10\" duration=\"0.1\"/>");
    ASSERT_TRUE(rotate && by);
    EXPECT_EQ(framesUntilFinished(*rotate, 20), 5);
    EXPECT_EQ(framesUntilFinished(*by, 20), 5);
}
