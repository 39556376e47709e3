#pragma once
// Timers for TimerListeners: after an interval, once, n times or endlessly. One scheduler is
// owned by the Application and advanced in its per-frame update, so every callback runs on
// the main thread between two frames. No lock.
//
// Each listener holds at most one timer. The interval is given in seconds and kept in
// milliseconds. Repeat counts: negative is endless, 0 and 1 fire once, n fires n times.
// A timer fires at most once per update, however long the frame; the time past the interval
// carries into the next period.
//
// Timers may be added and removed from inside onTimer, the listener's own or another's: an
// entry removed during an update is only marked (its listener cleared) and dropped by the
// walk, so the walk's position stays valid.
#include <map>

#include "core/TimerListener.h"

class SchedulerTime {
public:
    struct TimerEntry {
        double elapsed = 0;             // ms since the timer was added or last fired
        double interval = 0;            // ms
        int repeatsLeft = -1;           // -1 endless; else firings left (0 and 1: one more)
        TimerListener* listener = nullptr;  // null: to be dropped, without a call
    };
    // Ordered by the listener pointer.
    typedef std::map<TimerListener*, TimerEntry> TimerMap;

    SchedulerTime() = default;
    // Frees the entries without calling any listener.
    virtual ~SchedulerTime() = default;

    SchedulerTime(const SchedulerTime&) = delete;
    SchedulerTime& operator=(const SchedulerTime&) = delete;

    // Adds a timer unless the listener already has one (which then stays unchanged). A null
    // listener gets an entry that the next update drops without a call.
    void addTimer(TimerListener* listener, float intervalSeconds, int repeatCount);
    // Nothing for null or a listener without a timer.
    void removeTimer(TimerListener* listener);
    // False for null.
    bool hasTimer(TimerListener* listener) const;
    // Advances every timer by the frame time (ms) and fires the due ones, in ascending
    // order of the listener pointer. Ignored when called from inside a callback.
    void update(double frameTimeMs);

    // The entries, for inspection.
    const TimerMap& timers() const { return timers_; }

private:
    TimerMap timers_;
    int walking_ = 0;
};
