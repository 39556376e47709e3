#include "rpg/RPGBadgeControl.h"

#include "gui/EventDispatcher.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGPlayerLogic.h"

namespace rpg {

RPGBadgeControlNeedGetQuest::~RPGBadgeControlNeedGetQuest() { stopListening(); }

void RPGBadgeControlNeedGetQuest::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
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
