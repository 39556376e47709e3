/*
 * Shows one real-money product and turns its buy command into a question and then a purchase
 * command. Loading the layout picks the product that old prices are measured against. Preparing
 * puts the entry at the end of a shared list of prepared entries, makes it the command's handler,
 * fills its children and starts listening for purchase events, each of which fills them again. A
 * buy command is rewritten as JSON and kept in the entry until the message box closes, when a left
 * answer dispatches the command it describes. Unloading or destroying the entry takes it off the
 * shared list.
 */
#include "shop/InAppWidget.h"

#include <algorithm>
#include <vector>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "core/Command.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "gui/JMessageBox.h"
#include "gui/Label.h"
#include "shop/ActionNotification.h"
#include "shop/AutoOffers.h"
#include "shop/CommodityWidgets.h"
#include "shop/InAppManager.h"
#include "shop/Prices.h"
#include "shop/PurchaseGoods.h"
#include "shop/ShopModule.h"
#include "utils/SafeFormat.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

const char* const InAppWidget::kBuyCommand = "msg_box_buy_inapp";

namespace {

// The sale text's room, as the shop has always kept it.
const std::size_t kInAppSaleTextRoom = 127;

InAppManager* inAppWidgetManager() {
    return ShopModule::currentInAppManager();
}

// Without a configuration or a key the text is empty, so callers can build a JsonDocument from the
// result without testing either first.
std::string inAppWidgetConfig(const std::string& key) {
    Config* config = Commodity::config();
    return (config && !key.empty()) ? config->getString(key) : std::string();
}

// The price of the product of the configuration key as the shop shows it; empty before the
// store has prices or for a product without one.
std::string inAppWidgetShownPrice(const std::string& key) {
    InAppManager* manager = inAppWidgetManager();
    if (!manager || !manager->arePricesReady() || key.empty()) return std::string();
    JsonDocument product(inAppWidgetConfig(key));
    // A definition without an "id" is priced under its configuration key; refresh and
    // handleCommand fall back in the same way, so the entry and its question look up the same
    // product.
    std::string id = product.getRoot().getMember("id").asString();
    if (id.empty()) id = key;
    PriceListEntry entry;
    return manager->getPriceEntry(id, entry) ? displayPrice(entry.price) : std::string();
}

// Tells a real product definition from an empty or malformed one: the root must be an object with
// at least one member.
bool inAppWidgetHasMembers(JsonDocument& json) {
    JsonValue root = json.getRoot();
    return !root.isAbsent() && root.getType() == JSON_OBJECT && root.childCount() > 0;
}

BonusPack* inAppWidgetPack(const std::string& name) {
    Commodities* registry = Commodities::instance();
    return (registry && !name.empty()) ? registry->getBonusPack(name) : nullptr;
}

// How many "%s" a question's format holds.
std::size_t inAppWidgetSlots(const std::string& format) {
    std::size_t count = 0;
    // The search resumes two characters on, past the "%s" just found, so "%s for %s" counts 2 and
    // the loop moves forward at each match.
    for (std::size_t at = format.find("%s"); at != std::string::npos; at = format.find("%s", at + 2)) ++count;
    return count;
}

// Cuts a UTF-8 text to at most `room` bytes without splitting a character.
std::string inAppWidgetCut(const std::string& text, std::size_t room) {
    if (text.size() <= room) return text;
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back until it stands
    // before a first byte. With room 3, "abé" (4 bytes) has the second byte of "é" at index 3; the
    // cut moves to 2 and "ab" is left.
    std::size_t end = room;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}


}  // namespace

