/*
 * Sells commodities for mana, gives rewards for counted events and shows scores and a product
 * text. The event-driven widgets read their event name from the layout, subscribe when prepared
 * and unsubscribe when destroyed. In the shop an event becomes a priced question, the offer waits
 * under its dialog, and the answer leads to the sale or to the bank. Rewards keep their count in
 * the config, so it carries on at the next preparation.
 */
#include "screens/MiniShopWidgets.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "core/Command.h"
#include "core/CommandHandler.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/FactoryObject.h"
#include "core/JEvent.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/Notifications.h"
#include "game/RewardBox.h"
#include "gui/JMessageBox.h"
#include "gui/Label.h"
#include "ofLog.h"
#include "shop/PurchaseGoods.h"
#include "utils/SafeFormat.h"
#include "utils/json/JsonDocument.h"

namespace {

// Null for an empty name, a missing registry or an unknown commodity, so callers need a single
// test.
Commodity* miniShopCommodity(const std::string& name) {
    Commodities* registry = Commodities::instance();
    return registry && !name.empty() ? registry->get(name) : nullptr;
}

// What an offer of qty of the commodity (0: one pack) brings.
BonusPackItem miniShopGoods(Commodity& commodity, int32_t qty) {
    BonusPackItem goods;
    goods.commodity = &commodity;
    // For a pack of 5, a quantity of 0 gives 5 goods and a quantity of 3 gives 3.
    goods.amount = qty != 0 ? qty : commodity.getDefinition().amount;
    return goods;
}

// Without a mana commodity the player counts as having 0, so any offer with a price above 0 is
// refused.
uint32_t miniShopMana() {
    Commodity* mana = miniShopCommodity("mana");
    return mana ? mana->getAmount() : 0;
}

std::string miniShopAttribute(TiXmlElement* element, const char* name) {
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? std::string(value) : std::string();
}

// A missing or non-numeric attribute leaves the value at 0, because the query writes only on
// success.
int32_t miniShopIntAttribute(TiXmlElement* element, const char* name) {
    int value = 0;
    if (element) element->QueryIntAttribute(name, &value);
    return value;
}

void miniShopSubscribe(EventListener* listener, const std::string& name) {
    if (name.empty()) return;
    // Removing first keeps a single subscription however often the widget is prepared; a second
    // one could make one event count twice.
    EventDispatcher::instance().removeListenerFrom(name, listener);
    EventDispatcher::instance().addListener(name, listener);
}

}  // namespace

std::string productIdText() {
    Device* device = Device::instance();
    // The fallback has the same five slashes as the full text, with nothing between them.
    if (!device) return "/////";
    return device->getVersion() + "//" + device->getTitleCode() + device->getPictureFolderSuffix() + "/" +
           device->getPlatform() + "/" + device->getStore() + "/" + device->getDeviceIdDigest();
}

// --- MiniShop ----------------------------------------------------------------------------------

MiniShop::~MiniShop() { stopListening(); }

void MiniShop::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    // Without the attribute the name stays empty, and the widget neither subscribes nor reacts.
    eventName_ = miniShopAttribute(element, "event");
}

void MiniShop::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    miniShopSubscribe(this, eventName_);
}

bool MiniShop::onEvent(Event* event) {
    if (!event || eventName_.empty() || event->name() != eventName_) return false;
    if (JsonDocument* data = event->json()) offer(*data);
    return false;
}

// Works out the price of a quantity and writes it only when returning true. A pack of 4 for 10 has
// a unit price of 2, so 3 goods cost 6; a pack of 10 for 4 would round to 0, is raised to 1, and 3
// goods cost 3. A quantity of 0 costs the full pack price without any rounding.
bool MiniShop::priceOf(Commodity& commodity, int32_t qty, uint32_t& price) {
    const CommodityDefinition& definition = commodity.getDefinition();
    const uint32_t packPrice = readConfigIntByStoredKey(definition);
    if (qty == 0) {
        price = packPrice;
        return true;
    }
    // Also keeps the division below from a zero divisor.
    if (qty < 0 || definition.amount <= 0) return false;
    // the pack's price shared among its goods, rounded down but never to nothing: a pack
    // cheaper than its count sells each for 1
    const uint32_t unit = std::max<uint32_t>(packPrice / static_cast<uint32_t>(definition.amount), 1u);
    // Multiplied in 64 bits, as the product of two 32-bit values can pass the 32-bit range before
    // it is capped.
    const uint64_t total = static_cast<uint64_t>(unit) * static_cast<uint64_t>(qty);
    // a price past the largest amount can never be paid
    price = total > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                          : static_cast<uint32_t>(total);
    return true;
}

