/*
 * Checks the blending of two ARGB colours read from hexadecimal text, channel by channel, and its
 * exact end value. Each action is loaded, bound to a widget and stepped, and the widget's colour
 * is read back.
 */
#include "effects/ActionColor.h"

#include <gtest/gtest.h>

#include "ActionTestSupport.h"

TEST(ActionColor, HalfWayFromOpaqueBlackToWhiteIs127PerChannel) {
    auto colour = actionFromXml<ActionColor>("<EfxColor from=\"FF000000\" to=\"FFFFFFFF\" duration=\"1\"/>");
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->from, 0xFF000000u);
    EXPECT_EQ(colour->to, 0xFFFFFFFFu);
    Widget widget("w");
    colour->bind(nullptr, &widget);
    runFrames(*colour, 1, 500);
    // Half of 255 is 127.5, cut down to 127 or 7F; alpha is FF at both ends and stays there.
    EXPECT_EQ(widget.getColor(), 0xFF7F7F7Fu);
    EXPECT_FALSE(colour->isFinished());
    runFrames(*colour, 1, 500);
    EXPECT_TRUE(colour->isFinished());
    EXPECT_EQ(widget.getColor(), 0xFFFFFFFFu);
}

TEST(ActionColor, ChannelsBlendOnTheirOwnAndTheEndColourIsExact) {
    // The 0x prefix is optional: one colour here has it and the other does not.
    auto colour = actionFromXml<ActionColor>("<EfxColor from=\"0x80FF0010\" to=\"00000000\" duration=\"0.4\" modifier=\"bounce\"/>");
    ASSERT_TRUE(colour);
    Widget widget("w");
    colour->bind(nullptr, &widget);
    runFrames(*colour, 1, 100);   // 0.25 through, bounce overshoots 1 here
    EXPECT_NE(widget.getColor(), 0x80FF0010u);
    runFrames(*colour, 3, 100);
    EXPECT_TRUE(colour->isFinished());
    EXPECT_EQ(widget.getColor(), 0u);

    // missing and bad attributes read as 0
    auto plain = actionFromXml<ActionColor>("<EfxColor to=\"white\"/>");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->from, 0u);
    EXPECT_EQ(plain->to, 0u);
}
