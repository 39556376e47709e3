/*
 * Binds factory names to the classes of the menus and their pages, so that a widget or page can be
 * created from a string. Widgets and pages have separate functions, and so do the main menu's
 * classes and the other screens'. The two functions for the other screens also call the play
 * menu's own registration, so a caller of them gets those classes too.
 */
#include "screens/ScreensClasses.h"

#include "gui/FactoryObject.h"
#include "screens/LayoutCredits.h"
#include "screens/LayoutHint1.h"
#include "screens/LayoutLanguage.h"
#include "screens/LayoutOptions.h"
#include "screens/LayoutPinCode.h"
#include "screens/LayoutTeaser.h"
#include "screens/PlayMenuClasses.h"
#include "screens/ResetBtnAnimator.h"
#include "screens/TutorialArrow.h"
#include "screens/AchievementsLayout.h"
#include "screens/LayoutEncyclopedia.h"
#include "screens/SocialSelector.h"
#include "screens/AnimatedImage.h"
#include "screens/GalleryControl.h"
#include "screens/GalleryWidget.h"
#include "screens/LayoutMainMenu.h"
#include "screens/MainMenuGallery.h"
#include "screens/PageController.h"
#include "screens/ParallaxController.h"
#include "screens/PromoButtonSelector.h"
#include "screens/TesselUniverseWidget.h"

// The first argument is the lookup key, the second the class, and they may differ: "Animation"
// creates an AnimatedImage. Renaming a class leaves its key alone.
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

// AchievementsLayout is filed under "LayoutAchievements", which matches the keys of its neighbours
// and not its class name.
void registerMenuLayoutClasses() {
    IM_REGISTER_CLASS("LayoutMainMenu", LayoutMainMenu);
    IM_REGISTER_CLASS("LayoutAchievements", AchievementsLayout);
    IM_REGISTER_CLASS("LayoutEncyclopedia", LayoutEncyclopedia);
}

void registerScreenWidgetClasses() {
    IM_REGISTER_CLASS("ResetBtnAnim", ResetBtnAnimator);
    registerPlayMenuWidgetClasses();
    IM_REGISTER_CLASS("TutorialArrow", TutorialArrow);
}

// The keys "PinCode" and "Teaser" lack the prefix their classes carry, so a key can't be derived
// from the class name.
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
