/*
 * Reads a property name from XML and shows its sum over the games; the text is set before
 * Label::prepare, so the base prepares the new value.
 */
#include "game/ReactionPropertyLabel.h"

#include <tinyxml.h>

#include "game/GameFlow.h"
#include "utils/StringUtils.h"

void ReactionPropertyLabel::loadXml(const std::string& basePath, TiXmlElement* element) {
    Label::loadXml(basePath, element);
    if (!element) return;
    if (const char* value = element->Attribute("property")) propertyName_ = value;
}

void ReactionPropertyLabel::prepare() {
    setText(false, longToString(GameFlow::sumReactionProperty(propertyName_)));
    Label::prepare();
}
