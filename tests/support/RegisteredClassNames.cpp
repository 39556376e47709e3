/*
 * Holds the class names the tests expect the program to register, and the check that an object
 * made under a name has the right base class. The names sit in constant tables, one for each
 * registration group, and every entry carries its own family, so the table a name stands in does
 * not decide how it is checked. A test calls registerEverything first, walks the tables through
 * allGroups, creates an object for a name and passes it to isOfFamily with the entry's family.
 * Some names stand in two tables, so a walk can meet the same name twice.
 */
#include "RegisteredClassNames.h"

#include <set>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/SocialHandler.h"
#include "gui/EffectorWidget.h"
#include "effects/EffectorWidgetMove.h"
#include "effects/JAniFrame.h"
#include "effects/JAnim.h"
#include "effects/JTarget.h"
#include "effects/Shader.h"
#include "effects/ShaderManagerOGL.h"
#include "game/Commodity.h"
#include "game/Achievements.h"
#include "game/Game.h"
#include "game/TesselGame.h"
#include "title/TitleModules.h"
#include "game/LogicCondition.h"
#include "title/TitleRegistry.h"
#include "online/RemoteNotification.h"
#include "shop/BonusHandler.h"
#include "gui/Dialog.h"
#include "core/FactoryObject.h"
#include "gui/Layout.h"
#include "gui/LayoutSwitchAnimation.h"
#include "gui/Widget.h"
#include "desktop/WinSplash.h"
#include "rpg/RPGLayer.h"
#include "rpg/RPGObjectInfo.h"

namespace classnames {

// Asks by dynamic_cast whether the object is of the family's base class or of a class derived from
// it, so it proves the kind and not the exact class: an object that is a more derived Widget still
// passes as Family::Widget. A null object gives false for each family, because a dynamic_cast of a
// null pointer is null; a name that created nothing therefore fails the same check as a name that
// created the wrong kind. The object is only looked at, and its ownership stays with the caller.
bool isOfFamily(im::FactoryObject* object, Family family) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when Family gains a value. Without a case of its own a new family would reach the final
    // return, and its objects would all be refused. The cast also needs the full definition of the
    // base class, hence an include for each one.
    switch (family) {
        case Family::Widget: return dynamic_cast<Widget*>(object) != nullptr;
        case Family::Page: return dynamic_cast<Layout*>(object) != nullptr;
        case Family::Dialog: return dynamic_cast<Dialog*>(object) != nullptr;
        case Family::AnimFrame: return dynamic_cast<JAniFrame*>(object) != nullptr;
        case Family::AnimTarget: return dynamic_cast<JTarget*>(object) != nullptr;
        case Family::Anim: return dynamic_cast<JAnim*>(object) != nullptr;
        case Family::Effector: return dynamic_cast<EffectorWidget*>(object) != nullptr;
        case Family::Switch: return dynamic_cast<LayoutSwitchAnimation*>(object) != nullptr;
        case Family::Game: return dynamic_cast<Game*>(object) != nullptr;
        case Family::Commodity: return dynamic_cast<Commodity*>(object) != nullptr;
        case Family::Condition: return dynamic_cast<LogicCondition*>(object) != nullptr;
        case Family::Shader: return dynamic_cast<Shader*>(object) != nullptr;
        // The cast starts from FactoryObject and looks at the object's real type, so it also finds
        // a base class that the object inherits beside FactoryObject; a static_cast could not make
        // such a sideways step.
        case Family::TitleGame: return dynamic_cast<ITesselGame*>(object) != nullptr;
        case Family::Achievements: return dynamic_cast<IAchievementsChecker*>(object) != nullptr;
        case Family::RpgPrototype: return dynamic_cast<rpg::RPGObjectInfo*>(object) != nullptr;
        case Family::RpgLayer: return dynamic_cast<rpg::RPGLayer*>(object) != nullptr;
        case Family::Social: return dynamic_cast<SocialHandler*>(object) != nullptr;
        case Family::RemoteNotification: return dynamic_cast<RemoteNotification*>(object) != nullptr;
        case Family::BonusHandler: return dynamic_cast<BonusHandler*>(object) != nullptr;
        // There is no base class to cast to, so whatever the object is, the answer is no. An entry
        // given this family cannot pass the check; none of the tables below uses it.
        case Family::Other: return false;
    }
    // Reached only by a value outside the enumerators handled above, for instance an integer cast
    // to Family; without it the function would run off its end, which is undefined behaviour.
    return false;
}

