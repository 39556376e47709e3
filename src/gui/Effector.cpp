#include "gui/Effector.h"

#include <tinyxml.h>

#include "utils/XmlUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// Progress handed on by an unclamped effector stays within this, so it fits a float.
const double kMaxUnclampedProgress = 1e30;

// Seconds from data as milliseconds (in float, as written); a time that is not finite, or
// whose milliseconds are not, reads as 0.
double dataMilliseconds(float seconds) {
    const float ms = seconds * 1000.0f;
    return std::isfinite(ms) ? ms : 0.0;
}

}  // namespace

void Effector::update(double& delta) {
    if (finished) return;
    elapsed += delta;
    const double sinceStart = elapsed - delay;
    if (sinceStart >= 0) {
        // Progress is worked out in double and stays finite: a NaN would reach every
        // position the effector sets, and an unclamped effector still gets no infinity.
        double progress = duration == 0 ? 1.0 : sinceStart / duration;
        if (!std::isfinite(progress)) progress = progress > 0 ? 1.0 : 0.0;
        if (!noClamp) progress = std::clamp(progress, 0.0, 1.0);
        else progress = std::clamp(progress, -kMaxUnclampedProgress, kMaxUnclampedProgress);
        apply(easing(static_cast<float>(progress)));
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
    delay = dataMilliseconds(getXmlAttributeFloat(element, "delay", 0.0f));
    duration = dataMilliseconds(getXmlAttributeFloatRange(element, "duration", 0.0f));
    easing = easingByName(getXmlAttribute(element, "modifier", "linear"));
    name = getXmlAttribute(element, "name", "");
    return true;
}
