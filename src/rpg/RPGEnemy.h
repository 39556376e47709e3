#pragma once
// An enemy of the mini game's world (factory name "RPGEnemy") and a boss ("RPGEnemyBoss").
// Each owns its logic (RPGEnemyLogic, RPGBossLogic) and deletes it when destroyed.
//
// Meeting the hero, while neither side's health is 0, aims the enemy at him and starts its
// fight (8; a boss's fight is 16) unless it fights already. A prepared boss is idle (1)
// unless its logic is in a state already; unloading a boss takes it off the bus.
#include <memory>

#include "rpg/RPGEnemyLogic.h"
#include "rpg/RPGEntity.h"

namespace rpg {

class RPGEnemy : public RPGEntity {
public:
    RPGEnemy();
    ~RPGEnemy() override;

    RPGEntityLogic* getLogic() override { return logic_.get(); }
    int getKind() const override { return 1; }
    void meet(RPGObject* other) override;

protected:
    std::unique_ptr<RPGEnemyLogic> logic_;
    // The state a meeting with the hero starts.
    int fightState_ = RPGEntityLogic::kFighting;
};

class RPGEnemyBoss : public RPGEnemy {
public:
    RPGEnemyBoss();

    int getKind() const override { return 3; }
    void prepare() override;
    void unload() override;
};

}  // namespace rpg