using F = Family;

// Not only plain widgets: Dialog and HintDialog are checked as dialogs, MessageBoxFortune and
// Fortune as pages. GroupLandscapeGameWidget stands again in kTitle and RewardCommodity again in
// kSingles, both times with the same family; a change of family has to be made in both places.
// These constants are visible to other files only because the header declares them extern; a
// namespace-level const is otherwise local to its file.
const std::vector<Name> kWidgets = {
    // engine widgets
    {"Button", F::Widget}, {"SelectableButton", F::Widget}, {"CheckButton", F::Widget},
    {"RadioButton", F::Widget}, {"Image", F::Widget}, {"Particles", F::Widget}, {"Text", F::Widget},
    {"ScrollView", F::Widget}, {"Widget", F::Widget}, {"ClipWidget", F::Widget},
    {"RectWidget", F::Widget}, {"ImageScale9", F::Widget}, {"Dialog", F::Dialog},
    {"ReactionLogWidget", F::Widget}, {"ReactionLogItem", F::Widget}, {"ElementWidget", F::Widget},
    {"ProgressBarWidget", F::Widget}, {"RadialProgressBarWidget", F::Widget},
    {"SplashProgressBarWidget", F::Widget}, {"TabWidget", F::Widget}, {"SWFAnim", F::Widget},
    {"VersionWidget", F::Widget}, {"EventSwitchWidget", F::Widget}, {"PropertyText", F::Widget},
    {"ReactionPropertyText", F::Widget}, {"EditWidget", F::Widget},
    // application shell
    {"ProfileController", F::Widget}, {"UserName", F::Widget},
    // animation
    {"AnimController", F::Widget}, {"SkeletonWidget", F::Widget}, {"ColorFrame", F::AnimFrame},
    {"PositionFrame", F::AnimFrame}, {"ScaleFrame", F::AnimFrame}, {"RotateFrame", F::AnimFrame},
    {"EventFrame", F::AnimFrame}, {"VisibleFrame", F::AnimFrame}, {"SkeletonFrame", F::AnimFrame},
    {"Target", F::AnimTarget}, {"Anim", F::Anim}, {"AnimPlayer", F::Widget},
    // game logic
    {"HintDialog", F::Dialog}, {"StaticHintItem", F::Widget}, {"Notification", F::Widget},
    // play field
    {"BkgImage", F::Widget}, {"ToolbarButton", F::Widget}, {"GroupImage", F::Widget},
    {"GroupLandscapeGameWidget", F::Widget}, {"GroupLandscapeWidgetElements", F::Widget},
    {"GroupLandscapeWidgetGroups", F::Widget}, {"PaneController", F::Widget},
    {"ResetControl", F::Widget}, {"PuzzleUndoWidget", F::Widget}, {"ElementSlot", F::Widget},
    {"GroupPortraitWidgetGroups", F::Widget}, {"StatusBarElements", F::Widget},
    {"StatusBarGroups", F::Widget}, {"StatusBarProgress", F::Widget},
    {"StatusBarPentagram", F::Widget}, {"StatusBarItem", F::Widget},
    {"StatusBarActionBox", F::Widget}, {"StatusBarGoal", F::Widget},
    {"StatusBarQuestEndMsg", F::Widget}, {"StatusBarControl", F::Widget}, {"Grid", F::Widget},
    // menus and auxiliary screens
    {"SaleInAppWidget", F::Widget}, {"MainMenuGallery", F::Widget}, {"GalleryWidget", F::Widget},
    {"AlphabetLine", F::Widget}, {"AlphabetWidget", F::Widget}, {"Quote", F::Widget},
    {"Animation", F::Widget}, {"PeriodicAnimation", F::Widget}, {"EpisodeButton", F::Widget},
    {"EpisodeControl", F::Widget}, {"TutorialArrow", F::Widget}, {"PageController", F::Widget},
    {"ResetBtnAnim", F::Widget}, {"Badge", F::Widget}, {"QuestProgressBadge", F::Widget},
    {"UnlockPriceText", F::Widget},
    {"GameProgressWidget", F::Widget}, {"SynergyWidget", F::Widget},
    {"StarterKitTimer", F::Widget}, {"InappTimer", F::Widget}, {"DragResetWidget", F::Widget},
    {"TesselUniverseWidget", F::Widget}, {"TesselUniverseController", F::Widget},
    {"PromoButtonSelector", F::Widget}, {"ScoreWidget", F::Widget}, {"ProductID", F::Widget},
    {"NextEpisodeWidget", F::Widget}, {"SocialCheck", F::Widget}, {"SocialSelector", F::Widget},
    {"RewardCommodity", F::Widget}, {"ConditionCheckerWidget", F::Widget},
    {"WidgetArrange", F::Widget}, {"ShowStarterKit", F::Widget},
    {"AdditionalControll", F::Widget}, {"MiniShop", F::Widget}, {"GalleryControl", F::Widget},
    {"ParallaxController", F::Widget},
    // shop
    {"HintItem", F::Widget}, {"MessageBoxFortune", F::Page}, {"Fortune", F::Page},
    {"ShopItem", F::Widget}, {"SPentagramItem", F::Widget}, {"PriceTag", F::Widget},
    {"ShopToolbarButton", F::Widget}, {"BonusList", F::Widget}, {"BonusPackWidget", F::Widget},
    {"CommodityWidget", F::Widget}, {"FirstVisitBonus", F::Widget}, {"ManaWidget", F::Widget},
    {"FrameItemTimer", F::Widget}, {"InAppWidget", F::Widget}, {"CommodityQuantity", F::Widget},
    {"ChestButton", F::Widget}, {"ShowNoAds", F::Widget},
    // online services
    {"EpisodePromoWidget", F::Widget}, {"MainMenuPromoWidget", F::Widget},
    {"ReactionResultPromoWidget", F::Widget}, {"CloudSyncControl", F::Widget},
    {"FeaturedImage", F::Widget}, {"UniverseGameWidget", F::Widget}, {"DynamicImage", F::Widget},
};

