#include "shop/AutoOffers.h"

AutoOffers& AutoOffers::instance() {
    static AutoOffers* offers = new AutoOffers();
    return *offers;
}

bool AutoOffers::hasOffers() const { return false; }

int64_t AutoOffers::getNearestOfferTimeLeft() const { return 0; }

int64_t AutoOffers::getStarterKitTimeLeft() const { return 0; }

bool AutoOffers::showLowManaOfferIfRunning() { return false; }
