/*
 * Runs the shop page: prepare registers for events, loads the save and opens a group through
 * showGroup, which builds that group's cards on first showing and puts them in the scroll view.
 * The page owns the cards in groupItems_, while the view merely displays them. A card handles its
 * own button; when it dresses an item, the change event reaches onEvent, which updates the card
 * worn before. The save is written in deactivate and at application close.
 */
#include "rpg/RPGShopLayout.h"

#include <cmath>

#include "app/Application.h"
#include "app/MessageLists.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/JButton.h"
#include "gui/ScrollView.h"
#include "rpg/RPGEvents.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGInventory.h"
#include "rpg/RPGShopItem.h"
#include "rpg/RPGSoundManager.h"

namespace rpg {

std::string RPGShopLayout::lastShopGroup;

RPGShopLayout::RPGShopLayout() = default;

RPGShopLayout::~RPGShopLayout() {
    stopListening();
    // the cards leave the list view before the page's children go
    groupItems_.clear();
}

void RPGShopLayout::prepare() {
    const Watch self = watch();
    Layout::prepare();
    if (!self) return;
    EventDispatcher& events = EventDispatcher::instance();
    events.addListener("e_rpg_change_item", this);
    events.addListener("event_application_close", this);
    RPGGame::instance().loadFromFile();
    if (!self) return;
    Application* app = Application::instance();
    const std::string handed = app ? app->getMessageLists().pop("filter_group") : std::string();
    // Only a handed-in group is remembered here; switching filters through handleCommand leaves
    // lastShopGroup alone.
    if (!handed.empty()) lastShopGroup = handed;
    showGroup(lastShopGroup.empty() ? std::string("helmet") : lastShopGroup);
    if (!self) return;
    RPGSoundManager::instance().playMusic("RPGWalk");
}

void RPGShopLayout::deactivate() {
    RPGGame::instance().saveToFile();
    stopListening();
    Layout::deactivate();
}

bool RPGShopLayout::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (name != "switch_filter") return false;
    if (!params.empty()) showGroup(params.front());
    return true;
}

std::vector<RPGShopItem*> RPGShopLayout::getCards(const std::string& group) const {
    std::vector<RPGShopItem*> cards;
    auto it = groupItems_.find(group);
    if (it != groupItems_.end())
        for (const auto& card : it->second) cards.push_back(card.get());
    return cards;
}

void RPGShopLayout::showGroup(const std::string& group) {
    const Watch self = watch();
    RPGInventory& inventory = RPGGame::instance().inventory;
    inventory.markGroupSeen(group);
    for (const char* name : {"filter_helmet", "filter_armor", "filter_shield", "filter_sword"}) {
        if (auto* button = dynamic_cast<JButton*>(findChild(name, true)))
            button->setState(name == "filter_" + group ? std::string("active") : std::string());
    }
    auto* scroll = dynamic_cast<ScrollView*>(findChild("scroll_field", true));
    // Takes the present cards out of the view; groupItems_ still owns them, so showing that group
    // again reuses them with their state.
    if (scroll) scroll->removeAllItems();
    if (!self) return;
    if (!groupItems_.count(group)) {
        // Collected in a local list first: if the page goes during setItem, the early return
        // leaves groupItems_ untouched. A group with no available items is not stored, so it is
        // looked up afresh the next time.
        std::vector<std::unique_ptr<RPGShopItem>> cards;
        for (RPGInventoryItem* item : inventory.getItems()) {
            if (item->getGroup() != group || !item->available) continue;
            cards.emplace_back(new RPGShopItem());
            cards.back()->setName(item->getId());
            cards.back()->setItem(item->toJsonText());
            if (!self) return;
        }
        if (!cards.empty()) groupItems_[group] = std::move(cards);
    }
    auto it = groupItems_.find(group);
    if (it == groupItems_.end()) return;
    if (scroll) {
        for (const auto& card : it->second) scroll->addChild(card.get(), 0, true);
        if (Widget* content = scroll->getContent()) content->setPosition(0, 0);
        // with the view's decay to 3 % per second the list glides 100 units before it rests
        const float speed = -kGlideDistance * std::log(0.03f);
        if (scroll->scrollsHorizontally())
            scroll->setVelocityX(speed);
        else
            scroll->setVelocityY(speed);
        scroll->prepare();
        if (!self) return;
    }
    postJson("e_rpg_shop_set_group", this, "{\"group\":" + jsonString(group) + "}");
}

bool RPGShopLayout::onEvent(Event* event) {
    if (!event) return false;
    if (event->name() == "event_application_close") {
        RPGGame::instance().saveToFile();
        return false;
    }
    if (event->name() != "e_rpg_change_item") return false;
    const std::string* taken = event->text();
    if (!taken) return false;
    // only a card of this page tells which group changed
    for (auto& entry : groupItems_) {
        for (auto& card : entry.second) {
            // dressItem posts an RPGShopItem* as void*, so the same conversion is needed here; the
            // card has several bases, and a pointer from another base could differ.
            if (static_cast<void*>(card.get()) != event->sender()) continue;
            // If "a" was worn and "b" is dressed now, taken is "a" and its card goes back to
            // Purchased.
            for (auto& other : entry.second)
                if (other->getId() == *taken && other->getState() == RPGShopItem::Dressed)
                    other->setState(RPGShopItem::Purchased);
            return false;
        }
    }
    return false;
}

}  // namespace rpg
