#include "title/TitleModules.h"

#include "title/TitleClasses.h"

#include "app/Application.h"
#include "game/GameModule.h"
#include "online/BannersModule.h"
#include "online/CloudManager.h"
#include "online/DemoVideoAd.h"
#include "online/StatisticsModule.h"
#include "online/NotificationServicesModule.h"
#include "online/OnlineModule.h"
#include "playfield/PlayfieldModule.h"
#include "shop/ShopModule.h"

void installTitleModules(Application& app) {
    // the start-up singles, this title's classes, then every layer's (each runs once per
    // process)
    registerStartupClasses();
    registerAllClasses();
    installGameModule(app);
    // right after the game's: their stage work runs between the game's and the play field's,
    // where it always ran (the promotion, then the reward and purchase services)
    installOnlineModule(app);
    installShopModule(app);
    installPlayfieldModule(app);
    installDemoVideoAd(app);
    installStatisticsModule(app);
    installBannersModule(app);
    installNotificationServices(app);
    installCloudModule(app);
}

void useTitleModules() {
    // the game model's social posts and reward box, for the whole process
    installOnlineHooks();
    installShopHooks();
    Application::setModuleInstaller(&installTitleModules);
}
