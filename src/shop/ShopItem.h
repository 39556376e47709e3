#pragma once
// The entries of the shop that sell a commodity for mana, or buy it back.
//
// "ShopItem" shows the commodity's icon, title, description, quantity and price, keeps its
// buttons in step with the commodity's shop state and the player's mana (every frame), asks in
// a box before a deal and then moves mana and goods between the two commodities.
// XML (after the widget's own attributes): "commodity", "image" (default the commodity's icon;
// a name without "/" or "\" gets "/shop/" in front), "title", "desc" (default the commodity's
// short description), "price" (the configuration key of the price in mana; default the
// commodity's price key), "qty" (default the commodity's amount; a bonus pack named like the
// commodity supplies it first), "buy_message", "sell_message", "bought_message", "longdesc"
// (default the commodity's long description), "sfx_buy" (default "hint_buy").
// The price is cut by the larger of the running offer's discount and the commodity's member
// of "price_shop_discounts" (percent, negative is cheaper; on a tie the offer's), fixed when
// the XML is read.
// Children, each optional: buttons "buy", "sell", "timer", "disabled", "icon"; images "glow",
// "anim_icon"; labels "title", "description", "qty", "price", "buy_text", "buy_text_2"; the
// widget "discount" with labels "d_price" and "d_old_price".
// What a sale pays back (saleAmount): the state's share of the price, at least 1 mana and never
// more than the mana the last purchase through the shop took ("shop_paid_<commodity>", kept
// until the goods are sold); goods bought for no mana (with unlimited mana) are not bought
// back: the item shows "timer" (owned) in place of "sell", and no sale for 0 is offered.
// Events (sender the item): "event_shop_item_click" (commodity name) on "buy";
// "e_shop_discount" (commodity name) on every refresh while a discount shows;
// after a purchase "event_shop_item_buy" (the commodity), "event_shop_item_buy_statistic"
// ("<name>&free_mana=<n>&paid_mana=<n>&unlimited_mana=<0|1>") and "event_shop_item_anim"
// (the item's name); after a sale "event_shop_item_sold" (the commodity) and
// "event_shop_item_anim". A player short of mana at the moment of the deal is sent to the
// money shop ("show_bank" "crossfade").
//
// "SPentagramItem" is the item of a light (pentagram): its "desc" is a format that gets the
// number of uses the light gives, and buying a light weaker than the one in use asks twice.
//
// Main thread only.
#include <cstdint>
#include <string>

#include "core/Lifetime.h"
#include "gui/DialogDelegate.h"
#include "gui/EffectorGroup.h"
#include "gui/JButton.h"
#include "gui/Widget.h"

class Commodity;
class JImage;

class ShopItem : public Widget, public JButtonDelegate, public DialogDelegate {
public:
    // The tag of a purchase's confirmation.
    static constexpr int kPurchaseTag = 49374;
    static const char* const kBuyParticles;  // "shop/win8_buy_in_shop.ps"

    ShopItem();
    ~ShopItem() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void update(double& elapsed) override;
    void loadTextures(bool inBackground) override;
    void releaseTextures() override;

    void buttonClicked(JButton* button) override;
    void dialogClosed(Dialog* dialog, int tag) override;
    virtual void onDialogClosed(Dialog* dialog, int tag);

    // Buttons, discount and price after the commodity's state and the mana.
    void refresh();
    // Opens a box with the item as delegate: one button text puts it in the middle, two put
    // them left and right; the box's price is the factored price when asked for. Nothing for
    // an empty text or an unregistered commodity.
    void showItemMessage(const std::string& text, const std::string& first, int tag, const std::string& second,
                         bool withPrice);
    // The question before a purchase: "buy_message" translated, its "%s" filled with the
    // commodity's title in the form of the row's quantity (pluralLocalizedString: "Buy a
    // reaction hint?" for a pack of one), the title as it is without a quantity; the key itself
    // when there is no title or no commodity.
    std::string buildBuyMessage() const;
    void showIconInfo();
    void playBuyAnimation();
    // The commodity's member of "price_shop_discounts" (0 when absent, not a number or the
    // text is no JSON object).
    int shopDiscount() const;
    // Carries out the deal of the commodity's current state as confirmed; true when goods or
    // mana moved.
    bool carryOutDeal();
    // The mana a sale of a share of the price pays back: the share (truncated), at least 1,
    // at most the mana paid (paid < 0: not known, the goods came otherwise); 0 (no sale) for
    // a price of 0 or goods bought for no mana.
    static uint32_t saleAmount(uint32_t price, float share, int64_t paid);
    // The configuration key that keeps the mana the last purchase of the commodity took.
    static std::string paidKey(const std::string& commodity) { return "shop_paid_" + commodity; }
    // Buys one lot now, as a confirmed purchase would; true when bought.
    bool buy() { return carryOutDeal(); }

    const std::string& getCommodityName() const { return commodityName_; }
    const std::string& getImageName() const { return image_; }
    uint32_t getPrice() const { return price_; }
    uint32_t getPriceBeforeDiscount() const { return priceBeforeDiscount_; }
    uint32_t getQuantity() const { return quantity_; }
    // The price in mana (after the discount).
    uint32_t price() const { return price_; }
    EffectorGroup& getAnimation() { return animation_; }

protected:
    Commodity* lookUpCommodity() const;
    // The commodity's shop state as the item deals it: a sale that would pay nothing counts as
    // owned (kShopFull); the mana the deal moves in `amount`.
    int dealState(Commodity& commodity, float& factor, int& quantity, uint32_t& amount) const;
    // The mana the last purchase took (-1: none recorded).
    int64_t paidForGoods() const;
    static Commodity* lookUpMana();

    std::string commodityName_;
    std::string image_;
    uint32_t quantity_ = 0;
    uint32_t price_ = 0;
    uint32_t priceBeforeDiscount_ = 0;
    std::string buyMessage_;
    std::string sellMessage_;
    std::string boughtMessage_;
    std::string longDescription_;
    std::string buySound_ = "hint_buy";

    Ref<JButton> buyButton_;
    Ref<JButton> sellButton_;
    Ref<JButton> timerButton_;
    Ref<JButton> disabledButton_;
    Ref<JButton> iconButton_;
    Ref<JImage> glow_;
    Commodity* commodity_ = nullptr;  // the registry's
    Commodity* mana_ = nullptr;       // the registry's
    EffectorGroup animation_;
    std::string acquiredIcon_;  // the icon picture taken from the image manager
    // the box this item asked for, while it is queued or shown: clicks meanwhile (a double
    // click on "buy") open no second box
    Watch openBox_;
};

class SPentagramItem : public ShopItem {
public:
    // The tag of the question about a weaker light.
    static constexpr int kWeakerTag = 1;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void buttonClicked(JButton* button) override;
    void onDialogClosed(Dialog* dialog, int tag) override;
    void update(double& elapsed) override;
    // True for a commodity that is no light, or a light of at least the type in use.
    bool isNotWorseThanCurrent() const;
    // The number of uses the light gives: "lightpower_max_power" / the light's increment.
    uint32_t usesOfLight() const;
    bool isPurchasePending() const { return purchasePending_; }

private:
    bool purchasePending_ = false;
};
