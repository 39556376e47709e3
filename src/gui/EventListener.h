#pragma once
// Something that hears events on the bus. onEvent answers true when it consumed the event,
// which hides it from the listeners subscribed after it. A listener is unsubscribed from
// every name when it is destroyed, and a dispatch that is still running (on any thread) does
// not call it afterwards. Destroying a listener never creates the bus.
class Event;

class EventListener {
public:
    virtual ~EventListener();
    virtual bool onEvent(Event* event) = 0;
};
