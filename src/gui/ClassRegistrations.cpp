#include "gui/ClassRegistrations.h"

#include "app/ProfileController.h"
#include "app/UserName.h"
#include "effects/ActionClasses.h"
#include "effects/JAnimPlayer.h"
#include "effects/ParticleWidget.h"
#include "effects/SWFAnim.h"
#include "game/Game.h"
#include "game/HintDialog.h"
#include "game/Commodity.h"
#include "game/ConditionClasses.h"
#include "game/LogicCondition.h"
#include "gui/Dialog.h"
#include "game/NotificationWidget.h"
#include "gui/EditWidget.h"
#include "gui/EventSwitchWidget.h"
#include "gui/FactoryObject.h"
#include "gui/JButton.h"
#include "gui/JCheckButton.h"
#include "gui/JImage.h"
#include "gui/JImageScale9.h"
#include "gui/LabelClasses.h"
#include "gui/Layout.h"
#include "gui/LayoutSwitchAnimation.h"
#include "gui/ProgressBarWidget.h"
#include "gui/RadialProgressBarWidget.h"
#include "gui/ScrollView.h"
#include "gui/SelectableButton.h"
#include "gui/SplashProgressBarWidget.h"
#include "gui/TabWidget.h"
#include "gui/WidgetClasses.h"
#include "online/DynamicImage.h"
#include "playfield/BkgImage.h"
#include "playfield/ResetControl.h"
#include "playfield/StatusBarWidgets.h"
#include "playfield/ToolbarButton.h"
#include "playfield/ElementWidget.h"
#include "screens/QuoteWidget.h"
#include "screens/ResetBtnAnimator.h"
#include "playfield/GroupImage.h"
#include "playfield/LayoutReaction.h"
#include "playfield/LayoutReactionResult.h"
#include "playfield/ReactionLogItem.h"
#include "playfield/PaneControllerWidget.h"
#include "shop/PriceTag.h"
#include "playfield/GroupLandscapeGameWidget.h"
#include "playfield/GroupLandscapeWidgetElements.h"
#include "playfield/GroupLandscapeWidgetGroups.h"
#include "playfield/LayoutGroupsLandscape.h"
#include "playfield/ScreenAttachments.h"
#include "playfield/GroupPortraitWidgetGroups.h"
#include "playfield/LayoutGroups.h"

