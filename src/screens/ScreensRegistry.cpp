/*
 * Gathers the screens' factory registrations and their module installation behind two entry
 * functions. registerScreensLayerClasses runs the group functions below, some of which call
 * further groups, and installScreensLayerModules adds the module to one application. The shop
 * group also hands two callbacks to the shop code, which lets that code work with a countdown and
 * a message box defined among the screens. A new class belongs in one of the groups reached from
 * the entry function, or its name stays unregistered by it.
 */
#include "screens/ScreensRegistry.h"

#include "core/FactoryObject.h"
#include "playfield/ShopToolbarButton.h"
#include "screens/AchievementsLayout.h"
#include "screens/AnimatedImage.h"
#include "screens/Badge.h"
#include "screens/ConditionCheckerWidget.h"
#include "screens/DragResetWidget.h"
#include "screens/EpisodeButton.h"
#include "screens/EpisodeMenus.h"
#include "screens/GalleryControl.h"
#include "screens/GalleryWidget.h"
#include "screens/GameProgressWidget.h"
#include "screens/LayoutCredits.h"
#include "screens/LayoutEncyclopedia.h"
#include "screens/LayoutHint1.h"
#include "screens/LayoutLanguage.h"
#include "screens/LayoutMainMenu.h"
#include "screens/LayoutOptions.h"
#include "screens/LayoutPinCode.h"
#include "screens/LayoutShop.h"
#include "screens/LayoutTeaser.h"
#include "screens/MainMenuGallery.h"
#include "screens/MessageBoxFacebookGreeting.h"
#include "screens/MiniGamesMenu.h"
#include "screens/MiniShopWidgets.h"
#include "screens/NextEpisodeWidget.h"
#include "screens/PageController.h"
#include "screens/ParallaxController.h"
#include "screens/PlayMenu.h"
#include "screens/PlayMenuLandscape.h"
#include "screens/PromoButtonSelector.h"
#include "screens/ResetBtnAnimator.h"
#include "screens/SaleWidgets.h"
#include "screens/ScreensModule.h"
#include "screens/SocialSelector.h"
#include "screens/TeaserWidgets.h"
#include "screens/TesselUniverseWidget.h"
#include "screens/TutorialArrow.h"
#include "screens/TutorialConditions.h"
#include "screens/UnlockPriceLabel.h"
#include "screens/WidgetArrange.h"
#include "shop/AutoOffers.h"
#include "shop/BonusChecker.h"
#include "shop/CommodityCounters.h"
#include "shop/CommodityWidgets.h"
#include "shop/InAppWidget.h"
#include "shop/NoAdsInappControl.h"
#include "shop/ShopItem.h"

namespace {

// A shop entry's countdown restarted by a timed offer at the offer's end.
void restartShopEntryTimer(Widget* timer, int64_t endTime) {
    // The cast gives null for a null pointer and for a widget that isn't an InappTimer, a
    // StarterKitTimer for instance, and such a widget is left alone.
    if (InappTimer* countdown = dynamic_cast<InappTimer*>(timer)) {
        // The end time is set before the text is refreshed, because the label shows the time left
        // until that end; in the other order it would be worked out from the previous offer's end.
        countdown->setEndTime(endTime);
        countdown->refreshText();
    }
}

// The connect invitations of the bonus checker.
JMessageBox* makeConnectInvitation(const std::string& layoutFile) { return new MessageBoxFacebookGreeting(layoutFile); }

}  // namespace

// The play menu's groups don't appear here because registerScreenWidgetClasses and
// registerScreenLayoutClasses call them. The shop and mini-games groups bring their pages along
// with them.
void registerScreensLayerClasses() {
    registerTeaserWidgetClasses();
    registerMenuWidgetClasses();
    registerScreenWidgetClasses();
    registerProgressWidgetClasses();
    registerShopScreenClasses();
    registerMiniShopWidgetClasses();
    registerTutorialConditionClasses();
    registerMenuLayoutClasses();
    registerScreenLayoutClasses();
    registerMiniGamesLayoutClasses();
}

// Takes the application as a parameter because a module belongs to one application, whereas the
// class registrations serve the whole process.
void installScreensLayerModules(Application& app) { installScreensModule(app); }

