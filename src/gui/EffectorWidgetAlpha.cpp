/*
 * Turns eased progress into a clamped alpha on the target, then lets finishOnTime check the clock
 * and overwrite that alpha with the end value. Both fades share this ending, so only their curves
 * differ.
 */
#include "gui/EffectorWidgetAlpha.h"

#include <cmath>
#include <utility>

#include "gui/Widget.h"
#include "utils/XmlUtils.h"

namespace {
const double kPi = 3.141592653589793;

float alphaClampUnit(float v) {
    // Written as a negation so that NaN also gives 0.
    if (!(v >= 0)) return 0;
    return v > 1 ? 1 : v;
}
}  // namespace

EffectorWidgetAlpha::EffectorWidgetAlpha(Widget* widget, float delaySeconds, float durationSeconds,
                                         float fromAlpha, float toAlpha)
    : from(fromAlpha), to(toAlpha) {
    // Times are kept in milliseconds: 0.5 seconds becomes 500.
    delay = delaySeconds * 1000.0f;
    duration = durationSeconds * 1000.0f;
    setTarget(widget);
}

void EffectorWidgetAlpha::finishOnTime() {
    if (timeSinceStart() < duration) return;
    if (target) target->setAlpha(alphaClampUnit(to));
    finished = true;
}

void EffectorWidgetAlpha::apply(float eased) {
    if (target) target->setAlpha(alphaClampUnit(from + (to - from) * eased));
    finishOnTime();
}

void EffectorWidgetAlpha::reverse() { std::swap(from, to); }

bool EffectorWidgetAlpha::load(TiXmlElement* element) {
    EffectorWidget::load(element);
    from = getXmlAttributeFloat(element, "from", 1.0f);
    to = getXmlAttributeFloat(element, "to", 1.0f);
    return true;
}

void EffectorWidgetAlphaAmp::apply(float eased) {
    if (target)
        target->setAlpha(alphaClampUnit(from - static_cast<float>(std::sin(eased * kPi)) * amp));
    finishOnTime();
}

bool EffectorWidgetAlphaAmp::load(TiXmlElement* element) {
    EffectorWidgetAlpha::load(element);
    amp = getXmlAttributeFloat(element, "amp", 0.0f);
    return true;
}
