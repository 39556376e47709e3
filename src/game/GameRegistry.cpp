/*
 * Ties text names to the C++ classes of the game layer, so that the class factory can build an
 * object from a name alone. Four functions each register one family of classes and another runs
 * all four; installing the application module is a separate entry that registers no names. A name
 * has to be registered before the factory is asked for it.
 */
#include "game/GameRegistry.h"

#include "core/FactoryObject.h"
#include "game/Commodity.h"
#include "game/ConditionClasses.h"
#include "game/Game.h"
#include "game/GameModule.h"
#include "game/HintDialog.h"
#include "game/LogicCondition.h"
#include "game/NotificationWidget.h"
#include "game/PuzzleGame.h"
#include "game/ReactionPropertyLabel.h"

void registerGameLayerClasses() {
    registerGameWidgetClasses();
    registerGameClasses();
    registerConditionClasses();
    registerCommodityClasses();
}

// Call it once per application: unlike the registrations, each call builds another GameModule,
// whose constructor publishes its own notifications, commodities and game flow.
void installGameLayerModules(Application& app) { installGameModule(app); }

void registerGameWidgetClasses() {
    IM_REGISTER_CLASS("HintDialog", HintDialog);
    IM_REGISTER_CLASS("StaticHintItem", StaticHintItem);
    // The key may differ from the class name; lookups go by the key.
    IM_REGISTER_CLASS("Notification", NotificationWidget);
    IM_REGISTER_CLASS("ReactionPropertyText", ReactionPropertyLabel);
}

void registerConditionClasses() {
    IM_REGISTER_CLASS("initial", Conditions::Initial);
    IM_REGISTER_CLASS("check_elements", Conditions::CheckElements);
    IM_REGISTER_CLASS("check_reaction", Conditions::CheckReaction);
    IM_REGISTER_CLASS("count_elements", Conditions::CountElements);
    IM_REGISTER_CLASS("all_elements", Conditions::AllElements);
    IM_REGISTER_CLASS("quest_elements", Conditions::QuestElements);
    IM_REGISTER_CLASS("any_element", Conditions::AnyElement);
    IM_REGISTER_CLASS("any_element_reaction", Conditions::AnyElementReaction);
    IM_REGISTER_CLASS("progress_percents", Conditions::ProgressPercents);
    // The key is matched as spelled here, so changing a letter breaks lookups by the present name.
    IM_REGISTER_CLASS("check_rection_property", Conditions::CheckReactionPropertyValue);
}

void registerGameClasses() {
    // Two keys for one class: "Game" and "main" both build a Game.
    IM_REGISTER_CLASS("Game", Game);
    IM_REGISTER_CLASS("main", Game);
    IM_REGISTER_CLASS("PuzzleGame", PuzzleGame);
    IM_REGISTER_CLASS("puzzle", PuzzleGame);
}

void registerCommodityClasses() {
    IM_REGISTER_CLASS("mana", CommodityMana);
    // The hint keys follow the "hint<n>" pattern that GameFlow uses, so n = 2 means "hint2".
    IM_REGISTER_CLASS("hint1", CommodityHint1);
    IM_REGISTER_CLASS("hint2", CommodityHint2);
    IM_REGISTER_CLASS("hint3", CommodityHint3);
    IM_REGISTER_CLASS("key", CommodityKey);
    IM_REGISTER_CLASS("undo1", CommodityUndo);
    IM_REGISTER_CLASS("dotted", CommodityFrameDotted);
    IM_REGISTER_CLASS("gray", CommodityFrameGray);
    IM_REGISTER_CLASS("luck", CommodityLuck);
    IM_REGISTER_CLASS("disable_repetitions", CommodityDisableRepetitions);
    IM_REGISTER_CLASS("disable_repetitions_frame", CommodityDisableRepetitionsFrame);
    IM_REGISTER_CLASS("light1", CommodityLight1);
    IM_REGISTER_CLASS("light2", CommodityLight2);
    IM_REGISTER_CLASS("light3", CommodityLight3);
    IM_REGISTER_CLASS("bonuspack", CommodityBonuspack);
    IM_REGISTER_CLASS("noads_com", CommodityNoAds);
    IM_REGISTER_CLASS("pentagram_power", CommodityPentagramPower);
}
