/*
 * Joins the shop to the program's start through thin functions that forward to its class
 * registrations, its hooks and its module. The registrations bind names to classes, and one more
 * call lets layouts ask about offers.
 */
#include "shop/ShopRegistry.h"

#include "core/FactoryObject.h"
#include "gui/WidgetXmlSymbolResolver.h"
#include "shop/AutoOffers.h"
#include "shop/BonusHandler.h"
#include "shop/BonusScrollList.h"
#include "shop/ChestButton.h"
#include "shop/FirstVisitBonus.h"
#include "shop/MessageBoxFortune.h"
#include "shop/ShopModule.h"

namespace {
// Asks AutoOffers at each call, so the answer follows the current offers, not those at
// registration.
bool shopHasOffers() { return AutoOffers::instance().hasOffers(); }
}  // namespace

void registerShopLayerClasses() { registerShopWidgetClasses(); }

void installShopLayerHooks() { installShopHooks(); }

void installShopLayerModules(Application& app) { installShopModule(app); }

void registerShopWidgetClasses() {
    IM_REGISTER_CLASS("MessageBoxFortune", MessageBoxFortune);
    IM_REGISTER_CLASS("Fortune", MessageBoxFortune);
    IM_REGISTER_CLASS("ChestButton", ChestButton);
    IM_REGISTER_CLASS("FirstVisitBonus", FirstVisitBonus);
    IM_REGISTER_CLASS("BonusList", BonusScrollList);
    IM_REGISTER_CLASS("bonus_install", BonusHandlerInstalledGame);
    IM_REGISTER_CLASS("bonus_subscribe", BonusHandlerSubscribe);
    // Hands over a plain function pointer; repeating the call sets the same one.
    WidgetXmlSymbolResolver::setOffersProbe(&shopHasOffers);
}
