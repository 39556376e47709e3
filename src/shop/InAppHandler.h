#pragma once
// How the purchase manager hands over the goods of a bought product: one handler per product
// id. `handle` grants the goods and answers whether it did (false leaves the purchase
// undelivered, to be tried again); `isConsumable` says whether the purchase is consumed after
// delivery so that it can be bought again.
#include <string>

class InAppHandler {
public:
    virtual ~InAppHandler() = default;
    virtual bool handle(const std::string& productId, const std::string& receipt) = 0;
    virtual bool isConsumable() const { return true; }
};
