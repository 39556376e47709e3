/*
 * Fills the general entity logic with what is particular to the hero: parameters from his
 * prototype, a set of behaviours, and notifications that go out as events. A change runs through
 * the base handler first and is then posted with its new ratio or value. Since a listener may
 * destroy the logic, methods that go on after such a call hold a copy of the alive_ flag and stop
 * once it reads false. The preview's logic shares all this and differs in its behaviours alone.
 */
#include "rpg/RPGPlayerLogic.h"

#include <cmath>
#include <memory>
#include <string>

#include "core/EventDispatcher.h"
#include "rpg/RPGDeadAI.h"
#include "rpg/RPGDrinkAI.h"
#include "rpg/RPGEvents.h"
#include "rpg/RPGFightingAI.h"
#include "rpg/RPGFlirtAI.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGJson.h"
#include "rpg/RPGObjectInfo.h"
#include "rpg/RPGPeacefulAI.h"
#include "rpg/RPGSaveValues.h"

namespace rpg {

namespace {

// A parameter of the hero from its prototype JSON, with the bottle process of that type.
void heroParameterWithBottle(RPGEntityLogic* logic, const JsonValue& json, int id, int bottleType) {
    AParameter* parameter = logic->addParameter(json, new TPlayerParamValMax(id));
    // an absent prototype member gives no parameter (addParameter took nothing)
    if (parameter) parameter->addProcess(std::unique_ptr<AParamProcess>(new TButtleItemProcess(parameter, bottleType)));
}

std::string heroRealJson(double value) { return formatSavedReal(value); }

}  // namespace

void RPGPlayerLogic::init(RPGObjectInfo* prototype, RPGGraphObject* graphObject) {
    if (!prototype) return;
    const std::shared_ptr<bool> alive = alive_;
    RPGEntityLogic::init(prototype, graphObject);
    if (!*alive) return;
    // Set after the base init, so that an initLevel call from there still takes the prototype's
    // level on the first run; later runs find it true and keep the level the hero has reached.
    setUp_ = true;
    const JsonValue info = prototype->getInfo();
    // Erasing matters when init runs again: a parameter left from the earlier prototype would
    // otherwise stay in place.
    if (info.getMember("health").isAbsent()) parameters_.erase(kHealth);
    else heroParameterWithBottle(this, info.getMember("health"), kHealth, 2);
    if (!*alive) return;
    if (info.getMember("power").isAbsent()) parameters_.erase(kPower);
    else heroParameterWithBottle(this, info.getMember("power"), kPower, 1);
    if (!*alive) return;
    addParameterFromInfo(info, "attack", new TPlayerParamVal(kAttack));
    addParameterFromInfo(info, "defense", new TPlayerParamVal(kDefense));
    if (!*alive) return;
    const JsonValue quest = info.getMember("quest");
    quest_ = quest.getType() == JSON_STRING ? quest.asString() : std::string();
    skillPoints_->setValue(jsonInt(info.getMember("skillPoints"), 0));
    if (!*alive) return;
    // A virtual call, made last so that the behaviours are added when the parameters are already
    // there.
    addBehaviours();
}

void RPGPlayerLogic::initLevel(int prototypeLevel) {
    if (!setUp_) level_->store(prototypeLevel);
}

void RPGPlayerLogic::addBehaviours() {
    addBehaviour(new RPGPlayerFightingAI());
    addBehaviour(new RPGPlayerDeadAI());
    addBehaviour(new RPGRecoveryHealthAI());
    addBehaviour(new RPGPowerControlAI());
    addBehaviour(new RPGIdleAI());
    addBehaviour(new RPGPlayerMoveAI());
    addBehaviour(new RPGPlayerDrinkAI());
    addBehaviour(new RPGPlayerFlirtAI());
    addBehaviour(new RPGPlayerBossFightingAI());
}

void RPGPlayerDummyLogic::addBehaviours() { addBehaviour(new RPGMenuIdleAI()); }

void RPGPlayerLogic::setQuest(const std::string& quest) {
    if (quest == quest_) return;
    quest_ = quest;
    EventDispatcher::instance().post("e_hero_change_quest", this);
}

void RPGPlayerLogic::changeHealth(double amount) {
    // An immortal hero drops the amount whatever its sign, before the base logic sees it.
    if (RPGGame::exists() && RPGGame::instance().isImmortal()) return;
    RPGEntityLogic::changeHealth(amount);
}

void RPGPlayerLogic::onPowerChanged() {
    const std::shared_ptr<bool> alive = alive_;
    RPGEntityLogic::onPowerChanged();
    if (!*alive) return;
    postJson("e_hero_change_power", this, "{\"val\":" + heroRealJson(parameterRatio(kPower)) + "}");
}

void RPGPlayerLogic::onHealthChanged() {
    const std::shared_ptr<bool> alive = alive_;
    RPGEntityLogic::onHealthChanged();
    if (!*alive) return;
    // Read before the post: a listener that heals the hero in answer to it cannot cancel the
    // death, which is announced from this value.
    const double ratio = parameterRatio(kHealth);
    postHealth();
    if (!*alive) return;
    if (ratio == 0.0) EventDispatcher::instance().post("e_hero_dies", this);
}

void RPGPlayerLogic::postHealth() {
    postJson("e_hero_change_halth", this, "{\"val\":" + heroRealJson(parameterRatio(kHealth)) + "}");
}

void RPGPlayerLogic::onExperienceChanged(int newValue, int oldValue) {
    const std::shared_ptr<bool> alive = alive_;
    RPGEntityLogic::onExperienceChanged(newValue, oldValue);
    if (!*alive) return;
    // Subtracted as doubles because the int difference can overflow: 2000000000 less -2000000000
    // is 4000000000.
    const double delta = static_cast<double>(newValue) - static_cast<double>(oldValue);
    postJson("e_rpg_change_exp", this,
             "{\"val\":" + heroRealJson(experience_ ? experience_->getValue() : newValue) +
                 ",\"delta\":" + heroRealJson(delta) + "}");
}

void RPGPlayerLogic::onLevelChanged(int newValue, int oldValue) {
    const std::shared_ptr<bool> alive = alive_;
    RPGEntityLogic::onLevelChanged(newValue, oldValue);
    if (!*alive) return;
    postJson("e_rpg_change_level", this, "{\"val\":" + heroRealJson(newValue) + "}");
    if (!*alive) return;
    if (newValue != oldValue) {
        // Static because its address travels as the event's sender and has to stay valid.
        static const char kLevelUpStatistic[] = "STAT_RPG_LEVELUP";
        const std::string detail =
            "{\"old\":" + std::to_string(oldValue) + ", \"new\":" + std::to_string(newValue) + "}";
        EventDispatcher::instance().post("event_common_send_stat_cstring",
                                         const_cast<void*>(static_cast<const void*>(kLevelUpStatistic)),
                                         detail.c_str());
        if (!*alive) return;
    }
    // Going from level 3 to 4 gives "4,3" and a line break.
    const std::string check = std::to_string(static_cast<unsigned>(newValue)) + "," +
                              std::to_string(static_cast<unsigned>(oldValue)) + "\n";
    EventDispatcher::instance().post("event_check_achievement", this, &check);
    if (!*alive) return;
    // A save is asked for just when the game's own hero rises; the preview's logic inherits this
    // method and must not cause one.
    if (newValue > oldValue && RPGGame::exists() && &RPGGame::instance().getHeroLogic() == this)
        RPGGame::instance().requestSave();
}

}  // namespace rpg
