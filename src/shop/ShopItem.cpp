/*
 * Turns one commodity into a shop row that sells it for mana or buys it back. Loading fixes the
 * price, discount and quantity, preparation finds the buttons, and from then on every update
 * redraws the row from the commodity's state and the player's mana. A click only opens a box. The
 * deal happens when that box closes with its left button, and is worked out afresh at that moment.
 * Events posted along the way may destroy the item, so a watch on itself is tested before members
 * are used again in several places. The pentagram variant puts one more question in front of the
 * same path.
 */
#include "shop/ShopItem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "app/Application.h"
#include "app/Config.h"
#include "app/ConfigPrice.h"
#include "app/Localization.h"
#include "app/MessageLists.h"
#include "core/Command.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "effects/ActionColor.h"
#include "effects/ParticleWidget.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "graphics/ImageManager.h"
#include "gui/GuiServices.h"
#include "gui/JImage.h"
#include "gui/JMessageBox.h"
#include "gui/Label.h"
#include "shop/AutoOffers.h"
#include "shop/Prices.h"
#include "tinyxml.h"
#include "utils/SafeFormat.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

const char* const ShopItem::kBuyParticles = "shop/win8_buy_in_shop.ps";

namespace {

// What the deal in a state moves in mana: a purchase pays the share that is missing (never 0
// for goods that have a price), a sale gets back the share that is left (ShopItem::saleAmount),
// an owned item shows its price.
uint32_t shopItemAmount(int state, uint32_t price, float factor, int64_t paid) {
    if (state == kShopBuyable) return priceOfShare(price, factor);
    if (state == kShopRunning) return ShopItem::saleAmount(price, factor, paid);
    // Owned or unsold goods: plain truncation with no minimum, so 3 mana at a factor of 0.5 gives
    // 1.
    return uint32_t(factor * float(price));
}

std::string shopItemAttribute(TiXmlElement* element, const char* name, const std::string& fallback) {
    const char* value = element ? element->Attribute(name) : nullptr;
    // An attribute that is present but empty wins over the fallback: image="" means no picture
    // even when the commodity's definition has an icon.
    return value ? std::string(value) : fallback;
}

Config* shopItemConfig() { return Commodity::config(); }

bool shopItemUnlimitedMana() {
    Config* config = shopItemConfig();
    return config && config->getBool("mana_unlimited_purchased");
}

void shopItemShow(Widget* widget, bool visible) {
    // Tolerates null because every child of the layout is optional; callers pass lookup results
    // straight in.
    if (widget) widget->setVisible(visible);
}

// Five pulses over the effect's time: |sin(5 pi t)|.
float shopItemPulse(float t) { return std::fabs(std::sin(5.0f * 3.14159265358979f * t)); }

void setLabelPlain(Widget* root, const std::string& name, const std::string& text) {
    // The false marks the text as finished; keys that still need translating are set with true
    // elsewhere.
    if (Label* label = Widget::findLabel(root, name, true)) label->setText(false, text);
}

std::string shopItemTranslate(const std::string& key) {
    Localization* strings = Localization::instance();
    // Without a string table the key itself is shown, so callers need no separate check.
    return strings ? strings->getString(key) : key;
}

}  // namespace

// --- ShopItem ----------------------------------------------------------------------------------

ShopItem::ShopItem() = default;

// Drops the effects while the item is still whole: the pulse of playBuyAnimation points at the
// icon button, one of the child widgets.
ShopItem::~ShopItem() { animation_.clear(); }

Commodity* ShopItem::lookUpCommodity() const {
    Commodities* registry = Commodities::instance();
    // Null for an empty name as well as for an unregistered one. Deals call this each time instead
    // of relying on commodity_, so they also work before prepare has run.
    return (registry && !commodityName_.empty()) ? registry->get(commodityName_) : nullptr;
}

Commodity* ShopItem::lookUpMana() {
    Commodities* registry = Commodities::instance();
    return registry ? registry->get("mana") : nullptr;
}

