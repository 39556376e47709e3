/*
 * Offers one limited deal at a time in a message box and settles it when the box closes. An
 * event's payload passes through showAction and setPendingAction into pending_, which both the
 * filling and the settling read, so it has to stay the same while a box is queued. dialogShown
 * fills the box from the shop, pack and price data of that moment, and dialogClosed carries out
 * the deal only for the left button. For a bank deal, fillBankBox leaves the price in pending_ for
 * completeBankAction, so filling comes before settling. The free helpers turn price texts into
 * numbers and change icons.
 */
#include "shop/ActionNotification.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/Application.h"
#include "app/Config.h"
#include "app/ConfigPrice.h"
#include "core/Command.h"
#include "core/CommandHandler.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "gui/JImage.h"
#include "gui/JMessageBox.h"
#include "gui/Label.h"
#include "ofLog.h"
#include "shop/InAppManager.h"
#include "shop/Prices.h"
#include "shop/ShopModule.h"
#include "tinyxml.h"
#include "utils/ResourceAccess.h"
#include "utils/SafeFormat.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

const char* const ActionNotification::kBankBox = "message_box/message_box_action_bank.xml";
const char* const ActionNotification::kShopBox = "message_box/message_box_action_shop.xml";
const char* const ActionNotification::kInAppFile = "inapp.xml";

namespace {

// A box layout may leave a label out; the text is then dropped without an error.
void actionSetLabel(Widget* root, const std::string& name, const std::string& text) {
    if (Label* label = Widget::findLabel(root, name, true)) label->setText(false, text);
}

void actionSetVisible(Widget* root, const std::string& name, bool visible) {
    if (Widget* widget = root ? root->findChild(name, true) : nullptr) widget->setVisible(visible);
}

// A description has members when its root is an object with at least one child.
bool actionHasMembers(JsonDocument* description) {
    if (!description) return false;
    JsonValue root = description->getRoot();
    return !root.isAbsent() && root.getType() == JSON_OBJECT && root.childCount() > 0;
}

InAppManager* actionPurchaseManager() {
    return ShopModule::currentInAppManager();
}

}  // namespace

// --- helpers -----------------------------------------------------------------------------------

uint32_t priceTextDigits(const std::string& price) {
    uint64_t value = 0;
    for (char c : price) {
        if (c < '0' || c > '9') continue;
        // Stops before the next step could overflow 64 bits; the digits read so far count. The cut
        // to 32 bits comes only at the return, so a text with the digits 4294967296 gives 0.
        if (value > (UINT64_MAX - 9) / 10) break;
        value = value * 10 + uint64_t(c - '0');
    }
    return uint32_t(value);
}

void setIconImage(Widget* widget, const std::string& imageName) {
    if (!widget || imageName.empty()) return;
    // The old picture is looked for at any depth and goes first, since a second "img" would make
    // the next search by name ambiguous. An owned child leaves through its parent, anything else
    // is destroyed directly.
    if (JImage* old = Widget::findImage(widget, "img", true)) {
        Widget* parent = old->getParent();
        if (parent && old->isOwned())
            parent->removeChild(old);
        else
            Widget::destroy(old);
    }
    JImage* image = new JImage("img");
    image->setImagePath(imageName);
    image->setOwned(true);
    image->prepare();
    widget->addChild(image, 0, true);
}

const InAppPrice* findPriceEntry(const PriceList& entries, const std::string& id) {
    if (entries.empty() || id.empty()) return nullptr;
    for (const InAppPrice& entry : entries)
        if (entry.name == id) return &entry;
    return nullptr;
}

// Works in the digits of the price texts, not in a currency: with a reference of "$1.99" for 300
// units, 199 / 300 is about 0.6633 per unit, and a product of 1000 units is worth 663 after
// truncation.
int priceForAmount(const InAppPrice* reference, const InAppPrice* product) {
    if (!reference || !product) return 0;
    const uint32_t digits = priceTextDigits(reference->price);
    Commodities* registry = Commodities::instance();
    if (!registry) return 0;
    const BonusPack* referencePack = registry->getBonusPack(reference->name);
    const BonusPack* productPack = registry->getBonusPack(product->name);
    if (!referencePack || referencePack->items.empty() || !productPack || productPack->items.empty()) return 0;
    const uint32_t a = uint32_t(referencePack->items.front().amount);
    const uint32_t b = uint32_t(productPack->items.front().amount);
    if (a == 0) return 0;
    const float perUnit = static_cast<float>(static_cast<double>(digits) / static_cast<double>(a));
    const double value = static_cast<double>(b) * static_cast<double>(perUnit);
    // Two 32-bit factors can multiply to about 1.8e19, more than int64_t holds, and converting
    // such a double is undefined. Below the limit only the low 32 bits are kept, so the result can
    // still come out negative; fillShopBox therefore tests for at least 1.
    if (!(value < 9.2e18)) return 0;
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value))));
}

