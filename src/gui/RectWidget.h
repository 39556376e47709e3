#pragma once
// A filled rectangle over the widget's bounds, in the widget's colour and opacity (which the
// tint pushed by Widget::pushTransform carries). Factory name "RectWidget".
#include "gui/Widget.h"

class RectWidget : public Widget {
public:
    RectWidget() = default;
    explicit RectWidget(const std::string& name) : Widget(name) {}

    void drawSelf() override;
};