uint32_t ShopItem::saleAmount(uint32_t price, float share, int64_t paid) {
    if (price == 0 || paid == 0) return 0;
    // A share that is negative, zero, infinite or not a number counts as 0 here and is then raised
    // to the minimum of 1 below.
    const double part = std::isfinite(share) && share > 0.0f ? double(share) * double(price) : 0.0;
    // Compared before the cast: converting a double beyond the range of uint32_t is undefined, and
    // a share above 1 must not pay more than the price.
    uint32_t amount = part >= double(price) ? price : uint32_t(part);
    // Price 3 at share 0.25 is 0.75, truncated to 0 and raised to 1. Price 100 at share 0.5 is 50,
    // but the next line lowers it to 40 if only 40 was paid.
    if (amount < 1) amount = 1;
    if (paid > 0 && int64_t(amount) > paid) amount = uint32_t(paid);
    return amount;
}

int64_t ShopItem::paidForGoods() const {
    Config* config = shopItemConfig();
    const std::string text = config && !commodityName_.empty() ? config->getString(paidKey(commodityName_)) : std::string();
    // Only one to ten digits count as a record, enough for the largest 32-bit amount and too few
    // to overflow the conversion. Anything else means "not known" (-1), which is different from a
    // recorded "0": that one forbids the sale.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::strtoll(text.c_str(), nullptr, 10);
}

int ShopItem::dealState(Commodity& commodity, float& factor, int& quantity, uint32_t& amount) const {
    // Both are reset first, so a state that sets neither leaves a factor of 1 and a quantity of 0.
    factor = 1.0f;
    quantity = 0;
    int state = commodity.getShopState(factor, quantity);
    const int64_t paid = state == kShopRunning ? paidForGoods() : -1;
    amount = shopItemAmount(state, price_, factor, paid);
    // Goods recorded as bought for 0 mana end here: saleAmount gives 0, so the state becomes
    // kShopFull and the amount the full price. Display, box and deal all go through this method
    // and therefore agree that nothing can be sold.
    if (state == kShopRunning && amount == 0) {
        state = kShopFull;
        amount = price_;
    }
    return state;
}

int ShopItem::shopDiscount() const {
    Config* config = shopItemConfig();
    if (!config || commodityName_.empty()) return 0;
    const std::string text = config->getString("price_shop_discounts");
    if (text.empty()) return 0;
    JsonDocument discounts(text);
    JsonValue root = discounts.getRoot();
    // Text that does not parse to an object gives no discount, so a damaged setting leaves the
    // normal price.
    if (root.isAbsent() || root.getType() != JSON_OBJECT) return 0;
    const JsonValue member = root.getMember(commodityName_);
    if (member.getType() == JSON_INT) return member.asInt();
    if (member.getType() == JSON_FLOAT) {
        const float value = member.asFloat();
        // Bounded before the cast because a float outside the range of int has no defined
        // conversion. Fractions are cut towards zero: -12.7 becomes -12.
        if (!std::isfinite(value) || std::fabs(value) > 1e9f) return 0;
        return static_cast<int>(value);
    }
    return 0;
}

