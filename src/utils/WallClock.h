#pragma once
// Timer arithmetic over wall-clock seconds (seconds since 1970, as the game stores its time
// stamps) that a clock set back can turn neither into a reward nor into an endless wait.
// A clock set back counts as no time passed: the time since a stamp is never negative, a
// stamp that lies after now is taken as now (the timer goes on from there instead of waiting
// for the clock to come back), and the time left until a deadline is never more than the
// longest the timer ever runs.
#include <cstdint>

namespace wallclock {

// Seconds from `stamp` to `now`; 0 when the clock stands before the stamp.
inline int64_t secondsSince(int64_t stamp, int64_t now) { return now > stamp ? now - stamp : 0; }

// The stamp a timer goes on from: `stamp`, or `now` when the stamp lies after it. A caller
// that keeps the stamp stores the result back when it differs.
inline int64_t stampNotAfter(int64_t stamp, int64_t now) { return stamp > now ? now : stamp; }

// Seconds left until `deadline`, between 0 and `span` (the longest the timer runs once set).
inline int64_t secondsUntil(int64_t deadline, int64_t now, int64_t span) {
    if (span < 0) span = 0;
    if (deadline <= now) return 0;
    const int64_t left = deadline - now;
    return left < span ? left : span;
}

// The deadline a timer goes on to: `deadline`, or now plus `span` when the deadline lies
// further ahead than the timer ever runs (the clock was set back after it was set).
inline int64_t deadlineWithin(int64_t deadline, int64_t now, int64_t span) {
    if (span < 0) span = 0;
    return deadline - now > span ? now + span : deadline;
}

}  // namespace wallclock
