/*
 * Resolves an effector's target from a path stored at load time; a target set earlier survives
 * when bind gets no root or the path is empty.
 */
#include "gui/EffectorWidget.h"

#include "gui/Widget.h"
#include "gui/WidgetLookup.h"
#include "utils/XmlUtils.h"

void EffectorWidget::setTarget(Widget* widget) { target = widget; }

Widget* EffectorWidget::bind(Widget* root, Widget* fallback) {
    if (root && !path.empty()) setTarget(findWidgetByPath(splitWidgetPath(path), root));
    if (target) return target;
    target = fallback;
    return target;
}

bool EffectorWidget::load(TiXmlElement* element) {
    Effector::load(element);
    path = getXmlAttribute(element, "path", "");
    return true;
}
