#pragma once
// A mark for a widget that is a region of its page (a pane of the play page): a tutorial tip
// pointing at something inside it keeps its plate inside it too where there is a free place,
// so that the plate does not reach over into the next region.
class TipRegion {
public:
    virtual ~TipRegion() = default;
};

// A mark for a page whose sides are regions of their own while it shows two panels side by
// side (the portrait play page with both groups open): a tip's plate keeps to the side of what
// it points at. Screen units.
#include "ofTypes.h"

class TipSides {
public:
    virtual ~TipSides() = default;
    // The side holding the point while the page shows two panels; false otherwise.
    virtual bool tipSideOf(const ofPoint& point, ofRectangle& side) const = 0;
};