// Not the full set of pages: MessageBoxFortune and Fortune are in kWidgets, RPGShopLayout is in
// kRpg and WinSplash is in kSingles. Code that wants every page has to go through allGroups and
// select by Family::Page.
const std::vector<Name> kPages = {
    {"Layout", F::Page}, {"LayoutGroups", F::Page}, {"LayoutReaction", F::Page},
    {"LayoutReactionResultPortrait", F::Page}, {"LayoutReactionResultLandscape", F::Page},
    {"PuzzleLayout", F::Page}, {"UndoLayout", F::Page}, {"PuzzlePortraitLayout", F::Page},
    {"LayoutGroupsLandscape", F::Page}, {"LayoutCredits", F::Page}, {"LayoutOptions", F::Page},
    {"LayoutOptionsLandscape", F::Page}, {"PlayMenu", F::Page}, {"LayoutShop", F::Page},
    {"LayoutLanguage", F::Page}, {"LayoutHint1", F::Page},
    // a widget, although it is listed with the pages
    {"LayoutAlphabetView", F::Widget}, {"LayoutEncyclopedia", F::Page}, {"TreeMainGame", F::Page},
    {"QuestsMenu", F::Page}, {"MiniGamesMenu", F::Page}, {"PuzzlesMenu", F::Page},
    {"Teaser", F::Page}, {"PinCode", F::Page}, {"PlayMenuLandscape", F::Page},
    {"LayoutMainMenu", F::Page}, {"LayoutAchievements", F::Page},
    {"LayoutAlphabetViewPortrait", F::Page}, {"UniverseGameLayout", F::Page},
};

const std::vector<Name> kEffectors = {
    {"move_up", F::Effector}, {"move_left", F::Effector}, {"EfxPopup", F::Effector},
    {"EfxAlpha", F::Effector}, {"ActionRepeat", F::Effector}, {"ActionGroup", F::Effector},
    {"ActionChain", F::Effector}, {"EfxMove", F::Effector}, {"EfxMoveSin", F::Effector},
    {"EfxRotateSin", F::Effector}, {"EfxAniImg", F::Effector}, {"EfxRotate", F::Effector},
    {"EfxRotateBy", F::Effector}, {"EfxWait", F::Effector}, {"EfxVisible", F::Effector},
    {"EfxScale", F::Effector}, {"EfxScaleXY", F::Effector}, {"EfxButtonScaleXY", F::Effector},
    {"EfxSendCmd", F::Effector}, {"EfxColor", F::Effector}, {"EfxSendEvent", F::Effector},
    {"EfxMoveSpline", F::Effector}, {"EfxPlaySound", F::Effector}, {"EfxAlphaAmp", F::Effector},
    {"EfxScaleAmp", F::Effector}, {"EfxMarkedForDelete", F::Effector},
    {"EfxPostProcess", F::Effector},
};