// Fills in the goods and the price, and ties the price to its neighbours with no-break spaces so
// that a line does not end between them. In "Buy %s for %s mana" only the spaces on both sides of
// the second "%s" are replaced. A format with fewer than two "%s" keeps its spaces.
std::string MiniShop::question(const std::string& format, const std::string& goods, uint32_t price) {
    static const char kNoBreak[] = "\xC2\xA0";
    std::string joined = format;
    const std::string::size_type first = joined.find("%s");
    const std::string::size_type at = first == std::string::npos ? first : joined.find("%s", first + 2);
    if (at != std::string::npos) {
        // after the price first, so that the place before it stays where it was found
        if (at + 2 < joined.size() && joined[at + 2] == ' ') joined.replace(at + 2, 1, kNoBreak);
        if (at > 0 && joined[at - 1] == ' ') joined.replace(at - 1, 1, kNoBreak);
    }
    return safeFormat(joined, {goods, std::to_string(price)});
}

// Turns event data into a question to the player. Unknown goods and unpriceable quantities end
// here, and so does a price above the player's mana, which opens the other box instead. Nothing is
// paid yet; that waits for dialogClosed.
void MiniShop::offer(JsonDocument& data) {
    if (data.isEmpty()) return;
    Offer next;
    next.commodity = data.getMember("commodity").asString();
    Commodity* commodity = miniShopCommodity(next.commodity);
    if (!commodity) return;
    next.qty = data.getMember("qty").asInt();
    // An offer without its own message asks with the commodity's short description.
    const std::string message = data.getMember("msg").asStringOr(commodity->getDefinition().shortDescription);
    if (!priceOf(*commodity, next.qty, next.price)) {
        ofLogString(OF_ERROR, "mini shop: no price for a quantity of " + next.commodity +
                                  " (its pack amount is 0, or the quantity is negative)");
        return;
    }
    if (miniShopMana() < next.price) {
        askNoMana();
        return;
    }
    Application* app = Application::instance();
    if (!app) return;
    // a question with two "%s" names the goods (the pack's amount without a quantity) as the
    // shop names them, and the price, in the price's form ("за 21 ману", "за 150 маны"; the form
    // hangs on the last two digits, kept for a price past the largest int)
    std::string question = message;
    if (Localization::instance()) {
        // For 3000000021 this gives 21 + 100 = 121, which fits an int and still ends in 21.
        const int priceForm = next.price > static_cast<uint32_t>(INT32_MAX) ? static_cast<int>(next.price % 100 + 100)
                                                                            : static_cast<int>(next.price);
        const std::string text = pluralLocalizedString(priceForm, message);
        if (text.find("%s") != std::string::npos) {
            const std::string goods = purchaseGoodsText({miniShopGoods(*commodity, next.qty)});
            question = MiniShop::question(text, goods, next.price);
        }
    }
    JMessageBox* box = app->showPlainMessageBox(question, this, TagBuy, "SHOP_SCR_BUY", "MESSAGEBOX_CANCEL");
    if (!box) return;
    box->setPrice(safeFormat("%d", {next.price}));
    // Keyed by the dialog, so several open boxes each keep their own offer.
    offers_[box] = next;
}

