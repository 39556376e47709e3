/*
 * Binds names to the mini game's C++ types in the class factory, so that an object can be made
 * from its name alone. One function joins two groups: the widgets, layers and objects listed here,
 * then the tutorial steps, whose registrations are defined with the tutorial conditions. The
 * functions keep no state of their own and return nothing; their effect is on the factory, so they
 * have to run before anything asks it for one of these names.
 */
#include "rpg/RpgRegistry.h"

#include "core/FactoryObject.h"
#include "rpg/RPGBadgeControl.h"
#include "rpg/RPGBoostControl.h"
#include "rpg/RPGBossFighting.h"
#include "rpg/RPGBottleControl.h"
#include "rpg/RPGCloudDust.h"
#include "rpg/RPGEnemy.h"
#include "rpg/RPGEnemyLayer.h"
#include "rpg/RPGGenerateLayer.h"
#include "rpg/RPGInventoryWidget.h"
#include "rpg/RPGItem.h"
#include "rpg/RPGItemBottle.h"
#include "rpg/RPGLevelControl.h"
#include "rpg/RPGMessageWidget.h"
#include "rpg/RPGObjectInfo.h"
#include "rpg/RPGPlayer.h"
#include "rpg/RPGPlayerDummy.h"
#include "rpg/RPGQuestControl.h"
#include "rpg/RPGQuestWidget.h"
#include "rpg/RPGScrollLayer.h"
#include "rpg/RPGShopItem.h"
#include "rpg/RPGShopLayout.h"
#include "rpg/RPGSpeechCloud.h"
#include "rpg/RPGStaticObj.h"
#include "rpg/RPGWorld.h"
#include "rpg/RPGUIEvent.h"

// Calling only the first of the two leaves the tutorial steps out, since the list below holds none
// of them.
void registerRpgLayerClasses() {
    registerRpgClasses();
    registerRpgTutorialClasses();
}

// The string is the lookup key, spelled like the class without its namespace: "RPGWorld" stands
// for rpg::RPGWorld. It is a plain literal, so renaming a class does not change its key, and
// changing a key cuts off whatever still asks for the old one.
void registerRpgClasses() {
    IM_REGISTER_CLASS("RPGWorld", rpg::RPGWorld);
    IM_REGISTER_CLASS("RPGScrollLayer", rpg::RPGScrollLayer);
    IM_REGISTER_CLASS("RPGGenerateLayer", rpg::RPGGenerateLayer);
    IM_REGISTER_CLASS("RPGHorizontalGenerateLayer", rpg::RPGHorizontalGenerateLayer);
    IM_REGISTER_CLASS("RPGEnemyLayer", rpg::RPGEnemyLayer);
    IM_REGISTER_CLASS("RPGBoostControl", rpg::RPGBoostControl);
    // This class has no header of its own among the includes; its declaration comes in through
    // another one, as do those of RPGEnemyBoss and RPGPurse. An include that seems unrelated may
    // therefore be needed here.
    IM_REGISTER_CLASS("RPGHealthControl", rpg::RPGHealthControl);
    IM_REGISTER_CLASS("RPGBottleControl", rpg::RPGBottleControl);
    IM_REGISTER_CLASS("RPGStaticObj", rpg::RPGStaticObj);
    IM_REGISTER_CLASS("RPGObjectInfo", rpg::RPGObjectInfo);
    IM_REGISTER_CLASS("RPGPlayer", rpg::RPGPlayer);
    IM_REGISTER_CLASS("RPGEnemy", rpg::RPGEnemy);
    IM_REGISTER_CLASS("RPGEnemyBoss", rpg::RPGEnemyBoss);
    IM_REGISTER_CLASS("RPGItemChest", rpg::RPGItemChest);
    IM_REGISTER_CLASS("RPGItemGameBottle", rpg::RPGItemGameBottle);
    IM_REGISTER_CLASS("RPGItemEmptyBottle", rpg::RPGItemEmptyBottle);
    IM_REGISTER_CLASS("RPGItemMistress", rpg::RPGItemMistress);
    IM_REGISTER_CLASS("RPGItemTavern", rpg::RPGItemTavern);
    IM_REGISTER_CLASS("RPGBossFighting", rpg::RPGBossFighting);
    IM_REGISTER_CLASS("RPGQuestWidget", rpg::RPGQuestWidget);
    IM_REGISTER_CLASS("RPGQuestControl", rpg::RPGQuestControl);
    IM_REGISTER_CLASS("RPGBadgeControl", rpg::RPGBadgeControl);
    IM_REGISTER_CLASS("RPGBadgeControlNeedGetQuest", rpg::RPGBadgeControlNeedGetQuest);
    IM_REGISTER_CLASS("RPGCloudDust", rpg::RPGCloudDust);
    IM_REGISTER_CLASS("RPGItemWidget", rpg::RPGItemWidget);
    IM_REGISTER_CLASS("RPGLevel", rpg::RPGLevel);
    IM_REGISTER_CLASS("RPGExperience", rpg::RPGExperience);
    IM_REGISTER_CLASS("RPGPurse", rpg::RPGPurse);
    IM_REGISTER_CLASS("RPGSkillPoint", rpg::RPGSkillPoint);
    IM_REGISTER_CLASS("RPGMessageWidget", rpg::RPGMessageWidget);
    IM_REGISTER_CLASS("RPGSpeechCloud", rpg::RPGSpeechCloud);
    IM_REGISTER_CLASS("RPGShopLayout", rpg::RPGShopLayout);
    IM_REGISTER_CLASS("RPGShopItem", rpg::RPGShopItem);
    IM_REGISTER_CLASS("RPGPlayerDummy", rpg::RPGPlayerDummy);
    IM_REGISTER_CLASS("RPGInventoryWidget", rpg::RPGInventoryWidget);
}
