/*
 * Sets the blended colour on each apply; when the time is up, the end colour follows in the same
 * call.
 */
#include "effects/ActionColor.h"

#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

void ActionColor::apply(float eased) {
    if (typedTarget) typedTarget->setColor(lerpColor(from, to, eased));
    if (timeSinceStart() >= duration) {
        finished = true;
        // Replaces the blend just set, so the target ends at exactly `to` even if the last eased
        // value is not 1.
        if (typedTarget) typedTarget->setColor(to);
    }
}

bool ActionColor::load(TiXmlElement* element) {
    ActionTarget<IColor>::load(element);
    from = getXmlAttributeHex(element, "from", 0);
    to = getXmlAttributeHex(element, "to", 0);
    return true;
}
