#pragma once
// The hero's figure on the mini game's inventory page (class "RPGPlayerDummy"): the "hero"
// prototype's body with a logic of its own (RPGPlayerDummyLogic: the hero's logic standing
// in the menu pose, state 2048; never saved, no part of the world). It wears the items worn
// in the inventory's slots (slot order) and dresses again on "e_get_dressed" and
// "e_rpg_change_item"; the attachments of a slot not worn stay as they are. Main thread.
#include <memory>
#include <string>

#include "rpg/RPGEntity.h"

namespace rpg {

class RPGObjectInfo;
class RPGPlayerDummyLogic;

class RPGPlayerDummy : public RPGEntity {
public:
    RPGPlayerDummy();
    ~RPGPlayerDummy() override;

    RPGEntityLogic* getLogic() override;
    int getKind() const override { return 2; }
    void prepare() override;
    bool onEvent(Event* event) override;

    // Puts the item's "attach" list on the figure (nothing for an id without an item).
    void dressItem(const std::string& id);
    void dressAll();

private:
    std::unique_ptr<RPGPlayerDummyLogic> logic_;
    RPGObjectInfo* prototype_ = nullptr;
};

}  // namespace rpg
