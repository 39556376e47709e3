#pragma once
// Rocks its target: rotation = baseAngle + amp * sin(pi * speed * s + phase) degrees, s the
// seconds since the start, normalised into [0, 360). Never finishes. Class-factory name
// "EfxRotateSin".
#include "gui/EffectorWidget.h"

class EffectorWidgetRotateSin : public EffectorWidget {
public:
    void update(double& delta) override;
    // "speed", "amp", "original" (the base angle), "phase" (0).
    bool load(TiXmlElement* element) override;

    float speed = 0;
    float amp = 0;
    float baseAngle = 0;
    float phase = 0;
};
