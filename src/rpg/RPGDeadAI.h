#pragma once
// The behaviours of the dead state (256) of the hero, an enemy and a boss. "With a widget"
// means: only when the logic has its actor attached.
//
//   RPGPlayerDeadAI  start: the hero's direction becomes +1 (the world scrolls backwards),
//                    with a widget the sound "hero_hurt" and "dead"; at the first frame that
//                    makes 250 ms in all he recovers (512); stop: the direction is -1 again.
//   RPGEnemyDeadAI   start (with a widget): the body of the prototype's graph entry "dead"
//                    when there is one, then the widget drops just under the hero (his z - 1)
//                    and plays "death"; the shadow hides. Without that entry the widget flies
//                    off right and up at 350 units per second on each axis, fading (alpha 1 -
//                    0.5 per second), its body spinning 150 degrees per second, and is marked
//                    for removal once 2000 ms have passed (the parent deletes it).
//   RPGBossDeadAI    start (with a widget): "death", z just above the hero (his z + 1).
//
// Main thread.
#include "rpg/RPGEntityAI.h"
#include "rpg/RPGEntityLogic.h"

namespace rpg {

class RPGPlayerDeadAI : public RPGEntityAI {
public:
    int stateMask() override { return RPGEntityLogic::kDead; }
    void onStart() override;
    void update(double frameTime) override;
    void onStop() override;

    double getElapsed() const { return elapsed_; }

private:
    double elapsed_ = 0.0;
};

class RPGEnemyDeadAI : public RPGEntityAI {
public:
    int stateMask() override { return RPGEntityLogic::kDead; }
    void onStart() override;
    void update(double frameTime) override;

    bool hasDeathLook() const { return hasDeathLook_; }
    double getElapsed() const { return elapsed_; }

private:
    double elapsed_ = 0.0;
    bool hasDeathLook_ = false;
};

class RPGBossDeadAI : public RPGEntityAI {
public:
    int stateMask() override { return RPGEntityLogic::kDead; }
    void onStart() override;
};

}  // namespace rpg