// "none" is an entry like the others: it has to create a real LayoutSwitchAnimation, since a null
// object would fail isOfFamily.
const std::vector<Name> kSwitches = {
    {"none", F::Switch}, {"crossfade", F::Switch}, {"crossfade2", F::Switch},
    {"crossfade_revavi", F::Switch},
};

// All four are checked against Game only, so the check does not tell a puzzle object from a main
// one: a name bound to the wrong kind of game would still pass.
const std::vector<Name> kGames = {
    {"Game", F::Game}, {"main", F::Game}, {"PuzzleGame", F::Game}, {"puzzle", F::Game},
};

// bonus_subscribe is the exception here, tested against BonusHandler and not Commodity. It is
// listed a second time in kSingles with that same family.
const std::vector<Name> kCommodities = {
    {"mana", F::Commodity}, {"hint1", F::Commodity}, {"hint2", F::Commodity},
    {"hint3", F::Commodity}, {"dotted", F::Commodity}, {"gray", F::Commodity},
    {"disable_repetitions", F::Commodity}, {"disable_repetitions_frame", F::Commodity},
    {"light1", F::Commodity}, {"light2", F::Commodity}, {"light3", F::Commodity},
    {"undo1", F::Commodity}, {"bonuspack", F::Commodity}, {"key", F::Commodity},
    {"luck", F::Commodity}, {"bonus_subscribe", F::BonusHandler}, {"noads_com", F::Commodity},
    {"pentagram_power", F::Commodity},
};

const std::vector<Name> kConditions = {
    {"initial", F::Condition}, {"check_elements", F::Condition}, {"check_reaction", F::Condition},
    {"count_elements", F::Condition}, {"all_elements", F::Condition},
    {"quest_elements", F::Condition}, {"any_element", F::Condition},
    {"any_element_reaction", F::Condition}, {"progress_percents", F::Condition},
    {"check_rection_property", F::Condition},
};

// The same family as kConditions, so isOfFamily treats both tables alike; the split only follows
// the registration groups.
const std::vector<Name> kTutorialConditions = {
    {"tutorial_show_search", F::Condition}, {"tutorial_create_lava", F::Condition},
    {"tutorial_hint_dialog", F::Condition}, {"tutorial_show_hint", F::Condition},
};

// Six separate keys that pair up by their endings, such as remote_notification_r with
// remote_notification_reminder. Each is checked by itself, so one spelling of a pair can fail
// while the other passes.
const std::vector<Name> kRemoteNotifications = {
    {"remote_notification_r", F::RemoteNotification}, {"remote_notification_reminder", F::RemoteNotification},
    {"remote_notification_n", F::RemoteNotification}, {"remote_notification_news", F::RemoteNotification},
    {"remote_notification_b", F::RemoteNotification}, {"remote_notification_bonus", F::RemoteNotification},
};

const std::vector<Name> kSocialHandlers = {{"facebook", F::Social}};

// Mixes five families' worth of checks into one group where needed: the game object and the
// achievements checker each have a family of their own, the gold names are commodities and the
// rest are widgets.
const std::vector<Name> kTitle = {
    {"current_game", F::TitleGame}, {"achievements_checker", F::Achievements},
    {"CloudSyncProgressLabel", F::Widget}, {"gold", F::Commodity}, {"gold200", F::Commodity},
    {"gold500", F::Commodity}, {"gold1000", F::Commodity}, {"gold2000", F::Commodity},
    {"gold5000", F::Commodity}, {"GroupLandscapeGameWidget", F::Widget},
};

