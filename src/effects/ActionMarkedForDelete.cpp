/*
 * Only flags the target, so that it is not deleted from within its running action.
 */
#include "effects/ActionMarkedForDelete.h"

#include "gui/Widget.h"

void ActionMarkedForDelete::apply(float) {
    finished = true;
    if (target) target->setRemoveLater(true);
}