void fillBonusSlot(Widget* slot, const BonusPackItem& item) {
    if (!slot) return;
    // The icon is changed before the loop because it removes and adds children of the slot, which
    // must not happen while children() is being walked.
    if (item.commodity) setIconImage(slot, item.commodity->getDefinition().icon);
    for (Widget* child : slot->children()) {
        Label* qty = dynamic_cast<Label*>(child);
        if (!qty || child->getName() != "qty") continue;
        qty->setVisible(item.showAmount);
        qty->setText(false, std::to_string(item.amount));
        break;
    }
}

// --- ActionNotification ------------------------------------------------------------------------

ActionNotification::ActionNotification() : Widget("ActionNotification") {
    bankBox_ = new JMessageBox(kBankBox);
    shopBox_ = new JMessageBox(kShopBox);
    inapp_ = new TiXmlDocument();
    std::string text;
    Application* app = Application::instance();
    if (app && resource_access::readFile(app->resourcePath(kInAppFile), text)) {
        // A failed parse can leave a partly filled document, so a new empty one takes its place.
        // Without a root element hasInAppDocument is false and prepare never subscribes to the
        // event.
        if (!parseXmlText(text, inapp_)) {
            ofLogString(OF_ERROR, "ActionNotification: inapp.xml does not parse");
            delete inapp_;
            inapp_ = new TiXmlDocument();
        }
    }
}

ActionNotification::~ActionNotification() {
    stopListening();
    pending_.description.reset();
    pending_.kind = KindNone;
    pending_.price = 0;
    pending_.name.clear();
    // the boxes may wait in the queue or show: the framework's deletion lets the queue know
    Widget::destroy(bankBox_);
    Widget::destroy(shopBox_);
    delete inapp_;
}

void ActionNotification::ensureIn(Widget* screen) {
    if (!screen || screen->findChild("ActionNotification", true)) return;
    auto* notification = new ActionNotification();
    notification->setOwned(true);
    screen->addChild(notification, 0, true);
}

bool ActionNotification::hasInAppDocument() const { return inapp_ && inapp_->RootElement(); }

void ActionNotification::prepare() {
    // The watch is taken before the base call and tested after it: if this widget is gone by then,
    // its members must not be touched.
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    if (hasInAppDocument()) EventDispatcher::instance().addListener("e_show_action", this);
}

void ActionNotification::unload() {
    // The dispatcher may already be gone when widgets unload, so its existence is asked before
    // instance() is used.
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
    Widget::unload();
}

// A payload may come as text or as a parsed document; the document is turned back into text so
// that both take the same path through showAction. The result is false in each case, which leaves
// the event to other listeners.
bool ActionNotification::onEvent(Event* event) {
    if (!event || event->name() != "e_show_action") return false;
    if (const std::string* text = event->text())
        showAction(*text);
    else if (JsonDocument* json = event->json())
        showAction(json->toJson());
    return false;
}

// All checks come before the first assignment, so a refused call leaves the earlier pending action
// whole.
bool ActionNotification::setPendingAction(int kind, const std::string& name, const std::string& descriptionJson) {
    if ((kind != KindBank && kind != KindShop) || name.empty()) return false;
    std::unique_ptr<JsonDocument> description(new JsonDocument(descriptionJson));
    JsonValue root = description->getRoot();
    if (root.isAbsent() || root.getType() != JSON_OBJECT) return false;
    pending_.kind = kind;
    pending_.name = name;
    pending_.description = std::move(description);
    pending_.price = 0;
    return true;
}

