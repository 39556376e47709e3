/*
 * Builds events that carry parsed JSON, either one per "Event" child of an XML element or a single
 * one dispatched on the spot. The base class gets the document's pointer through setJson, while
 * the JEvent keeps ownership and deletes it.
 */
#include "core/JEvent.h"

#include <tinyxml.h>

#include "core/EventDispatcher.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"

JEvent::JEvent(const std::string& name, void* sender, const std::string& text)
    : Event(name, sender), document_(new JsonDocument(text.empty() ? std::string("{}") : text)) {
    setJson(document_);
}

JEvent::~JEvent() { delete document_; }

void readEventList(const TiXmlElement* element, std::vector<JEvent*>& out, void* sender) {
    if (!element) return;
    for (const TiXmlElement* child = element->FirstChildElement("Event"); child;
         child = child->NextSiblingElement("Event")) {
        std::string id = getXmlAttribute(child, "id", "");
        if (id.empty()) continue;
        out.push_back(new JEvent(id, sender, getXmlText(child, "")));
    }
}

bool postReactionFailed(void* sender, const std::string& text) {
    // Lives on the stack, so the event and its document are gone once the synchronous dispatch
    // returns.
    JEvent event("event_element_reaction_failed", sender, text);
    return EventDispatcher::instance().dispatch(&event);
}
