// The world's shake: offsets around the resting position, their timing, the duration and
// the bounds, driven by the seeded generator.
#include "rpg/RPGShaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "base/Random.h"

using rpg::RPGShaker;

// Each test builds its own shaker, configures it from a JSON text, starts it at a resting position
// and feeds it elapsed milliseconds through update, which returns the position to draw. The random
// source is shared by the whole program, so the tests that look at particular offsets seed it
// before start to make their draws repeatable. stop hands back the resting position, which shows
// that the shake left it untouched.
TEST(RPGShaker, WithoutATimeoutEveryUpdateMovesAgain) {
    RPGShaker shaker;
    EXPECT_FLOAT_EQ(shaker.getTimeout(), 0.1f);
    shaker.configure(R"({"xmin": -10, "xmax": 10, "ymin": -10, "ymax": 10})");
    EXPECT_EQ(shaker.getTimeout(), 0.0f);
    qzSrand(2);
    shaker.start(ofPoint(100, 200, 5));
    std::set<float> xs;
    for (int i = 0; i < 20; ++i) {
        const ofPoint p = shaker.update(0);
        xs.insert(p.x);
        EXPECT_EQ(p.z, 5.0f);
    }
    // Asks for 16 different values out of 20, not all of them, so a few repeated draws do not fail
    // the test.
    EXPECT_GT(xs.size(), 15u);
}

TEST(RPGShaker, OffsetsChangeOnlyAfterTheTimeout) {
    // A timeout of -50 has to act just like 50: both hold the offset at 48 ms and change it at 64
    // ms.
    for (const char* config : {R"({"timeout": 50, "xmin": 1, "xmax": 9})", R"({"timeout": -50, "xmin": 1, "xmax": 9})"}) {
        SCOPED_TRACE(config);
        RPGShaker shaker;
        shaker.configure(config);
        qzSrand(4);
        shaker.start(ofPoint(0, 0, 0));
        const ofPoint first = shaker.update(16);  // the first update already moves
        EXPECT_GE(first.x, 1.0f);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(shaker.update(16).x, first.x);  // 48 ms
        EXPECT_NE(shaker.update(16).x, first.x);  // 64 ms since the last change
    }
}

TEST(RPGShaker, TheDurationEndsTheShakeOnlyWhenItsIntegerPartIsNotZero) {
    RPGShaker shaker;
    // 0.5 has the integer part 0 and so counts as no duration: 100 updates of 1000 ms leave the
    // shake active.
    shaker.configure(R"({"duration": 0.5, "xmin": 2, "xmax": 3})");
    EXPECT_FALSE(shaker.hasDuration());
    shaker.start(ofPoint(7, 8, 0));
    for (int i = 0; i < 100; ++i) shaker.update(1000);
    EXPECT_TRUE(shaker.isActive());
    EXPECT_EQ(shaker.stop(), ofPoint(7, 8, 0));
    EXPECT_FALSE(shaker.isActive());

    shaker.configure(R"({"duration": 1000, "xmin": 2, "xmax": 3})");
    shaker.start(ofPoint(7, 8, 0));
    // x is moved by 2 to 3, so a shaking position cannot equal the resting one; nine updates make
    // 900 ms.
    for (int i = 0; i < 9; ++i) EXPECT_NE(shaker.update(100), ofPoint(7, 8, 0));
    EXPECT_TRUE(shaker.isActive());
    EXPECT_EQ(shaker.update(100), ofPoint(7, 8, 0));  // 1000 ms reached
    EXPECT_FALSE(shaker.isActive());
    EXPECT_EQ(shaker.update(100), ofPoint(7, 8, 0));
}

TEST(RPGShaker, OffsetsStayInsideTheBoundsInEitherOrderAndNeverDrift) {
    struct Case {
        const char* config;
        float lo, hi;
    };
    for (const Case& c : {Case{R"({"xmin": 5, "xmax": -5, "ymin": -1, "ymax": 1})", -5, 5},
                          Case{R"({"xmin": 3, "xmax": 3})", 3, 3},
                          Case{R"({"xmin": "a", "xmax": 1e99, "ymin": null})", 0, 0}}) {
        SCOPED_TRACE(c.config);
        RPGShaker shaker;
        shaker.configure(c.config);
        qzSrand(9);
        shaker.start(ofPoint(100, 50, 0));
        for (int i = 0; i < 10000; ++i) {
            // Each offset is taken from the resting position. Added to the previous position
            // instead, 10000 of them would wander out of the bounds.
            const ofPoint p = shaker.update(0);
            ASSERT_GE(p.x - 100, c.lo);
            ASSERT_LE(p.x - 100, c.hi);
            ASSERT_LE(std::fabs(p.y - 50), 1.0f);
        }
        EXPECT_EQ(shaker.stop(), ofPoint(100, 50, 0));
    }
}

TEST(RPGShaker, AnInactiveShakerAnswersItsRestingPosition) {
    RPGShaker shaker;
    EXPECT_EQ(shaker.update(10), ofPoint(0, 0, 0));
    shaker.configure("not json");
    shaker.start(ofPoint(4, 4, 0));
    // A NaN time step must not spoil the resting position that stop returns.
    shaker.update(NAN);
    EXPECT_EQ(shaker.stop(), ofPoint(4, 4, 0));
    EXPECT_EQ(shaker.update(10), ofPoint(4, 4, 0));
}