bool ActionNotification::showAction(const std::string& payloadJson) {
    // one box at a time: an action that comes while one is up waits for nothing
    if (boxQueued_) return false;
    JsonDocument payload(payloadJson);
    JsonValue root = payload.getRoot();
    if (root.isAbsent() || root.getType() != JSON_OBJECT) return false;
    // The kind may be a word or a number. An unknown word becomes KindNone, a number such as 3 is
    // passed on as it is, and setPendingAction refuses both.
    const JsonValue kindValue = root.getMember("kind");
    int kind = KindNone;
    if (kindValue.getType() == JSON_STRING) {
        const std::string text = kindValue.asString();
        kind = text == "bank" ? KindBank : (text == "shop" ? KindShop : KindNone);
    } else {
        kind = kindValue.asIntOr(KindNone);
    }
    const JsonValue description = root.getMember("description");
    if (description.isAbsent() || !setPendingAction(kind, root.getMember("name").asString(), description.toJson()))
        return false;
    Application* app = Application::instance();
    if (!app) return false;
    // Set before the box is handed over: were it shown and closed within that call, setting the
    // flag afterwards would leave it on and block later actions.
    boxQueued_ = true;
    app->presentMessageBox(kind == KindBank ? bankBox_ : shopBox_, this, kPendingTag, "SHOP_SCR_BUY", "BUTTON_CANCEL",
                           std::string());
    return true;
}

// Filling waits until the box is shown, because prices, the state of the goods and the purchase
// manager's entries may change while it is queued. Tag 0 is not a pending action; the boxes here
// carry kPendingTag.
void ActionNotification::dialogShown(Dialog* dialog, int tag) {
    if (tag == 0 || !dialog) return;
    if (pending_.kind == KindBank)
        fillBankBox(dialog);
    else if (pending_.kind == KindShop)
        fillShopBox(dialog);
}

void ActionNotification::dialogClosed(Dialog* dialog, int tag) {
    if (tag == 0) return;
    // Cleared before the result is looked at, so that a cancelled box also makes room for the next
    // action.
    boxQueued_ = false;
    JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
    if (!box || box->result != JMessageBox::ResultLeft) return;
    if (pending_.kind == KindBank)
        completeBankAction();
    else if (pending_.kind == KindShop)
        completeShopAction();
}

void ActionNotification::fillBankBox(Widget* box) {
    if (!box || !actionHasMembers(pending_.description.get())) return;
    Commodities* registry = Commodities::instance();
    Commodity* commodity = registry ? registry->get(pending_.name) : nullptr;
    if (!commodity) return;
    const CommodityDefinition& definition = commodity->getDefinition();
    Widget* icon = box->findChild("icon", true);
    setIconImage(icon, definition.bigIcon);
    if (Label* qty = icon ? Widget::findLabel(icon, "qty", true) : nullptr) {
        // Goods with a fixed amount show it as "+5"; an amount of 0 hides the label, and
        // completeBankAction then takes the quantity from the shop state.
        qty->setText(false, safeFormat("+%d", {definition.amount}));
        qty->setVisible(definition.amount != 0);
    }
    Config* config = Commodity::config();
    uint32_t price = (config && !definition.priceKey.empty()) ? readPrice(*config, definition.priceKey) : 0;
    // the usual price is what the shop asks for the same goods now: a light that is not empty
    // costs only its missing part there, and the deal below adds only that part
    float factor = 1.0f;
    int stateQuantity = 0;
    // The factor counts only in the buyable state; in other states the full price stands.
    if (commodity->getShopState(factor, stateQuantity) == kShopBuyable) price = priceOfShare(price, factor);
    // the discount's sign is ignored; more than the whole price is no discount to show
    const int64_t member = pending_.description->getRoot().getMember(pending_.name).asInt();
    const int64_t discount = std::min<int64_t>(std::llabs(member), 100);
    // A price of 250 with a discount of 30 gives 250 - 2.5 * 30 = 175. Fractions are cut, so 7 at
    // 10 percent off is 6.3 and shows 6, while 3 at 100 percent off is raised to 1.
    const long double discounted = static_cast<long double>(price) -
                                   (static_cast<long double>(price) / 100.0L) * static_cast<long double>(discount);
    // a discount never makes goods that have a price free
    const uint32_t shown = price == 0 ? 0u : discounted < 1 ? 1u : static_cast<uint32_t>(discounted);
    // the deal takes what the box shows
    pending_.price = shown;
    actionSetLabel(box, "price", std::to_string(price));
    actionSetLabel(box, "discount_shadow", std::to_string(shown));
    actionSetLabel(box, "discount", std::to_string(shown));
    const std::string percent = safeFormat("%d%%", {-static_cast<int>(discount)});
    actionSetLabel(box, "discount_percent_shadow", percent);
    actionSetLabel(box, "discount_percent", percent);
}

