/*
 * Keeps the "text" attribute as written and, if it starts with "$", sets the label's text from
 * that property before Label::prepare runs.
 */
#include "gui/PropertyLabel.h"

#include <tinyxml.h>

void PropertyLabel::loadXml(const std::string& basePath, TiXmlElement* element) {
    Label::loadXml(basePath, element);
    if (!element) return;
    if (const char* value = element->Attribute("text")) textSource_ = value;
}

void PropertyLabel::prepare() {
    if (!textSource_.empty() && textSource_[0] == '$')
        setText(localize_, Widget::inheritedProperty(this, textSource_.substr(1)));
    Label::prepare();
}
