#pragma once
// Badges of the mini game's screens, plain widgets whose looks are their layout children and
// which switch their own visibility:
//   "RPGBadgeControl" (attribute "group", empty by default): with a group, visible while the
//   inventory has a new item of that group; without, visible while it has a new item of any
//   group but "null", or else while the hero has skill points. Evaluated at preparation and at
//   "e_rpg_change_level", "e_rpg_shop_set_group" and "e_rpg_deserialize" only; deactivating
//   it stops the listening.
//   "RPGBadgeControlNeedGetQuest": visible while the hero has no quest; evaluated at
//   preparation and at "e_rpg_quest_accepted" and "e_rpg_quest_complete".
// Main thread only.
#include <string>

#include "core/EventListener.h"
#include "gui/Widget.h"

namespace rpg {

class RPGBadgeControl : public Widget, public EventListener {
public:
    ~RPGBadgeControl() override;

    // The widget's attributes, then "group".
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void deactivate() override;
    bool onEvent(Event* event) override;
    void refresh();

    const std::string& getGroup() const { return group_; }

private:
    std::string group_;
};

class RPGBadgeControlNeedGetQuest : public Widget, public EventListener {
public:
    ~RPGBadgeControlNeedGetQuest() override;

    void prepare() override;
    bool onEvent(Event* event) override;

private:
    void refresh();
};

}  // namespace rpg
