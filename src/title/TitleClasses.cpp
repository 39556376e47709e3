/*
 * Gathers the program's class registrations into ordered lists, each calling the functions of the
 * subsystems. registerAllClasses runs this title's list first, then widgets, game kinds, pages and
 * the rest. registerStartupClasses is not part of that run and needs a call of its own.
 */
#include "title/TitleClasses.h"

#include "game/Commodity.h"
#include "gui/FactoryObject.h"
#include "online/BannersModule.h"
#include "online/CloudManager.h"
#include "online/CloudSyncProgressLabel.h"
#include "online/OnlineClasses.h"
#include "online/RemoteNotification.h"
#include "playfield/GroupLandscapeGameWidget.h"
#include "rpg/AchievementsCheckerTesselHalvern.h"
#include "rpg/RPGGame.h"
#include "rpg/TesselHalvern.h"
#include "screens/MiniShopWidgets.h"
#include "screens/PlayMenuClasses.h"
#include "screens/ProgressWidgetClasses.h"
#include "screens/ScreensClasses.h"
#include "screens/ShopScreenClasses.h"
#include "screens/TeaserWidgets.h"
#include "screens/TutorialConditions.h"
#include "shop/ShopClasses.h"

// All six gold names create the same class, so the class alone cannot tell "gold200" from
// "gold5000". "current_game" and "achievements_checker" are general names bound to this title's
// classes, so code that creates objects by name needs no rpg header.
void registerTitleClasses() {
    IM_REGISTER_CLASS("CloudSyncProgressLabel", QJCloudSyncProgressLabel);
    IM_REGISTER_CLASS("gold", CommodityGold);
    IM_REGISTER_CLASS("gold200", CommodityGold);
    IM_REGISTER_CLASS("gold500", CommodityGold);
    IM_REGISTER_CLASS("gold1000", CommodityGold);
    IM_REGISTER_CLASS("gold2000", CommodityGold);
    IM_REGISTER_CLASS("gold5000", CommodityGold);
    IM_REGISTER_CLASS("current_game", TesselHalvern);
    IM_REGISTER_CLASS("achievements_checker", AchievementsCheckerTesselHalvern);
    registerRpgClasses();
    registerRpgTutorialClasses();
    // also a widget name: the same class, one entry
    IM_REGISTER_CLASS("GroupLandscapeGameWidget", GroupLandscapeGameWidget);
}

void registerStartupClasses() {
    registerTeaserWidgetClasses();
    registerRewardCommodityClass();
}

void registerWidgetClasses() {
    registerGuiWidgetClasses();
    registerEffectWidgetClasses();
    registerAppWidgetClasses();
    registerGameWidgetClasses();
    registerOnlineWidgetClasses();
    // Does more than add classes: it also installs the probe that answers the layouts' question
    // about offers.
    registerShopWidgetClasses();
    registerPlayfieldWidgetClasses();
    registerScreenWidgetClasses();
    registerMenuWidgetClasses();
    registerProgressWidgetClasses();
    registerShopScreenClasses();
    registerMiniShopWidgetClasses();
    registerTutorialConditionClasses();
    registerConditionClasses();
    registerRemoteNotificationKinds();
    registerSocialHandlerClasses();
    registerBannerClasses();
    registerCloudClasses();
}

void registerLayoutClasses() {
    registerGuiLayoutClasses();
    registerPlayfieldLayoutClasses();
    registerScreenLayoutClasses();
    registerMenuLayoutClasses();
    registerMiniGamesLayoutClasses();
}

// Because this title's classes come first, "GroupLandscapeGameWidget" already has its entry when
// registerWidgetClasses reaches the play field's widgets.
void registerAllClasses() {
    registerTitleClasses();
    registerWidgetClasses();
    registerGameClasses();
    registerLayoutClasses();
    registerEffectorClasses();
    registerCommodityClasses();
    registerLayoutSwitchAnimations();
}
