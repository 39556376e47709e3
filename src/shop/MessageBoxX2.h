#pragma once
// The double-bonus box of a timed offer: how much mana a product gives normally ("old_price")
// and during its mana-x2 offer ("new_price", "new_price_shadow", from the pack "x2_" + the
// product's "what"), with "sale" reading the text "MESSAGEBOX_X2_BONUS" ("Bonus 100%") and,
// when the store has priced it, the price of the product bought during the offer ("price" in
// "price_row", which shows then).
// Outside such an offer the layout's own texts stay. Any button but the close button (result 4) leads to the money shop ("ShopMoney").
#include <string>

#include "gui/JMessageBox.h"

class MessageBoxX2 : public JMessageBox {
public:
    // The layout file ("message_box/message_box_inapp_bonus2.xml") and the configuration key of
    // the product shown.
    MessageBoxX2(const std::string& layoutFile, const std::string& productKey);
    ~MessageBoxX2() override;

    void prepare() override;
    void buttonClicked(JButton* button) override;

    const std::string& getProductKey() const { return productKey_; }

    // The mana of a bonus pack of the commodities ("mana" amount; 0 without the pack).
    static int packMana(const std::string& packName);
    // Dismisses the box and, unless it was closed (result 4), opens the money shop.
    static void dismissToShop(JMessageBox& box, JButton* button);

private:
    std::string productKey_;
};