void ShopItem::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    commodityName_ = shopItemAttribute(element, "commodity", std::string());
    // An unregistered commodity does not stop the loading: the attributes still apply and the
    // defaults come from an empty definition.
    Commodity* commodity = lookUpCommodity();
    const CommodityDefinition empty;
    const CommodityDefinition& definition = commodity ? commodity->getDefinition() : empty;

    image_ = shopItemAttribute(element, "image", definition.icon);
    if (!image_.empty() && image_.find('/') == std::string::npos && image_.find('\\') == std::string::npos)
        image_ = "/shop/" + image_;

    const std::string title = shopItemAttribute(element, "title", std::string());
    if (!title.empty())
        if (Label* label = findLabel(this, "title", true)) label->setText(true, title);
    const std::string description = shopItemAttribute(element, "desc", definition.shortDescription);
    if (!description.empty())
        if (Label* label = findLabel(this, "description", true)) label->setText(true, description);

    const std::string priceKey = shopItemAttribute(element, "price", definition.priceKey);
    Config* config = shopItemConfig();
    // No configuration or no key gives a price of 0, for which saleAmount never offers a sale.
    price_ = (config && !priceKey.empty()) ? readPrice(*config, priceKey) : 0;

    const int offerDiscount = commodity ? AutoOffers::instance().getShopDiscount(*commodity) : 0;
    const int ownDiscount = shopDiscount();
    // The smaller number is the deeper cut: -20 from the settings and -30 from the offer give -30.
    // They are not added together.
    const int discount = ownDiscount < offerDiscount ? ownDiscount : offerDiscount;
    if (discount != 0) {
        // Besides being the crossed-out price, a value other than 0 here is what tells refresh to
        // show the discount, so the other branch has to reset it.
        priceBeforeDiscount_ = price_;
        // a discount never makes goods free
        price_ = priceWithChange(price_, static_cast<double>(discount));
    } else {
        priceBeforeDiscount_ = 0;
    }

    quantity_ = 0;
    Commodities* registry = Commodities::instance();
    if (const BonusPack* pack = registry ? registry->getBonusPack(commodityName_) : nullptr) {
        const int amount = pack->getAmountOf(commodityName_);
        quantity_ = amount > 0 ? uint32_t(amount) : 0u;
    }
    // Reached when there is no bonus pack or its amount is not positive. A "qty" that is no number
    // reads as 0. A quantity left at 0 keeps the label untouched, and the deal then uses the
    // quantity reported by the shop state.
    if (quantity_ == 0) {
        const char* qty = element ? element->Attribute("qty") : nullptr;
        const long value = qty ? std::strtol(qty, nullptr, 10) : long(definition.amount);
        quantity_ = value > 0 ? uint32_t(value) : 0u;
    }
    if (quantity_ != 0)
        if (Label* label = findLabel(this, "qty", true)) label->setText(false, safeFormat("+%d", {quantity_}));

    buyMessage_ = shopItemAttribute(element, "buy_message", std::string());
    sellMessage_ = shopItemAttribute(element, "sell_message", std::string());
    boughtMessage_ = shopItemAttribute(element, "bought_message", std::string());
    longDescription_ = shopItemAttribute(element, "longdesc", definition.longDescription);
    buySound_ = shopItemAttribute(element, "sfx_buy", "hint_buy");
}

void ShopItem::prepare() {
    const Watch self = watch();
    Widget::prepare();
    // The base preparation may end the item's life; no member may be touched after that.
    if (!self) return;
    // Kept for the refresh on every frame. If either pointer is null, refresh does nothing and the
    // buttons stay as the layout made them.
    commodity_ = lookUpCommodity();
    mana_ = lookUpMana();
    if (commodity_) {
        const auto button = [this](const char* name) -> JButton* {
            JButton* found = dynamic_cast<JButton*>(findChild(name, true));
            // The item becomes the delegate only when the commodity is registered, so rows without
            // one do not receive these buttons' clicks.
            if (found) found->setDelegate(this);
            return found;
        };
        buyButton_ = button("buy");
        sellButton_ = button("sell");
        timerButton_ = button("timer");
        disabledButton_ = button("disabled");
        iconButton_ = button("icon");
        glow_ = findImage(this, "glow", true);
    }
    refresh();
    if (!self || !commodity_) return;
    // one message of the item's list per preparation
    Application* app = Application::instance();
    if (!app) return;
    const std::string message = app->getMessageLists().pop("shop_item_" + commodityName_);
    if (message.empty()) return;
    JsonDocument json(message);
    // Has to follow refresh: showIconInfo picks its box by which of the buy and sell buttons is
    // visible.
    if (json.getMember("cmd").asString() == "show_icon") showIconInfo();
}

void ShopItem::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self) return;
    refresh();
    if (!self) return;
    // A copy, because the effects take the time by reference and the caller's value must not
    // change through them.
    double step = elapsed;
    animation_.update(step);
}

void ShopItem::loadTextures(bool inBackground) {
    Widget::loadTextures(inBackground);
    // A filled acquiredIcon_ means the picture is already held. Returning here keeps one getImage
    // matched by one releaseImage however often the loading is repeated.
    if (inBackground || image_.empty() || !acquiredIcon_.empty()) return;
    ImageManager* images = GuiServices::get().imageManager();
    ScalingImage* picture = images ? images->getImage(image_) : nullptr;
    if (!picture) return;
    acquiredIcon_ = image_;
    if (JButton* icon = dynamic_cast<JButton*>(findChild("icon", true))) {
        icon->setImage(picture);
        icon->fitToImage(true);
    }
    if (JImage* animated = findImage(this, "anim_icon", true)) {
        animated->setImage(picture);
        animated->fitToImage(true);
    }
}

