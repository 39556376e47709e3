#pragma once
// Moves the target along a smooth curve through its points ("EfxMoveSpline"), in order; the
// curve is built at the first apply. With `centred` the target's centre follows the curve,
// otherwise its position. Finishes when the eased progress reaches 1. XML: "center" (int,
// read only when present) and "Point" children with "coor_x", "coor_y" (0), in order.
#include <memory>
#include <vector>

#include "effects/Action.h"
#include "effects/Spline2D.h"
#include "ofTypes.h"

class ActionMoveSpline : public Action {
public:
    ActionMoveSpline() = default;

    void apply(float eased) override;
    bool load(TiXmlElement* element) override;

    std::vector<ofPoint> points;
    std::unique_ptr<Spline2D> spline;
    int centred = 0;
};
