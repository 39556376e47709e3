/*
 * Delivers events synchronously, on the posting thread, to the listeners subscribed under the
 * event's name. Each post overload wraps its payload in an Event and hands it to dispatch, which
 * copies the listener list and calls the entries in order until one returns true. The lock guards
 * the listener lists, the running snapshots and the calls in flight, but dispatch does not hold it
 * during onEvent. listenerDestroyed uses those last two records to blank a listener out of running
 * dispatches and to wait for calls on other threads.
 */
#include "core/EventDispatcher.h"

#include <algorithm>
#include <atomic>

#include "core/Event.h"
#include "core/EventListener.h"
#include "ofLog.h"

namespace {
// Lets exists() answer without creating the bus, which instance() would do.
std::atomic<bool> g_busCreated(false);
// Dispatches running on this thread.
thread_local int t_dispatchDepth = 0;
// Set when a dispatch of this thread was refused for its depth: every further nested
// dispatch is refused too until the outermost one returns, so a loop that posts several
// events per step ends after kMaxDepth steps instead of multiplying.
thread_local bool t_dispatchLoopCut = false;
}  // namespace

// Keeps a dispatch's snapshot registered while the dispatch runs, also when a listener throws.
class EventDispatcher::RunningGuard {
public:
    RunningGuard(EventDispatcher& bus, RunningDispatch& running) : bus_(bus), running_(running) { ++t_dispatchDepth; }
    ~RunningGuard() {
        // Thread-local, so no lock is needed. Only the outermost dispatch brings the depth to 0
        // and lifts the refusal.
        if (--t_dispatchDepth == 0) t_dispatchLoopCut = false;
        ScopedLock guard(bus_.lock_);
        auto& list = bus_.running_;
        list.erase(std::find(list.begin(), list.end(), &running_));
    }

private:
    EventDispatcher& bus_;
    RunningDispatch& running_;
};

// Marks one onEvent call as in flight until it returns (or throws).
class EventDispatcher::CallGuard {
public:
    CallGuard(EventDispatcher& bus, EventListener* listener) : bus_(bus), listener_(listener) {}
    ~CallGuard() {
        ScopedLock guard(bus_.lock_);
        const std::thread::id self = std::this_thread::get_id();
        auto& calls = bus_.calls_;
        for (auto it = calls.begin(); it != calls.end(); ++it) {
            // Removes one entry only: a listener that posts an event it also receives has two
            // calls on this thread, and the outer one is still in flight.
            if (it->listener == listener_ && it->thread == self) {
                calls.erase(it);
                break;
            }
        }
        // Wakes every waiter, since several threads may be waiting for different listeners; each
        // checks its own condition again.
        bus_.callEnded_.notify_all();
    }

private:
    EventDispatcher& bus_;
    EventListener* listener_;
};

EventDispatcher::EventDispatcher() { g_busCreated.store(true); }

EventDispatcher& EventDispatcher::instance() {
    // Never deleted, so listeners destroyed late in process exit can still reach the bus.
    static EventDispatcher* bus = new EventDispatcher();
    return *bus;
}

bool EventDispatcher::exists() { return g_busCreated.load(); }

