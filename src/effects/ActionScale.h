#pragma once
// Scales its target's transform from `from` to `to` (x and y; z of the scale becomes 0) and
// ends at `to`. Class-factory name "EfxScaleXY". The mode letters take the missing ends from
// the target's current scale at the first apply (and again after a reset), as the move's do
// with the position: no "f" -> from = current; no "t" -> to = current; "o" -> to is an offset
// from from; "x" -> the y values stay at the current y scale; "y" -> the x values stay.
#include <string>

#include "effects/Action.h"
#include "ofTypes.h"

class ActionScale : public ActionTarget<Widget> {
public:
    ActionScale() = default;
    ActionScale(const ofPoint& fromScale, const ofPoint& toScale) : from(fromScale), to(toScale) {}

    void apply(float eased) override;
    void reset() override;
    void reverse() override;
    // "from_x", "from_y", "to_x", "to_y" (1 each), "mode" (lower-cased, "ft").
    bool load(TiXmlElement* element) override;

    void resolveMode();

    ofPoint from{0, 0, 0};
    ofPoint to{0, 0, 0};
    std::string mode = "ft";
    bool resolvePending = true;

private:
    // With "o" the offset given in `to`, kept from the first resolution (a replay scales by
    // the same offset again).
    ofPoint offset_{0, 0, 0};
    bool offsetKept_ = false;
};
