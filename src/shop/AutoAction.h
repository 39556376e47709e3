#pragma once
// The automatic actions of the shop as the purchase manager asks them: the action running for
// a product (none until the actions are loaded) and the note that a purchase was answered.
#include <cstdint>
#include <string>

class AutoAction {
public:
    struct ActionData {
        std::string productId;
        int64_t startTime = 0;
        // The bonus pack of the action: the product id followed by "_auto".
        std::string bonusPackName() const { return productId + "_auto"; }
    };
    // The action running for the product id; null while none does.
    static const ActionData* findAction(const std::string& /*productId*/) { return nullptr; }
    // A purchase of the product was answered (ignored until the actions are loaded).
    static void onPurchaseAnswer(const std::string& /*productId*/) {}
};
