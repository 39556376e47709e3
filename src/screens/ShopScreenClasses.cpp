/*
 * Makes the shop page, its widgets and the shop entries creatable by name, and gives the shop code
 * two callbacks into the screens. Through them AutoOffers can restart an entry's countdown and
 * BonusChecker can build its invitation box, each seeing only a general widget or box type.
 */
#include "screens/ShopScreenClasses.h"

#include "gui/FactoryObject.h"
#include "screens/LayoutShop.h"
#include "screens/MessageBoxFacebookGreeting.h"
#include "screens/SaleWidgets.h"
#include "screens/WidgetArrange.h"
#include "shop/AutoOffers.h"
#include "shop/BonusChecker.h"
#include "shop/NoAdsInappControl.h"
#include "shop/InAppWidget.h"
#include "shop/ShopItem.h"
#include "shop/CommodityCounters.h"
#include "shop/CommodityWidgets.h"
#include "playfield/ShopToolbarButton.h"

namespace {

// A shop entry's countdown restarted by a timed offer at the offer's end.
void restartShopEntryTimer(Widget* timer, int64_t endTime) {
    // A null pointer or a widget of another class fails the cast and is ignored.
    if (InappTimer* countdown = dynamic_cast<InappTimer*>(timer)) {
        // The new end must be in place before the refresh, since the text is the time left until
        // it.
        countdown->setEndTime(endTime);
        countdown->refreshText();
    }
}

// The connect invitations of the bonus checker.
JMessageBox* makeConnectInvitation(const std::string& layoutFile) { return new MessageBoxFacebookGreeting(layoutFile); }

}  // namespace

// Keys and class names are independent: "ShowStarterKit" creates a StarterKitControl, "ShowNoAds"
// a NoAdsInappControl.
void registerShopScreenClasses() {
    AutoOffers::setEntryTimerStart(&restartShopEntryTimer);
    BonusChecker::setConnectBoxMaker(&makeConnectInvitation);
    IM_REGISTER_CLASS("LayoutShop", LayoutShop);
    IM_REGISTER_CLASS("AdditionalControll", AdditionalControll);
    IM_REGISTER_CLASS("WidgetArrange", WidgetArrange);
    IM_REGISTER_CLASS("SynergyWidget", SynergyWidget);
    IM_REGISTER_CLASS("SaleInAppWidget", SaleInAppWidget);
    IM_REGISTER_CLASS("InappTimer", InappTimer);
    IM_REGISTER_CLASS("ShowStarterKit", StarterKitControl);
    IM_REGISTER_CLASS("StarterKitTimer", StarterKitTimer);
    IM_REGISTER_CLASS("ShopItem", ShopItem);
    IM_REGISTER_CLASS("SPentagramItem", SPentagramItem);
    IM_REGISTER_CLASS("InAppWidget", InAppWidget);
    IM_REGISTER_CLASS("ShowNoAds", NoAdsInappControl);
    IM_REGISTER_CLASS("ShopToolbarButton", ShopToolbarButton);
    IM_REGISTER_CLASS("CommodityWidget", CommodityWidget);
    IM_REGISTER_CLASS("BonusPackWidget", BonusPackWidget);
    IM_REGISTER_CLASS("ManaWidget", ManaWidget);
    IM_REGISTER_CLASS("CommodityQuantity", CommodityQuantity);
    IM_REGISTER_CLASS("FrameItemTimer", FrameItemTimer);
}
