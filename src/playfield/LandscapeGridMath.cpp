/*
 * Turns names, positions and sizes into sort orders, cells and rectangles without changing a
 * widget. A template goes through readClosedGroupsPattern() into a pattern, which
 * fitClosedGroups() turns into a cell size and a centring offset for cellRect(). Odd input such as
 * nulls, non-finite numbers and huge digits is brought into range on the way, so the results stay
 * usable.
 */
#include "playfield/LandscapeGridMath.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/AlphabetOrder.h"
#include "app/Localization.h"
#include "gui/Rectangles.h"
#include "gui/Widget.h"

bool compareGroupEntries(const Game::ElementInfo* a, const Game::ElementInfo* b) {
    // Two nulls compare as equal and a null comes after an entry, which keeps the strict ordering
    // that stable_sort needs.
    if (!a || !b) return a && !b;
    const bool foundA = a->count != 0;
    const bool foundB = b->count != 0;
    if (foundA != foundB) return !foundA;
    static const AlphabetOrder noOrder;
    const Localization* localization = Localization::instance();
    const AlphabetOrder& order = localization ? localization->alphabetOrder() : noOrder;
    return compareLocalizedNames(a->name, b->name, order);
}

void sortGroupEntries(std::vector<Game::ElementInfo*>& entries) {
    std::stable_sort(entries.begin(), entries.end(), &compareGroupEntries);
}

bool parseDecimalName(const std::string& text, int& value) {
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        // Growth stops once v is past INT_MAX, so a long row of digits cannot overflow, while the
        // loop still checks the remaining characters.
        if (v <= INT_MAX) v = v * 10 + (c - '0');
    }
    value = static_cast<int>(std::min<long long>(v, INT_MAX));
    return true;
}

namespace {

int wholeCell(float v) {
    if (!std::isfinite(v) || v <= 0) return 0;
    // Half the int range leaves room for the + 1 in columns() and rows(), and the cast never gets
    // a float too large for int.
    if (v >= static_cast<float>(INT_MAX) / 2.0f) return INT_MAX / 2;
    return static_cast<int>(v);
}

}  // namespace

ClosedGroupsPattern readClosedGroupsPattern(Widget* pattern) {
    ClosedGroupsPattern result;
    if (!pattern) return result;
    for (Widget* child : pattern->children()) {
        int index = 0;
        if (!child || !parseDecimalName(child->getName(), index)) continue;
        // "1" and "01" are both index 1, so the second of them is dropped here and does not widen
        // the pattern either.
        if (result.cells.count(index)) continue;
        const ofPoint position = child->getPosition();
        const ofPoint cell(static_cast<float>(wholeCell(position.x)), static_cast<float>(wholeCell(position.y)), 0);
        result.cells[index] = cell;
        result.maxX = std::max(result.maxX, static_cast<int>(cell.x));
        result.maxY = std::max(result.maxY, static_cast<int>(cell.y));
    }
    return result;
}

ClosedGroupsFit fitClosedGroups(const ClosedGroupsPattern& pattern, float gridWidth, float gridHeight,
                                float maxCellWidth, float maxCellHeight) {
    ClosedGroupsFit fit;
    fit.cellWidth = std::isfinite(maxCellWidth) && maxCellWidth > 0 ? std::trunc(maxCellWidth) : 0.0f;
    fit.cellHeight = std::isfinite(maxCellHeight) && maxCellHeight > 0 ? std::trunc(maxCellHeight) : 0.0f;
    if (!std::isfinite(gridWidth)) gridWidth = 0;
    if (!std::isfinite(gridHeight)) gridHeight = 0;
    const float columns = static_cast<float>(pattern.columns());
    const float rows = static_cast<float>(pattern.rows());
    // Three columns in a width of 300 with cells of 120 give 100 / 120 = 0.83. If the height would
    // allow 1, both axes still take 0.83 and the cells become 100 wide.
    float sx = fit.cellWidth > 0 ? (gridWidth / columns) / fit.cellWidth : 1.0f;
    float sy = fit.cellHeight > 0 ? (gridHeight / rows) / fit.cellHeight : 1.0f;
    sx = std::min(sx, 1.0f);
    sy = std::min(sy, 1.0f);
    // A negative grid size would give a negative scale; it ends as cells of no size.
    const float s = std::max(0.0f, std::min(sx, sy));
    fit.cellWidth *= s;
    fit.cellHeight *= s;
    // What the cells leave free is split evenly: two rows of 100 in a height of 300 start at 50.
    fit.offsetX = (gridWidth - fit.cellWidth * columns) * 0.5f;
    fit.offsetY = (gridHeight - fit.cellHeight * rows) * 0.5f;
    return fit;
}

int largestOverlap(const ofRectangle& probe, const std::vector<ofRectangle>& candidates, float& overlap) {
    overlap = 0;
    int winner = -1;
    float bestArea = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const ofRectangle cut = intersectRectangles(probe, candidates[i]);
        const float area = cut.width * cut.height;
        // Written as a negation so that an area that is not a number loses too.
        if (!(area > bestArea)) continue;
        bestArea = area;
        winner = static_cast<int>(i);
    }
    if (winner >= 0) {
        const ofRectangle& w = candidates[static_cast<size_t>(winner)];
        const float own = w.width * w.height;
        overlap = own > 0 ? bestArea / own : 0.0f;
    }
    return winner;
}
