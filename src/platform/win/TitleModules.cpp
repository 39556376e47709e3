#include "platform/win/TitleModules.h"

#include "app/Application.h"
#include "game/GameModule.h"
#include "game/TitleClasses.h"
#include "gui/ClassRegistrations.h"
#include "playfield/PlayfieldModule.h"

void registerTitleClasses() {
    registerGameTitleClasses();
    registerPlayfieldTitleClasses();
}

void installTitleModules(Application& app) {
    // this title's classes first, then the framework's
    registerTitleClasses();
    registerWidgetClasses();
    registerGameClasses();
    registerLayoutClasses();
    registerEffectorClasses();
    registerCommodityClasses();
    registerLayoutSwitchAnimations();
    installGameModule(app);
    installPlayfieldModule(app);
}

void useTitleModules() { Application::setModuleInstaller(&installTitleModules); }
