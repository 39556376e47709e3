/*
 * Turns a widget to and fro by working out its angle from the elapsed time at each update, with no
 * angle carried over from the step before; load fills the four numbers of the formula.
 */
#include "effects/EffectorWidgetRotateSin.h"

#include <cmath>

#include "gui/Widget.h"
#include "gui/WidgetLookup.h"
#include "utils/XmlUtils.h"

namespace {
const double kRotateSinPi = 3.141592653589793;
}

void EffectorWidgetRotateSin::update(double& delta) {
    Effector::update(delta);
    if (!target) return;
    const double s = timeSinceStart() / 1000.0;
    // With speed 1 and phase 0 a full swing takes 2 s: at 0.5 s the sine is 1, giving baseAngle +
    // amp.
    const float angle = normalizeAngle(baseAngle + amp * std::sin(kRotateSinPi * speed * s + phase));
    if (target->transform().getRotation() != angle) target->setRotation(angle);
}

bool EffectorWidgetRotateSin::load(TiXmlElement* element) {
    EffectorWidget::load(element);
    speed = getXmlAttributeFloat(element, "speed", 0.0f);
    amp = getXmlAttributeFloat(element, "amp", 0.0f);
    baseAngle = getXmlAttributeFloat(element, "original", 0.0f);
    phase = getXmlAttributeFloat(element, "phase", 0.0f);
    return true;
}