void ActionNotification::fillShopBox(Widget* box) {
    if (!box || !actionHasMembers(pending_.description.get())) return;
    JsonValue description = pending_.description->getRoot();
    std::vector<Widget*> slots;
    // The box object is used again for later actions, so each slot found is hidden first;
    // otherwise an item of an earlier deal could stay visible. A missing slot is skipped and the
    // remaining one moves up in the list.
    for (int i = 0; i < 2; ++i) {
        if (Widget* slot = box->findChild(safeFormat("slot_%d", {i}), true)) {
            slots.push_back(slot);
            slot->setVisible(false);
        }
    }
    Commodities* registry = Commodities::instance();
    const BonusPack* bonus = registry ? registry->getBonusPack(description.getMember("bonus").asString()) : nullptr;
    if (bonus) {
        // Items beyond the slots found are not shown: a pack of three fills two slots at most.
        for (std::size_t i = 0; i < bonus->items.size() && i < slots.size(); ++i) {
            slots[i]->setVisible(true);
            fillBonusSlot(slots[i], bonus->items[i]);
        }
    }
    const BonusPack* goods = registry ? registry->getBonusPack(description.getMember("what").asString()) : nullptr;
    if (goods && !goods->items.empty()) actionSetLabel(box, "mana", std::to_string(goods->items.front().amount));
    if (Widget* bag = box->findChild("bag", true)) {
        const TiXmlElement* root = inapp_ ? inapp_->RootElement() : nullptr;
        const TiXmlElement* product = root ? root->FirstChildElement(pending_.name.c_str()) : nullptr;
        if (product) {
            const TiXmlElement* icon = product->FirstChildElement("icon");
            const char* text = icon ? icon->GetText() : nullptr;
            // Without an icon text the name is empty and setIconImage does nothing, so the bag
            // keeps the picture it has.
            setIconImage(bag, text ? text : "");
        }
    }
    InAppManager* manager = actionPurchaseManager();
    // Held in a local for the rest of the method, because findPriceEntry returns pointers into
    // this list.
    const PriceList entries = manager ? manager->priceEntries() : PriceList();
    const InAppPrice* reference = findPriceEntry(entries, cheapestManaProduct());
    const InAppPrice* entry = findPriceEntry(entries, description.getMember("id").asString());
    // The crossed-out price is what the goods would cost at the rate of the cheapest mana product.
    // It is 0 when a price entry or pack is missing, and below 1 both the old price and its line
    // are hidden.
    const int value = priceForAmount(reference, entry);
    const std::string oldPrice = entry ? formatPriceValue(parsePrice(entry->price), value) : std::string("---");
    actionSetLabel(box, "old_price", oldPrice);
    actionSetVisible(box, "old_price", value >= 1);
    actionSetVisible(box, "line", value >= 1);
    if (entry) {
        actionSetLabel(box, "new_price_shadow", entry->price);
        actionSetLabel(box, "new_price", entry->price);
    }
}

void ActionNotification::completeBankAction() {
    Commodities* registry = Commodities::instance();
    Commodity* mana = registry ? registry->get("mana") : nullptr;
    Commodity* commodity = registry ? registry->get(pending_.name) : nullptr;
    if (!mana || !commodity) return;
    float factor = 1.0f;
    int stateQuantity = 0;
    // Asked again only for stateQuantity, which is needed when the definition has no fixed amount.
    // The factor is not used here, since the price was settled when the box was filled.
    commodity->getShopState(factor, stateQuantity);
    const uint32_t cost = pending_.price;
    // Tested before anything changes hands: with too little mana, nothing is added and nothing is
    // taken.
    if (cost > mana->getAmount()) return;
    const int32_t amount = commodity->getDefinition().amount;
    const uint32_t quantity = uint32_t(amount != 0 ? amount : stateQuantity);
    commodity->add(quantity, true);
    mana->consume(cost);
}

void ActionNotification::completeShopAction() {
    if (pending_.name.empty()) return;
    // Only starts the purchase; no goods are added here. The command carries the product key from
    // the action's name, while the "id" in the description serves only to look up the price shown.
    CommandHandler::dispatch(Command("buy_energy", {pending_.name}, std::string()));
}
