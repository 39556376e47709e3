/*
 * Blends between the ends inherited from ActionScale without resolving the mode, and finishes on
 * time even when the cast to IPressScale fails.
 */
#include "effects/ActionButtonScale.h"

#include "gui/IPressScale.h"
#include "gui/Widget.h"

void ActionButtonScale::apply(float eased) {
    if (IPressScale* button = dynamic_cast<IPressScale*>(target.get())) {
        button->setPressScale(
            ofPoint(from.x + (to.x - from.x) * eased, from.y + (to.y - from.y) * eased, 0));
    }
    if (timeSinceStart() >= duration) finished = true;
}
