#pragma once
// The hero's actor in the mini game's world (factory name "RPGPlayer"; the world finds it
// among its children and saves it as "hero"). Its prototype is the data base's "hero"; its
// logic is the main object's hero logic, which it joins when made (the logic reads the
// prototype) and leaves when destroyed, so the logic never points at a gone widget.
//
// Prepared, it shows its worn items (dress), hears "e_get_dressed" (dress again) and is idle
// (1) unless the logic is already. Meeting an enemy (entity kind 1) or a boss (3) aims the
// hero at it and starts the fight (8) or the boss fight (16), unless either side's health is
// 0 or he fights already (8). A tap on the middle of his body (its box less 15 % at each
// side) posts "e_rpg_player_speech" with the text "hero" and takes the touch.
//
// Save form: the world object's alone. The hero's logic belongs to the main object, which
// keeps it in its own "game" element (the shop and the inventory rewrite that one element):
// a second copy under "hero" would be read after it and bring back older points, levels and
// experience, so none is written, and one left in an older file is not read. Loading keeps
// the widget where the level put it and dresses it again.
#include "rpg/RPGEntity.h"

namespace rpg {

class RPGPlayer : public RPGEntity {
public:
    RPGPlayer();
    ~RPGPlayer() override;

    RPGEntityLogic* getLogic() override;
    int getKind() const override { return 2; }
    void prepare() override;
    void meet(RPGObject* other) override;
    bool touchDown(const ofPoint& point) override;
    bool onEvent(Event* event) override;
    bool deserialize(TiXmlElement* element) override;

    // Puts the attachments of the items worn in the inventory's slots on the body skeleton.
    void dress();

    void saveLogic(TiXmlElement* element) override {}
    void loadLogic(TiXmlElement* element) override {}
};

}  // namespace rpg
