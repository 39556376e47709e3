/*
 * Pins the places of group pictures and open panels to exact pixel values. gridFor chooses a
 * column count and a scale from the number of groups; the full, side and fly-in grids are expected
 * to turn these into square cells, while portraitPanel places one large group picture with its
 * elements around it. Cells are whole: 120 at scale 0.46 is 55.2 and gives 55. The tests share
 * three constants and no changing state, so they can run in any order.
 */
#include "playfield/PortraitArrangement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The field's centre is (384, 650), from 20 + 728 / 2 and 100 + 1100 / 2. Centred grids are
// measured from it, side grids and panels from the edges at 20 and 748.
const ofRectangle kField(20, 100, 728, 1100);
const ofRectangle kScreen(0, 0, 768, 1366);
const ofPoint kGroup(120, 120);

struct GridCase {
    int count;
    bool full;
    int columns;
    float scale;
};

// The rows take both ends of each range. Columns and scale change at different counts, so each
// needs its own boundary: beside a panel 10 to 11 changes only the scale, 12 to 13 only the
// columns. A zero or negative count gets the values of the first range.
TEST(PortraitArrangement, GridForFollowsTheTableAtEveryBoundary) {
    const std::vector<GridCase> cases = {
        {0, false, 1, 0.7f},   {4, false, 1, 0.7f},   {5, false, 2, 0.6f},   {10, false, 2, 0.6f},
        {11, false, 2, 0.5f},  {12, false, 2, 0.5f},  {13, false, 3, 0.5f},  {18, false, 3, 0.5f},
        {19, false, 3, 0.42f}, {27, false, 3, 0.42f}, {28, false, 3, 0.38f}, {500, false, 3, 0.38f},
        {-3, false, 1, 0.7f},  {0, true, 1, 0.7f},    {4, true, 1, 0.7f},    {5, true, 2, 0.6f},
        {8, true, 2, 0.6f},    {9, true, 3, 0.6f},    {15, true, 3, 0.6f},   {16, true, 4, 0.6f},
        {19, true, 4, 0.6f},   {20, true, 4, 0.5f},   {26, true, 4, 0.5f},   {27, true, 4, 0.46f},
        {1000, true, 4, 0.46f},
    };
    for (const GridCase& c : cases) {
        const PortraitGrid g = gridFor(c.count, c.full);
        EXPECT_EQ(g.columns, c.columns) << c.count << (c.full ? " full" : " side");
        // Exact equality holds for these floats because the expected values are float literals
        // too; a scale computed in steps could miss them by a rounding error.
        EXPECT_EQ(g.scale, c.scale) << c.count << (c.full ? " full" : " side");
    }
}

TEST(PortraitArrangement, OneGroupIsCentredInTheField) {
    const std::vector<ofRectangle> full = portraitFullGrid(1, kField, kGroup);
    ASSERT_EQ(full.size(), 1u);
    // One cell is 120 * 0.7 = 84, so the corner is 384 - 42 = 342 and 650 - 42 = 608.
    EXPECT_EQ(full[0], ofRectangle(342, 608, 84, 84));
    // beside a panel it keeps the row but stands against the chosen edge
    EXPECT_EQ(portraitSideGrid(1, kField, kGroup, true)[0], ofRectangle(20, 608, 84, 84));
    // The right edge counts to the end of the cell: 20 + 728 - 84 = 664.
    EXPECT_EQ(portraitSideGrid(1, kField, kGroup, false)[0], ofRectangle(664, 608, 84, 84));
    EXPECT_TRUE(portraitFullGrid(0, kField, kGroup).empty());
}

TEST(PortraitArrangement, ManyGroupsFillColumnsAndCentreAShortLastColumn) {
    // 27 on the whole field: 4 columns of 55 (scale 0.46), 7 rows; the last column holds 6
    const std::vector<ofRectangle> full = portraitFullGrid(27, kField, kGroup);
    ASSERT_EQ(full.size(), 27u);
    // Four columns take 220, so the first starts at 384 - 110 = 274; seven rows take 385, and 650
    // - 192.5 = 457.5 is cut to 457.
    EXPECT_EQ(full[0], ofRectangle(274, 457, 55, 55));
    EXPECT_EQ(full[6], ofRectangle(274, 787, 55, 55));
    EXPECT_EQ(full[7], ofRectangle(329, 457, 55, 55));
    // Index 21 is 3 * 7, the top of the last column. Its six cells take 330 and start at 650 - 165
    // = 485, half a cell lower than the full columns.
    EXPECT_EQ(full[21], ofRectangle(439, 485, 55, 55));
    EXPECT_EQ(full[26], ofRectangle(439, 760, 55, 55));

    // 27 beside a panel: 3 columns of 50 (scale 0.42), 9 rows
    const std::vector<ofRectangle> right = portraitSideGrid(27, kField, kGroup, false);
    ASSERT_EQ(right.size(), 27u);
    // Three columns of 50 end at the field's right edge: 748 - 150 = 598.
    EXPECT_EQ(right[0], ofRectangle(598, 425, 50, 50));
    EXPECT_EQ(right[9], ofRectangle(648, 425, 50, 50));
    EXPECT_EQ(right[26], ofRectangle(698, 825, 50, 50));
    EXPECT_EQ(portraitSideGrid(27, kField, kGroup, true)[26], ofRectangle(120, 825, 50, 50));

    // 10 on the whole field: 3 columns of 4 rows, the last holding 2 and centred on its own
    const std::vector<ofRectangle> ten = portraitFullGrid(10, kField, kGroup);
    EXPECT_EQ(ten[0], ofRectangle(276, 506, 72, 72));
    EXPECT_EQ(ten[8], ofRectangle(420, 578, 72, 72));
    EXPECT_EQ(ten[9], ofRectangle(420, 650, 72, 72));
    // 10 beside a panel: 2 columns of 5
    const std::vector<ofRectangle> tenSide = portraitSideGrid(10, kField, kGroup, true);
    // Five rows of 72 start at 650 - 180 = 470, so index 4 closes the first column at 470 + 4 * 72
    // = 758.
    EXPECT_EQ(tenSide[4], ofRectangle(20, 758, 72, 72));
    EXPECT_EQ(tenSide[5], ofRectangle(92, 470, 72, 72));
}

