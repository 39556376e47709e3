#pragma once
// Delivers a product defined in the configuration: the bonus pack its "what" names, with the
// product's bonus pack while that bonus lasts, shown in the reward box and granted as bought
// goods. The key's JSON value is read at every call, so a changed configuration applies to the
// next delivery.
#include <string>

#include "shop/InAppHandler.h"

class InAppManager;

class InAppHandlerBonusPack : public InAppHandler {
public:
    InAppHandlerBonusPack(InAppManager& manager, const std::string& key);
    // False (nothing shown or granted, one error line) when the key has no value or its
    // "what" names no bonus pack: the purchase stays undelivered.
    bool handle(const std::string& productId, const std::string& receipt) override;
    bool isConsumable() const override;
    // The bonus pack the key's "what" names.
    std::string goods() const override;
    const std::string& key() const { return key_; }

    // The "consumable" member of a product's JSON value as the handler reads it: true for an
    // empty value, no member, true, an empty text, an object or an array; false otherwise.
    static bool isConsumableValue(const std::string& value);

private:
    InAppManager& manager_;
    std::string key_;
};