// Offers a yes and no choice only where currency can be bought; a missing device counts as unable
// to. Both boxes carry the same tag, so dialogClosed treats their answers alike.
void MiniShop::askNoMana() {
    Application* app = Application::instance();
    if (!app) return;
    Device* device = Device::instance();
    if (device && device->canBuyCurrency())
        app->showPlainMessageBox("ENOUGH_MANA", this, TagNoMana, "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    else
        app->showPlainMessageBox("SHOP_NO_MANA", this, TagNoMana, "MESSAGEBOX_YES", std::string());
}

void MiniShop::dialogClosed(Dialog* dialog, int tag) {
    Offer offered;
    std::map<Dialog*, Offer>::iterator it = offers_.find(dialog);
    const bool known = it != offers_.end();
    if (known) {
        offered = it->second;
        // Erased whatever the answer was, since a later dialog could be created at the same
        // address and would find the old offer.
        offers_.erase(it);
    }
    JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
    if (!box || box->result != JMessageBox::ResultLeft) return;
    if (tag == TagNoMana) {
        CommandHandler::dispatch(Command("show_bank", {"crossfade"}, std::string()));
    } else if (tag == TagBuy && known) {
        sell(offered);
    }
}

// Completes a purchase from the offer's name and quantity. The commodity and the price are looked
// up again, so the stored price is not what gets charged.
void MiniShop::sell(const Offer& offered) {
    Commodity* commodity = miniShopCommodity(offered.commodity);
    if (!commodity) return;
    uint32_t price = 0;
    if (!priceOf(*commodity, offered.qty, price)) return;
    // the mana may have been spent while the box was open
    if (miniShopMana() < price) {
        askNoMana();
        return;
    }
    if (Commodity* mana = miniShopCommodity("mana")) mana->consume(price);
    BonusPack bought;
    bought.needApply = false;  // added here, shown by the box
    // The same helper served the question, so the goods handed over match those named there.
    bought.items.push_back(miniShopGoods(*commodity, offered.qty));
    const int32_t amount = bought.items.front().amount;
    if (amount > 0) commodity->add(static_cast<uint32_t>(amount), false);
    // the goods are shown as every purchase shows them
    if (amount > 0) RewardBox::show(nullptr, &bought, "SHOP_INAPP_SUCCESS_MESSAGE");
    Application* app = Application::instance();
    if (app && app->getCurrentLayoutName() == "SlotMachine" && offered.commodity == "luck") {
        const uint32_t full = readConfigIntByStoredKey(commodity->getDefinition());
        JEvent event("e_sm_changed_money", this,
                     "{\"money\":" + std::to_string(static_cast<int32_t>(full)) + ",\"operation\":\"-\"}");
        // The event is a local object passed by address, valid only until this block ends.
        EventDispatcher::instance().dispatch(&event);
    }
}

// --- RewardCommodity ---------------------------------------------------------------------------

RewardCommodity::~RewardCommodity() { stopListening(); }

void RewardCommodity::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    commodity_ = miniShopAttribute(element, "commodity");
    eventName_ = miniShopAttribute(element, "event");
    qty_ = miniShopIntAttribute(element, "qty");
    num_ = miniShopIntAttribute(element, "num");
    noticeFormat_ = miniShopAttribute(element, "notice_format");
    noticeIcon_ = miniShopAttribute(element, "notice_icon");
    noticeTitle_ = miniShopAttribute(element, "notice_title");
    noticeText_ = miniShopAttribute(element, "notice_text");
    // Commodity "luck" and event "e_win" give "reward_luck_e_win_count". Widgets with the same
    // pair share one stored count, and changing either attribute starts a new one.
    key_ = safeFormat("reward_%s_%s_count", {commodity_, eventName_});
}

void RewardCommodity::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    Config* config = Commodity::config();
    // The stored count is checked before subscribing, so a layout whose target was lowered below
    // it pays out during preparation.
    count_ = config && !key_.empty() ? config->getUInt(key_) : 0;
    checkReward();
    miniShopSubscribe(this, eventName_);
}

bool RewardCommodity::onEvent(Event* event) {
    if (!event || eventName_.empty() || event->name() != eventName_) return false;
    ++count_;
    checkReward();
    return false;
}