// Compares the price per unit of two products. With a reference of 100 units at 99 and a product
// of 1000 units at 499, 499 x 100 x 100 / 1000 is 4990, 4990 / 99 is 50, and the sale is 50
// percent. A product dearer per unit gives a negative result, which refresh treats as no sale.
int salePercent(const std::string& referenceKey, const std::string& productJson, const std::string& productId,
                const std::string& commodity) {
    JsonDocument reference(inAppWidgetConfig(referenceKey));
    JsonDocument product(productJson);
    const std::string referenceWhat = reference.getMember("what").asString();
    const BonusPack* referencePack = inAppWidgetPack(referenceWhat);
    const BonusPack* productPack = inAppWidgetPack(product.getMember("what").asString());
    if (!referencePack || !productPack) return 0;
    const BonusPack* referenceBonus = inAppWidgetPack(reference.getMember("bonus").asString());
    const BonusPack* productBonus = inAppWidgetPack(product.getMember("bonus").asString());
    // The sums and the products below are made in 64 bits: a price times an amount times 100 can
    // exceed 32 bits with ordinary numbers.
    const int64_t referenceAmount =
        int64_t(referencePack->getAmountOf(commodity)) + (referenceBonus ? referenceBonus->getAmountOf(commodity) : 0);
    const int64_t productAmount =
        int64_t(productPack->getAmountOf(commodity)) + (productBonus ? productBonus->getAmountOf(commodity) : 0);
    int64_t referenceNumber = 0;
    int64_t productNumber = 0;
    if (InAppManager* manager = inAppWidgetManager()) {
        for (const PriceListEntry& entry : manager->priceEntries()) {
            // If both names are the same, only the reference number is filled and the result is 0,
            // so a product is not on sale against itself.
            if (entry.name == referenceWhat)
                referenceNumber = priceTextDigits(entry.price);
            else if (entry.name == productId)
                productNumber = priceTextDigits(entry.price);
        }
    }
    // Besides missing data, this keeps both divisors below from being zero.
    if (referenceNumber <= 0 || productNumber <= 0 || referenceAmount <= 0 || productAmount <= 0) return 0;
    return int(100 - ((productNumber * referenceAmount * 100) / productAmount) / referenceNumber);
}

// Tests the widget itself before its children and follows each branch to its end before the next.
// A null root gives null, which also covers a null child in the recursion.
InAppWidget* findInAppWidget(Widget* root) {
    if (!root) return nullptr;
    if (InAppWidget* own = dynamic_cast<InAppWidget*>(root)) return own;
    for (Widget* child : root->children())
        if (InAppWidget* found = findInAppWidget(child)) return found;
    return nullptr;
}

// --- InAppWidget -------------------------------------------------------------------------------

// The prepared entries, oldest first: the last one answers the buy command. An entry that
// goes (a box's entry closed with its box, a page's entries unloaded with their page) hands
// the command back to the one prepared before it that is still there, so the entries of the
// page on screen never lose it to an entry of a box over them.
std::vector<InAppWidget*>& InAppWidget::preparedEntries() {
    // The list is allocated once and not deleted, so an entry destroyed while the program exits
    // can still take itself off it.
    static std::vector<InAppWidget*>* entries = new std::vector<InAppWidget*>();
    return *entries;
}

void InAppWidget::takeBuyCommand() {
    std::vector<InAppWidget*>& entries = preparedEntries();
    // Erasing first keeps each entry in the list once: preparing an entry again moves it to the
    // end instead of adding a second pointer, which would outlive the single removal expected when
    // it leaves.
    entries.erase(std::remove(entries.begin(), entries.end(), this), entries.end());
    entries.push_back(this);
    CommandHandler::registerHandler(kBuyCommand, this);
}

// Runs from both unload and the destructor, so a second call must do no harm: the erase then finds
// nothing. With A and B prepared in that order, B leaving gives the command to A, while A leaving
// first only shortens the list, as the registered handler is B.
void InAppWidget::leaveBuyCommand() {
    std::vector<InAppWidget*>& entries = preparedEntries();
    entries.erase(std::remove(entries.begin(), entries.end(), this), entries.end());
    const CommandHandler::Registry& handlers = CommandHandler::registry();
    const CommandHandler::Registry::const_iterator it = handlers.find(kBuyCommand);
    // the command is this entry's (or nobody's): the entry prepared before it takes it back
    if (it != handlers.end() && it->second != this) return;
    if (entries.empty())
        CommandHandler::unregister(kBuyCommand, this);
    else
        CommandHandler::registerHandler(kBuyCommand, entries.back());
}

