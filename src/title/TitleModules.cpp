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
#include "screens/ScreensModule.h"
#include "shop/ShopModule.h"

#if defined(QZ_DEVELOPER)
#include <memory>

#include "developer/DebugCheats.h"

namespace {
// A developer build's hidden code panel, kept as long as the application and published for the
// options and PIN pages.
class DeveloperPanelModule : public AppModule {
public:
    explicit DeveloperPanelModule(Application& app) : panel_(app) { DebugCheats::setInstance(&panel_); }

private:
    DebugCheats panel_;
};
}  // namespace
#endif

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
    installScreensModule(app);
    installDemoVideoAd(app);
    installStatisticsModule(app);
    installBannersModule(app);
    installNotificationServices(app);
    installCloudModule(app);
#if defined(QZ_DEVELOPER)
    app.addModule(std::unique_ptr<AppModule>(new DeveloperPanelModule(app)));
#endif
}

void useTitleModules() {
    // the game model's social posts and reward box, for the whole process
    installOnlineHooks();
    installShopHooks();
    Application::setModuleInstaller(&installTitleModules);
}
