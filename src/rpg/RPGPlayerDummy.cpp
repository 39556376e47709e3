/*
 * Builds a display figure that looks like the hero but runs on a logic it owns, so posing it
 * leaves the real hero's state alone. The constructor reads the prototype into that logic, prepare
 * dresses the figure, subscribes it and sets the menu pose, and either item event later dresses it
 * again.
 */
#include "rpg/RPGPlayerDummy.h"

#include <map>

#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGInventory.h"
#include "rpg/RPGPlayerLogic.h"

namespace rpg {

RPGPlayerDummy::RPGPlayerDummy() : logic_(new RPGPlayerDummyLogic()) {
    kind_ = 1;
    prototype_ = RPGDatabase::instance().getObject("hero");
    // the prototype's body and the logic reading it (onInfoChanged)
    setInfo(prototype_);
}

RPGPlayerDummy::~RPGPlayerDummy() {
    stopListening();
    // The logic holds a pointer back to this widget, so the link is cut before the members and the
    // base are destroyed.
    if (logic_ && logic_->getGraphObject() == this) logic_->detach();
}

RPGEntityLogic* RPGPlayerDummy::getLogic() { return logic_.get(); }

void RPGPlayerDummy::prepare() {
    const CallScope scope;
    const Watch self = watch();
    RPGEntity::prepare();
    if (!self) return;
    dressAll();
    if (!self) return;
    EventDispatcher& events = EventDispatcher::instance();
    events.addListener("e_get_dressed", this);
    events.addListener("e_rpg_change_item", this);
    if (logic_->getState() != RPGEntityLogic::kMenuIdle) logic_->changeState(RPGEntityLogic::kMenuIdle);
}

void RPGPlayerDummy::dressItem(const std::string& id) {
    if (RPGInventoryItem* item = RPGGame::instance().inventory.findItem(id)) setAttachments(item->getAttach(), this);
}

void RPGPlayerDummy::dressAll() {
    // A copy, so the loop survives a change to the worn slots while an item is being put on.
    const std::map<std::string, std::string> dressed = RPGGame::instance().inventory.getDressedSlots();
    for (const auto& slot : dressed) dressItem(slot.second);
}

bool RPGPlayerDummy::onEvent(Event* event) {
    if (event && (event->name() == "e_get_dressed" || event->name() == "e_rpg_change_item")) {
        dressAll();
        return false;
    }
    return RPGEntity::onEvent(event);
}

}  // namespace rpg
