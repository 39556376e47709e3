/*
 * Keeps an effector's clock in milliseconds and hands eased progress to apply. A subclass sets
 * finished there. update then tells the finish hook first and the delegate second.
 */
#include "effects/Effector.h"

#include <tinyxml.h>

#include "utils/XmlUtils.h"

void Effector::update(double& delta) {
    if (finished) return;
    elapsed += delta;
    const double sinceStart = elapsed - delay;
    if (sinceStart >= 0) {
        // A zero duration goes straight to 1 instead of dividing by zero; with delay 500 and
        // duration 1000, an elapsed 750 gives t = 0.25.
        float t = duration == 0 ? 1.0f : static_cast<float>(sinceStart / duration);
        if (!noClamp) {
            if (t < 0.0f) t = 0.0f;
            if (t > 1.0f) t = 1.0f;
        }
        apply(easing(t));
    }
    if (finished) notifyFinished();
}

void Effector::reset() {
    finished = false;
    elapsed = 0;
}

void Effector::finish() {
    if (isFinished()) return;
    apply(easing(1.0f));
    if (finished) notifyFinished();
}

void Effector::notifyFinished() {
    onFinished();
    if (delegate) delegate->effectorFinished(this);
}

bool Effector::load(TiXmlElement* element) {
    delay = getXmlAttributeFloat(element, "delay", 0.0f) * 1000.0f;
    duration = getXmlAttributeFloatRange(element, "duration", 0.0f) * 1000.0f;
    easing = easingByName(getXmlAttribute(element, "modifier", "linear"));
    name = getXmlAttribute(element, "name", "");
    return true;
}
