/*
 * Starts a fight when an enemy meets the hero and both have health left: meet() aims the enemy's
 * logic at him and switches it to fightState_, which the boss constructor replaces along with the
 * logic.
 */
#include "rpg/RPGEnemy.h"

#include "core/EventDispatcher.h"
#include "rpg/RPGPlayer.h"

namespace rpg {

RPGEnemy::RPGEnemy() : logic_(new RPGEnemyLogic()) { kind_ = 2; }

RPGEnemy::~RPGEnemy() {
    stopListening();
    if (logic_) logic_->detach();
    logic_.reset();
}

void RPGEnemy::meet(RPGObject* other) {
    auto* hero = dynamic_cast<RPGPlayer*>(other);
    if (!hero || !logic_) return;
    RPGEntityLogic* heroLogic = hero->getLogic();
    if (!heroLogic || heroLogic->getHealthValue() == 0.0f || logic_->getHealthValue() == 0.0f) return;
    logic_->setTarget(hero);
    if (logic_->getState() != fightState_) logic_->changeState(fightState_);
}

RPGEnemyBoss::RPGEnemyBoss() {
    // Replaces the RPGEnemyLogic the base constructor made.
    logic_.reset(new RPGBossLogic());
    kind_ = 3;
    fightState_ = RPGEntityLogic::kBossFighting;
}

void RPGEnemyBoss::prepare() {
    const CallScope scope;
    // Watches itself because the base call may end this object; members are read only while self
    // holds.
    const Watch self = watch();
    RPGEnemy::prepare();
    if (!self || !logic_) return;
    if (logic_->getState() != RPGEntityLogic::kIdle) logic_->changeState(RPGEntityLogic::kIdle);
}

void RPGEnemyBoss::unload() {
    const CallScope scope;
    const Watch self = watch();
    RPGEnemy::unload();
    if (self) EventDispatcher::instance().removeListener(this);
}

}  // namespace rpg
