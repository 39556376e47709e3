/*
 * Turns XML elements into Command values and appends them to a list the caller owns. readCommands
 * walks the matching children of a parent and passes each to readCommand, which skips one without
 * "cmd", so the list may grow by fewer entries than there are children.
 */
#include "core/Command.h"

#include <tinyxml.h>

Command::Command(const std::string& name, const std::vector<std::string>& params, const std::string& handler)
    : name(name), params(params), handler(handler) {}

Command::Command(const std::string& name, const std::vector<std::string>& params, const std::string& handler,
                 const std::string& tag)
    : name(name), params(params), handler(handler), tag(tag) {}

void readCommand(const TiXmlElement* element, std::vector<Command>& out) {
    if (!element) return;
    const char* cmd = element->Attribute("cmd");
    if (!cmd) return;

    std::vector<std::string> params;
    // Goes in before the children so that it is params[0]. With param="a" and children valued "b",
    // none and "c", params is {a, b, c}: a child without "value" leaves no gap.
    if (const char* param = element->Attribute("param")) params.push_back(param);
    const char* handler = element->Attribute("handler");
    for (const TiXmlElement* child = element->FirstChildElement("Param"); child;
         child = child->NextSiblingElement("Param")) {
        if (const char* value = child->Attribute("value")) params.push_back(value);
    }

    out.push_back(Command(cmd, params, handler ? handler : ""));
    if (const char* tag = element->Attribute("tag")) out.back().tag = tag;
    if (const char* id = element->Attribute("id")) out.back().id = id;
}

void readCommands(const TiXmlElement* parent, const std::string& tagName, std::vector<Command>& out) {
    if (!parent) return;
    for (const TiXmlElement* child = parent->FirstChildElement(tagName.c_str()); child;
         child = child->NextSiblingElement(tagName.c_str()))
        readCommand(child, out);
}
