#include "screens/ScreensClasses.h"

#include "gui/FactoryObject.h"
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

void registerMenuLayoutClasses() {
    IM_REGISTER_CLASS("LayoutMainMenu", LayoutMainMenu);
    IM_REGISTER_CLASS("LayoutAchievements", AchievementsLayout);
    IM_REGISTER_CLASS("LayoutEncyclopedia", LayoutEncyclopedia);
}
