/*
 * Shows one shop item as a card and carries it from sale through purchase to being worn. setItem
 * parses the record, fills the children and lets refreshState choose a state from the inventory
 * and the hero's level; setState then turns that state into button, texts and pictures. A click
 * follows the button's own state string to the buy dialog or to dressItem, and the dialog's answer
 * comes back through dialogClosed, where the money is taken. Calls into widgets and event
 * listeners may destroy the card, so a Watch is tested after many of them before members are used
 * again.
 */
#include "rpg/RPGShopItem.h"

#include <climits>
#include <cmath>
#include <vector>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "app/MessageLists.h"
#include "core/EventDispatcher.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "gui/JImage.h"
#include "gui/JMessageBox.h"
#include "gui/Label.h"
#include "rpg/RPGEvents.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGInventory.h"
#include "rpg/RPGJson.h"
#include "rpg/RPGPlayerLogic.h"
#include "utils/ResourcePath.h"
#include "utils/SafeFormat.h"

namespace rpg {

namespace {

std::string shopLocalized(const std::string& key) {
    const Localization* strings = Localization::instance();
    return strings ? strings->getString(key) : key;
}

std::string shopText(const JsonValue& value) {
    return value.getType() == JSON_STRING ? value.asString() : std::string();
}

// A price as a whole number of coins, limited to what the purse and commodities count.
uint32_t shopWhole(double price) {
    // NaN is the one value unequal to itself, so the first test catches it. The upper limit comes
    // before the cast because converting a double beyond uint32_t is undefined; 12.7 becomes 12,
    // and 5e9 becomes 4294967295.
    if (!(price == price) || price <= 0.0) return 0;
    return price >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(std::trunc(price));
}

Commodity* shopMana() {
    Commodities* registry = Commodities::instance();
    return registry ? registry->get("mana") : nullptr;
}

bool shopManaUnlimited() {
    Application* app = Application::instance();
    Config* config = app ? app->getConfig() : nullptr;
    return config && config->getBool("mana_unlimited_purchased");
}

// Indexed by State, so the order must follow the enum, with an unused blank at 0; Dressed (3)
// gives "dressed_" and so the property "dressed_place".
const char* const kStatePrefixes[] = {"", "sale_", "purchased_", "dressed_", "disabled_"};

}  // namespace

RPGShopItem::RPGShopItem() { setXmlFile(kLayout); }

RPGShopItem::~RPGShopItem() = default;

void RPGShopItem::findChildren() {
    button_ = dynamic_cast<JButton*>(findChild("button", true));
    buttonShadow_ = findChild("button_shadow", true);
    buttonText_ = dynamic_cast<Label*>(findChild("button_text", true));
    titleLabel_ = dynamic_cast<Label*>(findChild("title", true));
    description_ = dynamic_cast<Label*>(findChild("description", true));
    icon_ = dynamic_cast<JImage*>(findChild("item_icon", true));
    place_ = dynamic_cast<JImage*>(findChild("place", true));
    placeMask_ = dynamic_cast<JImage*>(findChild("place_mask", true));
    currencyIcon_ = dynamic_cast<JImage*>(findChild("currency", true));
    // Taken once: at a later prepare the label may already carry the colour of an owned item,
    // which must not become the normal one.
    if (description_ && !descriptionColorKnown_) {
        descriptionColor_ = description_->getTextColor();
        descriptionColorKnown_ = true;
    }
}

void RPGShopItem::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    findChildren();
    if (button_) button_->setDelegate(this);
    if (record_) refreshState();
}