void ShopItem::releaseTextures() {
    if (!acquiredIcon_.empty()) {
        // The widgets let go of the picture before it is returned to the manager, so none of them
        // still points at it afterwards.
        if (JButton* icon = dynamic_cast<JButton*>(findChild("icon", true))) icon->setImage(nullptr);
        if (JImage* animated = findImage(this, "anim_icon", true)) animated->clearImage();
        if (ImageManager* images = GuiServices::get().imageManager()) images->releaseImage(acquiredIcon_);
        acquiredIcon_.clear();
    }
    Widget::releaseTextures();
}

void ShopItem::refresh() {
    if (!commodity_ || !mana_) return;
    float factor = 1.0f;
    int quantity = 0;
    uint32_t amount = 0;
    const int state = dealState(*commodity_, factor, quantity, amount);
    const bool affordable = mana_->getAmount() >= price_ || shopItemUnlimitedMana();
    // Each known state leaves exactly one of these four visible. Goods that are buyable but too
    // dear share "disabled" with goods not sold; buttonClicked tells the two apart again.
    shopItemShow(sellButton_, state == kShopRunning);
    shopItemShow(timerButton_, state == kShopFull);
    shopItemShow(buyButton_, state == kShopBuyable && affordable);
    shopItemShow(disabledButton_, state == kShopNotSold || (state == kShopBuyable && !affordable));
    // kShopBuyable is taken as the lowest state and kShopNotSold as the highest. Outside that
    // range all four buttons are hidden and the rest of the row stays as it was.
    if (state > kShopNotSold || state < kShopBuyable) return;
    JButton* active = nullptr;
    switch (state) {
    case kShopRunning: active = sellButton_; break;
    case kShopFull: active = timerButton_; break;
    case kShopNotSold: active = disabledButton_; break;
    default: active = affordable ? buyButton_.get() : disabledButton_.get(); break;
    }
    if (!active) return;
    // A row that can be sold shows what the player gets back, so the old and new purchase prices
    // would mislead there.
    const bool discounted = priceBeforeDiscount_ != 0 && state != kShopRunning;
    Widget* discount = findChild("discount", true);
    shopItemShow(discount, discounted);
    Label* priceLabel = findLabel(this, "price", true);
    shopItemShow(priceLabel, !discounted);
    Label* buyText = findLabel(this, "buy_text", true);
    Label* buyText2 = findLabel(this, "buy_text_2", true);
    if (discounted) {
        const Watch self = watch();
        // The listeners get a pointer to this copy instead of the member, which would vanish if
        // one of them destroyed the item.
        const std::string name = commodityName_;
        EventDispatcher::instance().post("e_shop_discount", this, &name);
        if (!self) return;
        // The state is switched only when the button has a picture for it; other buttons keep
        // their current look.
        if (active->findStateImage("discount")) active->setState("discount");
        if (discount) {
            // Both prices are scaled by the same factor, so a partly used item still shows a fair
            // comparison.
            setLabelPlain(discount, "d_price", std::to_string(priceOfShare(price_, factor)));
            setLabelPlain(discount, "d_old_price", std::to_string(priceOfShare(priceBeforeDiscount_, factor)));
            // Comes after the old price is set, because the line is fitted to that label.
            fitStrikeLine(discount->findChild("d_line", true), findLabel(discount, "d_old_price", true));
        }
        // "buy_text" is touched only when the layout has its counterpart for discounts; otherwise
        // it stays visible in both cases.
        if (buyText2) {
            shopItemShow(buyText, false);
            buyText2->setVisible(true);
        }
    } else {
        active->setState(std::string());
        if (buyText2) {
            shopItemShow(buyText, true);
            buyText2->setVisible(false);
        }
        if (priceLabel) priceLabel->setText(false, std::to_string(amount));
    }
    shopItemShow(glow_, state == kShopRunning || state == kShopFull);
}

void ShopItem::showItemMessage(const std::string& text, const std::string& first, int tag, const std::string& second,
                               bool withPrice) {
    // One box at a time for each item. The watch clears itself when the box goes away, and
    // dialogClosed clears it earlier.
    if (text.empty() || openBox_.alive()) return;
    Commodity* commodity = lookUpCommodity();
    Application* app = Application::instance();
    if (!commodity || !app) return;
    float factor = 1.0f;
    int quantity = 0;
    uint32_t amount = 0;
    // The price shown is the one at the time of asking. carryOutDeal computes it again, so the
    // shown number is never used for the deal.
    dealState(*commodity, factor, quantity, amount);
    JMessageBox* box = app->showMessageBox(this, tag, text, first, second);
    if (!box) return;
    openBox_ = box->watch();
    box->setPrice(withPrice ? std::to_string(amount) : std::string());
}

