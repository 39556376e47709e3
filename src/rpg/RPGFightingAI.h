#pragma once
// The behaviours of a fight: the hero and an ordinary enemy hitting each other (state 8), and
// the hero and a boss taking turns (state 16). Their fighting is not part of the game yet:
// each runs in its state and does nothing. The boss's behaviour is stopped and started again
// by every state change that keeps its bit.
#include "rpg/RPGEntityAI.h"
#include "rpg/RPGEntityLogic.h"

namespace rpg {

class RPGFightingAI : public RPGEntityAI {
public:
    int stateMask() override { return RPGEntityLogic::kFighting; }
    // The target's health has reached 0.
    virtual void onVictory() {}
};

class RPGPlayerFightingAI : public RPGFightingAI {};

class RPGEnemyFightingAI : public RPGFightingAI {};

class RPGPlayerBossFightingAI : public RPGPlayerFightingAI {
public:
    int stateMask() override { return RPGEntityLogic::kBossFighting; }
};

class RPGBossFightingAI : public RPGEntityAI {
public:
    bool stopOnStateChange() override { return true; }
    int stateMask() override { return RPGEntityLogic::kBossFighting; }
};

}  // namespace rpg
