/*
 * Turns a general message box into the question for one product and acts on the answer. When the
 * box shows, the price and the goods of productId_ are looked up through the current InAppManager
 * and written into child widgets found by name. When it closes, those widgets are hidden and a
 * left-button result becomes a command. Each widget is checked on its own, so a box without one of
 * them still gets the rest.
 */
#include "shop/BuyInAppMessageBox.h"

#include "app/Application.h"
#include "core/Command.h"
#include "core/CommandHandler.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "gui/JImage.h"
#include "gui/JMessageBox.h"
#include "gui/Label.h"
#include "shop/InAppManager.h"
#include "app/Localization.h"
#include "shop/Prices.h"
#include "shop/PurchaseGoods.h"
#include "shop/ShopModule.h"
#include "utils/SafeFormat.h"

namespace {

InAppManager* buyBoxManager() {
    return ShopModule::currentInAppManager();
}

}  // namespace

void BuyInAppMessageBox::dialogShown(Dialog* dialog, int) { onDialogShow(dialog); }

void BuyInAppMessageBox::onDialogShow(Dialog* box) {
    if (!box) return;
    InAppManager* manager = buyBoxManager();
    PriceListEntry entry;
    // The manager fills entry, which is read only when priced holds; an entry with an empty price
    // counts as none.
    const bool priced = manager && manager->getPriceEntry(productId_, entry) && !entry.price.empty();
    if (Label* price = Widget::findLabel(box, "priceStr", true)) {
        price->setText(false, priced ? displayPrice(entry.price) : std::string("1.99$"));
        price->setVisible(true);
    }
    // what the purchase brings: named in the question and, when it is one commodity, pictured
    // in the panel with the whole amount that arrives (a longer list takes the question two
    // lines, where the panel would lie)
    const std::vector<BonusPackItem> goods = manager ? purchaseGoods(*manager, productId_) : std::vector<BonusPackItem>();
    JMessageBox* question = dynamic_cast<JMessageBox*>(box);
    Localization* strings = Localization::instance();
    const std::string words = manager ? purchaseGoodsWords(*manager, productId_) : std::string();
    if (question && strings && !words.empty()) {
        const std::string asked = safeFormat(strings->getString("SHOP_BUY_GOODS_Q"), {words});
        // With no words, or an empty formatted text, the box keeps the question it was opened
        // with.
        if (!asked.empty()) question->setText(JMessageBox::TextMessage, asked);
    }
    Widget* panel = box->findChild("inapp", true);
    if (!panel || goods.size() != 1) return;
    const BonusPackItem& item = goods.front();
    if (Label* remain = Widget::findLabel(panel, "remain", true)) remain->setText(false, safeFormat("%i", {item.amount}));
    if (!item.commodity) return;
    const CommodityDefinition& definition = item.commodity->getDefinition();
    if (Label* desc = Widget::findLabel(panel, "desc", true)) desc->setText(true, definition.shortDescription);
    if (JImage* icon = Widget::findImage(panel, "icon", true)) {
        // The pooled box may still hold an earlier product's picture, so that is released before
        // the path changes.
        icon->releaseTextures();
        icon->setImagePath(definition.icon);
        icon->loadTextures(false);
        // Done last, and only if the icon has an image: an item without a commodity has already
        // set its amount but leaves the panel as it was.
        if (icon->getImage()) panel->setVisible(true);
    }
}

// The hiding comes before the result is read, so a No resets the box as a Yes does. For a null
// dialog the cast gives null too, and no command is sent.
void BuyInAppMessageBox::dialogClosed(Dialog* dialog, int) {
    // the box goes back to its pool and asks the next question: what this one showed goes
    if (dialog) {
        if (Widget* price = dialog->findChild("priceStr", true)) price->setVisible(false);
        if (Widget* panel = dialog->findChild("inapp", true)) panel->setVisible(false);
    }
    JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
    if (!box || box->result != JMessageBox::ResultLeft) return;
    CommandHandler::dispatch(Command("buy_energy", {productId_}, std::string()));
}
