#pragma once
// The two entries a shop page sells through, in their least form so far.
//
// "ShopItem" sells one commodity for mana. XML: "commodity" (default: the widget's name),
// "price" (the configuration key of the price in mana; default the commodity's own price
// key), "qty" (the amount per purchase; default the commodity's amount, 0: what its shop
// state gives). Optional children: the button "buy" and the label "price" (the price). A click on "buy" while the commodity can be bought
// (shop state 0) takes the price from the commodity "mana" (nothing while unlimited mana is
// owned), adds the goods as bought and posts "event_shop_item_anim" with the item's name as
// text; a player short of mana is sent to the money shop (command "show_bank") instead.
//
// "InAppWidget" sells the product named like the widget itself for real money through the
// purchase manager: its label "price" shows the product's price text, and a click on any of
// its buttons buys it.
//
// Main thread only.
#include <string>

#include "gui/JButton.h"
#include "gui/Widget.h"

class Commodity;

class ShopItem : public Widget, public JButtonDelegate {
public:
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void buttonClicked(JButton* button) override;

    // Buys one lot; true when the deal was made (the event may have deleted the item).
    bool buy();
    // The price in mana (the configuration value under the price key).
    uint32_t price() const;
    const std::string& getCommodityName() const { return commodity_; }

private:
    Commodity* commodity() const;
    void refresh();

    std::string commodity_;
    std::string priceKey_;
    int quantity_ = -1;  // -1: the commodity's amount
};

class InAppWidget : public Widget, public JButtonDelegate {
public:
    void prepare() override;
    void buttonClicked(JButton* button) override;
    // Shows the price of the product named like the widget.
    void refresh();
};

// The first InAppWidget at or below a widget, depth first; null when none.
InAppWidget* findInAppWidget(Widget* root);
