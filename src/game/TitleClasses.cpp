#include "game/TitleClasses.h"

#include "game/AchievementsCheckerTesselHalvern.h"
#include "game/Commodity.h"
#include "game/TesselGame.h"
#include "gui/FactoryObject.h"
#include "online/CloudSyncProgressLabel.h"
#include "playfield/GroupLandscapeGameWidget.h"
#include "rpg/RPGGame.h"

void registerTitleClasses() {
    IM_REGISTER_CLASS("current_game", TesselHalvern);
    IM_REGISTER_CLASS("achievements_checker", AchievementsCheckerTesselHalvern);
    IM_REGISTER_CLASS("CloudSyncProgressLabel", QJCloudSyncProgressLabel);
    registerRpgClasses();
    registerRpgTutorialClasses();
    IM_REGISTER_CLASS("gold", CommodityGold);
    IM_REGISTER_CLASS("gold200", CommodityGold);
    IM_REGISTER_CLASS("gold500", CommodityGold);
    IM_REGISTER_CLASS("gold1000", CommodityGold);
    IM_REGISTER_CLASS("gold2000", CommodityGold);
    IM_REGISTER_CLASS("gold5000", CommodityGold);
    // also a widget name: the same class, one entry
    IM_REGISTER_CLASS("GroupLandscapeGameWidget", GroupLandscapeGameWidget);
}
