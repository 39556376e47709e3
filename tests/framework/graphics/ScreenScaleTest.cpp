// Fit scale, offsets by alignment and the conversions between window and logical units.
#include "graphics/ScreenScale.h"

#include <gtest/gtest.h>

#include "graphics/ofGraphics.h"

namespace {

class ScreenScaleTest : public ::testing::Test {
protected:
    // The record is shared by the whole program, so it is reset on both sides of a test: nothing
    // is inherited and nothing leaks out.
    void SetUp() override { ScreenScale::instance() = ScreenScale(); }
    void TearDown() override { ScreenScale::instance() = ScreenScale(); }

    // Fills the shared record and returns that same object, not a copy, so a second call changes
    // what an earlier reference sees. Window and usable size are equal, so the offsets come from
    // the aspect ratio and alignment alone. The recalculation has to come last because it derives
    // the fit scale and offsets from the fields above.
    static ScreenScale& set(uint32_t uw, uint32_t uh, uint32_t lw, uint32_t lh, float base = 1,
                            int align = ScreenScale::ALIGN_CENTER) {
        ScreenScale& s = ScreenScale::instance();
        s.windowWidth = s.usableWidth = uw;
        s.windowHeight = s.usableHeight = uh;
        s.logicalWidth = lw;
        s.logicalHeight = lh;
        s.baseFactor = base;
        s.alignment = align;
        s.recalculate();
        return s;
    }
};

}  // namespace

TEST_F(ScreenScaleTest, InitialRecordIsTheIdentity) {
    const ScreenScale& s = ScreenScale::instance();
    EXPECT_EQ(&s, &ScreenScale::instance());
    EXPECT_EQ(s.baseFactor, 1.0f);
    EXPECT_EQ(s.fitScale, 1.0f);
    EXPECT_EQ(s.alignment, 0x22);
    EXPECT_TRUE(s.firstResize);
    const ofPoint p = s.toLogicalPoint(ofPoint(12, 34));
    EXPECT_EQ(p, ofPoint(12, 34, 0));
}

TEST_F(ScreenScaleTest, FitScaleAndOffsetsByAlignment) {
    const struct {
        uint32_t uw, uh, lw, lh;
        float base;
        int align;
        float fit;
        uint32_t offX, offY;
    } cases[] = {
        // wide window over a 4:3 design: bars left and right
        {1366, 768, 1024, 768, 1, 0x22, 1.0f, 171, 0},
        // 4:3 window over a wide design: drawn height 575, bars above and below
        {1024, 768, 1366, 768, 1, 0x22, 1024.0f / 1366.0f, 0, 96},
        {1366, 768, 1024, 768, 1, 0x11, 1.0f, 0, 0},
        {1366, 768, 1024, 768, 1, 0x33, 1.0f, 342, 0},
        {1024, 768, 1366, 768, 1, 0x33, 1024.0f / 1366.0f, 0, 193},
        {1024, 768, 1366, 768, 1, 0x13, 1024.0f / 1366.0f, 0, 0},
        // unknown nibbles centre
        {1366, 768, 1024, 768, 1, 0x00, 1.0f, 171, 0},
        // artwork at twice the logical resolution: the fit scale takes the base out again
        {1366, 768, 512, 384, 2, 0x22, 1.0f, 171, 0},
        {2048, 1536, 1024, 768, 1, 0x22, 2.0f, 0, 0},
    };
    // The smaller of the two ratios wins. For 1024x768 over 1366x768 it is 1024 / 1366 = 0.75, the
    // drawn height is cut to 575, and 768 - 575 = 193 is left over: 96 when centred, 193 at the
    // far edge. The low nibble aligns across and the high nibble down, which is why 0x13 gives a
    // vertical offset of 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.uw << "x" << c.uh << " over " << c.lw << "x" << c.lh
                                        << " base " << c.base << " align " << c.align);
        const ScreenScale& s = set(c.uw, c.uh, c.lw, c.lh, c.base, c.align);
        EXPECT_NEAR(s.fitScale, c.fit, 1e-5);
        EXPECT_EQ(s.offsetX, c.offX);
        EXPECT_EQ(s.offsetY, c.offY);
    }
}

