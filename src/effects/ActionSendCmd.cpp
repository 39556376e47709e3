/*
 * Keeps one command filled at load and dispatches that same object at each run.
 */
#include "effects/ActionSendCmd.h"

#include <tinyxml.h>

#include "core/CommandHandler.h"
#include "utils/XmlUtils.h"

void ActionSendCmd::apply(float) {
    if (!command.name.empty()) CommandHandler::dispatch(command);
    finished = true;
}

bool ActionSendCmd::load(TiXmlElement* element) {
    Action::load(element);
    // Starting from a fresh command keeps a repeated load from appending to the earlier
    // parameters.
    command = Command();
    command.handler = getXmlAttribute(element, "handler", "");
    command.name = getXmlAttribute(element, "cmd", "");
    command.tag = getXmlAttribute(element, "tag", "");
    // Pushed even when the attribute is absent, so "Param" values start at index 1: children a and
    // b alone give "", a, b.
    command.params.push_back(getXmlAttribute(element, "param", ""));
    if (!element) return true;
    for (TiXmlElement* param = element->FirstChildElement("Param"); param;
         param = param->NextSiblingElement("Param")) {
        if (const char* value = param->Attribute("value")) command.params.push_back(value);
    }
    return true;
}
