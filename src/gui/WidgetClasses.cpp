/*
 * Ties class names to the types built for them; two names share one type.
 */
#include "gui/WidgetClasses.h"

#include "gui/FactoryObject.h"
#include "gui/RectWidget.h"
#include "gui/Widget.h"

void registerCoreWidgetClasses() {
    IM_REGISTER_CLASS("Widget", Widget);
    IM_REGISTER_CLASS("ClipWidget", Widget);
    IM_REGISTER_CLASS("RectWidget", RectWidget);
}
