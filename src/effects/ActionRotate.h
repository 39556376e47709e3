#pragma once
// Rotation actions on the target widget (degrees, normalised into [0, 360)).
//
// ActionRotate ("EfxRotate") turns from `from` to `to`. The mode letters take missing ends
// from the target's rotation at the first apply after a reset: no "f" -> from = the current
// angle, no "t" -> to = the current angle, each shifted by 360 where that makes the turn take
// the short way; "o" -> to is an offset from from (the same offset at every play). XML: "from" (a number or a random range),
// "to", "mode" (lower-cased, "ft"), "by" (when not 0, to = from + by).
//
// ActionRotateBy ("EfxRotateBy") turns by `angle` from the rotation the target has at its
// first apply after a reset, so playing it twice turns twice as far. XML: "angle" (a number
// or a random range).
#include <string>

#include "effects/Action.h"

class ActionRotate : public ActionTarget<Widget> {
public:
    ActionRotate() = default;

    void apply(float eased) override;
    void reset() override;
    bool load(TiXmlElement* element) override;

    void resolveMode();

    float from = 0;
    float to = 0;
    std::string mode = "ft";
    bool resolvePending = true;

private:
    // With "o", the offset as first given: each play turns by it again, from where the target
    // then stands, rather than by an end that grew with every play.
    float offset_ = 0;
    bool offsetKept_ = false;
};

class ActionRotateBy : public ActionTarget<Widget> {
public:
    ActionRotateBy() = default;

    void apply(float eased) override;
    void reset() override;
    bool load(TiXmlElement* element) override;

    float start = 0;
    float angle = 0;
    bool captureStart = true;
};
