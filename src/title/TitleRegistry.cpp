#include "title/TitleRegistry.h"

#include "core/FactoryObject.h"
#include "game/Commodity.h"
#include "online/CloudSyncProgressLabel.h"
#include "playfield/GroupLandscapeGameWidget.h"
#include "rpg/AchievementsCheckerTesselHalvern.h"
#include "rpg/TesselHalvern.h"

#if defined(QZ_DEVELOPER)
#include <memory>

#include "app/Application.h"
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

void registerTitleLayerClasses() {
    IM_REGISTER_CLASS("CloudSyncProgressLabel", QJCloudSyncProgressLabel);
    IM_REGISTER_CLASS("gold", CommodityGold);
    IM_REGISTER_CLASS("gold200", CommodityGold);
    IM_REGISTER_CLASS("gold500", CommodityGold);
    IM_REGISTER_CLASS("gold1000", CommodityGold);
    IM_REGISTER_CLASS("gold2000", CommodityGold);
    IM_REGISTER_CLASS("gold5000", CommodityGold);
    IM_REGISTER_CLASS("current_game", TesselHalvern);
    IM_REGISTER_CLASS("achievements_checker", AchievementsCheckerTesselHalvern);
    // also the play field's widget name: the same class, one entry
    IM_REGISTER_CLASS("GroupLandscapeGameWidget", GroupLandscapeGameWidget);
}

void installTitleLayerModules(Application& app) {
#if defined(QZ_DEVELOPER)
    app.addModule(std::unique_ptr<AppModule>(new DeveloperPanelModule(app)));
#else
    (void)app;
#endif
}
