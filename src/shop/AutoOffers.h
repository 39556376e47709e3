#pragma once
// The automatic (timed) offers of the shop. Only what the widget conditions ask is here yet:
// whether a timed offer is running and the time left of the soonest; the offers themselves come with the shop.
#include <cstdint>
#include <string>

class AutoOffers {
public:
    // The one manager, created on first use and kept until the program ends.
    static AutoOffers& instance();

    // True while the soonest running offer or the starter-kit bonus still has time left.
    // No offer runs until the shop's offers are loaded.
    bool hasOffers() const;
    // Seconds left of the running offer that ends soonest, and of the starter-kit bonus;
    // 0 while none runs.
    int64_t getNearestOfferTimeLeft() const;
    int64_t getStarterKitTimeLeft() const;
    // Shows the box of the automatic offer "auto_offer_lt_100_mp" and answers true while that
    // offer runs; false otherwise (always, until the shop's offers are loaded).
    bool showLowManaOfferIfRunning();
    // Whether a timed offer takes the purchase of the product defined under `key` over (no
    // offer does until the offers are loaded).
    bool interceptPurchase(const std::string& /*key*/) { return false; }
    // The bonus type of the timed offer covering `key`; -1 while none does.
    int getOfferBonusType(const std::string& /*key*/) const { return -1; }

    AutoOffers(const AutoOffers&) = delete;
    AutoOffers& operator=(const AutoOffers&) = delete;

private:
    AutoOffers() = default;
};
