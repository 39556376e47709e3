#pragma once
// Badges of the mini game's screens, plain widgets whose looks are their layout children and
// which switch their own visibility:
//   "RPGBadgeControlNeedGetQuest": visible while the hero has no quest; evaluated at
//   preparation and at "e_rpg_quest_accepted" and "e_rpg_quest_complete".
// Main thread only.
#include "gui/EventListener.h"
#include "gui/Widget.h"

namespace rpg {

class RPGBadgeControlNeedGetQuest : public Widget, public EventListener {
public:
    ~RPGBadgeControlNeedGetQuest() override;

    void prepare() override;
    bool onEvent(Event* event) override;

private:
    void refresh();
};

}  // namespace rpg
