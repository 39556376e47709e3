/*
 * Checks intersectRectangles on a table of pairs: rectangles sharing only an edge keep their place
 * with zero width, while separate ones give all zeros.
 */
#include <gtest/gtest.h>

#include "gui/Rectangles.h"

TEST(Rectangles, IntersectRectangles) {
    // For "overlap", x runs from 50 to 100 and y from 25 to 100, hence 50 by 75.
    struct Case {
        ofRectangle a, b, want;
        const char* what;
    } cases[] = {
        {{0, 0, 100, 100}, {50, 25, 100, 100}, {50, 25, 50, 75}, "overlap"},
        {{50, 25, 100, 100}, {0, 0, 100, 100}, {50, 25, 50, 75}, "order does not matter"},
        {{0, 0, 100, 100}, {10, 10, 20, 20}, {10, 10, 20, 20}, "inside"},
        {{0, 0, 10, 10}, {10, 0, 10, 10}, {10, 0, 0, 10}, "touching edges give zero width"},
        {{0, 0, 10, 10}, {11, 0, 10, 10}, {0, 0, 0, 0}, "apart"},
        {{0, 0, 10, 10}, {0, 20, 10, 10}, {0, 0, 0, 0}, "apart vertically"},
    };
    for (const Case& c : cases) EXPECT_EQ(intersectRectangles(c.a, c.b), c.want) << c.what;
}
