#pragma once
// The hero's logic (owned by the main object) and the inventory preview's.
//
// init reads the hero's prototype: the four parameters from its info "power", "health",
// "attack" and "defense" (power and health with a bottle process each: type 1 mana for
// power, type 2 health for health), the quest from "quest" (text, no event) and the skill
// points from "skillPoints"; then addBehaviours adds, in this order, the fighting, dead,
// recovery, power control, idle, move, drink, flirt and boss-fighting behaviours. A
// prototype without "power" or "health" gives no such parameter: nothing is connected to it
// and every reader takes it as 0. Running init again (a new hero widget) replaces the
// parameters and the behaviours.
//
// Events (sender the logic unless said):
//   "e_hero_change_power" {"val": ratio}, "e_hero_change_halth" {"val": ratio} (the name is
//   spelled so), then "e_hero_dies" when the health ratio is 0 (after the entity's own death
//   handling); "e_rpg_change_exp" {"val": experience, "delta": new - old};
//   "e_rpg_change_level" {"val": level}; for a level that changed, the statistic
//   "event_common_send_stat_cstring" (sender the text "STAT_RPG_LEVELUP", data the text
//   {"old":O, "new":N}); "event_check_achievement" with the text "new,old\n" at every level
//   notification; "e_hero_change_quest" (no data) when setQuest changes the quest.
//
// While a worn item makes the hero immortal, changeHealth takes nothing. Main thread.
#include <string>

#include "rpg/RPGEntityLogic.h"

namespace rpg {

class RPGPlayerLogic : public RPGEntityLogic {
public:
    // Setting the hero up from his prototype reports no level change: a logic set up before
    // (a new hero widget for the same hero, at a level switch or after the page was released)
    // keeps its level, a new one takes the prototype's without announcing it.
    void init(RPGObjectInfo* prototype, RPGGraphObject* graphObject) override;
    void initLevel(int prototypeLevel) override;
    void changeHealth(double amount) override;
    void onPowerChanged() override;
    void onHealthChanged() override;
    // Posts "e_hero_change_halth" with the current ratio and nothing else: the world does so
    // when it is activated, so that the bar over the hero, which heeds only that event, shows
    // what changed while its page was away.
    void postHealth();
    void onExperienceChanged(int newValue, int oldValue) override;
    void onLevelChanged(int newValue, int oldValue) override;
    virtual void addBehaviours();

    const std::string& quest() const { return quest_; }
    void setQuest(const std::string& quest);

private:
    std::string quest_;
    bool setUp_ = false;  // init ran once: the level is the hero's own from then on
};

// The hero shown on the inventory screen: the hero's logic standing in the menu pose only.
class RPGPlayerDummyLogic : public RPGPlayerLogic {
public:
    void addBehaviours() override;
};

}  // namespace rpg
