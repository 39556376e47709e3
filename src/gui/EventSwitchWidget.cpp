/*
 * Maps incoming event names to groups of prepared events and dispatches a whole group when its
 * case arrives. loadXml fills the maps, prepare subscribes to the names they hold at that moment,
 * and onEvent does the posting. Cases read after prepare are therefore not heard until the next
 * prepare.
 */
#include "gui/EventSwitchWidget.h"

#include <tinyxml.h>

#include <cstdlib>

#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonNode.h"
#include "utils/json/JsonValue.h"

EventSwitchWidget::~EventSwitchWidget() {
    // Leaves the bus while the maps still exist; base destructors run only after the members are
    // gone.
    stopListening();
    groups_.clear();
}

void EventSwitchWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    for (TiXmlElement* c = element->FirstChildElement("Case"); c; c = c->NextSiblingElement("Case")) {
        const char* id = c->Attribute("id");
        if (!id || !*id) continue;
        const char* group = c->Attribute("group");
        cases_[id] = group ? group : "";
    }
    for (TiXmlElement* g = element->FirstChildElement("Group"); g; g = g->NextSiblingElement("Group")) {
        const char* id = g->Attribute("id");
        if (!id || !*id) continue;
        std::vector<JEvent*> events;
        readEventList(g, events, this);
        EventGroup group;
        // The shared pointers take ownership of the raw events from readEventList.
        for (JEvent* event : events) group.emplace_back(event);
        groups_[id].swap(group);
    }
    if (const char* event = element->Attribute("event")) controlEvent_ = event;
    // atoi gives 0 for text without a leading number, so "true" disables and "2" enables. Without
    // the attribute the previous state stays.
    if (const char* enable = element->Attribute("enable")) enabled_ = std::atoi(enable) != 0;
}

void EventSwitchWidget::prepare() {
    Widget::prepare();
    EventDispatcher& bus = EventDispatcher::instance();
    for (const auto& entry : cases_) bus.addListener(entry.first, this);
    // A control event that is also a case is subscribed only once, since the bus ignores
    // duplicates.
    bus.addListener(controlEvent_, this);
}

void EventSwitchWidget::deactivate() {
    EventDispatcher::instance().removeListener(this);
    Widget::deactivate();
}

bool EventSwitchWidget::onEvent(Event* event) {
    if (!event) return false;
    if (enabled_) {
        auto entry = cases_.find(event->name());
        if (entry != cases_.end()) {
            auto group = groups_.find(entry->second);
            if (group != groups_.end()) {
                // a copy keeps the events alive: a listener may reload the groups or delete
                // this switch meanwhile
                const Watch self = watch();
                const EventGroup events = group->second;
                for (const std::shared_ptr<JEvent>& posted : events) {
                    EventDispatcher::instance().dispatch(posted.get());
                    // Once the switch is deleted only locals may be touched, so this returns
                    // before the control check below reads a member.
                    if (!self) return false;
                }
            }
        }
    }
    // Handled after the case, so an event that is both is posted under the old state.
    if (!controlEvent_.empty() && event->name() == controlEvent_) {
        bool enable = false;
        if (JEvent* control = dynamic_cast<JEvent*>(event)) {
            JsonValue member = control->document()->getMember("enable");
            // Only a JSON boolean counts: {"enable":1} switches off, as does an event that is not
            // a JEvent.
            enable = member.getType() == JSON_BOOL && member.asBool();
        }
        enabled_ = enable;
    }
    return false;
}
