#include "shop/ShopItem.h"

#include <cstdlib>

#include "app/Application.h"
#include "app/Config.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/GameModule.h"
#include "gui/EventDispatcher.h"
#include "gui/Label.h"
#include "shop/InAppManager.h"
#include "shop/Prices.h"
#include "tinyxml.h"

namespace {

void setLabel(Widget* root, const std::string& name, bool localise, const std::string& text) {
    if (Label* label = Widget::findLabel(root, name, true)) label->setText(localise, text);
}

InAppManager* purchaseManager() {
    Application* app = Application::instance();
    GameModule* module = app ? GameModule::find(*app) : nullptr;
    return module ? module->getInAppManager() : nullptr;
}

}  // namespace

// --- ShopItem ----------------------------------------------------------------------------------

void ShopItem::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    const char* commodity = element->Attribute("commodity");
    commodity_ = commodity ? commodity : getName();
    if (const char* key = element->Attribute("price")) priceKey_ = key;
    if (const char* qty = element->Attribute("qty")) quantity_ = std::atoi(qty);
}

Commodity* ShopItem::commodity() const {
    Commodities* registry = Commodities::instance();
    return registry ? registry->get(commodity_.empty() ? getName() : commodity_) : nullptr;
}

uint32_t ShopItem::price() const {
    std::string key = priceKey_;
    Commodity* item = commodity();
    if (key.empty() && item) key = item->getDefinition().priceKey;
    Config* config = Commodity::config();
    return (config && !key.empty()) ? config->getUInt(key) : 0;
}

void ShopItem::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    setButtonDelegate(this, true);
    refresh();
}

void ShopItem::refresh() {
    setLabel(this, "price", false, std::to_string(price()));
}

void ShopItem::buttonClicked(JButton* button) {
    if (button && button->getName() == "buy") buy();
}

bool ShopItem::buy() {
    Commodity* item = commodity();
    Commodities* registry = Commodities::instance();
    Commodity* mana = registry ? registry->get("mana") : nullptr;
    if (!item || !mana) return false;
    float factor = 1.0f;
    int stateQuantity = 1;
    if (item->getShopState(factor, stateQuantity) != kShopBuyable) return false;
    const uint32_t cost = price();
    Config* config = Commodity::config();
    const bool unlimited = config && config->getBool("mana_unlimited_purchased");
    if (!unlimited && mana->getAmount() < cost) {
        if (Application* app = Application::instance()) app->handleCommand("show_bank", {});
        return false;
    }
    const Watch self = watch();
    mana->consume(cost);
    int amount = quantity_ >= 0 ? quantity_ : item->getDefinition().amount;
    if (amount <= 0) amount = stateQuantity > 0 ? stateQuantity : 1;
    if (!self) return true;
    item->add(uint32_t(amount), true);
    if (!self) return true;
    const std::string name = getName();
    EventDispatcher::instance().post("event_shop_item_anim", this, &name);
    if (self) refresh();
    return true;
}

// --- InAppWidget -------------------------------------------------------------------------------

void InAppWidget::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    setButtonDelegate(this, true);
    refresh();
}

void InAppWidget::refresh() {
    InAppManager* manager = purchaseManager();
    const InAppManager::Product* product = manager ? manager->getProductById(getName()) : nullptr;
    setPriceLabel(findLabel(this, "price", true), product ? product->price : std::string());
}

void InAppWidget::buttonClicked(JButton*) {
    if (InAppManager* manager = purchaseManager()) manager->buy(getName());
}

InAppWidget* findInAppWidget(Widget* root) {
    if (!root) return nullptr;
    if (InAppWidget* own = dynamic_cast<InAppWidget*>(root)) return own;
    for (Widget* child : root->children())
        if (InAppWidget* found = findInAppWidget(child)) return found;
    return nullptr;
}