InAppWidget::~InAppWidget() {
    leaveBuyCommand();
    stopListening();
}

void InAppWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    // Chosen once per load and kept for every refresh. While it is empty, no old price is worked
    // out.
    cheapest_ = cheapestManaProduct();
}

void InAppWidget::prepare() {
    // The watch tells whether this widget still exists after calls that may run other code. Once
    // it tests false, no member may be touched, so prepare returns at once.
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    // Taken before refresh, whose event can end this widget; the destructor then finds the entry
    // in the list and hands the command on.
    takeBuyCommand();
    refresh();
    if (!self) return;
    // a purchase recorded or delivered may have made this entry's product (or unlimited mana)
    // owned: every entry shows it at once
    EventDispatcher& events = EventDispatcher::instance();
    for (const char* name : {"e_update_inapp_widget", "event_inapp_bought", "event_inapp_given"}) {
        // Removing the listener before adding it keeps one registration per event when prepare
        // runs more than once; otherwise one event would refresh the entry several times.
        events.removeListenerFrom(name, this);
        events.addListener(name, this);
    }
}

void InAppWidget::unload() {
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
    // the registry must not keep an entry that is gone from the screen
    leaveBuyCommand();
    Widget::unload();
}

bool InAppWidget::onEvent(Event* event) {
    if (!event) return false;
    const std::string& name = event->name();
    if (name == "e_update_inapp_widget" || name == "event_inapp_bought" || name == "event_inapp_given") refresh();
    return false;
}

