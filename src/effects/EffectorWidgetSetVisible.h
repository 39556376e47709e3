#pragma once
// Shows or hides its target as soon as its delay has passed, whatever its duration, and is
// finished in that same update. Class-factory name "EfxVisible".
#include "gui/EffectorWidget.h"

class EffectorWidgetSetVisible : public EffectorWidget {
public:
    EffectorWidgetSetVisible() = default;
    explicit EffectorWidgetSetVisible(bool show) : visible(show) {}

    void apply(float eased) override;
    // "visible": int, 0 hides (default 1).
    bool load(TiXmlElement* element) override;

    bool visible = true;
};