// Keys are the names looked up at run time and needn't equal the class names: "Animation" gives an
// AnimatedImage and "PeriodicAnimation" a PeriodicAnimatedImage. Changing a key breaks whatever
// asks for the old one, while renaming a class doesn't.
void registerMenuWidgetClasses() {
    IM_REGISTER_CLASS("GalleryWidget", GalleryWidget);
    IM_REGISTER_CLASS("MainMenuGallery", MainMenuGallery);
    IM_REGISTER_CLASS("GalleryControl", GalleryControl);
    IM_REGISTER_CLASS("PageController", PageController);
    IM_REGISTER_CLASS("ParallaxController", ParallaxController);
    IM_REGISTER_CLASS("Animation", AnimatedImage);
    IM_REGISTER_CLASS("PeriodicAnimation", PeriodicAnimatedImage);
    IM_REGISTER_CLASS("TesselUniverseWidget", TesselUniverseWidget);
    IM_REGISTER_CLASS("TesselUniverseController", TesselUniverseController);
    IM_REGISTER_CLASS("PromoButtonSelector", PromoButtonSelector);
    IM_REGISTER_CLASS("SocialCheck", SocialCheck);
    IM_REGISTER_CLASS("SocialSelector", SocialSelector);
}

// "LayoutAchievements" stands for AchievementsLayout; the other two keys equal their class names.
void registerMenuLayoutClasses() {
    IM_REGISTER_CLASS("LayoutMainMenu", LayoutMainMenu);
    IM_REGISTER_CLASS("LayoutAchievements", AchievementsLayout);
    IM_REGISTER_CLASS("LayoutEncyclopedia", LayoutEncyclopedia);
}

// Pulls in the play menu's widgets, so a caller needn't register them separately.
void registerScreenWidgetClasses() {
    IM_REGISTER_CLASS("ResetBtnAnim", ResetBtnAnimator);
    registerPlayMenuWidgetClasses();
    IM_REGISTER_CLASS("TutorialArrow", TutorialArrow);
}

// Pulls in the play menu's pages first. The portrait and landscape options are separate classes
// with separate keys, so the choice between them is made by the name asked for.
void registerScreenLayoutClasses() {
    registerPlayMenuLayoutClasses();
    IM_REGISTER_CLASS("LayoutOptions", LayoutOptions);
    IM_REGISTER_CLASS("LayoutOptionsLandscape", LayoutOptionsLandscape);
    IM_REGISTER_CLASS("LayoutLanguage", LayoutLanguage);
    IM_REGISTER_CLASS("PinCode", LayoutPinCode);
    IM_REGISTER_CLASS("LayoutCredits", LayoutCredits);
    IM_REGISTER_CLASS("Teaser", LayoutTeaser);
    IM_REGISTER_CLASS("LayoutHint1", LayoutHint1);
}

// EpisodeButton is filed under two keys, so "EpisodeButton" and "EpisodeControl" both create the
// same class, and a change to it affects users of either name. EpisodeBadge registers through its
// own static function instead of the macro.
void registerPlayMenuWidgetClasses() {
    IM_REGISTER_CLASS("EpisodeButton", EpisodeButton);
    IM_REGISTER_CLASS("EpisodeControl", EpisodeButton);
    IM_REGISTER_CLASS("Badge", Badge);
    IM_REGISTER_CLASS("QuestProgressBadge", QuestProgressBadge);
    IM_REGISTER_CLASS("UnlockPriceText", UnlockPriceLabel);
    EpisodeBadge::registerClass();
}

void registerPlayMenuLayoutClasses() {
    IM_REGISTER_CLASS("PlayMenu", PlayMenu);
    IM_REGISTER_CLASS("PlayMenuLandscape", PlayMenuLandscape);
    IM_REGISTER_CLASS("PuzzlesMenu", PuzzlesMenu);
    IM_REGISTER_CLASS("QuestsMenu", QuestsMenu);
    IM_REGISTER_CLASS("TreeMainGame", TreeMainGame);
}

void registerProgressWidgetClasses() {
    IM_REGISTER_CLASS("NextEpisodeWidget", NextEpisodeWidget);
    IM_REGISTER_CLASS("ConditionCheckerWidget", ConditionCheckerWidget);
    IM_REGISTER_CLASS("DragResetWidget", DragResetWidget);
    IM_REGISTER_CLASS("GameProgressWidget", GameProgressWidget);
}

void registerMiniGamesLayoutClasses() { IM_REGISTER_CLASS("MiniGamesMenu", MiniGamesMenu); }


// Both callbacks are plain functions without state, so a repeated call passes the same pointers
// again. Some keys differ from their classes: "ShowStarterKit" creates a StarterKitControl and
// "ShowNoAds" a NoAdsInappControl.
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
