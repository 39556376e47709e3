/*
 * Checks the timer scheduler, which is driven by hand: the tests pass frame lengths in
 * milliseconds to update, while addTimer takes its interval in seconds. A timer gathers elapsed
 * time, fires at most once per update and keeps the remainder. Several tests add or remove timers
 * from inside a callback, because the scheduler must survive changes to its list while walking it.
 */
#include "core/SchedulerTime.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Records every firing; runs an optional action inside the callback.
struct Recorder : TimerListener {
    std::vector<double> fired;
    std::function<void()> inside;
    void onTimer(double& elapsed) override {
        // Recorded before the action runs, so an action that looks at fired.size() already counts
        // the current firing.
        fired.push_back(elapsed);
        if (inside) inside();
    }
};

}  // namespace

TEST(SchedulerTime, LongFrameFiresOnceAndCarriesTheRest) {
    SchedulerTime scheduler;
    Recorder r;
    // 0.1 s is 100 ms, and -1 repeats without end.
    scheduler.addTimer(&r, 0.1f, -1);
    scheduler.update(250);
    ASSERT_EQ(r.fired.size(), 1u);
    // The callback gets the whole gathered time, not the interval.
    EXPECT_DOUBLE_EQ(r.fired[0], 250);
    // 150 ms were kept: a frame of 0 ms fires again, then 50 ms remain
    scheduler.update(0);
    ASSERT_EQ(r.fired.size(), 2u);
    // 250 - 100 leaves 150. The tolerance is needed because 0.1f is not exactly a tenth.
    EXPECT_NEAR(r.fired[1], 150, 1e-3);
    EXPECT_NEAR(scheduler.timers().at(&r).elapsed, 50, 1e-3);
    scheduler.update(0);
    EXPECT_EQ(r.fired.size(), 2u);
}

TEST(SchedulerTime, RepeatCounts) {
    struct Case {
        int count;
        size_t firings;  // over many intervals
    };
    // Counts 0 and 1 both fire once, and a negative count never runs out, so it fires in each of
    // the 20 updates.
    const Case cases[] = {{0, 1}, {1, 1}, {3, 3}, {-1, 20}, {-7, 20}};
    for (const Case& c : cases) {
        SchedulerTime scheduler;
        Recorder r;
        scheduler.addTimer(&r, 1.0f, c.count);
        for (int i = 0; i < 20; ++i) scheduler.update(1000);
        EXPECT_EQ(r.fired.size(), c.firings) << "count " << c.count;
        // A counted timer is gone after its last firing; only the endless ones remain.
        EXPECT_EQ(scheduler.hasTimer(&r), c.count < 0) << "count " << c.count;
    }
}

TEST(SchedulerTime, OneShotIsGoneInsideItsCallback) {
    SchedulerTime scheduler;
    Recorder r;
    // Starts as true so that the false expected below can only come from the callback.
    bool hadTimerInside = true;
    r.inside = [&] { hadTimerInside = scheduler.hasTimer(&r); };
    scheduler.addTimer(&r, 1.0f, 0);
    scheduler.update(600);
    EXPECT_TRUE(r.fired.empty());
    scheduler.update(400);
    ASSERT_EQ(r.fired.size(), 1u);
    EXPECT_FALSE(hadTimerInside);
    EXPECT_FALSE(scheduler.hasTimer(&r));
}

TEST(SchedulerTime, OneShotMayScheduleItselfAgainFromItsCallback) {
    SchedulerTime scheduler;
    Recorder r;
    // This works because the entry is removed before the callback runs. Were it still there, the
    // request would be ignored, since a listener holds one timer at most.
    r.inside = [&] { scheduler.addTimer(&r, 0.5f, 1); };
    scheduler.addTimer(&r, 0.5f, 1);
    scheduler.update(500);
    ASSERT_EQ(r.fired.size(), 1u);
    ASSERT_TRUE(scheduler.hasTimer(&r));
    EXPECT_EQ(scheduler.timers().at(&r).elapsed, 0);  // a fresh timer
    scheduler.update(500);
    EXPECT_EQ(r.fired.size(), 2u);
}

TEST(SchedulerTime, EndlessTimerRemovedInItsOwnCallbackStops) {
    SchedulerTime scheduler;
    Recorder r;
    r.inside = [&] {
        // True inside the third callback, so the timer stops itself there and the remaining seven
        // updates fire nothing.
        if (r.fired.size() == 3) scheduler.removeTimer(&r);
    };
    scheduler.addTimer(&r, 0.0f, -1);  // interval 0 fires in every update
    for (int i = 0; i < 10; ++i) scheduler.update(16);
    EXPECT_EQ(r.fired.size(), 3u);
    EXPECT_FALSE(scheduler.hasTimer(&r));
    EXPECT_TRUE(scheduler.timers().empty());
}

TEST(SchedulerTime, RemovingTheNextTimerDuringTheWalkIsSafe) {
    SchedulerTime scheduler;
    Recorder a, b, c;
    // whichever comes first in pointer order removes the other two, the walk's next entry
    // among them
    std::vector<Recorder*> all = {&a, &b, &c};
    for (Recorder* r : all) {
        // r is captured by value because the loop variable is gone by the time the callback runs.
        r->inside = [&, r] {
            for (Recorder* other : all)
                if (other != r) scheduler.removeTimer(other);
        };
        scheduler.addTimer(r, 0.1f, -1);
    }
    // All three timers are due, but the first to fire removes the others before their turn.
    scheduler.update(150);
    EXPECT_EQ(a.fired.size() + b.fired.size() + c.fired.size(), 1u);
    EXPECT_EQ(scheduler.timers().size(), 1u);
    // The survivor kept 50 ms, so it now has 200 and fires again; its callback removes timers that
    // are already gone, which does nothing.
    scheduler.update(150);
    EXPECT_EQ(a.fired.size() + b.fired.size() + c.fired.size(), 2u);
}

TEST(SchedulerTime, AListenerHoldsAtMostOneTimer) {
    SchedulerTime scheduler;
    Recorder r;
    scheduler.addTimer(&r, 1.0f, 2);
    scheduler.update(700);
    // a second request neither restarts nor changes the first timer
    scheduler.addTimer(&r, 0.1f, -1);
    EXPECT_EQ(scheduler.timers().size(), 1u);
    EXPECT_DOUBLE_EQ(scheduler.timers().at(&r).interval, 1000);
    EXPECT_EQ(scheduler.timers().at(&r).repeatsLeft, 2);
    // 700 + 300 reaches the original 1000 ms, which shows that the second request did not reset
    // the elapsed time.
    scheduler.update(300);
    EXPECT_EQ(r.fired.size(), 1u);
    for (int i = 0; i < 5; ++i) scheduler.update(1000);
    EXPECT_EQ(r.fired.size(), 2u);
}

TEST(SchedulerTime, NullListenerAndUnknownRemovals) {
    SchedulerTime scheduler;
    Recorder r;
    scheduler.addTimer(nullptr, 0.0f, -1);
    EXPECT_FALSE(scheduler.hasTimer(nullptr));
    // The null request does take an entry, although hasTimer denies it.
    EXPECT_EQ(scheduler.timers().size(), 1u);
    scheduler.removeTimer(nullptr);
    scheduler.removeTimer(&r);
    scheduler.update(10);  // drops the null entry without a call
    EXPECT_TRUE(scheduler.timers().empty());
}
