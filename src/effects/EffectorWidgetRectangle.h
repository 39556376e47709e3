#pragma once
// Moves and resizes its target: the frame follows the component-wise interpolation of `from`
// and `to` (x, y, width, height) and ends at `to`. Made in code only; runs 250 ms unless told.
#include "gui/EffectorWidget.h"
#include "ofTypes.h"

class EffectorWidgetRectangle : public EffectorWidget {
public:
    EffectorWidgetRectangle() : EffectorWidget(250) {}

    void apply(float eased) override;
    void reverse() override;

    ofRectangle from;
    ofRectangle to;
};