// Safe to repeat: it reads the configuration, offers and prices afresh and sets the children from
// them. Missing children are skipped, so layouts may leave out what they don't need. The event
// posted for the bonus box can destroy the widget, hence the watch.
void InAppWidget::refresh() {
    const Watch self = watch();
    const std::string key = getName();
    // An offer key that differs from the entry's own name means a mana-x2 offer is running for it.
    const bool x2Mode = InAppManager::offerKey(key) != key;
    const std::string productText = inAppWidgetConfig(key);
    JsonDocument product(productText);
    JsonDocument x2Product(inAppWidgetConfig(AutoOffers::instance().x2ProductKey(key)));
    InAppManager* manager = inAppWidgetManager();
    const int64_t now = Commodity::now();
    Widget* timer = findChild("timer", true);

    std::string saleText;
    std::string productId;
    const BonusPack* shownBonus = nullptr;
    if (inAppWidgetHasMembers(product)) {
        productId = product.getMember("id").asString();
        // The reference is fixed to "inapp1" and only mana is compared, so a product whose packs
        // hold no mana gets 0 and shows no sale.
        const int percent = salePercent("inapp1", productText, productId, "mana");
        if (percent > 0) {
            Localization* strings = Localization::instance();
            const std::string format =
                strings ? strings->getString("SHOP_BONUS_SALE_PERCENTS") : std::string("SHOP_BONUS_SALE_PERCENTS");
            saleText = inAppWidgetCut(safeFormat(format, {std::to_string(percent)}), kInAppSaleTextRoom);
        }
        InAppManager::ProductBonus bonus;
        if (const InAppManager::Product* found = manager ? manager->getProductByKey(key) : nullptr)
            bonus = manager->getProductBonus(*found);
        // An end time of 0 means the bonus has no end. Otherwise it must lie ahead: a bonus ending
        // at 1000 is no longer shown when now is 1000.
        if (bonus.pack && (bonus.endTime == 0 || bonus.endTime > now)) shownBonus = bonus.pack;
        // This is the first of two settings of the timer. A timed offer that is still running
        // overrides it at the end of refresh.
        AutoOffers::startEntryTimer(timer, bonus.pack ? bonus.endTime : 0);
    }
    if (productId.empty()) productId = key;

    const bool ready = manager && manager->arePricesReady();
    Label* price = findLabel(this, "price", true);
    bool oldMade = false;
    PriceListEntry entry;
    if (ready && manager->getPriceEntry(productId, entry)) {
        setPriceLabel(price, entry.price);
        if (!cheapest_.empty()) {
            PriceListEntry reference;
            const bool hasReference = manager->getPriceEntry(cheapest_, reference);
            const int old = priceForAmount(hasReference ? &reference : nullptr, &entry);
            // An old price is shown only when it is higher than the real one: 499 is crossed out
            // over 399, but an equal 399 is not. The comparison uses the digits of the price text,
            // the form in which priceForAmount's result is compared.
            if (old != 0 && int64_t(old) > int64_t(priceTextDigits(entry.price))) {
                setPriceLabel(findLabel(this, "old_price", true), formatPriceValue(parsePrice(entry.price), old));
                oldMade = true;
            }
        }
    } else if (price) {
        price->setText(true, "---");
    }
    // Set on every refresh, so an old price left from an earlier one disappears when it no longer
    // applies.
    if (Widget* old = findChild("old_price", true)) old->setVisible(ready && oldMade);
    if (Widget* cross = findChild("cross_out", true)) {
        cross->setVisible(ready && oldMade);
        // The line is fitted after the old price's text is set, because its width follows that
        // text.
        if (ready && oldMade) fitStrikeLine(cross, findLabel(this, "old_price", true));
    }

    if (const BonusPack* goods = inAppWidgetPack(product.getMember("what").asString()))
        if (Label* manna = findLabel(this, "manna", true))
            manna->setText(false, safeFormat("%lu", {static_cast<unsigned long>(goods->getAmountOf("mana"))}));
    if (Label* sms = findLabel(this, "pay_by_sms", true)) sms->setText(true, "SHOP_PAY_BY_SMS");

    // what a purchase brings, one commodity a slot
    if (findCommodityWidget(this, "goods1")) {
        const std::vector<BonusPackItem> goods = manager ? purchaseGoods(*manager, key) : std::vector<BonusPackItem>();
        for (std::size_t i = 0;; ++i) {
            CommodityWidget* slot = findCommodityWidget(this, "goods" + std::to_string(i + 1));
            if (!slot) break;
            const bool used = i < goods.size();
            if (used) {
                slot->setCommodity(goods[i].commodity);
                slot->setAmount(goods[i].amount);
                slot->refresh();
            }
            slot->setVisible(used);
        }
    }

    if (Widget* abox = findChild("abox", true)) {
        if (x2Mode) {
            const BonusPack* doubled = inAppWidgetPack(x2Product.getMember("what").asString());
            const BonusPack* plain = inAppWidgetPack(product.getMember("what").asString());
            if (doubled && plain) {
                const std::string x2Id = x2Product.getMember("id").asString();
                // Whether the doubled product is in the store's price list; showDoubleManaBox is
                // told this along with the extra mana.
                bool priced = false;
                if (manager)
                    for (const PriceListEntry& candidate : manager->priceEntries()) priced = priced || candidate.name == x2Id;
                showDoubleManaBox(priced, abox, doubled->getAmountOf("mana") - plain->getAmountOf("mana"));
            }
        } else {
            showBonusPackContents(abox, shownBonus, true);
        }
        // Announces a visible bonus box under a name ending in the product's id, so listeners can
        // wait for one product. A listener may remove this widget, so the watch is tested before
        // any further member is used.
        if (abox->isVisible()) {
            EventDispatcher::instance().post("event_action_bonus_" + productId, nullptr);
            if (!self) return;
        }
    }

    if (Widget* stars = findChild("stars", true)) {
        if (!saleText.empty()) {
            if (Label* text = findLabel(stars, "text_star", true)) text->setText(false, saleText);
        } else if (Widget* parent = stars->getParent()) {
            // Once the stars are removed, later refreshes find no such child and skip this block.
            parent->removeChild(stars);
        }
    }

    if (Widget* bought = findChild("bought_btn", true)) {
        // owned: the entry's own product, or every entry while unlimited mana is owned
        Config* config = Commodity::config();
        const bool owned =
            (config && config->getBool("mana_unlimited_purchased")) || (manager && manager->isOwned(productId));
        if (Widget* buy = findChild("buy_btn", true)) buy->setVisible(!owned);
        if (Widget* invisible = findChild("buy_btn_invisible", true)) invisible->setVisible(!owned);
        bought->setVisible(owned);
    }

    // An end of 0 means no timed offer, and the entry's visibility is then left alone. Otherwise
    // the entry is hidden from the very second of the end and shown again if a later refresh finds
    // the end ahead.
    const int64_t offerEnd = AutoOffers::instance().getOfferEndTime(key);
    if (offerEnd != 0) {
        if (now >= offerEnd) {
            setVisible(false);
        } else {
            setVisible(true);
            AutoOffers::startEntryTimer(timer, offerEnd);
        }
    }
}

