#include "gui/VersionWidget.h"

#include <tinyxml.h>

#include "app/Device.h"
#include "gui/WidgetLookup.h"

void VersionWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    Label::loadXml(basePath, element);
    if (!element) return;
    Device* device = Device::instance();
    setText(false, device ? device->getVersion() : std::string());
    if (const char* value = element->Attribute("screen_align")) setAlign(parseAnchor(value));
}
