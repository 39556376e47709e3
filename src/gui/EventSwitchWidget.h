#pragma once
// Translates events without code (tag "EventSwitchWidget"): when one of its "Case" events
// arrives on the bus, it posts the events of the "Group" the case names. A control event
// switches it on ({"enable":true}) and off (any other payload).
//
//   <EventSwitchWidget event="switch_control" enable="1">
//       <Case id="event_a" group="g1"/>
//       <Group id="g1"><Event id="event_b">{"x":1}</Event><Event id="event_c"/></Group>
//   </EventSwitchWidget>
//
// It listens only between prepare and deactivate. A later Case or Group with the same id
// replaces the earlier one, also on a reload.
#include <map>
#include <string>
#include <vector>

#include "gui/EventListener.h"
#include "gui/Widget.h"

class JEvent;

class EventSwitchWidget : public Widget, public EventListener {
public:
    EventSwitchWidget() = default;
    explicit EventSwitchWidget(const std::string& name) : Widget(name) {}
    // Deletes the groups' events and leaves every subscription.
    ~EventSwitchWidget() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void deactivate() override;
    // Posts the case's group when enabled, then applies a control event; always false.
    bool onEvent(Event* event) override;

    bool isEnabled() const { return enabled; }
    const std::string& getControlEvent() const { return controlEvent; }
    const std::map<std::string, std::string>& getCases() const { return cases; }
    const std::map<std::string, std::vector<JEvent*>>& getGroups() const { return groups; }

private:
    static void deleteEvents(std::vector<JEvent*>& events);

    std::map<std::string, std::string> cases;
    std::map<std::string, std::vector<JEvent*>> groups;
    std::string controlEvent;
    bool enabled = false;
};
