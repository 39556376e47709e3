#pragma once
// The logics of an enemy and of a boss (each owned by its actor widget).
//
// An enemy's init reads its four parameters from the prototype's info "health", "power",
// "attack" and "defense" (through createHealth, createPower, createAttack and createDefense)
// and adds the fighting and dead behaviours; a member that is absent gives no parameter.
// Every change of its health posts "e_enemy_change_halth" {"val": ratio} (sender the logic;
// the name is spelled so) after the entity's own death handling.
//
// A boss adds the idle and boss-fighting behaviours and its own dead behaviour (which takes
// the enemy's place), and scales its prototype's health to the hero before reading it: with
// the hero's level H and the attack A of the best attack item bought with gold, total =
// max(min, averageLevel + average - H) x (H + A) from the info "strokes" ("min" 5,
// "average" 5, "average_level" the boss's "level", 10 without one). An integer "val" becomes
// trunc(val x total / max) and an integer "max" becomes trunc(total), in the prototype
// itself, so later bosses of the run scale from there. Nothing is scaled without such an
// item, or unless "max" is a number above 0.
//
// Main thread.
#include "rpg/RPGEntityLogic.h"

namespace rpg {

class RPGEnemyLogic : public RPGEntityLogic {
public:
    void init(RPGObjectInfo* prototype, RPGGraphObject* graphObject) override;
    void onHealthChanged() override;
    virtual void createHealth(const JsonValue& info);
    virtual void createPower(const JsonValue& info);
    virtual void createAttack(const JsonValue& info);
    virtual void createDefense(const JsonValue& info);
};

class RPGBossLogic : public RPGEnemyLogic {
public:
    void init(RPGObjectInfo* prototype, RPGGraphObject* graphObject) override;
    void createHealth(const JsonValue& info) override;
};

}  // namespace rpg