void RPGShopItem::setItem(const std::string& jsonText) {
    const Watch self = watch();
    // Comes first because the setters below write through the child pointers that findChildren
    // fills.
    prepare();
    if (!self) return;
    record_.reset(new JsonDocument(jsonText));
    title_ = shopText(record_->getMember("title"));
    id_ = shopText(record_->getMember("id"));
    group_ = shopText(record_->getMember("group"));
    if (titleLabel_) titleLabel_->setText(false, shopLocalized(title_));
    setDescription(false);
    std::string icon;
    if (normalizeResourcePath("rpg/shop/icons/" + group_ + "/" + id_ + ".png", icon)) setPicture(icon_, icon);
    setBonuses();
    refreshState();
    const JsonValue price = record_->getMember("price");
    price_ = jsonNumber(price.getMember("value"), 0.0);
    currency_ = shopText(price.getMember("currency"));
    // Needed again: refreshState already set the coin, but before currency_ was read from this
    // record.
    setCurrencyIcon();
}

void RPGShopItem::setPicture(Widget* widget, const std::string& path) {
    auto* image = dynamic_cast<JImage*>(widget);
    // An empty path keeps the present picture, so a state without its property in the layout
    // changes nothing here.
    if (!image || path.empty()) return;
    std::string normal;
    // The same path is skipped to spare a reload; otherwise the old textures go before the path
    // changes and the new ones are loaded.
    if (!normalizeResourcePath(path, normal) || normal == image->getImagePath()) return;
    image->releaseTextures();
    image->setImagePath(normal);
    image->loadTextures(false);
}

void RPGShopItem::setDescription(bool owned) {
    if (!description_ || !record_) return;
    description_->setText(false, shopLocalized(shopText(record_->getMember("description"))));
    description_->setColor(owned ? kOwnedDescriptionColor : descriptionColor_);
}

void RPGShopItem::setBonuses() {
    const JsonValue params = record_->getMember("param");
    const char* const sides[] = {"left", "right"};
    for (int i = 0; i < 2; ++i) {
        const std::string side = sides[i];
        // A "param" that is not an array counts as having no entries, which clears both sides
        // below.
        const JsonValue entry = params.getType() == JSON_ARRAY ? params.getElement(i) : JsonValue(nullptr, record_.get());
        Widget* slot = findChild(side + "_slot", true);
        auto* value = dynamic_cast<Label*>(findChild(side + "_value", true));
        auto* name = dynamic_cast<Label*>(findChild(side + "_name", true));
        if (entry.isAbsent()) {
            if (slot) slot->setVisible(false);
            if (value) value->setText(false, std::string());
            if (name) name->setText(false, std::string());
            continue;
        }
        const std::string parameter = shopText(entry.getMember("id"));
        const std::string property = "icon_" + parameter;
        if (slot) {
            slot->setVisible(true);
            setPicture(slot, getOr(property, property));
        }
        // the parameter's name under its icon: the text key of the property "name_<id>"
        if (name) {
            const std::string key = getOr("name_" + parameter, std::string());
            name->setText(false, key.empty() ? std::string() : shopLocalized(key));
        }
        const JsonValue number = entry.getMember("value");
        const bool isNumber = number.getType() == JSON_INT || number.getType() == JSON_FLOAT;
        if (value) value->setText(false, "+" + (isNumber ? number.toJson() : std::string("0")));
    }
}

// Reads the record rather than price_, because setItem calls refreshState, which shows the price,
// before it updates price_.
std::string RPGShopItem::priceText() const {
    return record_ ? record_->getMember("price").getMember("value").toJson() : std::string();
}

void RPGShopItem::refreshState() {
    if (!record_) return;
    RPGGame& game = RPGGame::instance();
    int state = Sale;
    // The order of the tests matters. A worn item is found before the bought test, and ownership
    // comes before the level: a bought item that needs level 5 stays Purchased for a hero at level
    // 3. A record without a level asks for 0.
    if (game.inventory.getDressed(group_, std::string()) == id_)
        state = Dressed;
    else if (!game.inventory.getBought(id_, std::string()).empty())
        state = Purchased;
    else if (game.getHeroLogic().getLevel().getValue() < jsonInt(record_->getMember("level"), 0))
        state = Disabled;
    setState(state);
}

