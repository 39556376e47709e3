#pragma once
// The hero's and the other actors' peaceful behaviours: standing idle (state 1; the preview's
// menu pose, 2048), the hero walking and running (2), his power use and restore (idle, moving
// and recovering: 515) and his recovery after death (512). Each runs while its logic's state
// holds its bits and gets the frame time in milliseconds. "With a widget" below means: only
// when the logic has its actor attached; without one nothing is played.
//
//   RPGIdleAI            start: plays "idle", body skeleton time scale 1
//   RPGMenuIdleAI        start: plays "idle_menu", time scale 1
//   RPGPlayerMoveAI      start: walking gait, plays "move" (the music stays as it is); update:
//                        a change to running plays the music "RPGRun" and "run", a change back
//                        the music "RPGWalk" and "move"
//   RPGPowerControlAI    running in state 2 uses power, every other case restores it, per
//                        second by the hero's "power" / "speed" / "used" and "restore" (1, 1)
//   RPGRecoveryHealthAI  start: plays "recovery"; heals by "health" / "recovery" / "speed"
//                        (1) per second; at full health (ratio 1, or a maximum of 0 or less,
//                        where it could never fill) the state becomes idle
//
// A missing power or health parameter reads as 0 and is never touched. Main thread.
#include "rpg/RPGEntityAI.h"
#include "rpg/RPGEntityLogic.h"
#include "utils/json/JsonValue.h"

class SkeletonWidget;

namespace rpg {

class RPGGraphObject;

// The behaviour's actor (null without a logic or an attached actor).
RPGGraphObject* behaviourWidget(const RPGEntityAI* behaviour);
// The actor's child "body" (searched in the whole tree) when it is a skeleton.
SkeletonWidget* behaviourSkeleton(RPGGraphObject* widget);
// The info of the logic's prototype (absent without one).
JsonValue behaviourInfo(const RPGEntityLogic* logic);

class RPGIdleAI : public RPGEntityAI {
public:
    int stateMask() override { return RPGEntityLogic::kIdle; }
    void onStart() override;
};

class RPGMenuIdleAI : public RPGEntityAI {
public:
    int stateMask() override { return RPGEntityLogic::kMenuIdle; }
    void onStart() override;
};

class RPGPlayerMoveAI : public RPGEntityAI {
public:
    int stateMask() override { return RPGEntityLogic::kMoving; }
    void onStart() override;
    void update(double frameTime) override;
    // 0 walking, 1 running.
    int getGait() const { return gait_; }

private:
    int gait_ = 0;
};

class RPGPowerControlAI : public RPGEntityAI {
public:
    int stateMask() override {
        return RPGEntityLogic::kIdle | RPGEntityLogic::kMoving | RPGEntityLogic::kRecovering;
    }
    void onStart() override;
    void update(double frameTime) override;

private:
    float useRate_ = 1.0f;
    float restoreRate_ = 1.0f;
};

class RPGRecoveryHealthAI : public RPGEntityAI {
public:
    int stateMask() override { return RPGEntityLogic::kRecovering; }
    void onStart() override;
    void update(double frameTime) override;

private:
    double healRate_ = 1.0;
};

}  // namespace rpg