std::string ShopItem::buildBuyMessage() const {
    Commodity* commodity = lookUpCommodity();
    if (!commodity || buyMessage_.empty()) return buyMessage_;
    const std::string format = shopItemTranslate(buyMessage_);
    // the goods named in the form of the row's quantity ("a reaction hint" for a pack of one);
    // a row without a quantity (frames, lights) names them as they are
    const std::string& titleKey = commodity->getDefinition().title;
    // Limited to the largest int, since the plural lookup takes a signed count and a larger
    // quantity would turn negative.
    const int count = static_cast<int>(std::min<uint32_t>(quantity_, INT32_MAX));
    std::string title;
    if (!titleKey.empty()) title = count != 0 ? pluralLocalizedString(count, titleKey) : shopItemTranslate(titleKey);
    if (format.empty() || title.empty()) return buyMessage_;
    // the translation is data: filled by the safe formatter, never by printf
    const std::string text = safeFormat(format, {title});
    // If the formatter yields nothing, the player still sees the translated sentence without the
    // title filled in.
    return text.empty() ? format : text;
}

void ShopItem::showIconInfo() {
    // The text about goods already bought takes precedence, even while the buy button is showing.
    const std::string text = boughtMessage_.empty() ? longDescription_ : boughtMessage_;
    if (buyButton_ && buyButton_->isVisible())
        showItemMessage(text, "SHOP_SCR_BUY", kPurchaseTag, "DISMISS", true);
    else if (sellButton_ && sellButton_->isVisible())
        showItemMessage(text, "SHOP_SCR_SELL", kPurchaseTag, "DISMISS", true);
    else
        showItemMessage(text, "DISMISS", kPurchaseTag, std::string(), false);
}

void ShopItem::buttonClicked(JButton* button) {
    if (!button || openBox_.alive()) return;
    const std::string name = button->getName();
    if (name == "buy") {
        const Watch self = watch();
        // Copied for the same reason as in refresh: a listener to the click may remove the item,
        // after which no box may be opened.
        const std::string commodity = commodityName_;
        EventDispatcher::instance().post("event_shop_item_click", this, &commodity);
        if (!self) return;
        showItemMessage(buildBuyMessage(), "MESSAGEBOX_YES", kPurchaseTag, "MESSAGEBOX_NO", true);
    } else if (name == "sell") {
        showItemMessage(sellMessage_, "MESSAGEBOX_YES", 0, "MESSAGEBOX_NO", true);
    } else if (name == "timer") {
        showItemMessage(boughtMessage_.empty() ? std::string("SHOP_ALREADY_BOUGHT") : boughtMessage_, "DISMISS", 0,
                        std::string(), false);
    } else if (name == "disabled") {
        Commodity* commodity = lookUpCommodity();
        if (!commodity) return;
        float factor = 1.0f;
        int quantity = 0;
        // Two reasons lead to this button. Goods not sold give no answer; goods that are merely
        // too dear get the message about missing mana.
        if (commodity->getShopState(factor, quantity) == kShopNotSold) return;
        showItemMessage("SHOP_NO_MANA", "MESSAGEBOX_CANCEL", 0, std::string(), false);
    } else if (name == "icon") {
        showIconInfo();
    }
}

void ShopItem::dialogClosed(Dialog* dialog, int tag) {
    // Forgotten before the handler runs, so that a handler may open the next box without
    // showItemMessage refusing it.
    openBox_ = Watch();
    onDialogClosed(dialog, tag);
}

void ShopItem::onDialogClosed(Dialog* dialog, int /*tag*/) {
    JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
    // Only the left button confirms. The tag is not looked at: whether mana or goods are taken
    // depends on the state at this moment, not on the box that was open.
    if (!box || box->result != JMessageBox::ResultLeft) return;
    carryOutDeal();
}

