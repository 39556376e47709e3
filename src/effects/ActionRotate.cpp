/*
 * Turns a widget either between two angles or by an angle from where it stands. Both actions read
 * the target's rotation once, at the first apply after a reset, and compute every later frame from
 * that stored start. The ends may lie outside one turn; only the angle handed to the widget is
 * normalised.
 */
#include "effects/ActionRotate.h"

#include <cmath>

#include "gui/Widget.h"
#include "gui/WidgetLookup.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

namespace {

void setTargetRotation(Widget* widget, float degrees) {
    if (widget && widget->transform().getRotation() != degrees) widget->setRotation(degrees);
}

// Moves `end` by a full turn when it lies more than half a turn from `other`, so that a turn
// between the two takes the short way.
float nearTo(float end, float other) {
    const float v = normalizeAngle(other);
    // An end of 350 with the other at 10 becomes -10, so the turn covers 20 degrees instead of
    // 340.
    if (std::fabs(end - v) > 180.0f) end += end <= v ? 360.0f : -360.0f;
    return end;
}

}  // namespace

// --- ActionRotate -----------------------------------------------------------------------------

void ActionRotate::resolveMode() {
    resolvePending = false;
    if (!typedTarget) return;
    if (mode.find('f') == std::string::npos) from = nearTo(typedTarget->transform().getRotation(), to);
    // Runs after the line above, so a missing `to` is placed near the `from` that has already been
    // resolved.
    if (mode.find('t') == std::string::npos) to = nearTo(typedTarget->transform().getRotation(), from);
    if (mode.find('o') != std::string::npos) {
        // With mode "to", `to` 90 and the target at 30, the first play ends at 120. The next
        // starts at 120 and ends at 210; without the kept offset it would add the overwritten `to`
        // and end at 240.
        if (!offsetKept_) {
            offset_ = to;
            offsetKept_ = true;
        }
        to = from + offset_;
    }
}

void ActionRotate::apply(float eased) {
    if (resolvePending) resolveMode();
    // The difference is not normalised, so 0 to 720 makes two full turns: eased 0.75 gives 540,
    // which is shown as 180.
    setTargetRotation(typedTarget, normalizeAngle(from + (to - from) * eased));
    if (timeSinceStart() >= duration) finished = true;
}

void ActionRotate::reset() {
    ActionTarget<Widget>::reset();
    resolvePending = true;
}

bool ActionRotate::load(TiXmlElement* element) {
    ActionTarget<Widget>::load(element);
    from = getXmlAttributeFloatRange(element, "from", 0.0f);
    to = getXmlAttributeFloat(element, "to", 0.0f);
    mode = toLower(getXmlAttribute(element, "mode", "ft"));
    offsetKept_ = false;
    const float by = getXmlAttributeFloat(element, "by", 0.0f);
    // A non-zero "by" replaces whatever "to" gave: from 30 and by 90 make `to` 120.
    if (by != 0) to = from + by;
    return true;
}

// --- ActionRotateBy ---------------------------------------------------------------------------

void ActionRotateBy::apply(float eased) {
    if (captureStart) {
        // Reading the rotation again in later frames would add the turn made so far to itself.
        captureStart = false;
        if (typedTarget) start = typedTarget->transform().getRotation();
    }
    setTargetRotation(typedTarget, normalizeAngle(start + angle * eased));
    if (timeSinceStart() >= duration) finished = true;
}

void ActionRotateBy::reset() {
    ActionTarget<Widget>::reset();
    captureStart = true;
}

bool ActionRotateBy::load(TiXmlElement* element) {
    ActionTarget<Widget>::load(element);
    angle = getXmlAttributeFloatRange(element, "angle", 0.0f);
    start = 0;
    return true;
}
