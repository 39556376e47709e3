/*
 * Shows a product's normal and doubled mana, and supplies two helpers that other boxes use: the
 * mana of a pack and the way from a click to the shop. prepare() sets up the buttons first and
 * then fills the labels in steps, each skipped when its pack, label or price is absent. The price
 * comes last, since its lookup may leave the method early.
 */
#include "shop/MessageBoxX2.h"

#include "app/Application.h"
#include "app/Config.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "gui/Label.h"
#include "shop/AutoOffers.h"
#include "shop/InAppManager.h"
#include "shop/Prices.h"
#include "shop/ShopModule.h"
#include "utils/json/JsonDocument.h"

MessageBoxX2::MessageBoxX2(const std::string& layoutFile, const std::string& productKey)
    : JMessageBox(layoutFile), productKey_(productKey) {}

MessageBoxX2::~MessageBoxX2() = default;

int MessageBoxX2::packMana(const std::string& packName) {
    Commodities* registry = Commodities::instance();
    // A null registry, an empty name and an unknown pack all end in 0, so callers can add the
    // results without tests.
    const BonusPack* pack = (registry && !packName.empty()) ? registry->getBonusPack(packName) : nullptr;
    return pack ? pack->getAmountOf("mana") : 0;
}

void MessageBoxX2::prepare() {
    const Watch self = watch();
    JMessageBox::prepare();
    if (!self) return;
    setButtonDelegate(this, true);
    AutoOffers& offers = AutoOffers::instance();
    // The buttons were connected above, so they work outside the offer too.
    if (offers.getOfferBonusType(productKey_) != AutoOffers::BonusInAppManaX2) return;
    Config* config = Commodity::config();
    JsonDocument product(config ? config->getString(productKey_) : std::string());
    const std::string what = product.getMember("what").asString();
    Commodities* registry = Commodities::instance();
    const BonusPack* plain = registry && !what.empty() ? registry->getBonusPack(what) : nullptr;
    const BonusPack* doubled = registry && !what.empty() ? registry->getBonusPack(offers.x2PackName(what)) : nullptr;
    if (plain) {
        if (Label* label = findLabel(this, "old_price", true))
            label->setText(false, std::to_string(static_cast<unsigned long>(uint32_t(plain->getAmountOf("mana")))));
    }
    if (doubled) {
        const std::string text = std::to_string(static_cast<unsigned long>(uint32_t(doubled->getAmountOf("mana"))));
        for (const char* name : {"new_price", "new_price_shadow"})
            if (Label* label = findLabel(this, name, true)) label->setText(false, text);
    }
    // (in the player's language: "Bonus 100%" in English)
    if (Label* sale = findLabel(this, "sale", true)) sale->setText(true, "MESSAGEBOX_X2_BONUS");
    // the price: that of the product bought during the offer, else of the usual one
    InAppManager* manager = ShopModule::currentInAppManager();
    Widget* row = findChild("price_row", true);
    Label* price = findLabel(this, "price", true);
    if (!manager || !row || !price) return;
    JsonDocument doubledProduct(config ? config->getString(offers.x2ProductKey(productKey_)) : std::string());
    PriceListEntry entry;
    // The first id with a non-empty price wins and ends the method; if neither has one,
    // "price_row" is left as the layout set it.
    for (const std::string& id : {doubledProduct.getMember("id").asString(), product.getMember("id").asString()}) {
        if (id.empty() || !manager->getPriceEntry(id, entry) || entry.price.empty()) continue;
        price->setText(false, displayPrice(entry.price));
        row->setVisible(true);
        return;
    }
}

void MessageBoxX2::dismissToShop(JMessageBox& box, JButton* button) {
    const Watch self = box.watch();
    box.onButtonClick(button);
    if (!self) return;
    // The qualified call runs the base dismissal even where the box's class overrides dismiss().
    box.JMessageBox::dismiss();
    if (!self) return;
    // The result belongs to the box, so it is read only after both calls have left the box alive;
    // ResultClose ends without the shop.
    if (box.result == ResultClose) return;
    if (Application* app = Application::instance()) app->changeLayout("ShopMoney", std::string());
}

void MessageBoxX2::buttonClicked(JButton* button) { dismissToShop(*this, button); }
