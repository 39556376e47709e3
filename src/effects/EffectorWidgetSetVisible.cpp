/*
 * Sets the widget's visibility on the first apply and finishes there, ignoring the eased value;
 * without a target it still finishes.
 */
#include "effects/EffectorWidgetSetVisible.h"

#include "gui/Widget.h"
#include "utils/XmlUtils.h"

void EffectorWidgetSetVisible::apply(float eased) {
    if (target) target->setVisible(visible);
    finished = true;
}

bool EffectorWidgetSetVisible::load(TiXmlElement* element) {
    EffectorWidget::load(element);
    visible = getXmlAttributeInt(element, "visible", 1) != 0;
    return true;
}