// The family cannot be read off the name: RPGScrollLayer is checked as a Widget, while
// RPGGenerateLayer, RPGHorizontalGenerateLayer and RPGEnemyLayer are checked as RPGLayer objects.
const std::vector<Name> kRpg = {
    {"RPGStaticObj", F::Widget}, {"RPGPlayer", F::Widget}, {"RPGEnemy", F::Widget},
    {"RPGEnemyBoss", F::Widget}, {"RPGItemChest", F::Widget}, {"RPGItemGameBottle", F::Widget},
    {"RPGItemEmptyBottle", F::Widget}, {"RPGItemMistress", F::Widget},
    {"RPGItemTavern", F::Widget}, {"RPGPlayerDummy", F::Widget}, {"RPGGenerateLayer", F::RpgLayer},
    {"RPGHorizontalGenerateLayer", F::RpgLayer}, {"RPGEnemyLayer", F::RpgLayer},
    {"RPGObjectInfo", F::RpgPrototype}, {"RPGShopLayout", F::Page}, {"RPGWorld", F::Widget},
    {"RPGScrollLayer", F::Widget}, {"RPGBottleControl", F::Widget}, {"RPGShopItem", F::Widget},
    {"RPGCloudDust", F::Widget}, {"RPGItemWidget", F::Widget}, {"RPGLevel", F::Widget},
    {"RPGExperience", F::Widget}, {"RPGPurse", F::Widget}, {"RPGSkillPoint", F::Widget},
    {"RPGBossFighting", F::Widget}, {"RPGInventoryWidget", F::Widget},
    {"RPGSpeechCloud", F::Widget}, {"RPGMessageWidget", F::Widget},
    {"RPGBoostControl", F::Widget}, {"RPGHealthControl", F::Widget},
    {"RPGQuestWidget", F::Widget}, {"RPGQuestControl", F::Widget},
    {"RPGBadgeControl", F::Widget}, {"RPGBadgeControlNeedGetQuest", F::Widget},
};

const std::vector<Name> kRpgTutorial = {
    {"tutorial_button_boost", F::Condition}, {"tutorial_button_heal", F::Condition},
    {"tutorial_button_inventory", F::Condition}, {"tutorial_button_inventory_attack", F::Condition},
    {"tutorial_button_inventory_buy", F::Condition}, {"tutorial_button_bottle", F::Condition},
    {"tutorial_button_back", F::Condition}, {"tutorial_boss_fight", F::Condition},
    {"tutorial_chest", F::Condition},
};

// These two names depend on the second step of registerEverything; after registerAllClasses alone
// they are not to be counted on.
const std::vector<Name> kShaders = {{"Shader", F::Shader}, {"ShaderMotionBlur", F::Shader}};

// bonus_subscribe and RewardCommodity repeat entries of kCommodities and kWidgets. Comparing the
// tables with a list of registered names therefore needs a set of names, not a sum of the table
// sizes.
const std::vector<Name> kSingles = {
    {"bonus_install", F::BonusHandler}, {"bonus_subscribe", F::BonusHandler},
    {"BlinkFullScreen", F::Widget}, {"TeaserTextFromLeft", F::Widget},
    {"TeaserTextAlpha", F::Widget}, {"FloatingElements", F::Widget},
    {"ElementImage", F::Widget}, {"FlyingElements", F::Widget}, {"EpisodeBadge", F::Widget},
    {"RewardCommodity", F::Widget}, {"WinSplash", F::Page},
};

// Holds no names now, only the group headings. It is a set of strings without families and is not
// part of allGroups, so a test that wants it has to read it separately.
const std::set<std::string> kPending = {
    // engine widgets
    // application shell

    // game logic
    // play field
    // menus and auxiliary screens
    // shop
    // online services
    // pages
    // game kinds
    // tutorial conditions, social handlers, bonus handlers
    // this title's classes
    // the mini game
    // start-up single registrations
};

// The pointers lead to the tables themselves, which live as long as the program, so the returned
// list can be kept or copied freely. The tables are filled during this file's static
// initialization; a static initializer in another file could run earlier and find them empty. A
// new table must be added here as well as in the header, or the tests that walk the groups pass
// over its names.
std::vector<const std::vector<Name>*> allGroups() {
    return {&kWidgets,    &kPages,         &kEffectors,          &kSwitches,
            &kGames,      &kCommodities,   &kConditions,         &kTutorialConditions,
            &kRemoteNotifications, &kSocialHandlers, &kTitle,    &kRpg,
            &kRpgTutorial, &kShaders,      &kSingles};
}

// To be called before objects are created by the names in the tables. ScreenWorld calls
// registerAllClasses alone, so its tests go without the shader step made here.
void registerEverything() {
    // the program's start-up (the splash page's among them), then the shaders, which the
    // post-processing registers when it starts
    registerAllClasses();
    // A local object, destroyed when the function returns; it serves only to make the call below,
    // and what has to last is what that call leaves outside the manager.
    ShaderManagerOGL shaders;
    shaders.registerShaderClasses();
}

}  // namespace classnames
