#pragma once
// The geometry of the portrait play field, kept apart from the widgets so that it can be
// checked on its own: the grid table of group pictures, the columns of group pictures on the
// whole field, beside an open panel and outside the screen before they fly in, and the places
// of a panel's group picture and element pictures. All positions are logical units, truncated
// to whole numbers as the screen uses them.
#include <vector>

#include "ofTypes.h"

// Columns and picture scale of the group-picture grid for n opened groups. full: the grid
// covers the whole field; otherwise it stands beside an open panel.
struct PortraitGrid {
    int columns = 1;
    float scale = 0.7f;
};
PortraitGrid gridFor(int count, bool full);

// Fills columns top to bottom: rows per column R = ceil(n / columns) (at most n); a column
// starts at the vertical centre of its own content, so a short last column is centred on its
// own. firstX is the first column's x; each next column stands cellW to the right.
std::vector<ofRectangle> portraitColumns(int count, int columns, int cellW, int cellH,
                                         float firstX, const ofRectangle& field);

// The cell size of a group picture for a grid: each side truncated, scaled, truncated again.
void portraitGroupCell(const ofPoint& groupSize, float scale, int& cellW, int& cellH);

// The side grid next to a panel: against the field's left edge (alignLeft) or its right edge.
std::vector<ofRectangle> portraitSideGrid(int count, const ofRectangle& field,
                                          const ofPoint& groupSize, bool alignLeft);
// The whole-field grid, the block centred horizontally.
std::vector<ofRectangle> portraitFullGrid(int count, const ofRectangle& field,
                                          const ofPoint& groupSize);
// The places outside the visible screen area before the pictures fly in (and after they
// leave): the first half of the pictures left of the screen, the rest right of it, each in the
// row the whole-field grid would give it.
std::vector<ofRectangle> portraitFlyIn(int count, const ofRectangle& field, const ofRectangle& screen,
                                       const ofPoint& groupSize);

// A panel of one open group: the group picture (two cells by two) against the field's edge,
// the first six elements in the column next to it, the next four above and below the group
// picture. Elements beyond ten continue in further columns of six, each one cell further from
// the group picture, so that no two element pictures share a place.
struct PortraitPanelPlaces {
    ofRectangle group;
    std::vector<ofPoint> elements;
};
PortraitPanelPlaces portraitPanel(int elementCount, const ofRectangle& field, const ofPoint& elementSize,
                                  bool leftSide);
