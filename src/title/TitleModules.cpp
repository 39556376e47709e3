#include "title/TitleModules.h"

#include "title/TitleClasses.h"

#include "app/Application.h"
#include "game/GameModule.h"
#include "online/BannersModule.h"
#include "online/CloudManager.h"
#include "online/DemoVideoAd.h"
#include "online/StatisticsModule.h"
#include "online/NotificationServicesModule.h"
#include "playfield/PlayfieldModule.h"

void installTitleModules(Application& app) {
    // the start-up singles, this title's classes, then every layer's (each runs once per
    // process)
    registerStartupClasses();
    registerAllClasses();
    installGameModule(app);
    installPlayfieldModule(app);
    installDemoVideoAd(app);
    installStatisticsModule(app);
    installBannersModule(app);
    installNotificationServices(app);
    installCloudModule(app);
}

void useTitleModules() { Application::setModuleInstaller(&installTitleModules); }
