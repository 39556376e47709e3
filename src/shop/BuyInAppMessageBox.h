#pragma once
// The delegate of the "buy this product?" question (the command "buy_energy2"): shown, the box
// gets the product's price ("priceStr", "1.99$" without a price), a question that names what the
// purchase brings ("SHOP_BUY_GOODS_Q" with shop/PurchaseGoods.h's words, in place of the plain
// question) and, in its panel "inapp", goods of one commodity with the whole amount that
// arrives ("remain", "desc", "icon"; several commodities are named by the question alone, which
// then takes the panel's room); closed with the left
// (yes) button, it sends "buy_energy" with the product to the default command handler.
// Closed in any way, it hides the price and the panel again, as the pooled box asks other
// questions next. The application's queue owns it together with the box.
#include <string>

#include "gui/DialogDelegate.h"

class BuyInAppMessageBox : public DialogDelegate {
public:
    explicit BuyInAppMessageBox(const std::string& productId) : productId_(productId) {}
    void dialogShown(Dialog* dialog, int value) override;
    void dialogClosed(Dialog* dialog, int value) override;
    // Fills the box before it shows.
    void onDialogShow(Dialog* box);
    const std::string& getProductId() const { return productId_; }

private:
    std::string productId_;
};
