#pragma once
// The mini game's shop page (class "RPGShopLayout"): the catalogue one group at a time as
// item cards (RPGShopItem) in the scroll view "scroll_field", with the filter buttons
// "filter_helmet", "filter_armor", "filter_shield", "filter_sword" (state "active" on the
// group shown) that send the command "switch_filter" with the group.
//
// Prepare reads the mini game's save again, then shows the group handed in through the
// message list "filter_group" (the bank puts the group there when the player went to buy
// gold from a card), else the group shown last in this program run, else "helmet". Showing a
// group marks its new items seen, makes its cards once (the page keeps them until it goes)
// and posts "e_rpg_shop_set_group" {"group"} when it has any. The page saves the game when it
// is left and when the application closes. When a card dresses an item, the card of the
// group that wore the item before goes back to "bought". Main thread.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "gui/Layout.h"

namespace rpg {

class RPGShopItem;

class RPGShopLayout : public Layout, public EventListener {
public:
    // The glide of a freshly shown list: it comes to rest 100 units on.
    static constexpr float kGlideDistance = 100.0f;

    RPGShopLayout();
    ~RPGShopLayout() override;

    void prepare() override;
    void deactivate() override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    bool onEvent(Event* event) override;
    void showGroup(const std::string& group);

    // The cards made for a group (none before it was shown).
    std::vector<RPGShopItem*> getCards(const std::string& group) const;

    // The group handed in last (process-wide; empty until a shop was shown).
    static std::string lastShopGroup;

private:
    std::map<std::string, std::vector<std::unique_ptr<RPGShopItem>>> groupItems_;
};

}  // namespace rpg