TEST(PortraitArrangement, FlyInSplitsThePicturesBesideTheScreenKeepingTheirRows) {
    const std::vector<ofRectangle> three = portraitFlyIn(3, kField, kScreen, kGroup);
    ASSERT_EQ(three.size(), 3u);
    // An odd count gives the left side the extra picture: two of three go left. The x of -84 is
    // one cell width, so the picture just touches the screen edge from outside.
    EXPECT_EQ(three[0], ofRectangle(-84, 524, 84, 84));
    EXPECT_EQ(three[1], ofRectangle(-84, 608, 84, 84));
    EXPECT_EQ(three[2], ofRectangle(768, 692, 84, 84));

    // two columns: the left half keeps its columns left of the screen, the rest continue
    // right of it column by column
    const std::vector<ofRectangle> six = portraitFlyIn(6, kField, kScreen, kGroup);
    EXPECT_EQ(six[0].x, -72);
    EXPECT_EQ(six[2].x, -72);
    EXPECT_EQ(six[3].x, 768);
    EXPECT_EQ(six[3].y, six[0].y);  // the fourth picture opens the second column's first row
    // Touching the edge counts as outside, hence the inclusive comparisons.
    for (const ofRectangle& r : six) EXPECT_TRUE(r.x + r.width <= 0 || r.x >= kScreen.width);
}

TEST(PortraitArrangement, PanelPlacesGroupAndElementsOnEitherSide) {
    const ofPoint element(100, 110);
    const PortraitPanelPlaces left = portraitPanel(7, kField, element, true);
    // The group picture is two elements wide and high and is centred on the field's edge: 20 - 100
    // = -80, and 650 - 110 = 540.
    EXPECT_EQ(left.group, ofRectangle(-80, 540, 200, 220));
    ASSERT_EQ(left.elements.size(), 7u);
    // The outer column holds at most six, 660 high, so it starts at 650 - 330 = 320 and ends with
    // the row at 870.
    for (int j = 0; j < 6; ++j) EXPECT_EQ(left.elements[j], ofPoint(120, 320 + j * 110)) << j;
    EXPECT_EQ(left.elements[6], ofPoint(20, 320));  // the seventh: inner column, top row

    const PortraitPanelPlaces right = portraitPanel(7, kField, element, false);
    EXPECT_EQ(right.group, ofRectangle(648, 540, 200, 220));
    EXPECT_EQ(right.elements[0], ofPoint(548, 320));
    EXPECT_EQ(right.elements[6], ofPoint(648, 320));

    // a short panel is centred on its own rows
    const PortraitPanelPlaces two = portraitPanel(2, kField, element, true);
    EXPECT_EQ(two.elements[0], ofPoint(120, 540));
    EXPECT_EQ(two.group, ofRectangle(-80, 540, 200, 220));
    EXPECT_TRUE(portraitPanel(0, kField, element, true).elements.empty());
}

TEST(PortraitArrangement, PanelsBeyondTenElementsNeverStackTwoPictures) {
    const ofPoint element(100, 110);
    for (bool leftSide : {true, false}) {
        const PortraitPanelPlaces p = portraitPanel(23, kField, element, leftSide);
        ASSERT_EQ(p.elements.size(), 23u);
        // the inner column: above and below the group picture
        EXPECT_EQ(p.elements[7].y, 430);
        // The inner column skips the rows at 540 and 650, which the group picture covers down to
        // 760. That leaves it four places, at 320, 430, 760 and 870.
        EXPECT_EQ(p.elements[8].y, 760);
        EXPECT_EQ(p.elements[9].y, 870);
        // the eleventh starts a further column of six, one cell beyond the outer one
        EXPECT_EQ(p.elements[10], ofPoint(leftSide ? 220 : 448, 320));
        // Further columns move one element width towards the middle of the field, so the direction
        // of the step depends on the side: 220 to 320 on the left, 448 to 348 on the right.
        EXPECT_EQ(p.elements[16], ofPoint(leftSide ? 320 : 348, 320));
        for (size_t a = 0; a < p.elements.size(); ++a) {
            for (size_t b = a + 1; b < p.elements.size(); ++b) EXPECT_NE(p.elements[a], p.elements[b]) << a << " " << b;
        }
    }
}

TEST(PortraitArrangement, BadSizesGiveFiniteWholePlaces) {
    // NaN fails every ordered comparison, so a plain range clamp can let it through; the huge and
    // negative sizes try the other ways a place could stop being finite.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<ofRectangle> r = portraitFullGrid(3, ofRectangle(nan, 0, 1e30f, nan), ofPoint(nan, 1e30f));
    ASSERT_EQ(r.size(), 3u);
    for (const ofRectangle& q : r) {
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.width) && std::isfinite(q.height));
    }
    // Twelve elements go past the ten places of the first two columns, so the further column is
    // computed from the bad sizes as well.
    const PortraitPanelPlaces p = portraitPanel(12, ofRectangle(0, nan, 100, 100), ofPoint(-5, nan), true);
    for (const ofPoint& q : p.elements) EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
}

}  // namespace
