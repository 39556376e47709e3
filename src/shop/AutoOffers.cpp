#include "shop/AutoOffers.h"

AutoOffers& AutoOffers::instance() {
    static AutoOffers* offers = new AutoOffers();
    return *offers;
}

bool AutoOffers::hasOffers() const { return false; }
