/*
 * Blends the target's scale between two ends that are settled at the first apply after a reset.
 * The resolution changes from and to themselves, so the following applies need only interpolate.
 */
#include "effects/ActionScale.h"

#include <utility>

#include "effects/FromToMode.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

void ActionScale::resolveMode() {
    resolvePending = false;
    if (!typedTarget) return;
    resolveFromToMode(mode, typedTarget->transform().getScale(), from, to, offset_, offsetKept_);
}

void ActionScale::apply(float eased) {
    if (resolvePending) resolveMode();
    if (typedTarget) {
        typedTarget->transform().setScale(
            ofPoint(from.x + (to.x - from.x) * eased, from.y + (to.y - from.y) * eased, 0));
    }
    if (timeSinceStart() >= duration) {
        // The eased value of the last frame need not be 1, so the end scale is set outright.
        if (typedTarget) typedTarget->transform().setScale(ofPoint(to.x, to.y, 0));
        finished = true;
    }
}

void ActionScale::reset() {
    ActionTarget<Widget>::reset();
    resolvePending = true;
}

// Exchanges the ends as they are at this moment and does not ask for a new resolution.
void ActionScale::reverse() { std::swap(from, to); }

bool ActionScale::load(TiXmlElement* element) {
    ActionTarget<Widget>::load(element);
    from = getXmlAttributePointXY(element, "from", ofPoint(1, 1, 0));
    to = getXmlAttributePointXY(element, "to", ofPoint(1, 1, 0));
    mode = toLower(getXmlAttribute(element, "mode", "ft"));
    // A newly loaded `to` brings its own offset, so one kept from earlier plays must not outlive
    // the load.
    offsetKept_ = false;
    return true;
}