void RPGShopItem::setState(int state) {
    state_ = state;
    if (state < Sale || state > Disabled) return;
    const bool shown = state != Dressed;
    if (button_) {
        // These strings are what buttonClicked reads later: empty buys, "dress" wears, "disabled"
        // does nothing. Dressed sets none, as the button is hidden then.
        if (state == Sale) button_->setState(std::string());
        if (state == Purchased) button_->setState("dress");
        if (state == Disabled) button_->setState("disabled");
        button_->setVisible(shown);
    }
    if (buttonShadow_) buttonShadow_->setVisible(shown);
    if (buttonText_) {
        if (state == Sale || state == Disabled) buttonText_->setText(false, priceText());
        if (state == Purchased) buttonText_->setText(false, shopLocalized("RPG_EQUIP"));
        if (state == Dressed) buttonText_->setText(false, std::string());
    }
    // The level notice replaces the description; the other states call setDescription, which
    // brings back the item's own text and picks the colour.
    if (state == Disabled) {
        if (description_ && record_) {
            description_->setText(false, shopLocalized("RPG_REQUIRED_LEVEL") + " " +
                                             std::to_string(jsonInt(record_->getMember("level"), 0)));
            description_->setColor(descriptionColor_);
        }
    } else {
        setDescription(state != Sale);
    }
    const std::string prefix = kStatePrefixes[state];
    const Watch self = watch();
    setPicture(place_, getOr(prefix + "place", std::string()));
    if (place_) place_->prepare();
    if (!self) return;
    setPicture(placeMask_, getOr(prefix + "place_mask", std::string()));
    if (placeMask_) placeMask_->prepare();
    if (!self) return;
    setCurrencyIcon();
}

void RPGShopItem::setCurrencyIcon() {
    const bool priced = state_ == Sale || state_ == Disabled;
    // the text beside the coin as laid out; without the coin ("Put on") across the whole button
    if (buttonText_) {
        // Working from the layout's rectangle rather than the present frame lets a change back to
        // a price restore the original place. With a laid rectangle of x 40 and width 60 in a
        // holder 120 wide, a price keeps 40 and 60, while "Put on" gets 0 and 120.
        const ofRectangle laid = buttonText_->getXmlRect();
        Widget* holder = buttonText_->getParent();
        const bool across = !priced && currencyIcon_ && holder;
        const ofRectangle frame = across ? ofRectangle(0, laid.y, holder->getFrame().width, laid.height) : laid;
        if (frame != buttonText_->getFrame()) {
            buttonText_->setFrame(frame);
            buttonText_->relayout(0, true);
        }
    }
    if (!currencyIcon_) return;
    currencyIcon_->setVisible(priced);
    // Mana prices use the picture named "stone", so "mana" looks up "currency_stone"; other
    // currencies use their own name.
    const std::string property = "currency_" + (currency_ == "mana" ? std::string("stone") : currency_);
    setPicture(currencyIcon_, getOr(property, property));
}

void RPGShopItem::buttonClicked(JButton* button) {
    if (!button || button != button_ || button->getName() != "button") return;
    // The button's state decides, not state_; a "disabled" button matches neither branch and the
    // click is dropped.
    if (button->getState().empty())
        showBuyDialog();
    else if (button->getState() == "dress")
        dressItem();
}

