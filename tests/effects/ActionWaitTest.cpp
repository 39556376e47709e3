/*
 * Checks how long a wait lasts and how its delay is settled at load, either from the delay
 * attribute or by a draw within range. The XML gives times in seconds, while the action holds
 * milliseconds.
 */
#include "effects/ActionWait.h"

#include <gtest/gtest.h>

#include "ActionTestSupport.h"

TEST(ActionWait, LastsItsDelayPlusItsDuration) {
    auto wait = actionFromXml<ActionWait>("<EfxWait delay=\"0.1\" duration=\"0.2\"/>");
    ASSERT_TRUE(wait);
    EXPECT_EQ(framesUntilFinished(*wait, 10), 30);
}

TEST(ActionWait, NonFiniteTimesAndRangesStillFinish) {
    for (const char* xml : {"<EfxWait delay=\"nan\" duration=\"inf\"/>",
                            "<EfxWait range=\"0 inf\"/>", "<EfxWait range=\"nan nan\"/>",
                            "<EfxWait range=\"0 1e39\" duration=\"1e39\"/>"}) {
        auto wait = actionFromXml<ActionWait>(xml);
        ASSERT_TRUE(wait) << xml;
        // A time that is not finite counts as none, so the first frame ends the wait. 1e39 belongs
        // here because it lies beyond the largest float.
        EXPECT_EQ(framesUntilFinished(*wait, 10), 1) << xml;
    }
}

TEST(ActionWait, ARangeDrawsTheDelayOnceAtLoad) {
    for (int i = 0; i < 50; ++i) {
        auto wait = actionFromXml<ActionWait>("<EfxWait range=\"0 2\" delay=\"9\" duration=\"0.5\"/>");
        ASSERT_TRUE(wait);
        EXPECT_GE(wait->delay, 0);
        EXPECT_LT(wait->delay, 2000);
        const double drawn = wait->delay;
        wait->reset();
        // A reset must not draw again, or the replays of one wait would differ in length.
        EXPECT_EQ(wait->delay, drawn);
    }
    // A negative first number switches the range off, whereas a sum of zero or less gives no
    // delay: 1 and -2 make -1. An empty range is still a range.
    const struct {
        const char* xml;
        double delay;
    } cases[] = {
        {"<EfxWait delay=\"3\"/>", 3000},                   // no range: the delay stands
        {"<EfxWait range=\"-1 5\" delay=\"3\"/>", 3000},    // negative first number: likewise
        {"<EfxWait range=\"0 0\" delay=\"3\"/>", 0},
        {"<EfxWait range=\"1 -2\" delay=\"3\"/>", 0},       // |a| + b <= 0
        {"<EfxWait range=\"\" delay=\"3\"/>", 0},           // both numbers 0
    };
    for (const auto& c : cases) {
        auto wait = actionFromXml<ActionWait>(c.xml);
        ASSERT_TRUE(wait) << c.xml;
        EXPECT_EQ(wait->delay, c.delay) << c.xml;
    }
}
