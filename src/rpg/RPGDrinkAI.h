#pragma once
// Drinking at a tavern (state 1024). The hero's behaviour shows him with the attachments of
// his prototype's "drink" / "onStart" list, plays "drink" and the looping sound "drinking";
// when it stops it silences the sound and posts "e_get_dressed" (sender the behaviour), so
// his worn items come back.
//
// The tavern's behaviour serves its target, the hero, every frame: health and power grow by
// the tavern's "recovery" / "health" and "power" rates (5 and 5 per second) until both are
// full, and every second of serving costs "price" gold (10). The visit ends (the hero moves
// on, state 2, then the tavern is used up, state 256) when both are full, when the hero
// moves on by himself, or when the purse holds less than one second's price. When it stops
// the tavern takes what the visit cost, as far as the purse holds, and posts
// "e_rpg_show_message" {"type":"money","value":-taken} (no sender).
//
// Main thread.
#include "rpg/RPGEntityAI.h"
#include "rpg/RPGEntityLogic.h"

namespace rpg {

class RPGPlayerDrinkAI : public RPGEntityAI {
public:
    int stateMask() override { return RPGEntityLogic::kDrinking; }
    void onStart() override;
    void onStop() override;
};

class RPGTavernDrinkAI : public RPGEntityAI {
public:
    int stateMask() override { return RPGEntityLogic::kDrinking; }
    void onStart() override;
    void update(double frameTime) override;
    void onStop() override;

    // Gold owed for the visit so far.
    float getSpent() const { return spent_; }

private:
    float price_ = 10.0f;
    float powerRate_ = 5.0f;
    float healthRate_ = 5.0f;
    float spent_ = 0.0f;
};

}  // namespace rpg
