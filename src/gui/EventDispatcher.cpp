/*
 * Keeps one listener list per event name and walks a private copy of it for each dispatch. Running
 * copies are registered in running_, so that a dying listener can be blanked out of them from
 * outside. The lock covers each access to shared lists but is released before a listener is
 * called, which lets listeners subscribe, unsubscribe or dispatch again.
 */
#include "gui/EventDispatcher.h"

#include <algorithm>
#include <atomic>

#include "gui/Event.h"
#include "gui/EventListener.h"

namespace {
// Lets exists answer without calling instance, which would create the bus.
std::atomic<bool> g_busCreated(false);
}

// Keeps a dispatch's snapshot registered while the dispatch runs, also when a listener throws.
class EventDispatcher::RunningGuard {
public:
    RunningGuard(EventDispatcher& bus, RunningDispatch& running) : bus_(bus), running_(running) {}
    ~RunningGuard() {
        ScopedLock guard(bus_.lock_);
        auto& list = bus_.running_;
        // Searched by address, because dispatches on other threads may end in a different order
        // than they began.
        list.erase(std::find(list.begin(), list.end(), &running_));
    }

private:
    EventDispatcher& bus_;
    RunningDispatch& running_;
};

EventDispatcher::EventDispatcher() { g_busCreated.store(true); }

EventDispatcher& EventDispatcher::instance() {
    // Never deleted, so listeners destroyed during program exit can still unsubscribe.
    static EventDispatcher* bus = new EventDispatcher();
    return *bus;
}

bool EventDispatcher::exists() { return g_busCreated.load(); }

void EventDispatcher::addListener(const std::string& name, EventListener* listener) {
    if (!listener || name.empty()) return;
    ScopedLock guard(lock_);
    std::vector<EventListener*>& list = listeners_[name];
    if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

void EventDispatcher::removeListenerFrom(const std::string& name, EventListener* listener) {
    if (!listener || name.empty()) return;
    ScopedLock guard(lock_);
    auto it = listeners_.find(name);
    if (it == listeners_.end()) return;
    std::vector<EventListener*>& list = it->second;
    // The list may become empty but stays in the map, so dispatch tests for that as well.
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

void EventDispatcher::listenerDestroyed(EventListener* listener) {
    if (!listener) return;
    ScopedLock guard(lock_);
    for (auto& entry : listeners_) {
        std::vector<EventListener*>& list = entry.second;
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
    }
    // Slots are set to null, not erased, so the indices and size used by a running dispatch stay
    // valid.
    for (RunningDispatch* running : running_)
        std::replace(running->snapshot.begin(), running->snapshot.end(), listener,
                     static_cast<EventListener*>(nullptr));
}

std::size_t EventDispatcher::listenerCount(const std::string& name) {
    ScopedLock guard(lock_);
    auto it = listeners_.find(name);
    return it == listeners_.end() ? 0 : it->second.size();
}

bool EventDispatcher::dispatch(Event* event) {
    if (!event) return false;

    RunningDispatch running;
    {
        ScopedLock guard(lock_);
        auto it = listeners_.find(event->name());
        if (it == listeners_.end() || it->second.empty()) return false;
        running.snapshot = it->second;
        running_.push_back(&running);
    }
    // Declared after running, so it is destroyed first and running_ never holds a pointer to a
    // dead snapshot.
    RunningGuard registered(*this, running);

    const std::size_t count = running.snapshot.size();
    for (std::size_t i = 0; i < count; ++i) {
        EventListener* listener;
        {
            ScopedLock guard(lock_);
            // Read afresh under the lock for each step, since an earlier listener may have caused
            // this one's destruction.
            listener = running.snapshot[i];
        }
        if (listener && listener->onEvent(event)) return true;
    }
    return false;
}

bool EventDispatcher::post(const std::string& name, void* sender, void* data) {
    // Lives on the stack: the event is gone once post returns, so a listener must not keep its
    // pointer.
    Event event(name, sender, data);
    return dispatch(&event);
}
