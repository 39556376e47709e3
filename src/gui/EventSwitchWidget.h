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
//
// A posted event may delete the switch or reload its groups: the group being posted is kept
// alive until its last dispatch returns, and posting stops once the switch died. A group that
// posts its own case (or two switches posting each other's) is cut by the bus's nesting bound.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/EventListener.h"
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

    bool isEnabled() const { return enabled_; }
    const std::string& getControlEvent() const { return controlEvent_; }
    const std::map<std::string, std::string>& getCases() const { return cases_; }
    typedef std::vector<std::shared_ptr<JEvent>> EventGroup;
    const std::map<std::string, EventGroup>& getGroups() const { return groups_; }

private:
    std::map<std::string, std::string> cases_;
    std::map<std::string, EventGroup> groups_;  // shared with the dispatches running
    std::string controlEvent_;
    bool enabled_ = false;
};
