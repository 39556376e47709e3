#pragma once
// The arithmetic of the landscape play field's grids, kept apart from the widgets so that it
// can be checked on its own:
//   - the order of a group's entries in the element grid (not found yet first, then found,
//     each part in the current language's alphabet order);
//   - the closed-groups pattern of a template ("1", "2", ... children naming their column and
//     row by position) and the fit of the pictures into the grid;
//   - the drop-target choice by the largest intersection.
#include <cstddef>
#include <map>
#include <vector>

#include "game/Game.h"
#include "ofTypes.h"

class Widget;

// Entry order of the element grid: an entry whose count is 0 (an element not found yet)
// before every entry whose count is above 0; entries of the same kind by their names in the
// current language's alphabet order (byte order without a localisation).
bool compareGroupEntries(const Game::ElementInfo* a, const Game::ElementInfo* b);
// Stable sort by compareGroupEntries; null entries go last.
void sortGroupEntries(std::vector<Game::ElementInfo*>& entries);

// True when the whole text is a decimal number (the empty text counts as 0); the value is
// clamped to the int range.
bool parseDecimalName(const std::string& text, int& value);

// One group count's pattern: the cell (column, row) of each group index.
struct ClosedGroupsPattern {
    std::map<int, ofPoint> cells;  // index -> (column, row); the first child of an index wins
    int maxX = 0;
    int maxY = 0;
    int columns() const { return maxX + 1; }
    int rows() const { return maxY + 1; }
};

// Reads the children of a pattern widget: every child whose whole name is a decimal number
// is recorded under it with its position (truncated toward zero to whole cells; negative or
// non-finite positions count as 0).
ClosedGroupsPattern readClosedGroupsPattern(Widget* pattern);

// The pictures' placement in a grid of the given size.
struct ClosedGroupsFit {
    float cellWidth = 0;
    float cellHeight = 0;
    float offsetX = 0;
    float offsetY = 0;
    // The rectangle of the picture in that cell.
    ofRectangle cellRect(const ofPoint& cell) const {
        return ofRectangle(cell.x * cellWidth + offsetX, cell.y * cellHeight + offsetY, cellWidth, cellHeight);
    }
};

// Cells of the largest group-picture size (truncated toward zero), shrunk evenly so that the
// pattern's columns and rows fit the grid (never grown), and centred. A cell size of 0 on an
// axis leaves that axis' scale at 1 (no division by zero).
ClosedGroupsFit fitClosedGroups(const ClosedGroupsPattern& pattern, float gridWidth, float gridHeight,
                                float maxCellWidth, float maxCellHeight);

// Among the candidates, the one whose intersection with the probe has the largest area (a
// later candidate must be strictly larger to replace an earlier one); the overlap is that
// area divided by the winner's own area (0 for a winner of no area). Candidates without any
// intersection area never win. Answers the index, or -1 (overlap 0) when none wins.
int largestOverlap(const ofRectangle& probe, const std::vector<ofRectangle>& candidates, float& overlap);
