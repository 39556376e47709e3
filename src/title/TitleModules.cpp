#include "title/TitleModules.h"

#include "title/TitleRegistry.h"

#include "app/Application.h"

void installTitleModules(Application& app) {
    // every layer's classes (each runs once per process), then every layer's modules
    registerAllClasses();
    installAllLayerModules(app);
}

void useTitleModules() {
    installAllLayerHooks();
    Application::setModuleInstaller(&installTitleModules);
}
