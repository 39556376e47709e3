/*
 * Swings a widget by a sine on each axis. The position is computed from the time since the start
 * and a centre captured once, so rounding does not add up over the frames. The base update serves
 * as the clock and has to run first.
 */
#include "effects/EffectorWidgetMoveSin.h"

#include <cmath>

#include "gui/Widget.h"
#include "utils/XmlUtils.h"

namespace {
const double kMoveSinPi = 3.141592653589793;
}

EffectorWidgetMoveSin::EffectorWidgetMoveSin(Widget* widget, const ofPoint& speedXY,
                                             const ofPoint& amplitude, const ofPoint& limits)
    : speed(speedXY), amp(amplitude), limit(limits) {
    setTarget(widget);
}

void EffectorWidgetMoveSin::update(double& delta) {
    // The base update keeps the time; finishing below comes after it has run, so neither
    // the finish hook nor the delegate hears of it.
    Effector::update(delta);
    if (!target || finished) return;
    // A z of 0 marks the centre as captured; a reset leaves it, so a replay swings about the same
    // place.
    if (centre.z < 0) {
        centre = target->getPosition();
        centre.z = 0;
    }
    const double s = timeSinceStart() / 1000.0;
    const double ax = s * speed.x, ay = s * speed.y;
    target->setPosition(ofPoint(centre.x + amp.x * static_cast<float>(std::sin(ax * kMoveSinPi)),
                                centre.y + amp.y * static_cast<float>(std::sin(ay * kMoveSinPi)), 0));
    // Limits count half periods, so a whole number ends the swing where the sine is near 0: limit
    // 2 at speed 1 stops just after 2 seconds. Either axis stops both.
    if ((limit.x > 0 && ax > limit.x) || (limit.y > 0 && ay > limit.y)) {
        target->setPosition(ofPoint(centre.x, centre.y, 0));
        finished = true;
    }
}

bool EffectorWidgetMoveSin::load(TiXmlElement* element) {
    EffectorWidget::load(element);
    speed = ofPoint(getXmlAttributeFloat(element, "speed_x", 0.0f),
                    getXmlAttributeFloat(element, "speed_y", 0.0f), 0);
    amp = ofPoint(getXmlAttributeFloat(element, "amp_x", 0.0f),
                  getXmlAttributeFloat(element, "amp_y", 0.0f), 0);
    limit = ofPoint(0, 0, 0);
    return true;
}