void EventDispatcher::addListener(const std::string& name, EventListener* listener) {
    if (!listener || name.empty()) return;
    ScopedLock guard(lock_);
    std::vector<EventListener*>& list = listeners_[name];
    // A second subscription under the same name changes nothing: the listener keeps its place and
    // is called once per event.
    if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

void EventDispatcher::removeListenerFrom(const std::string& name, EventListener* listener) {
    if (!listener || name.empty()) return;
    ScopedLock guard(lock_);
    auto it = listeners_.find(name);
    if (it == listeners_.end()) return;
    std::vector<EventListener*>& list = it->second;
    // The name stays in the map with a possibly empty list, which dispatch treats like an unknown
    // name. Snapshots of running dispatches are not touched here.
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

void EventDispatcher::removeListener(EventListener* listener) {
    if (!listener) return;
    ScopedLock guard(lock_);
    for (auto& entry : listeners_) {
        std::vector<EventListener*>& list = entry.second;
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
    }
}

// Reads calls_, so the caller must hold the lock. Calls on the current thread are left out because
// a listener destroyed inside its own onEvent would otherwise wait for itself forever.
bool EventDispatcher::calledElsewhere(EventListener* listener) const {
    const std::thread::id self = std::this_thread::get_id();
    for (const Call& call : calls_) {
        if (call.listener == listener && call.thread != self) return true;
    }
    return false;
}

void EventDispatcher::listenerDestroyed(EventListener* listener) {
    if (!listener) return;
    // A unique_lock because the wait below must release the mutex for CallGuard to remove its
    // entry. The wait gives up one level of the recursive lock, so a caller already holding it
    // could block forever.
    std::unique_lock<std::recursive_mutex> guard(lock_.native());
    for (auto& entry : listeners_) {
        std::vector<EventListener*>& list = entry.second;
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
    }
    // Entries are nulled, not erased, so the index and count of a dispatch in progress stay valid.
    for (RunningDispatch* running : running_)
        std::replace(running->snapshot.begin(), running->snapshot.end(), listener,
                     static_cast<EventListener*>(nullptr));
    // no new call can start now; wait for those other threads are in
    callEnded_.wait(guard, [&] { return !calledElsewhere(listener); });
}

std::size_t EventDispatcher::listenerCount(const std::string& name) {
    ScopedLock guard(lock_);
    auto it = listeners_.find(name);
    return it == listeners_.end() ? 0 : it->second.size();
}

bool EventDispatcher::dispatch(Event* event) {
    if (!event) return false;
    // Checked before the depth, so after one refusal a looping listener's further posts end here
    // without another log line.
    if (t_dispatchLoopCut && t_dispatchDepth > 0) return false;
    if (t_dispatchDepth >= kMaxDepth) {
        ofLog(OF_ERROR, "event bus: \"%s\" not dispatched: %d dispatches are already nested (an event loop?)",
              event->name().c_str(), t_dispatchDepth);
        t_dispatchLoopCut = true;
        return false;
    }

    RunningDispatch running;
    {
        ScopedLock guard(lock_);
        auto it = listeners_.find(event->name());
        if (it == listeners_.end() || it->second.empty()) return false;
        // Listeners may subscribe or unsubscribe during the dispatch without disturbing this copy;
        // one added meanwhile first hears the next event.
        running.snapshot = it->second;
        // Done under the same lock as the copy: a listener destroyed between the two steps would
        // otherwise remain in a snapshot that listenerDestroyed cannot find.
        running_.push_back(&running);
    }
    // Declared after the snapshot and so destroyed before it, which keeps running_ from holding a
    // dangling pointer on any way out.
    RunningGuard registered(*this, running);

    const std::size_t count = running.snapshot.size();
    for (std::size_t i = 0; i < count; ++i) {
        EventListener* listener;
        {
            // reading the entry and registering the call is one step: a listener that stops
            // listening on another thread either is not called or is waited for
            ScopedLock guard(lock_);
            listener = running.snapshot[i];
            if (!listener) continue;
            calls_.push_back(Call{listener, std::this_thread::get_id()});
        }
        // Built once the lock is released and destroyed at the end of each pass, so a listener
        // counts as in flight only during its own call.
        CallGuard call(*this, listener);
        // The first true ends delivery: with listeners A, B and C, when B answers true C is not
        // called and the poster gets true.
        if (listener->onEvent(event)) return true;
    }
    return false;
}

// The event lives on the stack for this call only, so a listener must not keep the pointer it is
// given.
bool EventDispatcher::post(const std::string& name, void* sender) {
    Event event(name, sender);
    return dispatch(&event);
}

// Forwards to the overload without data, so the result is an event of kind None.
bool EventDispatcher::post(const std::string& name, void* sender, std::nullptr_t) { return post(name, sender); }

bool EventDispatcher::post(const std::string& name, void* sender, const std::string* text) {
    Event event(name, sender, text);
    return dispatch(&event);
}

bool EventDispatcher::post(const std::string& name, void* sender, const char* text) {
    Event event(name, sender, text);
    return dispatch(&event);
}

bool EventDispatcher::post(const std::string& name, void* sender, const std::vector<std::string>* list) {
    Event event(name, sender, list);
    return dispatch(&event);
}

bool EventDispatcher::post(const std::string& name, void* sender, Layout* page) {
    Event event(name, sender, page);
    return dispatch(&event);
}

bool EventDispatcher::post(const std::string& name, void* sender, im::FactoryObject* object) {
    Event event(name, sender, object);
    return dispatch(&event);
}

bool EventDispatcher::post(const std::string& name, void* sender, int64_t value) {
    Event event(name, sender, value);
    return dispatch(&event);
}

bool EventDispatcher::post(const std::string& name, void* sender, const EventRecord& record) {
    Event event(name, sender, record);
    return dispatch(&event);
}
