#pragma once
// The items of the mini game's world the hero meets: a chest ("RPGItemChest"), a potion
// bottle dropped by an enemy ("RPGItemGameBottle"), an empty bottle ("RPGItemEmptyBottle"),
// a mistress ("RPGItemMistress") and a tavern ("RPGItemTavern"). Each owns its item logic.
//
// activateItem uses the item at most once: the logic's effect runs while its itemState is 0,
// which is 2 afterwards. Meeting: a chest, a plain item and an empty bottle are used by
// whatever meets them, a mistress and a tavern only by the hero, a potion bottle only once it
// has landed (state 256).
//
// A tap: a touch-down on the box of the child "body" of an unused item whose prototype info
// has "clickable" true takes the touch (a chest posts "e_chest_touched", sender and data the
// chest); the touch-up then uses it. Children are offered a touch first.
//
// A collected potion bottle goes behind everything (z -500) and is marked for removal, so the
// world deletes it in its next update. Bottles start flying (2) when prepared (a loaded
// bottle that has landed stays landed); a bottle is saved where its flight ends, landed. A
// chest shows the graph entry "open" once used and posts "e_chest_destroyed" (no sender, no
// data) when destroyed.
//
// Save form: the world object's, the logic as "logic", and the attribute "state" (itemState).
#include <memory>

#include "rpg/RPGEntity.h"
#include "rpg/RPGItemLogic.h"

namespace rpg {

class RPGItem : public RPGEntity {
public:
    RPGItem();
    ~RPGItem() override;

    RPGEntityLogic* getLogic() override { return logic_.get(); }
    RPGItemLogic* getItemLogic() const { return logic_.get(); }
    int getKind() const override { return 4; }
    void meet(RPGObject* other) override;
    bool touchDown(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    bool serialize(TiXmlElement* element) override;
    bool deserialize(TiXmlElement* element) override;

    // The item's use (Widget::activate is the tree's activation step, which must not use
    // the item).
    virtual void activateItem();

protected:
    // The logic of a new item (used: 0).
    void takeLogic(RPGItemLogic* logic);
    // Puts a bottle still flying where it lands (both bottle kinds, before saving).
    void finishFlight();

    std::unique_ptr<RPGItemLogic> logic_;
};

class RPGItemChest : public RPGItem {
public:
    RPGItemChest();
    ~RPGItemChest() override;

    void prepare() override;
    void activateItem() override;
    // The body of the prototype's own graph entry while unused, of the entry "open" after.
    void refreshLook();
};

class RPGItemGameBottle : public RPGItem {
public:
    RPGItemGameBottle();

    void prepare() override;
    void meet(RPGObject* other) override;
    void activateItem() override;
    bool serialize(TiXmlElement* element) override;
};

class RPGItemEmptyBottle : public RPGItem {
public:
    RPGItemEmptyBottle();

    void prepare() override;
    bool serialize(TiXmlElement* element) override;
};

class RPGItemMistress : public RPGItem {
public:
    RPGItemMistress();

    void prepare() override;
    void meet(RPGObject* other) override;
};

class RPGItemTavern : public RPGItem {
public:
    RPGItemTavern();

    void meet(RPGObject* other) override;
};

}  // namespace rpg