// Asks but takes no money: dialogClosed pays on a positive answer. A currency other than gold or
// mana, or a missing Application, opens no box.
void RPGShopItem::showBuyDialog() {
    Application* app = Application::instance();
    if (!app) return;
    RPGGame& game = RPGGame::instance();
    const bool gold = currency_ == "gold";
    const bool mana = currency_ == "mana";
    if (!gold && !mana) return;
    bool affordable = false;
    if (gold) affordable = price_ <= game.purse.getAmount();
    if (mana) {
        Commodity* stock = shopMana();
        affordable = shopManaUnlimited() || (stock && price_ <= stock->getAmount());
    }
    if (affordable) {
        std::string price;
        std::string icon;
        if (gold) {
            price = std::to_string(shopWhole(price_));
            icon = "rpg/hud/icon_money.png";
        } else {
            Commodity* stock = shopMana();
            if (!stock) return;
            float factor = 1.0f;
            int quantity = 0;
            stock->getShopState(factor, quantity);
            price = std::to_string(shopWhole(price_ * factor));
            icon = "shop/lightning.png";
        }
        // the translation is data: its conversions are filled, never run through printf
        const std::string question =
            safeFormat(shopLocalized("RPG_SHOP_ARE_YOU_SURE"), {FormatArg(shopLocalized(title_))});
        JMessageBox* box = app->showMessageBox(this, TagBuy, question, "MESSAGEBOX_YES", "MESSAGEBOX_NO");
        if (box) {
            box->setPrice(price);
            box->priceIcon = icon;
        }
        return;
    }
    const std::string text = shopLocalized(gold ? "RPG_SPEECH_GOLD02" : "SHOP_NO_MANA");
    Device* device = Device::instance();
    // When the device can sell currency, the box reports back to this card under a tag that
    // dialogClosed turns into a page change. Otherwise it has no delegate and is just a notice to
    // dismiss.
    if (device && device->canBuyCurrency())
        app->showMessageBox(this, gold ? TagBank : TagManaShop, text, "MESSAGEBOX_MORE", "MESSAGEBOX_NO");
    else
        app->showMessageBox(nullptr, TagNone, text, "DISMISS", std::string());
}

// Checks the funds again, since they may have changed while the question was open. paid is cleared
// first, so a short amount, a missing stock or another currency leaves it false.
void RPGShopItem::pay(bool& paid) {
    paid = false;
    RPGGame& game = RPGGame::instance();
    const uint32_t whole = shopWhole(price_);
    if (currency_ == "gold") {
        if (game.purse.getAmount() < price_) return;
        game.purse.sub(whole);
        paid = true;
    } else if (currency_ == "mana") {
        if (shopManaUnlimited()) {
            paid = true;
            return;
        }
        Commodity* stock = shopMana();
        if (!stock || stock->getAmount() < price_) return;
        stock->consume(whole);
        paid = true;
    }
}

void RPGShopItem::dialogClosed(Dialog* dialog, int tag) {
    auto* box = dynamic_cast<JMessageBox*>(dialog);
    if (!box || box->result != JMessageBox::ResultLeft) return;
    const Watch self = watch();
    Application* app = Application::instance();
    if (tag == TagBuy) {
        bool paid = false;
        pay(paid);
        if (!self || !paid) return;
        // The item is recorded as bought before the purchase event is posted, so a listener that
        // reads the inventory finds it there.
        RPGGame::instance().inventory.markBought(id_);
        setState(Purchased);
        if (!self) return;
        EventDispatcher::instance().post("event_rpg_buy_item", nullptr);
        if (!self) return;
        static const char kPurchaseStatistic[] = "STAT_RPG_PURCHASE";
        const std::string detail = "{\"id\":" + jsonString(id_) + "}";
        EventDispatcher::instance().post("event_common_send_stat_cstring",
                                         const_cast<void*>(static_cast<const void*>(kPurchaseStatistic)),
                                         detail.c_str());
        if (!self) return;
        dressItem();
        // the purchase and the price paid are kept at once
        RPGGame::instance().requestSave();
    } else if ((tag == TagBank || tag == TagManaShop) && app) {
        // The group is handed over before the page changes, since RPGShopLayout::prepare takes it
        // from this list to open at the same group.
        app->getMessageLists().add("filter_group", group_);
        app->changeLayout(tag == TagBank ? "RPGBank" : "ShopMoney", "crossfade");
    }
}

void RPGShopItem::dressItem() {
    RPGInventory& inventory = RPGGame::instance().inventory;
    // Read before dress overwrites the slot. The event carries this id so that
    // RPGShopLayout::onEvent can turn the former item's card back to Purchased.
    const std::string previous = inventory.getDressed(group_, std::string());
    inventory.dress(group_, id_);
    const Watch self = watch();
    setState(Dressed);
    if (!self) return;
    EventDispatcher::instance().post("e_rpg_change_item", static_cast<void*>(this), &previous);
}

}  // namespace rpg
