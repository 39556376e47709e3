#pragma once
// The process-wide full-screen promotion: the puzzle screens offer it when their win box
// closes, the game flow after a completed quest (installed as its promotion shower).
//
// This build has no promotion campaigns (nothing is downloaded), so no promotion is ever
// due: showPromo shows nothing and answers false, as it does whenever no item is ready.
// It counts the offers, for the developer's log and the tests.
//
// Main thread only.
#include <cstdint>

class FullscreenPromoOperator {
public:
    // The one operator, made on first use and kept until the process ends.
    static FullscreenPromoOperator& instance();
    // Makes the operator the game flow's promotion shower (GameFlow::setPromotionShower).
    static void installAsPromotionShower();

    // Shows the next full-screen promotion when one is due; always false.
    bool showPromo();
    // How often a promotion was offered since the start (or since the last reset).
    uint32_t offerCount() const { return offers_; }
    void resetOfferCount() { offers_ = 0; }

private:
    FullscreenPromoOperator() = default;

    uint32_t offers_ = 0;
};