bool ShopItem::carryOutDeal() {
    Commodity* commodity = lookUpCommodity();
    Commodity* mana = lookUpMana();
    if (!commodity || !mana) return false;
    float factor = 1.0f;
    int stateQuantity = 0;
    uint32_t amount = 0;
    // Worked out again because the mana or the goods may have changed while the box was open. The
    // direct call through buy() relies on this too.
    const int state = dealState(*commodity, factor, stateQuantity, amount);
    // The row's own lot size comes first, then the one from the shop state. A negative state
    // quantity counts as 0 instead of wrapping to a huge number.
    const uint32_t quantity = quantity_ != 0 ? quantity_ : (stateQuantity > 0 ? uint32_t(stateQuantity) : 0u);
    // Local copies, because refresh and the events below may destroy the item while these values
    // are still needed.
    const std::string commodityName = commodityName_;
    const std::string itemName = getName();
    const std::string sound = buySound_;
    const Watch self = watch();
    EventDispatcher& bus = EventDispatcher::instance();
    if (state == kShopBuyable) {
        const bool unlimited = shopItemUnlimitedMana();
        if (mana->getAmount() < amount && !unlimited) {
            CommandHandler::dispatch(Command("show_bank", {"crossfade"}, std::string()));
            return false;
        }
        const uint32_t freeBefore = mana->getFreeAmount();
        const uint32_t boughtBefore = mana->getBoughtAmount();
        mana->consume(amount);
        // What was spent is measured, since consume decides how to split it: free mana falling
        // from 30 to 0 and bought mana from 50 to 40 gives 30 and 10. The min keeps the unsigned
        // result at 0 if a balance did not fall.
        const uint32_t freeSpent = freeBefore - std::min(freeBefore, mana->getFreeAmount());
        const uint32_t boughtSpent = boughtBefore - std::min(boughtBefore, mana->getBoughtAmount());
        commodity->add(quantity, true);
        // what the goods cost bounds what a sale of them pays back (kept for goods the shop
        // buys back only)
        float afterFactor = 1.0f;
        int afterQuantity = 0;
        // Asked after the goods were added, since only then can the state be kShopRunning. If no
        // mana was taken this stores "0", which dealState later shows as owned. The sum is 64 bits
        // wide so two large parts cannot wrap.
        if (Config* config = shopItemConfig())
            if (commodity->getShopState(afterFactor, afterQuantity) == kShopRunning)
                config->setString(paidKey(commodityName), std::to_string(uint64_t(freeSpent) + boughtSpent));
        if (self) refresh();
        // Tested a second time because refresh posts the discount event, which can end the item.
        if (self) playBuyAnimation();
        bus.post("event_shop_item_buy", this, static_cast<im::FactoryObject*>(commodity));
        const std::string statistic = commodityName + "&free_mana=" + std::to_string(freeSpent) +
                                      "&paid_mana=" + std::to_string(boughtSpent) +
                                      "&unlimited_mana=" + (unlimited ? "1" : "0");
        bus.post("event_shop_item_buy_statistic", this, &statistic);
        bus.post("event_shop_item_anim", this, &itemName);
        if (SoundEffects* sounds = GuiServices::get().soundEffects()) sounds->playIfEnabled(sound, false);
        return true;
    }
    if (state == kShopRunning) {
        // A lot is sold whole or not at all: with 2 left of a lot of 5 nothing moves and the
        // result is false.
        if (commodity->getAmount() < quantity) return false;
        commodity->consume(quantity);
        mana->add(amount, false);
        // The empty text reads as "not known" (-1), so an old purchase does not limit the sale of
        // goods that come later by another way.
        if (Config* config = shopItemConfig()) config->setString(paidKey(commodityName), std::string());
        // Selling this one commodity also credits 100 of "light1", on top of the mana.
        if (commodityName == "light3") {
            Commodities* registry = Commodities::instance();
            if (Commodity* light1 = registry ? registry->get("light1") : nullptr) light1->add(100, false);
        }
        bus.post("event_shop_item_sold", this, static_cast<im::FactoryObject*>(commodity));
        bus.post("event_shop_item_anim", this, &itemName);
        return true;
    }
    return false;
}

