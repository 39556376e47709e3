#pragma once
// Something that hears events on the bus. onEvent answers true when it consumed the event,
// which hides it from the listeners subscribed after it.
//
// stopListening takes the listener off the bus for good: off every name and out of the
// dispatches now running, on every thread, after waiting for its calls on other threads to
// return. A listener class runs it first thing in its destructor, before its own members go,
// so no thread can reach a half-destroyed listener; ~EventListener runs it again at the
// latest. Destroying a listener never creates the bus.
class Event;

class EventListener {
public:
    virtual ~EventListener();
    virtual bool onEvent(Event* event) = 0;

protected:
    void stopListening();
};
