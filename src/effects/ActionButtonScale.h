#pragma once
// Animates a button's press scale ("EfxButtonScaleXY"): each apply sets the press scale of a
// target that has one (IPressScale, buttons) to from + (to - from) * eased in x and y, z 0.
// No mode letters and no final value; it finishes on time. Targets without a press scale are
// left alone. XML as ActionScale ("from_x", "from_y", "to_x", "to_y", 1 each).
#include "effects/ActionScale.h"

class ActionButtonScale : public ActionScale {
public:
    ActionButtonScale() = default;

    void apply(float eased) override;
};
