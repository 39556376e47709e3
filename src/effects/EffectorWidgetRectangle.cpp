/*
 * Computes the widget's frame afresh from both end rectangles at each step, so rounding does not
 * build up.
 */
#include "effects/EffectorWidgetRectangle.h"

#include <utility>

#include "gui/Widget.h"

void EffectorWidgetRectangle::apply(float eased) {
    if (target) {
        target->setFrame(ofRectangle(from.x + (to.x - from.x) * eased, from.y + (to.y - from.y) * eased,
                                     from.width + (to.width - from.width) * eased,
                                     from.height + (to.height - from.height) * eased));
    }
    if (timeSinceStart() >= duration) {
        // Set exactly, since eased need not be 1 when the time runs out.
        if (target) target->setFrame(to);
        finished = true;
    }
}

void EffectorWidgetRectangle::reverse() { std::swap(from, to); }
