#pragma once
// Waits ("EfxWait"): it changes nothing and finishes once its delay and duration have passed.
// "range" holds two numbers a and b (default "-1 0"): with a >= 0 the delay becomes a random
// time between 0 and |b| seconds, drawn once at load (0 when |a| + b <= 0); with a < 0 the
// "delay" attribute stands.
#include "effects/Action.h"

class ActionWait : public Action {
public:
    ActionWait() = default;
    explicit ActionWait(double durationMs) : Action(durationMs) {}

    void apply(float eased) override;
    bool load(TiXmlElement* element) override;
};
