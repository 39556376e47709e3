#pragma once
// The delegate of the "buy this product?" question: on the left (yes) button the product is
// bought through the application's purchase manager.
#include <string>

#include "gui/DialogDelegate.h"

class BuyInAppMessageBox : public DialogDelegate {
public:
    explicit BuyInAppMessageBox(const std::string& productId) : productId_(productId) {}
    void dialogClosed(Dialog* dialog, int value) override;
    const std::string& getProductId() const { return productId_; }

private:
    std::string productId_;
};
