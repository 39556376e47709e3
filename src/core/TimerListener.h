#pragma once
// Something that asks the timer scheduler (SchedulerTime) to be called back. onTimer runs
// inside SchedulerTime::update on the main thread; elapsed holds the milliseconds gathered
// since the listener's timer last fired (at least the interval). A listener that is destroyed
// while it has a timer must remove its timer first.
class TimerListener {
public:
    virtual void onTimer(double& elapsed) = 0;

protected:
    // Never deleted through this interface.
    ~TimerListener() = default;
};
