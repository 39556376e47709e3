#pragma once
// The logics of the items the hero meets in the world (each owned by its item widget).
// `itemState` is 0 until the item is used and 2 afterwards (saved by the widget); activate
// is the item's effect, called by the widget at most once.
//
//   chest         pays its info "money" ("value", "currency" "gold"): gold is worth
//                 trunc(gold multiplier x value) x (hero level + 1) and goes into the purse,
//                 mana (currency "mana") is the value itself; posts "e_rpg_show_message"
//                 {"type":"money","currency":C,"value":amount} and "e_rpg_player_speech" with
//                 the text "chest", plays "open_chest" and, while the game is live, shows
//                 the coin particles of "particle" / "emitter" for "duration" ms (400) on
//                 the chest at z 1500. No behaviour.
//   tavern        aims at the hero; the hero, then the tavern, start drinking (1024).
//   mistress      aims at the hero; she, then the hero, start flirting (64). Idles first.
//   game bottle   one more bottle of its info "type" ("mana" stock 1, "health" stock 2,
//                 any other none), then "e_picked_up_bottle" {"type": type}. Flies first.
//   empty bottle  nothing but its flight.
//
// Main thread.
#include "rpg/RPGEntityLogic.h"

namespace rpg {

class RPGItemLogic : public RPGEntityLogic {
public:
    virtual void activate() {}

    int itemState = 0;

protected:
    // The target becomes the game's hero (through his widget when he has one).
    void aimAtHero();
};

class RPGChestLogic : public RPGItemLogic {
public:
    void activate() override;
};

class RPGTavernLogic : public RPGItemLogic {
public:
    void init(RPGObjectInfo* prototype, RPGGraphObject* graphObject) override;
    void activate() override;
};

class RPGMistressLogic : public RPGItemLogic {
public:
    void init(RPGObjectInfo* prototype, RPGGraphObject* graphObject) override;
    void activate() override;
};

class RPGGameBottleLogic : public RPGItemLogic {
public:
    void init(RPGObjectInfo* prototype, RPGGraphObject* graphObject) override;
    void activate() override;
};

class RPGEmptyBottleLogic : public RPGItemLogic {
public:
    void init(RPGObjectInfo* prototype, RPGGraphObject* graphObject) override;
};

}  // namespace rpg