void ShopItem::playBuyAnimation() {
    // A quick second purchase restarts the pulse instead of stacking another one on the same icon.
    animation_.clear();
    JButton* icon = iconButton_;
    if (!icon) return;
    auto* pulse = new ActionColor();
    const uint32_t colour = icon->getColor();
    // Only the opacity moves: 0x80FF0000 pulses between 0x00FF0000 and 0xFFFF0000. With
    // shopItemPulse the peaks lie at 0.1, 0.3, 0.5, 0.7 and 0.9 of the duration.
    pulse->from = colour & 0x00FFFFFFu;
    pulse->to = colour | 0xFF000000u;
    pulse->duration = 700;
    pulse->easing = &shopItemPulse;
    pulse->setTarget(icon);
    animation_.add(pulse, true);
    Widget* parent = icon->getParent();
    if (!parent) return;
    auto* particles = new ParticleWidget();
    particles->setFile(kBuyParticles);
    particles->lifetime = 100;
    particles->remaining = 100;
    particles->setOwned(true);
    // The icon's position is relative to its parent, so the particles have to become a child of
    // that same parent to appear over it.
    particles->setPosition(icon->getPosition());
    parent->addChild(particles, 2010, true);
    particles->prepare();
}

// --- SPentagramItem ----------------------------------------------------------------------------

void SPentagramItem::loadXml(const std::string& basePath, TiXmlElement* element) {
    // Runs first because it sets commodityName_, on which usesOfLight depends, and writes the raw
    // description that is replaced below.
    ShopItem::loadXml(basePath, element);
    const char* desc = element ? element->Attribute("desc") : nullptr;
    // Only a "desc" written in the layout is treated as a format. The commodity's own short
    // description stays as the base class set it.
    if (!desc || !*desc) return;
    const std::string uses = std::to_string(usesOfLight());
    if (Label* label = findLabel(this, "description", true))
        label->setText(false, safeFormat(shopItemTranslate(desc), {uses}));
}

uint32_t SPentagramItem::usesOfLight() const {
    Config* config = shopItemConfig();
    if (!config) return 0;
    // the whole setting: a maximum above 255 is not cut to its low byte
    const uint32_t maximum = config->getUInt("lightpower_max_power");
    // Any name other than "light1" and "light2" falls to the last key.
    const char* key = commodityName_ == "light1"   ? "lightpower_inc_by_regular_new"
                      : commodityName_ == "light2" ? "lightpower_inc_by_advanced_new"
                                                    : "lightpower_off_d_inc_power";
    const int32_t increment = config->getInt(key);
    // A maximum of 1000 with an increment of 300 gives 3 full uses. Increments of 0 or less count
    // as 1, which avoids a division by zero and a negative value turning into a huge unsigned one.
    return maximum / uint32_t(increment > 1 ? increment : 1);
}

bool SPentagramItem::isNotWorseThanCurrent() const {
    const CommodityLight* light = dynamic_cast<const CommodityLight*>(lookUpCommodity());
    if (!light) return true;
    Config* config = shopItemConfig();
    const int32_t current = config ? config->getInt("initgame_params_light_type") : 0;
    // A higher type counts as the better light, and an equal one needs no extra question.
    return light->getType() >= current;
}

void SPentagramItem::buttonClicked(JButton* button) {
    // The extra question replaces the normal click, so "event_shop_item_click" is not posted on
    // this route.
    if (button && button->getName() == "buy" && !isNotWorseThanCurrent()) {
        showItemMessage("SHOP_CONFIRM_PURCHASE_WORST_PENTAGRAM", "MESSAGEBOX_YES", kWeakerTag, "MESSAGEBOX_NO", true);
        return;
    }
    ShopItem::buttonClicked(button);
}

void SPentagramItem::onDialogClosed(Dialog* dialog, int tag) {
    JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
    if (box && tag == kWeakerTag) {
        // The answer is only noted; update opens the ordinary question later. Any other answer
        // drops the purchase, and in both cases the return keeps the base class from dealing
        // already.
        if (box->result == JMessageBox::ResultLeft) purchasePending_ = true;
        return;
    }
    ShopItem::onDialogClosed(dialog, tag);
}

void SPentagramItem::update(double& elapsed) {
    const Watch self = watch();
    ShopItem::update(elapsed);
    if (!self || !purchasePending_) return;
    // Cleared before the box opens so that it is asked once. The second box carries tag 0, not
    // kWeakerTag, so its answer reaches the base class and carries out the deal.
    purchasePending_ = false;
    showItemMessage(buildBuyMessage(), "MESSAGEBOX_YES", 0, "MESSAGEBOX_NO", true);
}
