#pragma once
// Work that must run on the main thread (above all work that needs the OpenGL context) but is
// decided elsewhere, or that is spread over several frames, is queued as steps: member
// functions of the owner, which derives from SetupQueue<itself>. The owner's update runs the
// pending steps within a time budget.
//
//  - addStep may be called from any thread. While the run-now flag is set, the step runs at
//    once on the calling thread instead of being queued.
//  - runPending runs on the main thread. The first pending step always runs; the budget only
//    decides whether a further step starts, so a call can overrun by its last step. A step
//    runs without the lock, so it may add steps; they go behind the ones already queued.
//  - Destroying the queue discards the pending steps without running them.
#include <atomic>
#include <list>

#include "ofUtils.h"
#include "base/Mutex.h"

template <class Owner>
class SetupQueue {
public:
    typedef void (Owner::*Step)();
    typedef unsigned (*Clock)();  // milliseconds, wrapping at 2^32

    SetupQueue() = default;
    virtual ~SetupQueue() {
        ScopedLock guard(lock_);
        steps_.clear();
    }
    SetupQueue(const SetupQueue&) = delete;
    SetupQueue& operator=(const SetupQueue&) = delete;

    void addStep(Step step) {
        if (!step) return;
        if (runNow_.load()) {
            (static_cast<Owner*>(this)->*step)();
            return;
        }
        ScopedLock guard(lock_);
        steps_.push_back(step);
    }

    // Runs pending steps while less than `budgetMs` milliseconds have passed since the call
    // began (0: no limit). True when steps are still queued afterwards.
    bool runPending(unsigned budgetMs) {
        const unsigned start = clock_();
        unsigned now = start;
        for (;;) {
            if (budgetMs != 0 && now - start >= budgetMs) break;
            Step step;
            {
                ScopedLock guard(lock_);
                if (steps_.empty()) break;
                step = steps_.front();  // stays queued while it runs
            }
            (static_cast<Owner*>(this)->*step)();
            {
                ScopedLock guard(lock_);
                if (!steps_.empty()) steps_.pop_front();
            }
            now = clock_();
        }
        return !isEmpty();
    }

    virtual bool isEmpty() {
        ScopedLock guard(lock_);
        return steps_.empty();
    }

    void setRunNow(bool runNow) { runNow_.store(runNow); }
    bool isRunNow() const { return runNow_.load(); }

    // The millisecond timer runPending measures its budget with (tests pass a fake one).
    void setClock(Clock clock) { clock_ = clock ? clock : &ofGetSystemTime; }

private:
    Mutex lock_;
    std::atomic<bool> runNow_{false};
    std::list<Step> steps_;
    Clock clock_ = &ofGetSystemTime;
};
