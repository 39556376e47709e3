#include "gui/PropertyLabel.h"

#include <tinyxml.h>

void PropertyLabel::loadXml(const std::string& basePath, TiXmlElement* element) {
    Label::loadXml(basePath, element);
    if (!element) return;
    if (const char* value = element->Attribute("text")) textSource = value;
}

void PropertyLabel::prepare() {
    if (!textSource.empty() && textSource[0] == '$')
        setText(localize, Widget::inheritedProperty(this, textSource.substr(1)));
    Label::prepare();
}