TEST_F(ScreenScaleTest, ZeroLogicalSizeChangesNothing) {
    ScreenScale& s = set(1366, 768, 1024, 768);
    s.logicalWidth = 0;
    s.usableWidth = 800;
    // A zero logical width would mean a division by zero, so the earlier results must stay, even
    // though the usable width is now 800.
    s.recalculate();
    EXPECT_EQ(s.fitScale, 1.0f);
    EXPECT_EQ(s.offsetX, 171u);
}

TEST_F(ScreenScaleTest, ConversionsBetweenWindowAndLogicalUnits) {
    const ScreenScale& s = set(1024, 768, 1366, 768, 2);
    // the surface origin is logical (0, 0); a point in the bar above is negative
    ofPoint p = s.toLogicalPoint(ofPoint(s.offsetX, s.offsetY));
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, 0, 1e-4);
    p = s.toLogicalPoint(ofPoint(0, 10));
    // The bar is 96 high, so window y 10 lies 86 pixels above the surface, about -115 logical
    // units.
    EXPECT_LT(p.y, 0);

    const ofRectangle logical(100, 50, 200, 80);
    const ofRectangle w = s.toWindowRect(logical);
    // Window pixels per logical unit. The base factor was divided out of the fit scale, so it is
    // multiplied back in: about 0.375 * 2 = 0.75.
    const float f = s.fitScale * s.baseFactor;
    EXPECT_NEAR(w.x, s.offsetX + 100 * f, 1e-3);
    EXPECT_NEAR(w.y, s.offsetY + 50 * f, 1e-3);
    // Sizes are only scaled; the offset applies to positions alone.
    EXPECT_NEAR(w.width, 200 * f, 1e-3);
    const ofRectangle back = s.toLogicalRect(w);
    EXPECT_NEAR(back.x, 100, 1e-3);
    EXPECT_NEAR(back.y, 50, 1e-3);
    EXPECT_NEAR(back.width, 200, 1e-3);
    EXPECT_NEAR(back.height, 80, 1e-3);
}

TEST_F(ScreenScaleTest, WindowLeftBarGivesNegativeLogicalX) {
    const ScreenScale& s = set(1366, 768, 1024, 768);
    // The left bar is 171 wide and one unit is one pixel here: 71 - 171 = -100, and 1195 - 171 =
    // 1024 is the right edge.
    EXPECT_NEAR(s.toLogicalPoint(ofPoint(71, 0)).x, -100, 1e-4);
    EXPECT_NEAR(s.toLogicalPoint(ofPoint(1195, 768)).x, 1024, 1e-3);
}

TEST_F(ScreenScaleTest, ClipRectIsTheWindowRectInsideTheScissorInForce) {
    const ScreenScale& s = set(1366, 768, 1024, 768);
    // The scissor is not part of the record the fixture resets, so the test clears it at its start
    // and end.
    ofDisableScissor();
    ofRectangle r;
    s.setClipRect(ofRectangle(0, 0, 100, 50));
    ASSERT_TRUE(ofGetScissorRect(r));
    EXPECT_EQ(r, ofRectangle(171, 0, 100, 50));
    ofPushScissor();
    // In window units this is 100x100 at (221, 25). The clip in force ends at x 271 and y 50,
    // which leaves 50x25.
    s.setClipRect(ofRectangle(50, 25, 100, 100));
    ASSERT_TRUE(ofGetScissorRect(r));
    EXPECT_EQ(r, ofRectangle(221, 25, 50, 25));
    // no overlap: an empty clip
    s.setClipRect(ofRectangle(500, 500, 10, 10));
    // The scissor stays on with an empty box; switching it off would let everything be drawn.
    ASSERT_TRUE(ofGetScissorRect(r));
    EXPECT_EQ(r, ofRectangle());
    ofPopScissor();
    // The pop brings back the clip that was in force at the push, undoing both narrower ones.
    ASSERT_TRUE(ofGetScissorRect(r));
    EXPECT_EQ(r, ofRectangle(171, 0, 100, 50));
    ofDisableScissor();
}