// Widgets and keyframe-animation parts used as element tags of layout XML.
void registerWidgetClasses() {
    registerCoreWidgetClasses();
    IM_REGISTER_CLASS("Button", JButton);
    IM_REGISTER_CLASS("SelectableButton", SelectableButton);
    IM_REGISTER_CLASS("Image", JImage);
    IM_REGISTER_CLASS("ImageScale9", JImageScale9);
    IM_REGISTER_CLASS("Dialog", Dialog);
    IM_REGISTER_CLASS("TabWidget", TabWidget);
    IM_REGISTER_CLASS("EventSwitchWidget", EventSwitchWidget);
    IM_REGISTER_CLASS("BkgImage", BkgImage);
    IM_REGISTER_CLASS("ToolbarButton", ToolbarButton);
    IM_REGISTER_CLASS("ResetControl", ResetControl);
    IM_REGISTER_CLASS("StatusBarElements", StatusBarElements);
    IM_REGISTER_CLASS("StatusBarGroups", StatusBarGroups);
    IM_REGISTER_CLASS("StatusBarProgress", StatusBarProgress);
    IM_REGISTER_CLASS("StatusBarPentagram", StatusBarPentagram);
    IM_REGISTER_CLASS("StatusBarItem", StatusBarItem);
    IM_REGISTER_CLASS("StatusBarActionBox", StatusBarActionBox);
    IM_REGISTER_CLASS("StatusBarGoal", StatusBarGoal);
    IM_REGISTER_CLASS("StatusBarQuestEndMsg", StatusBarQuestEndMsg);
    IM_REGISTER_CLASS("StatusBarControl", StatusBarControl);
    IM_REGISTER_CLASS("PaneController", PaneControllerWidget);
    IM_REGISTER_CLASS("HintItem", HintItem);
    IM_REGISTER_CLASS("GroupImage", GroupImage);
    IM_REGISTER_CLASS("DynamicImage", DynamicImage);
    IM_REGISTER_CLASS("ElementWidget", ElementWidget);
    IM_REGISTER_CLASS("ResetBtnAnim", ResetBtnAnimator);
    IM_REGISTER_CLASS("Quote", QuoteWidget);
    IM_REGISTER_CLASS("ReactionLogItem", ReactionLogItem);
    IM_REGISTER_CLASS("PriceTag", PriceTag);
    IM_REGISTER_CLASS("ScrollView", ScrollView);
    IM_REGISTER_CLASS("ProgressBarWidget", ProgressBarWidget);
    IM_REGISTER_CLASS("RadialProgressBarWidget", RadialProgressBarWidget);
    IM_REGISTER_CLASS("SplashProgressBarWidget", SplashProgressBarWidget);
    IM_REGISTER_CLASS("Particles", ParticleWidget);
    IM_REGISTER_CLASS("SWFAnim", SWFAnim);
    IM_REGISTER_CLASS("GroupLandscapeGameWidget", GroupLandscapeGameWidget);
    IM_REGISTER_CLASS("GroupLandscapeWidgetElements", GroupLandscapeWidgetElements);
    IM_REGISTER_CLASS("GroupLandscapeWidgetGroups", GroupLandscapeWidgetGroups);
    IM_REGISTER_CLASS("GroupPortraitWidgetGroups", GroupPortraitWidgetGroups);
    JAnimPlayer::registerClasses();
    IM_REGISTER_CLASS("CheckButton", JCheckButton);
    IM_REGISTER_CLASS("RadioButton", JRadioButton);
    IM_REGISTER_CLASS("EditWidget", EditWidget);
    IM_REGISTER_CLASS("HintDialog", HintDialog);
    IM_REGISTER_CLASS("StaticHintItem", StaticHintItem);
    IM_REGISTER_CLASS("Notification", NotificationWidget);
    IM_REGISTER_CLASS("ProfileController", ProfileController);
    IM_REGISTER_CLASS("UserName", UserName);
    registerAnimationWidgetClasses();
    registerLabelClasses();
    registerTutorialConditionClasses();
    registerConditionClasses();
    registerRemoteNotificationClasses();
    registerSocialHandlerClasses();
}

// Tutorial conditions ("Condition" elements of the tutorial data).
void registerTutorialConditionClasses() {}

// Game conditions of episodes and achievements.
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
    IM_REGISTER_CLASS("check_rection_property", Conditions::CheckReactionPropertyValue);
}

// Remote-notification kinds, each under its short and its long name.
void registerRemoteNotificationClasses() {}

// The social-network handler.
void registerSocialHandlerClasses() {}

// Game kinds of the game-package list.
void registerGameClasses() {
    IM_REGISTER_CLASS("Game", Game);
    IM_REGISTER_CLASS("main", Game);
}

// Pages named by the "class" of the layouts list.
void registerLayoutClasses() {
    IM_REGISTER_CLASS("Layout", Layout);
    IM_REGISTER_CLASS("LayoutGroupsLandscape", LayoutGroupsLandscape);
    IM_REGISTER_CLASS("LayoutGroups", LayoutGroups);
    IM_REGISTER_CLASS("LayoutReaction", LayoutReaction);
    IM_REGISTER_CLASS("LayoutReactionResultLandscape", LayoutReactionResultLandscape);
    IM_REGISTER_CLASS("LayoutReactionResultPortrait", LayoutReactionResultPortrait);
}

// registerEffectorClasses (effectors and actions named in XML) lives with the effectors, in
// effects/EffectorClasses.cpp.

// Commodities and the commodity bonus handler.
void registerCommodityClasses() {
    IM_REGISTER_CLASS("mana", CommodityMana);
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

// Transitions between pages.
void registerLayoutSwitchAnimations() {
    IM_REGISTER_CLASS("none", LayoutSwitchAnimationInstant);
    IM_REGISTER_CLASS("crossfade", LayoutSwitchAnimationCrossFade);
    IM_REGISTER_CLASS("crossfade2", LayoutSwitchAnimationCrossFade2);
    IM_REGISTER_CLASS("crossfade_revavi", LayoutSwitchAnimationCrossFadeRevavi);
}
