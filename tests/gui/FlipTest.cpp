/*
 * Checks that the two mirror flags change independently and that flipRectangle turns them into
 * negative extents.
 */
#include <gtest/gtest.h>

#include "gui/Flip.h"

namespace {

struct Mirror : Flip {};

TEST(Flip, FlagsStartClearAndAreSetSingleOrTogether) {
    Mirror m;
    EXPECT_FALSE(m.getFlipX());
    EXPECT_FALSE(m.getFlipY());
    m.setFlip(true, true);
    EXPECT_TRUE(m.getFlipX() && m.getFlipY());
    // Clearing one axis must leave the other set.
    m.setFlipX(false);
    EXPECT_FALSE(m.getFlipX());
    EXPECT_TRUE(m.getFlipY());
    m.setFlipY(false);
    m.setFlipX(true);
    EXPECT_TRUE(m.getFlipX());
    EXPECT_FALSE(m.getFlipY());
}

TEST(Flip, FlipRectangleReadsTheSourceBackwards) {
    const ofRectangle r(10, 20, 30, 40);
    struct Case {
        bool x, y;
        ofRectangle want;
    } cases[] = {
        {false, false, r},
        {true, false, ofRectangle(40, 20, -30, 40)},
        {false, true, ofRectangle(10, 60, 30, -40)},
        {true, true, ofRectangle(40, 60, -30, -40)},
    };
    // A flipped axis starts at the far edge and runs back: x = 10 + 30 = 40 with width -30, and y
    // = 20 + 40 = 60 with height -40.
    for (const Case& c : cases) {
        Mirror m;
        m.setFlip(c.x, c.y);
        EXPECT_EQ(Flip::flipRectangle(r, &m), c.want) << c.x << c.y;
    }
    // Without a flip object the rectangle comes back unchanged.
    EXPECT_EQ(Flip::flipRectangle(r, nullptr), r);
}

}  // namespace
