/*
 * Ties class-factory names to this title's classes; the six gold names share CommodityGold, so the
 * class alone does not tell which amount was asked for.
 */
#include "game/TitleClasses.h"

#include "game/Commodity.h"
#include "gui/FactoryObject.h"
#include "online/CloudSyncProgressLabel.h"

void registerGameTitleClasses() {
    IM_REGISTER_CLASS("CloudSyncProgressLabel", QJCloudSyncProgressLabel);
    IM_REGISTER_CLASS("gold", CommodityGold);
    IM_REGISTER_CLASS("gold200", CommodityGold);
    IM_REGISTER_CLASS("gold500", CommodityGold);
    IM_REGISTER_CLASS("gold1000", CommodityGold);
    IM_REGISTER_CLASS("gold2000", CommodityGold);
    IM_REGISTER_CLASS("gold5000", CommodityGold);
}
