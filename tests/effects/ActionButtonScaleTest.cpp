/*
 * Checks that the press scale is animated on a button through its own setting, apart from the
 * transform scale, and that a plain widget is left unchanged. Actions loaded from XML are bound
 * and stepped, then the recorded scales are compared.
 */
#include "effects/ActionButtonScale.h"

#include <gtest/gtest.h>

#include "ActionTestSupport.h"

TEST(ActionButtonScale, AnimatesThePressScaleOfAButtonOnly) {
    auto press = actionFromXml<ActionButtonScale>(
        "<EfxButtonScaleXY from_x=\"1\" from_y=\"1\" to_x=\"0.8\" to_y=\"0.9\" duration=\"0.1\" mode=\"t\"/>");
    ASSERT_TRUE(press);
    TargetWidget button;
    button.transform().setScale(ofPoint(2, 2, 0));
    press->bind(nullptr, &button);
    runFrames(*press, 1, 50);
    ASSERT_EQ(button.pressScales.size(), 1u);
    // 50 of 100 ms is half way: 1 to 0.8 gives 0.9, and 1 to 0.9 gives 0.95.
    EXPECT_NEAR(button.pressScales[0].x, 0.9f, 1e-6);
    EXPECT_NEAR(button.pressScales[0].y, 0.95f, 1e-6);
    EXPECT_EQ(button.pressScales[0].z, 0);
    EXPECT_EQ(framesUntilFinished(*press, 50), 1);
    EXPECT_NEAR(button.pressScales.back().x, 0.8f, 1e-6);
    // no mode letters: the transform scale is neither read nor written
    EXPECT_EQ(button.transform().getScale().x, 2);

    auto other = actionFromXml<ActionButtonScale>("<EfxButtonScaleXY to_x=\"0.5\" duration=\"0.1\"/>");
    ASSERT_TRUE(other);
    Widget plain("plain");
    other->bind(nullptr, &plain);
    EXPECT_EQ(framesUntilFinished(*other, 50), 2);
    EXPECT_EQ(plain.transform().getScale().x, 1);
}

TEST(ActionButtonScale, XmlDefaultsAreOneWhereTheCodeStartsAtZero) {
    ActionButtonScale made;
    EXPECT_EQ(made.from.x, 0);
    // Absent attributes read as 1 for x and y, so an empty element means no scaling.
    auto loaded = actionFromXml<ActionButtonScale>("<EfxButtonScaleXY/>");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->from, ofPoint(1, 1, 0));
    EXPECT_EQ(loaded->to, ofPoint(1, 1, 0));
}
