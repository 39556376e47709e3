#include "gui/ClassRegistrations.h"

#include "effects/ActionClasses.h"
#include "effects/ParticleWidget.h"
#include "game/Game.h"
#include "game/LogicCondition.h"
#include "gui/EventSwitchWidget.h"
#include "gui/FactoryObject.h"
#include "gui/JButton.h"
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
#include "shop/PriceTag.h"

// Widgets and keyframe-animation parts used as element tags of layout XML.
void registerWidgetClasses() {
    registerCoreWidgetClasses();
    IM_REGISTER_CLASS("Button", JButton);
    IM_REGISTER_CLASS("SelectableButton", SelectableButton);
    IM_REGISTER_CLASS("Image", JImage);
    IM_REGISTER_CLASS("ImageScale9", JImageScale9);
    IM_REGISTER_CLASS("TabWidget", TabWidget);
    IM_REGISTER_CLASS("EventSwitchWidget", EventSwitchWidget);
    IM_REGISTER_CLASS("BkgImage", BkgImage);
    IM_REGISTER_CLASS("DynamicImage", DynamicImage);
    IM_REGISTER_CLASS("PriceTag", PriceTag);
    IM_REGISTER_CLASS("ScrollView", ScrollView);
    IM_REGISTER_CLASS("ProgressBarWidget", ProgressBarWidget);
    IM_REGISTER_CLASS("RadialProgressBarWidget", RadialProgressBarWidget);
    IM_REGISTER_CLASS("SplashProgressBarWidget", SplashProgressBarWidget);
    IM_REGISTER_CLASS("Particles", ParticleWidget);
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
void registerConditionClasses() { IM_REGISTER_CLASS("initial", Conditions::Initial); }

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
void registerLayoutClasses() { IM_REGISTER_CLASS("Layout", Layout); }

// registerEffectorClasses (effectors and actions named in XML) lives with the effectors, in
// effects/EffectorClasses.cpp.

// Commodities and the commodity bonus handler.
void registerCommodityClasses() {}

// Transitions between pages.
void registerLayoutSwitchAnimations() {
    IM_REGISTER_CLASS("none", LayoutSwitchAnimationInstant);
    IM_REGISTER_CLASS("crossfade", LayoutSwitchAnimationCrossFade);
    IM_REGISTER_CLASS("crossfade2", LayoutSwitchAnimationCrossFade2);
    IM_REGISTER_CLASS("crossfade_revavi", LayoutSwitchAnimationCrossFadeRevavi);
}
