#pragma once
// A widget that draws a text of its own without a text widget (an element picture's name
// under it): where that text is drawn, for what keeps clear of texts (a tutorial tip, a scrolled
// list's arrow) and for the widget listing, which lists it.
#include "ofTypes.h"

class DrawnCaption {
public:
    virtual ~DrawnCaption() = default;
    // The box the caption may cover, in the widget's own units; empty while none is shown.
    virtual ofRectangle captionBox() const = 0;
};
