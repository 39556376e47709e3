#pragma once
// The automatic (timed) offers of the shop. Only what the widget conditions ask is here yet:
// whether a timed offer is running; the offers themselves come with the shop.
class AutoOffers {
public:
    // The one manager, created on first use and kept until the program ends.
    static AutoOffers& instance();

    // True while the soonest running offer or the starter-kit bonus still has time left.
    // No offer runs until the shop's offers are loaded.
    bool hasOffers() const;

    AutoOffers(const AutoOffers&) = delete;
    AutoOffers& operator=(const AutoOffers&) = delete;

private:
    AutoOffers() = default;
};
