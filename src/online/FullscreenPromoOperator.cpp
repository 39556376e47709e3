#include "online/FullscreenPromoOperator.h"

#include "game/GameFlow.h"
#include "ofLog.h"

FullscreenPromoOperator& FullscreenPromoOperator::instance() {
    static FullscreenPromoOperator promotions;
    return promotions;
}

void FullscreenPromoOperator::installAsPromotionShower() {
    GameFlow::setPromotionShower([] { FullscreenPromoOperator::instance().showPromo(); });
}

bool FullscreenPromoOperator::showPromo() {
    ++offers_;
    // no campaign is ever ready in this build: nothing to show
    ofLog(OF_VERBOSE, "promotions: a full-screen promotion was offered; none is due");
    return false;
}
