#pragma once
// One item card of the mini game's shop (class "RPGShopItem"), its children from the layout
// file "rpg/shop_item.xml": "button" (the action; state "" buys, "dress" wears, "disabled"),
// "button_shadow", "button_text" (the price or "RPG_EQUIP"), "title", "description",
// "item_icon" ("rpg/shop/icons/<group>/<id>.png"), "left_slot"/"left_value" and
// "right_slot"/"right_value" (the first two bonuses: the parameter's icon and "+<value>"),
// "left_name"/"right_name" (the parameter's name), "place" and "place_mask" (background per
// state) and "currency". Properties of the file choose pictures: "sale_place",
// "purchased_place", "dressed_place", "disabled_place" (and the same with "place_mask"),
// "currency_gold", "currency_stone" (mana prices), "icon_power", "icon_health",
// "icon_attack", "icon_defence"; and the text keys of the parameters' names: "name_power",
// "name_health", "name_attack", "name_defence" (a parameter without one shows no name).
//
// The button's text stands beside the currency as laid out while the currency shows (a
// price), and across the whole button without it ("RPG_EQUIP"), in its middle.
//
// States: 1 for sale, 2 bought, 3 worn, 4 above the hero's level. Buying asks first (the
// confirmation "RPG_SHOP_ARE_YOU_SURE", a translated text filled through the safe formatter,
// with the price), pays at the answer when the money still suffices, marks the item bought,
// posts "event_rpg_buy_item" and the statistic "STAT_RPG_PURCHASE" and wears it; wearing
// posts "e_rpg_change_item" with the id the slot wore before. A player short of gold (mana)
// is offered the page "RPGBank" ("ShopMoney") when the device can sell currency, the card's
// group going to the message list "filter_group".
//
// The card is the delegate of its boxes; a card destroyed while one is queued or shown is
// never called back (the dialog queue forgets destroyed delegates). Main thread.
#include <memory>
#include <string>

#include "gui/DialogDelegate.h"
#include "gui/JButton.h"
#include "gui/Widget.h"
#include "utils/json/JsonDocument.h"

class JImage;
class Label;

namespace rpg {

class RPGShopItem : public Widget, public JButtonDelegate, public DialogDelegate {
public:
    static constexpr const char* kLayout = "rpg/shop_item.xml";
    static constexpr uint32_t kOwnedDescriptionColor = 0xFFF6F89C;
    enum State { Sale = 1, Purchased = 2, Dressed = 3, Disabled = 4 };
    enum Tag { TagNone = 0, TagBuy = 1, TagBank = 2, TagManaShop = 3 };

    RPGShopItem();
    ~RPGShopItem() override;

    // Prepares the card and shows the record (a JSON text).
    void setItem(const std::string& jsonText);
    void prepare() override;
    // The state from the inventory and the hero's level.
    void refreshState();
    void setState(int state);
    void buttonClicked(JButton* button) override;
    void dialogClosed(Dialog* dialog, int tag) override;
    // Wears the card's item in its group's slot.
    void dressItem();

    int getState() const { return state_; }
    const std::string& getId() const { return id_; }
    const std::string& getGroup() const { return group_; }
    const std::string& getTitle() const { return title_; }
    const std::string& getCurrency() const { return currency_; }
    double getPrice() const { return price_; }

private:
    void findChildren();
    void showBuyDialog();
    void pay(bool& paid);
    void setPicture(Widget* image, const std::string& path);
    void setDescription(bool owned);
    void setBonuses();
    void setCurrencyIcon();
    std::string priceText() const;

    std::unique_ptr<JsonDocument> record_;
    double price_ = 0.0;
    std::string currency_;
    int state_ = Sale;
    std::string id_;
    std::string title_;
    std::string group_;

    JButton* button_ = nullptr;
    Widget* buttonShadow_ = nullptr;
    Label* buttonText_ = nullptr;
    Label* titleLabel_ = nullptr;
    Label* description_ = nullptr;
    JImage* icon_ = nullptr;
    JImage* place_ = nullptr;
    JImage* placeMask_ = nullptr;
    JImage* currencyIcon_ = nullptr;
    uint32_t descriptionColor_ = 0;
    bool descriptionColorKnown_ = false;
};

}  // namespace rpg
