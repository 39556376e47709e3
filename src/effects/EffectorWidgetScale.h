#pragma once
// Scaling effectors.
//
// EffectorWidgetScale ("EfxScale") resizes its target about the centre of the frame it had
// at the first apply (kept across resets): the size is that frame's size times
// from + (to - from) * e; the transform's scale is not touched. Finishes on time without
// setting a final frame. Made in code it runs 250 ms.
// EffectorWidgetScaleAmp ("EfxScaleAmp") pulses the target's uniform transform scale:
// from - sin(e * pi) * amp, clamped to [0, 1], ending at the scale `to`.
#include "gui/EffectorWidget.h"
#include "ofTypes.h"

class EffectorWidgetScale : public EffectorWidget {
public:
    EffectorWidgetScale() : EffectorWidget(250) {}

    void apply(float eased) override;
    void reverse() override;
    // "from" (1), "to" (1).
    bool load(TiXmlElement* element) override;

    float from = 1;
    float to = 1;
    ofRectangle baseFrame;   // width 0: not captured yet
};

class EffectorWidgetScaleAmp : public EffectorWidgetScale {
public:
    void apply(float eased) override;
    // "from" (1), "to" (1), "amp" (0).
    bool load(TiXmlElement* element) override;

    float amp = 0;
};