// Gives the reward once the count reaches the target, then saves the count in either case. With a
// target of 3, the first two events store 1 and 2, and the third gives the goods and stores 0. A
// target of 0 only counts. Preparation and each event both end here, so the saved count follows
// the member.
void RewardCommodity::checkReward() {
    if (num_ != 0 && count_ >= static_cast<uint32_t>(num_)) {
        Commodity* commodity = miniShopCommodity(commodity_);
        // A notice is added only for goods really given, and only when all four of its texts are
        // set.
        const bool given = commodity && qty_ > 0;
        if (given) commodity->add(static_cast<uint32_t>(qty_), false);
        count_ = 0;
        NotificationMng* notifications = NotificationMng::instance();
        if (given && notifications && !noticeFormat_.empty() && !noticeIcon_.empty() && !noticeTitle_.empty() &&
            !noticeText_.empty())
            notifications->add(new NotificationInfo3(noticeFormat_, noticeIcon_, noticeTitle_, noticeText_));
    }
    Config* config = Commodity::config();
    if (config && !key_.empty()) config->setInt(key_, static_cast<int32_t>(count_));
}

// --- ScoreWidget -------------------------------------------------------------------------------

ScoreWidget::~ScoreWidget() { stopListening(); }

void ScoreWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    const bool two = miniShopIntAttribute(element, "two") != 0;
    const char* alias = element ? element->Attribute("alias") : nullptr;
    // An alias wins over the "two" flag. The result is also used as a localization key, so a
    // translation can supply the actual format.
    formatKey_ = alias ? std::string(alias) : std::string(two ? "%d/%d" : "%d");
    catchEvent_ = miniShopAttribute(element, "catch");
    sendEvent_ = miniShopAttribute(element, "send");
    value_ = Widget::findLabel(this, "value", true);
}

void ScoreWidget::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    miniShopSubscribe(this, catchEvent_);
    // Searched again in case the label was not found while loading, or has been deleted since.
    if (!value_) value_ = Widget::findLabel(this, "value", true);
    JsonDocument initial("{\"value\":[0, 0];\"playAni\":false;}");
    show(initial);
}

bool ScoreWidget::onEvent(Event* event) {
    if (!event || catchEvent_.empty() || event->name() != catchEvent_) return false;
    if (JsonDocument* data = event->json()) show(*data);
    return false;
}

// Writes the numbers into the label and then may post the "send" event. With "%d" the array [5]
// shows "5", and with "%d/%d" the array [2,7] shows "2/7". Without a label nothing is posted
// either, while data without an array leaves the text alone but can still post.
void ScoreWidget::show(JsonDocument& data) {
    Label* label = value_.get();
    if (!label || data.isEmpty()) return;
    const JsonValue value = data.getMember("value");
    if (value.getType() == JSON_ARRAY) {
        Localization* localization = Localization::instance();
        const std::string format = localization ? localization->getString(formatKey_) : formatKey_;
        const int first = value.getElement(0).asInt();
        if (value.childCount() == 1)
            label->setText(false, safeFormat(format, {first}));
        else
            label->setText(false, safeFormat(format, {first, value.getElement(1).asInt()}));
    }
    const JsonValue playAni = data.getMember("playAni");
    // A missing or non-boolean "playAni" counts as true; only an explicit false holds the event
    // back.
    const bool play = playAni.getType() == JSON_BOOL ? playAni.asBool() : true;
    if (sendEvent_.empty() || !play) return;
    const std::vector<std::string> list{"play"};
    EventDispatcher::instance().post(sendEvent_, this, &list);
}

// --- ProductID ---------------------------------------------------------------------------------

void ProductID::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    // The text is built again at every preparation, and a layout without a "value" label shows
    // nothing.
    if (Label* label = Widget::findLabel(this, "value", true)) label->setText(false, productIdText());
}

// Makes the widgets of this group available to the factory by name; the reward widget goes through
// its own function, which can also be called alone.
void registerMiniShopWidgetClasses() {
    IM_REGISTER_CLASS("MiniShop", MiniShop);
    IM_REGISTER_CLASS("ScoreWidget", ScoreWidget);
    IM_REGISTER_CLASS("ProductID", ProductID);
    registerRewardCommodityClass();
}

void registerRewardCommodityClass() { IM_REGISTER_CLASS("RewardCommodity", RewardCommodity); }