bool InAppWidget::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (name != kBuyCommand) return false;
    // Joins the parameters after the first into one JSON object: "'cmd_buy':'buy_energy'" and
    // "'param_buy':'inapp3'" become {"cmd_buy":"buy_energy","param_buy":"inapp3"}. Every single
    // quote is turned, so a value can't contain an apostrophe.
    std::string json = "{";
    for (std::size_t i = 1; i < params.size(); ++i) {
        if (i > 1) json += ",";
        std::string member = params[i];
        for (char& c : member)
            if (c == '\'') c = '"';
        json += member;
    }
    json += "}";
    // Kept in the entry because the answer comes later, in dialogClosed. A further buy command
    // replaces it.
    buyCommand_ = json;
    // the question names what the purchase brings and its price ("%s" and "%s"; one "%s":
    // the price alone) of the product it buys (the entry that registered the command may be
    // another one); the right answer cancels
    std::string question = params.empty() ? std::string() : params[0];
    Localization* strings = Localization::instance();
    JsonDocument command(json);
    const std::string key = command.getMember("param_buy").asString();
    // an owned product is not asked about: the player is told it is owned
    JsonDocument definition(inAppWidgetConfig(key));
    std::string id = definition.getMember("id").asString();
    if (id.empty()) id = key;
    InAppManager* manager = inAppWidgetManager();
    // Counts as handled: the command was answered, though no question was asked.
    if (manager && !id.empty() && manager->refuseOwned(id)) return true;
    const std::string price = inAppWidgetShownPrice(key);
    if (strings && !question.empty()) {
        const std::string text = strings->getString(question);
        const std::size_t slots = inAppWidgetSlots(text);
        if (slots >= 2) {
            std::string goods = manager ? purchaseGoodsWords(*manager, key) : std::string();
            if (goods.empty()) goods = strings->getString("SHOP_GOODS_THIS");
            const std::string asked = safeFormat(text, {goods, price.empty() ? std::string("---") : price});
            if (!asked.empty()) question = asked;
        } else if (slots == 1 && !price.empty()) {
            question = safeFormat(text, {price});
        }
    }
    if (Application* app = Application::instance()) app->showMessageBox(this, 0, question, "SHOP_SCR_BUY", "BUTTON_CANCEL");
    return true;
}

void InAppWidget::dialogClosed(Dialog* dialog, int /*tag*/) {
    JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
    // Closing the box in any way but its left button buys nothing, and neither does a dialog that
    // is no message box.
    if (!box || box->result != JMessageBox::ResultLeft) return;
    JsonDocument command(buyCommand_);
    const std::string name = command.getMember("cmd_buy").asString();
    // Without a "cmd_buy" there is no command to send.
    if (name.empty()) return;
    CommandHandler::dispatch(Command(
        name, {command.getMember("param_buy").asString(), command.getMember("param_type").asString()}, std::string()));
}
