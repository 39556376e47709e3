#pragma once
// The process-wide bus of named events. Listeners subscribe by exact name (case-sensitive);
// a dispatch calls the listeners of the event's name synchronously, in subscription order,
// until one answers that it consumed the event. Nothing is queued.
//
// A dispatch walks a snapshot of the subscription list taken before the first call: a
// listener subscribed during the dispatch hears the next one, a live listener removed during
// it is still called when it stands later in the snapshot, and nested dispatches run to
// completion with their own snapshots. A listener destroyed during a dispatch is skipped.
//
// Events are dispatched on the posting thread (loading and worker threads post too). A lock
// guards the subscription lists and the running snapshots and is never held while a listener
// runs. A listener destroyed on one thread while its own onEvent is running on another is
// the listener owner's concern.
#include <map>
#include <string>
#include <vector>

#include "utils/Mutex.h"

class Event;
class EventListener;

class EventDispatcher {
public:
    // The bus, created on the first call and never destroyed.
    static EventDispatcher& instance();
    // Whether the bus has been created; never creates it.
    static bool exists();

    // Appends the listener to the name's list unless it is already there (the first
    // subscription keeps its place). Ignored for a null listener or an empty name.
    void addListener(const std::string& name, EventListener* listener);
    // Removes the listener from one name's list; nothing when it is not there.
    void removeListenerFrom(const std::string& name, EventListener* listener);
    // Removes the listener from every name.
    void removeListener(EventListener* listener);

    // Calls the listeners of event->name(); true when one consumed it. False for a null
    // event or a name nobody listens to.
    bool dispatch(Event* event);
    // Dispatches a temporary Event(name, sender, data).
    bool post(const std::string& name, void* sender, void* data);

    // Called by ~EventListener: removes the listener from every name and from the snapshots
    // of the dispatches now running, so they do not call it.
    void listenerDestroyed(EventListener* listener);

    // The number of listeners subscribed under a name (0 when it has no list).
    std::size_t listenerCount(const std::string& name);

private:
    struct RunningDispatch {
        std::vector<EventListener*> snapshot;
    };
    class RunningGuard;

    EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    Mutex lock_;
    std::map<std::string, std::vector<EventListener*>> listeners_;
    std::vector<RunningDispatch*> running_;
};
