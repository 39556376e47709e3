#pragma once
// Test effectors: one that records every value it is given and finishes on time, and a
// delegate that counts notifications. A shared counter records destructions.
#include <vector>

#include "gui/Effector.h"

class RecordingEffector : public Effector {
public:
    explicit RecordingEffector(double durationMs = 0, int* destroyed = nullptr)
        : Effector(durationMs), destroyed_(destroyed) {}
    ~RecordingEffector() override {
        if (destroyed_) ++*destroyed_;
    }

    void apply(float eased) override {
        applied.push_back(eased);
        if (timeSinceStart() >= duration) finished = true;
    }
    void onFinished() override { ++finishHooks; }

    std::vector<float> applied;
    int finishHooks = 0;

private:
    int* destroyed_;
};

class CountingDelegate : public EffectorDelegate {
public:
    void effectorFinished(Effector* effector) override {
        ++calls;
        last = effector;
    }
    int calls = 0;
    Effector* last = nullptr;
};
