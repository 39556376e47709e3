/*
 * Loads a label from XML, then puts the device's version over whatever text the XML gave.
 */
#include "gui/VersionWidget.h"

#include <tinyxml.h>

#include "gui/GuiServices.h"
#include "gui/WidgetLookup.h"

void VersionWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    Label::loadXml(basePath, element);
    if (!element) return;
    setText(false, DeviceServices::get().version());
    if (const char* value = element->Attribute("screen_align")) setAlign(parseAnchor(value));
}
