#pragma once
// A mark for a widget that points at something on its page (a tutorial tip): the screen
// rectangle it points at and the region (a pane, else the window) its plate stands in, for
// the widget listing. Logical screen units.
#include "ofTypes.h"

class TipTarget {
public:
    virtual ~TipTarget() = default;
    // Whether the widget points at something now; `target` and `region` are then set.
    virtual bool tipBoxes(ofRectangle& target, ofRectangle& region) const = 0;
};
