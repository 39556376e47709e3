#pragma once
// Timer arithmetic over the game's date (seconds since 1970, ofGetUnixTime in
// framework/ofUtils.h, as the game stores its time stamps).
// Within a run the date never goes back, and a wall clock set back and forward again moves it
// neither way, so no timer of a run ends early for it. A stamp can still lie after now when
// the machine's clock was set back before the program started; these functions count that as
// no time passed: the time since a stamp is never negative, a stamp that lies after now is
// taken as now (the timer goes on from there instead of waiting for the clock to come back:
// never an endless wait), and the time left until a deadline is never more than the longest
// the timer ever runs. What is not kept from ending a timer early: a wall clock set forward
// past the true time, and one set back before a start and forward again before a later start
// (a stamp taken as now while the clock was back counts from that earlier time).
// Every function is defined for the whole 64-bit range.
#include <cstdint>

namespace wallclock {

// Seconds from `stamp` to `now`; 0 when the clock stands before the stamp.
inline int64_t secondsSince(int64_t stamp, int64_t now) {
    if (now <= stamp) return 0;
    const uint64_t passed = uint64_t(now) - uint64_t(stamp);  // exact: now > stamp
    return passed > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(passed);
}

// The stamp a timer goes on from: `stamp`, or `now` when the stamp lies after it. A caller
// that keeps the stamp stores the result back when it differs.
inline int64_t stampNotAfter(int64_t stamp, int64_t now) { return stamp > now ? now : stamp; }

// Seconds left until `deadline`, between 0 and `span` (the longest the timer runs once set).
inline int64_t secondsUntil(int64_t deadline, int64_t now, int64_t span) {
    if (span < 0) span = 0;
    if (deadline <= now) return 0;
    const uint64_t left = uint64_t(deadline) - uint64_t(now);  // exact: deadline > now
    return left < uint64_t(span) ? int64_t(left) : span;
}

// The deadline a timer goes on to: `deadline`, or now plus `span` when the deadline lies
// further ahead than the timer ever runs (the clock was set back after it was set).
inline int64_t deadlineWithin(int64_t deadline, int64_t now, int64_t span) {
    if (span < 0) span = 0;
    if (deadline <= now) return deadline;
    // now + span < deadline here, so the sum cannot overflow
    return uint64_t(deadline) - uint64_t(now) > uint64_t(span) ? now + span : deadline;
}

}  // namespace wallclock
