/*
 * Computes where the pictures of the portrait play field go, from a count, a field rectangle and a
 * picture size. The three grid functions share one path: gridFor picks columns and scale,
 * portraitGroupCell turns the scale into a whole-unit cell, and portraitColumns fills the cells.
 * They differ in the first column's x, and the fly-in version then moves half of the result.
 * portraitPanel works alone with its own rows. Nothing is kept between calls, and sizes and
 * positions are clamped before they are summed as ints.
 */
#include "playfield/PortraitArrangement.h"

#include <algorithm>
#include <cmath>

namespace {

// Truncation toward zero into the int range; NaN gives 0.
int arrangementWholeUnits(double value) {
    // NaN fails both range tests below and would reach the cast, which is undefined for a value
    // that does not fit an int; so this check comes first.
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(value);
}

// A size: whole units in [0, 2^20] (bad data cannot push later sums out of the int range).
int sizeUnits(double value) {
    const int v = arrangementWholeUnits(value);
    return v < 0 ? 0 : (v > (1 << 20) ? (1 << 20) : v);
}

// A position: whole units in [-2^28, 2^28].
int placeUnits(double value) {
    const int v = arrangementWholeUnits(value);
    const int limit = 1 << 28;
    return v < -limit ? -limit : (v > limit ? limit : v);
}

int rowsPerColumn(int count, int columns) {
    if (count <= 0) return 0;
    // Zero or negative columns count as one, which keeps the division defined. The division rounds
    // up: 5 pictures in 2 columns give (5 + 1) / 2 = 3 rows.
    const int cols = std::max(columns, 1);
    return std::min(count, (count + cols - 1) / cols);
}

int columnTop(int rows, int cellH, const ofRectangle& field) {
    // Half of the free height, taken in double so that rows * cellH cannot overflow an int. A
    // column taller than the field gives a negative half and so starts above the field's top.
    return placeUnits((static_cast<double>(field.height) - static_cast<double>(rows) * cellH) * 0.5 + field.y);
}

}  // namespace

PortraitGrid gridFor(int count, bool full) {
    PortraitGrid g;
    if (full) {
        // The limits rise, so each test needs only its upper bound; a count of zero or less takes
        // the first row.
        if (count <= 4) g = {1, 0.7f};
        else if (count <= 8) g = {2, 0.6f};
        else if (count <= 15) g = {3, 0.6f};
        else if (count <= 19) g = {4, 0.6f};
        else if (count <= 26) g = {4, 0.5f};
        else g = {4, 0.46f};
    } else {
        if (count <= 4) g = {1, 0.7f};
        else if (count <= 10) g = {2, 0.6f};
        else if (count <= 12) g = {2, 0.5f};
        else if (count <= 18) g = {3, 0.5f};
        else if (count <= 27) g = {3, 0.42f};
        else g = {3, 0.38f};
    }
    return g;
}

void portraitGroupCell(const ofPoint& groupSize, float scale, int& cellW, int& cellH) {
    // single precision as the scales are: 120 x 0.7f is 84, not 83.99...
    cellW = sizeUnits(static_cast<float>(sizeUnits(groupSize.x)) * scale);
    cellH = sizeUnits(static_cast<float>(sizeUnits(groupSize.y)) * scale);
}

std::vector<ofRectangle> portraitColumns(int count, int columns, int cellW, int cellH, float firstX,
                                         const ofRectangle& field) {
    std::vector<ofRectangle> out;
    if (count <= 0) return out;
    if (!std::isfinite(firstX)) firstX = 0;
    const int rows = rowsPerColumn(count, columns);
    out.reserve(static_cast<size_t>(count));
    double x = firstX;
    int row = 0;
    int y = columnTop(rows, cellH, field);
    for (int i = 0; i < count; ++i) {
        // With 5 pictures in 2 columns, a field 600 high at y 0 and cells 100 high, the first
        // column of 3 starts at 150; at i = 3 only 2 pictures remain, so the second starts at 200.
        if (row == rows) {
            row = 0;
            x += cellW;
            y = columnTop(std::min(rows, count - i), cellH, field);
        }
        out.emplace_back(static_cast<float>(x), static_cast<float>(y + static_cast<double>(row) * cellH),
                         static_cast<float>(cellW),
                         static_cast<float>(cellH));
        ++row;
    }
    return out;
}

