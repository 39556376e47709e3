#include "platform/win/TitleModules.h"

#include "app/Application.h"
#include "game/GameModule.h"
#include "game/TitleClasses.h"
#include "playfield/PlayfieldClasses.h"
#include "playfield/PlayfieldModule.h"

void registerTitleClasses() {
    registerGameTitleClasses();
    registerPlayfieldTitleClasses();
}

void installTitleModules(Application& app) {
    // this title's classes first, then every layer's (each runs once per process)
    registerAllClasses();
    installGameModule(app);
    installPlayfieldModule(app);
}

void useTitleModules() { Application::setModuleInstaller(&installTitleModules); }
