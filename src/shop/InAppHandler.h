#pragma once
// How the purchase manager hands over the goods of a bought product: one handler per product
// id. `handle` grants the goods and answers whether it did (false leaves the purchase
// undelivered, to be tried again); `isConsumable` says whether the purchase is consumed after
// delivery so that it can be bought again; `goods` names what a delivery brings (two products
// that are not consumable and bring the same goods are owned together).
#include <string>

class InAppHandler {
public:
    virtual ~InAppHandler() = default;
    virtual bool handle(const std::string& productId, const std::string& receipt) = 0;
    virtual bool isConsumable() const { return true; }
    // Empty: unknown (the product's goods are its own).
    virtual std::string goods() const { return std::string(); }
};
