/*
 * Builds its curve on first use, then places the widget on it by eased progress.
 */
#include "effects/EffectorWidgetSplineMove.h"

#include "gui/Widget.h"

void EffectorWidgetSplineMove::apply(float eased) {
    if (!spline) {
        spline.reset(new Spline2D());
        for (const ofPoint& p : points) spline->push_back(p);
    }
    const ofPoint p = spline->sampleAt(eased);
    if (target) target->setPosition(p);
    // Progress ends it, not time, so an easing that stays below 1 does not finish it.
    if (eased >= 1.0f) finished = true;
}
