#include "gui/EventSwitchWidget.h"

#include <tinyxml.h>

#include <cstdlib>

#include "gui/EventDispatcher.h"
#include "gui/JEvent.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonNode.h"
#include "utils/json/JsonValue.h"

EventSwitchWidget::~EventSwitchWidget() {
    stopListening();
    groups.clear();
}

void EventSwitchWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    for (TiXmlElement* c = element->FirstChildElement("Case"); c; c = c->NextSiblingElement("Case")) {
        const char* id = c->Attribute("id");
        if (!id || !*id) continue;
        const char* group = c->Attribute("group");
        cases[id] = group ? group : "";
    }
    for (TiXmlElement* g = element->FirstChildElement("Group"); g; g = g->NextSiblingElement("Group")) {
        const char* id = g->Attribute("id");
        if (!id || !*id) continue;
        std::vector<JEvent*> events;
        readEventList(g, events, this);
        EventGroup group;
        for (JEvent* event : events) group.emplace_back(event);
        groups[id].swap(group);
    }
    if (const char* event = element->Attribute("event")) controlEvent = event;
    if (const char* enable = element->Attribute("enable")) enabled = std::atoi(enable) != 0;
}

void EventSwitchWidget::prepare() {
    Widget::prepare();
    EventDispatcher& bus = EventDispatcher::instance();
    for (const auto& entry : cases) bus.addListener(entry.first, this);
    bus.addListener(controlEvent, this);
}

void EventSwitchWidget::deactivate() {
    EventDispatcher::instance().removeListener(this);
    Widget::deactivate();
}

bool EventSwitchWidget::onEvent(Event* event) {
    if (!event) return false;
    if (enabled) {
        auto entry = cases.find(event->name());
        if (entry != cases.end()) {
            auto group = groups.find(entry->second);
            if (group != groups.end()) {
                // a copy keeps the events alive: a listener may reload the groups or delete
                // this switch meanwhile
                const Watch self = watch();
                const EventGroup events = group->second;
                for (const std::shared_ptr<JEvent>& posted : events) {
                    EventDispatcher::instance().dispatch(posted.get());
                    if (!self) return false;
                }
            }
        }
    }
    if (!controlEvent.empty() && event->name() == controlEvent) {
        bool enable = false;
        if (JEvent* control = dynamic_cast<JEvent*>(event)) {
            JsonValue member = control->document()->getMember("enable");
            enable = member.getType() == JSON_BOOL && member.asBool();
        }
        enabled = enable;
    }
    return false;
}
