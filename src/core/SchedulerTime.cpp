#include "core/SchedulerTime.h"

void SchedulerTime::addTimer(TimerListener* listener, float intervalSeconds, int repeatCount) {
    if (hasTimer(listener)) return;
    TimerEntry entry;
    entry.elapsed = 0;
    entry.interval = static_cast<double>(intervalSeconds) * 1000.0;
    entry.repeatsLeft = repeatCount < 0 ? -1 : repeatCount;
    entry.listener = listener;
    // a marked entry of the same listener (removed during this walk) is replaced in place
    timers_[listener] = entry;
}

void SchedulerTime::removeTimer(TimerListener* listener) {
    if (!listener) return;
    TimerMap::iterator it = timers_.find(listener);
    if (it == timers_.end()) return;
    it->second.listener = nullptr;
    // during a walk the entry may be the walk's next position; the walk drops it
    if (walking_ == 0) timers_.erase(it);
}

bool SchedulerTime::hasTimer(TimerListener* listener) const {
    if (!listener) return false;
    TimerMap::const_iterator it = timers_.find(listener);
    return it != timers_.end() && it->second.listener != nullptr;
}

void SchedulerTime::update(double frameTimeMs) {
    // an update from inside a callback would erase entries under the running walk
    if (walking_ > 0) return;
    ++walking_;
    TimerMap::iterator it = timers_.begin();
    while (it != timers_.end()) {
        TimerMap::iterator current = it++;
        TimerEntry& entry = current->second;
        if (!entry.listener) {
            timers_.erase(current);
            continue;
        }
        entry.elapsed += frameTimeMs;
        if (entry.elapsed < entry.interval) continue;

        double fired = entry.elapsed;
        entry.elapsed -= entry.interval;
        TimerListener* listener = entry.listener;
        if (entry.repeatsLeft > 0) --entry.repeatsLeft;
        // an exhausted timer is gone before the call, so the listener may add itself again
        if (entry.repeatsLeft == 0) timers_.erase(current);
        listener->onTimer(fired);
    }
    --walking_;
    // entries removed during the walk behind its position
    for (TimerMap::iterator sweep = timers_.begin(); sweep != timers_.end();) {
        if (!sweep->second.listener) {
            sweep = timers_.erase(sweep);
        } else {
            ++sweep;
        }
    }
}
