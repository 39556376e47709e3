#pragma once
// A page of nested RectWidgets built from the demo layout "harness_widgets.xml": anchored
// rows, a rotated and scaled square, tint and opacity, and clipped groups. Clicks go through
// the widget tree's input routing; the widget under the pointer is logged.
#include <memory>

#include "LayoutFilePage.h"

class WidgetsPage : public LayoutFilePage {
public:
    WidgetsPage();

protected:
    // A root that logs the topmost widget under every touch.
    Widget* makeRoot() override;
};