std::vector<ofRectangle> portraitSideGrid(int count, const ofRectangle& field, const ofPoint& groupSize,
                                          bool alignLeft) {
    const PortraitGrid g = gridFor(count, false);
    int w = 0;
    int h = 0;
    portraitGroupCell(groupSize, g.scale, w, h);
    // On the right side the whole block ends at the field's right edge: a field from 0 to 640 with
    // 2 columns of 72 starts at 496.
    const float x = alignLeft
                        ? static_cast<float>(placeUnits(field.x))
                        : static_cast<float>(placeUnits(static_cast<double>(field.x) + field.width -
                                                        static_cast<double>(w) * g.columns));
    return portraitColumns(count, g.columns, w, h, x, field);
}

std::vector<ofRectangle> portraitFullGrid(int count, const ofRectangle& field, const ofPoint& groupSize) {
    const PortraitGrid g = gridFor(count, true);
    int w = 0;
    int h = 0;
    portraitGroupCell(groupSize, g.scale, w, h);
    const float x = static_cast<float>(
        placeUnits((static_cast<double>(field.width) - static_cast<double>(w) * g.columns) * 0.5 + field.x));
    return portraitColumns(count, g.columns, w, h, x, field);
}

std::vector<ofRectangle> portraitFlyIn(int count, const ofRectangle& field, const ofRectangle& screen,
                                       const ofPoint& groupSize) {
    const PortraitGrid g = gridFor(count, true);
    int w = 0;
    int h = 0;
    portraitGroupCell(groupSize, g.scale, w, h);
    // An odd count gives the extra picture to the left: 9 split into 5 and 4.
    const int half = (count + 1) / 2;
    const float left =
        static_cast<float>(placeUnits(screen.x - std::ceil(g.columns * 0.5) * static_cast<double>(w)));
    const float right = static_cast<float>(placeUnits(static_cast<double>(screen.x) + screen.width));
    std::vector<ofRectangle> out = portraitColumns(count, g.columns, w, h, left, field);
    // the second half keeps its rows but continues right of the screen
    float shift = 0;
    for (int i = 0; i < count; ++i) {
        // Read before this picture moves, so it lands exactly on the screen's right edge. For 9
        // pictures in 3 columns, picture 5 is the last of the second column and lands there; 6 to
        // 8 land one cell further right. A single picture never gets a shift, since half is then
        // 1.
        if (i == half) shift = right - out[static_cast<size_t>(i)].x;
        out[static_cast<size_t>(i)].x += shift;
    }
    return out;
}

PortraitPanelPlaces portraitPanel(int elementCount, const ofRectangle& field, const ofPoint& elementSize,
                                  bool leftSide) {
    PortraitPanelPlaces p;
    const int m = std::max(elementCount, 0);
    const int k = sizeUnits(elementSize.x);
    const int f = sizeUnits(elementSize.y);
    const int e = std::min(m, 6);
    const int g = f * e;
    const int top = placeUnits((static_cast<double>(field.height) - g) * 0.5 + field.y);
    // The group picture is centred on the field's side edge, so half of it lies outside. With the
    // left edge at 0 and k = 100 it spans -100 to 100, the inner column starts at 0 and the outer
    // at 100; with the right edge at 640 these are 540 to 740, 540 and 440.
    const double j = leftSide ? field.x : static_cast<double>(field.x) + field.width;
    const int d = placeUnits(j - k);
    const int n = leftSide ? placeUnits(field.x) : d;
    const int outer = leftSide ? n + k : n - k;
    // whole units on purpose: the group picture's top is rounded toward zero like the rows
    const int groupTop = top + (g - 2 * f) / 2;
    p.group = ofRectangle(static_cast<float>(d), static_cast<float>(groupTop), static_cast<float>(2 * k),
                          static_cast<float>(2 * f));
    p.elements.reserve(static_cast<size_t>(m));
    // With six rows the group picture covers rows 2 and 3, so the inner column uses the rows that
    // are left.
    static const int kInnerRows[4] = {0, 1, 4, 5};
    for (int i = 0; i < m; ++i) {
        double x = 0;
        int row = 0;
        if (i < 6) {
            x = outer;
            row = i;
        } else if (i < 10) {
            x = n;
            row = kInnerRows[i - 6];
        } else {
            // further columns of six beyond the outer one, away from the group picture
            const int column = 1 + (i - 10) / 6;
            // Element 16 gives column 2, row 0: two cells past the outer column.
            x = leftSide ? outer + static_cast<double>(column) * k : outer - static_cast<double>(column) * k;
            row = (i - 10) % 6;
        }
        p.elements.emplace_back(static_cast<float>(x), static_cast<float>(top + row * f), 0.0f);
    }
    return p;
}
