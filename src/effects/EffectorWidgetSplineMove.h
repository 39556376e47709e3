#pragma once
// Moves its target along a smooth curve through `points` (in list order), sampled at the
// eased progress. The curve is built at the first apply from the points then in the list and
// kept from then on (also across a reset). Finishes when the eased value reaches 1. Made in
// code only: the owner appends to `points` after construction.
#include <memory>
#include <vector>

#include "gui/EffectorWidget.h"
#include "effects/Spline2D.h"
#include "ofTypes.h"

class EffectorWidgetSplineMove : public EffectorWidget {
public:
    EffectorWidgetSplineMove() = default;

    void apply(float eased) override;

    std::vector<ofPoint> points;
    std::unique_ptr<Spline2D> spline;   // null until the first apply
};
