/*
 * Checks the arithmetic that keeps a window at its creation aspect while it is resized. A
 * rectangle is given as left, top, right and bottom; the dragged edge decides which side rules and
 * which is derived, and results are truncated to whole pixels. When only a size change is known,
 * the edge is inferred from it, and a finished reshape is corrected only if it is off by more than
 * the rounding or too small.
 */
#include "platform/linux/WindowSizing.h"

#include <gtest/gtest.h>

namespace {

// 1024 x 768 rounded to a 32-bit float: 1.3333334, not 4/3 exactly
const float kAspect = 1024.0f / 768.0f;

struct SizingCase {
    const char* what;
    SizingRect proposed;
    SizingEdge edge;
    SizingRect expected;
};

// For the left and right edges the width rules and the bottom moves. For top, bottom and corners
// the height rules and the width follows, so 1100 x 600 from a corner becomes 800 x 600. The right
// edge takes up the change, except at the left corners, where the left one does.
TEST(WindowSizing, KeepsTheCreationAspectForEveryDraggedEdge) {
    const SizingCase cases[] = {
        // 800 / 1.3333334 = 599.99998, truncated
        {"right edge to 800", {0, 0, 800, 768}, SizingEdge::Right, {0, 0, 800, 599}},
        {"left edge to 800", {224, 0, 1024, 768}, SizingEdge::Left, {224, 0, 1024, 599}},
        {"right edge, window placed at 100,50", {100, 50, 900, 818}, SizingEdge::Right, {100, 50, 900, 649}},
        // 600 x 1.3333334 = 800.00004, truncated
        {"bottom edge to 600", {0, 0, 1024, 600}, SizingEdge::Bottom, {0, 0, 800, 600}},
        {"top edge to 600", {0, 168, 1024, 768}, SizingEdge::Top, {0, 168, 800, 768}},
        {"bottom-right corner", {0, 0, 1100, 600}, SizingEdge::BottomRight, {0, 0, 800, 600}},
        {"top-right corner", {0, 0, 700, 600}, SizingEdge::TopRight, {0, 0, 800, 600}},
        // the left edge moves: 1124 - 800.00004 = 323.99996, truncated
        {"bottom-left corner", {100, 0, 1124, 600}, SizingEdge::BottomLeft, {323, 0, 1124, 600}},
        {"top-left corner", {100, 0, 1124, 600}, SizingEdge::TopLeft, {323, 0, 1124, 600}},
        {"growing past the screen", {0, 0, 2048, 768}, SizingEdge::Right, {0, 0, 2048, 1535}},
    };
    for (const SizingCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(aspectLockedRect(c.proposed, c.edge, kAspect), c.expected);
    }
}

// The smallest size is laid out from the left and top: 900 + 640 = 1540 even for a left edge
// dragged past the right one. Where the height rules, the result may be slightly under 640 wide:
// 479 x 1.3333334 = 638.67, truncated to 638.
TEST(WindowSizing, SnapsToTheSmallestSizeBelow640Wide) {
    const SizingCase cases[] = {
        // 640 / 1.3333334 = 479.99998, truncated
        {"right edge to 639", {0, 0, 639, 768}, SizingEdge::Right, {0, 0, 640, 479}},
        {"right edge to 100", {0, 0, 100, 768}, SizingEdge::Right, {0, 0, 640, 479}},
        {"left edge past the right one", {900, 0, 800, 768}, SizingEdge::Left, {900, 0, 1540, 479}},
        {"corner to nothing", {10, 20, 10, 20}, SizingEdge::BottomRight, {10, 20, 650, 499}},
        // 640 / a - 1 = 478.99998: a height of 478 is too low, 479 is not
        {"height 478", {0, 0, 1024, 478}, SizingEdge::Bottom, {0, 0, 640, 479}},
        {"height 479", {0, 0, 1024, 479}, SizingEdge::Bottom, {0, 0, 638, 479}},
    };
    for (const SizingCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(aspectLockedRect(c.proposed, c.edge, kAspect), c.expected);
    }
}

TEST(WindowSizing, WidthExactly640IsNotSnapped) {
    SizingRect r = aspectLockedRect({0, 0, 640, 900}, SizingEdge::Right, kAspect);
    EXPECT_EQ(r, (SizingRect{0, 0, 640, 479}));
    // 641 / 1.3333334 = 480.75, so one more pixel of width already gives a height of 480.
    r = aspectLockedRect({0, 0, 641, 900}, SizingEdge::Right, kAspect);
    EXPECT_EQ(r, (SizingRect{0, 0, 641, 480}));
}

// Sizes alone cannot tell left from right or top from bottom, so the answers are Right, Bottom or,
// when both sides changed, BottomRight.
TEST(WindowSizing, InfersTheDraggedEdgeFromTheSizeChange) {
    EXPECT_EQ(inferSizingEdge(1024, 768, 800, 768), SizingEdge::Right);
    EXPECT_EQ(inferSizingEdge(1024, 768, 1024, 600), SizingEdge::Bottom);
    EXPECT_EQ(inferSizingEdge(1024, 768, 900, 600), SizingEdge::BottomRight);
}

TEST(WindowSizing, ReshapesAreCorrectedOnlyWhenTheyBreakTheAspect) {
    // The wanted size counts only where a correction is expected; the other rows leave it at 0.
    // The row at 639 x 479 fits the aspect within a pixel and is still corrected, so the smallest
    // width outweighs that tolerance.
    struct Case {
        const char* what;
        int oldW, oldH, w, h;
        bool corrected;
        int wantW, wantH;
    } cases[] = {
        {"narrower", 1024, 768, 800, 768, true, 800, 599},
        {"lower", 1024, 768, 1024, 600, true, 800, 600},
        {"both, too wide", 1024, 768, 1100, 600, true, 800, 600},
        {"too small", 1024, 768, 300, 200, true, 640, 479},
        // 1024 / 1.3333334 truncates to 767: a pixel off is kept, or the window would creep
        {"back from full screen", 1366, 768, 1024, 768, false, 0, 0},
        {"the rule's own result", 1024, 768, 800, 599, false, 0, 0},
        {"the smallest size", 1024, 768, 640, 479, false, 0, 0},
        {"just below the smallest size", 1024, 768, 639, 479, true, 640, 479},
        {"unchanged", 800, 600, 800, 600, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int w = 0, h = 0;
        EXPECT_EQ(correctedWindowSize(c.oldW, c.oldH, c.w, c.h, kAspect, w, h), c.corrected);
        if (c.corrected) {
            EXPECT_EQ(w, c.wantW);
            EXPECT_EQ(h, c.wantH);
        }
    }
}

}  // namespace
