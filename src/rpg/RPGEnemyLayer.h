#pragma once
// The object layer that brings enemies and bosses into the world and drops bottles (factory
// name "RPGEnemyLayer"; the level file gives it only the common layer attributes, RPGLayer.h).
//
// While the hero walks the layer counts down a delay in seconds of walking (running counts
// by the hero's speed factor, walking back adds time, standing stops the count); when it runs
// out, or a boss was asked for ("e_need_generate_boss"), an enemy comes just outside the zone
// on the side the hero walks towards: a boss of the set "bosses" up to the hero's level when
// one was asked for, otherwise a regular enemy of a set chosen by set chance, filtered by the
// layer's group and the hero's level (a group that takes in the items brings chests, taverns
// and mistresses the same way). The bounds of the delay come from the prototype
// "enemy_gen_cfg" (info {"delay": {"min": 4, "max": 7}}; 10 and 15 without it). A chest
// brought so is announced as the sectors announce theirs: "e_chest_generated" (sender the
// layer, data the chest), the last thing the layer does in that frame.
//
// While live, a dying enemy ("e_rpg_enemy_dies") may drop the prototype "health" or "power"
// where it fell (info "chance" in per cent, scaled down when the two exceed 100, and
// "level_offset": nothing drops when the enemy's level plus the offset is below the hero's),
// and a drunk bottle ("e_use_bottle_power", "e_use_bottle_health") drops "empty_bottle" 40
// above the hero's feet. Objects scroll with the world, meet the hero when they touch him and
// are marked for removal (and forgotten) once they have left the zone behind.
//
// Save form:
//   <layer id="enemies" delay="4.250000"><enemy id="goblin" z=".." objID=".."><pos>x, y</pos></enemy></layer>
// with x relative to the hero; read back at the zone's y.
//
// Main thread.
#include <vector>

#include "core/EventListener.h"
#include "rpg/RPGLayer.h"

namespace rpg {

class RPGObject;
class RPGObjectInfo;

class RPGEnemyLayer : public RPGLayer, public EventListener {
public:
    // Reads the delay bounds from the data base.
    RPGEnemyLayer();
    // Clears the owner of every listed object and marks it for removal; leaves the bus.
    ~RPGEnemyLayer() override;

    void start() override;
    void stop() override;
    void update(double elapsed) override;
    void clear() override;
    void releaseObject(RPGObject* object) override;

    bool serialize(TiXmlElement* element) override;
    bool deserialize(TiXmlElement* element) override;
    bool onEvent(Event* event) override;

    const std::vector<RPGObject*>& getObjects() const { return objects_; }
    float getDelay() const { return delay_; }
    void setDelay(float value) { delay_ = value; }
    float getDelayMin() const { return delayMin_; }
    float getDelayMax() const { return delayMax_; }
    bool isSequentialMode() const { return sequentialMode_; }
    bool isBossRequested() const { return bossRequested_; }

    // The bottle an enemy drops, chosen by the bottles' chances; null for none.
    RPGObjectInfo* chooseBottle() const;
    // The point just outside the zone where a new object starts.
    ofPoint spawnPosition(RPGObject* object) const;

private:
    // The object brought into the world; null for none.
    RPGObject* spawnEnemy();
    RPGObjectInfo* chooseEnemy();
    RPGObjectInfo* chooseRegularEnemy() const;
    RPGObject* createObject(RPGObjectInfo* prototype);
    void dropObject(RPGObjectInfo* prototype, const ofPoint& point);
    int objectZ(RPGObject* object) const;
    // Into the world at objectZ, prepared and activated (nothing without a world).
    void putIntoWorld(RPGObject* object);
    void dropBottle(const std::string& data);
    void dropEmptyBottle();

    std::vector<RPGObject*> objects_;
    float delayMin_ = 10.0f;
    float delayMax_ = 15.0f;
    float delay_ = 0.0f;
    bool sequentialMode_ = false;
    bool bossRequested_ = false;
};

}  // namespace rpg
