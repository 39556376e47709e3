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
// Nesting is bounded: a dispatch started from inside kMaxDepth running dispatches of the same
// thread (an event loop written in layout data: a switch posting its own case, two switches
// posting each other's) is refused with a log line and answers false; so is every further
// dispatch nested in the same outermost one, so a loop that posts several events per step
// ends too.
//
// Events are dispatched on the posting thread (loading and worker threads post too). A lock
// guards the subscription lists, the running snapshots and the calls in flight, and is never
// held while a listener runs. A listener that stops listening for good
// (EventListener::stopListening, which every listener's destructor runs first, and
// ~EventListener at the latest) is taken out of every list and every running snapshot, and the
// call waits until no other thread is inside one of its onEvent calls: no dispatch on any
// thread calls it afterwards. A call on the stopping thread itself (a listener destroyed from
// inside its own onEvent) is not waited for.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/Mutex.h"

class Event;
struct EventRecord;
class EventListener;
class Layout;
namespace im {
class FactoryObject;
}

class EventDispatcher {
public:
    // Dispatches nested deeper than this on one thread are refused.
    static constexpr int kMaxDepth = 32;

    // The bus, created on the first call and never destroyed.
    static EventDispatcher& instance();
    // Whether the bus has been created; never creates it.
    static bool exists();

    // Appends the listener to the name's list unless it is already there (the first
    // subscription keeps its place). Ignored for a null listener or an empty name.
    void addListener(const std::string& name, EventListener* listener);
    // Removes the listener from one name's list; nothing when it is not there.
    void removeListenerFrom(const std::string& name, EventListener* listener);
    // Removes the listener from every name (the running dispatches still call it).
    void removeListener(EventListener* listener);

    // Calls the listeners of event->name(); true when one consumed it. False for a null
    // event, a name nobody listens to or a dispatch nested too deeply.
    bool dispatch(Event* event);
    // Dispatch a temporary Event(name, sender, payload); the payload's type gives its kind.
    bool post(const std::string& name, void* sender);
    bool post(const std::string& name, void* sender, std::nullptr_t);
    bool post(const std::string& name, void* sender, const std::string* text);
    bool post(const std::string& name, void* sender, const char* text);
    bool post(const std::string& name, void* sender, const std::vector<std::string>* list);
    bool post(const std::string& name, void* sender, Layout* page);
    bool post(const std::string& name, void* sender, im::FactoryObject* object);
    bool post(const std::string& name, void* sender, int64_t value);
    bool post(const std::string& name, void* sender, const EventRecord& record);

    // EventListener::stopListening: removes the listener from every name and from the
    // snapshots of the running dispatches, then waits until its calls on other threads have
    // returned.
    void listenerDestroyed(EventListener* listener);

    // The number of listeners subscribed under a name (0 when it has no list).
    std::size_t listenerCount(const std::string& name);

private:
    struct RunningDispatch {
        std::vector<EventListener*> snapshot;
    };
    struct Call {
        EventListener* listener;
        std::thread::id thread;
    };
    class RunningGuard;
    class CallGuard;

    EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Under the lock: whether a thread other than the caller's is inside the listener.
    bool calledElsewhere(EventListener* listener) const;

    Mutex lock_;
    std::condition_variable_any callEnded_;
    std::map<std::string, std::vector<EventListener*>> listeners_;
    std::vector<RunningDispatch*> running_;
    std::vector<Call> calls_;  // onEvent calls in flight, on any thread
};
