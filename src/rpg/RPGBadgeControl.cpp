/*
 * Switches badges on and off from the state of the main object. The badges keep no copy of that
 * state: prepare subscribes to a few events and evaluates once, and each event then evaluates
 * everything again through refresh, whatever the event carries. A change that posts none of these
 * events shows only at the next one.
 */
#include "rpg/RPGBadgeControl.h"

#include "core/EventDispatcher.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGInventory.h"
#include "rpg/RPGPlayerLogic.h"
#include "utils/XmlUtils.h"

namespace rpg {

RPGBadgeControl::~RPGBadgeControl() { stopListening(); }

void RPGBadgeControl::loadXml(const std::string& basePath, TiXmlElement* element) {
    // The base call may destroy this widget; the watch tells whether its members may still be
    // touched afterwards.
    const Watch self = watch();
    Widget::loadXml(basePath, element);
    if (!self || !element) return;
    group_ = getXmlAttribute(element, "group", group_);
}

void RPGBadgeControl::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    EventDispatcher& events = EventDispatcher::instance();
    events.addListener("e_rpg_change_level", this);
    events.addListener("e_rpg_shop_set_group", this);
    events.addListener("e_rpg_deserialize", this);
    refresh();
}

void RPGBadgeControl::deactivate() {
    // Taken off the bus before the base class deactivates, so no event refreshes a badge that is
    // going away.
    EventDispatcher::instance().removeListener(this);
    Widget::deactivate();
}

bool RPGBadgeControl::onEvent(Event* event) {
    refresh();
    return false;
}

void RPGBadgeControl::refresh() {
    RPGGame& game = RPGGame::instance();
    if (!group_.empty()) {
        // A badge with a group returns here, so skill points never light it.
        setVisible(game.inventory.hasNewItemsInGroup(group_));
        return;
    }
    setVisible(game.inventory.hasNewItems() || game.getHeroLogic().getSkillPoints().getValue() != 0);
}

RPGBadgeControlNeedGetQuest::~RPGBadgeControlNeedGetQuest() { stopListening(); }

void RPGBadgeControlNeedGetQuest::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    // The first evaluation is needed because the quest may have been accepted before this badge
    // existed.
    refresh();
    EventDispatcher& events = EventDispatcher::instance();
    events.addListener("e_rpg_quest_accepted", this);
    events.addListener("e_rpg_quest_complete", this);
}

bool RPGBadgeControlNeedGetQuest::onEvent(Event* event) {
    refresh();
    return false;
}

void RPGBadgeControlNeedGetQuest::refresh() { setVisible(RPGGame::instance().getHeroLogic().quest().empty()); }

}  // namespace rpg
