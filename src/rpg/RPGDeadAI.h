#pragma once
// The behaviours of the dead state (256) of the hero, an enemy and a boss. Dying is not part
// of the game yet: each runs in its state and does nothing.
#include "rpg/RPGEntityAI.h"
#include "rpg/RPGEntityLogic.h"

namespace rpg {

class RPGPlayerDeadAI : public RPGEntityAI {
public:
    int stateMask() override { return RPGEntityLogic::kDead; }
};

class RPGEnemyDeadAI : public RPGEntityAI {
public:
    int stateMask() override { return RPGEntityLogic::kDead; }
};

class RPGBossDeadAI : public RPGEntityAI {
public:
    int stateMask() override { return RPGEntityLogic::kDead; }
};

}  // namespace rpg
