#pragma once
// Fades: the target's alpha follows the eased progress.
//
// EffectorWidgetAlpha ("EfxAlpha"): alpha = from + (to - from) * e, ending at to. Made in code
// it fades from 0 to 1; loaded from XML "from" and "to" both default to 1.
// EffectorWidgetAlphaAmp ("EfxAlphaAmp"): alpha = from - sin(e * pi) * amp, a dip (for a
// positive amp) that comes back to from, ending at to.
// Alpha values are clamped to [0, 1].
#include "gui/EffectorWidget.h"

class EffectorWidgetAlpha : public EffectorWidget {
public:
    EffectorWidgetAlpha() = default;
    EffectorWidgetAlpha(Widget* widget, float delaySeconds, float durationSeconds, float fromAlpha,
                        float toAlpha);

    void apply(float eased) override;
    void reverse() override;
    // "from" (1), "to" (1).
    bool load(TiXmlElement* element) override;

    float from = 0;
    float to = 1;

protected:
    // Sets the end alpha and finishes once the time since the start reaches the duration.
    void finishOnTime();
};

class EffectorWidgetAlphaAmp : public EffectorWidgetAlpha {
public:
    void apply(float eased) override;
    // "from" (1), "to" (1), "amp" (0).
    bool load(TiXmlElement* element) override;

    float amp = 0;
};
