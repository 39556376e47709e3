#pragma once
// The demo game's landscape play page without a window: an application on data/ (aspect and
// resolution "1366x768", pictures decoded without textures, the group and element pictures
// loaded), saves in a temporary folder, the demo package list with "main_game_1" current, and
// the page "groups_landscape.xml" loaded into a root widget, prepared and activated.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DemoImages.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Application.h"
#include "app/Config.h"
#include "game/Commodities.h"
#include "game/ConditionClasses.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameRegistry.h"
#include "game/Notifications.h"
#include "title/TitleRegistry.h"
#include "core/CommandHandler.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "desktop/SteamDevice.h"
#include "playfield/GroupLandscapeGameWidget.h"
#include "playfield/GroupLandscapeWidgetElements.h"
#include "playfield/GroupLandscapeWidgetGroups.h"
#include "core/JEvent.h"
#include "utils/json/JsonDocument.h"
#include "playfield/PlayfieldModule.h"

namespace landscapetest {

// Counts events by name and keeps the payload texts of JSON events.
class EventLog : public EventListener {
public:
    explicit EventLog(const std::vector<std::string>& names) {
        for (const std::string& name : names) EventDispatcher::instance().addListener(name, this);
    }
    ~EventLog() override { stopListening(); }
    bool onEvent(Event* event) override;
    std::map<std::string, int> counts;
    std::vector<std::string> json;
};

// Counts the commands sent to "layout_groups".
class CommandLog : public CommandHandler {
public:
    CommandLog() { CommandHandler::registerHandler("layout_groups", this); }
    ~CommandLog() override { CommandHandler::unregister("layout_groups", this); }
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        ++counts[name];
        return true;
    }
    std::map<std::string, int> counts;
};

class LandscapeFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads a page file (below the aspect folder) into the root and prepares it.
    void loadPage(const std::string& file);
    // Frames of 16 ms until the widget is idle (at most `limit` frames); the frames run.
    int runUntilIdle(int limit = 200);
    void frame(double ms = 16);

    GroupLandscapeGameWidget* game() { return game_; }
    BaseGroupLandscapeWidgetElements* elements(int side) { return game_->getGrids()[side].elements; }
    GroupLandscapeWidgetGroups* groups(int side) { return game_->getGrids()[side].groups; }
    Game* current() { return flow->getCurrentGame(); }
    static std::vector<std::string> pictureNames(BaseGroupLandscapeWidgetElements* grid);

    ScopedScreen screen{1366, 768};
    DemoImages demo;
    TempDir saves;
    SteamDevice device;
    NotificationMng notifications;
    Commodities registry;
    std::unique_ptr<GameFlow> flow;
    std::unique_ptr<Widget> root;
    GroupLandscapeGameWidget* game_ = nullptr;
};



inline bool EventLog::onEvent(Event* event) {
    ++counts[event->name()];
    if (JsonDocument* document = event->json()) json.push_back(event->name() + " " + document->toJson());
    return false;
}

inline void LandscapeFixture::SetUp() {
    registerAllClasses();
    registerGameClasses();
    registerConditionClasses();
    registerCommodityClasses();
    demo.app.setDocumentRoot(saves.path());
    demo.app.setConfig(std::unique_ptr<Config>(new Config()));
    PlayfieldModule::of(demo.app).loadGroupImages();
    PlayfieldModule::of(demo.app).loadElementImages();
    Device::setInstance(&device);
    NotificationMng::setInstance(&notifications);
    Commodities::setInstance(&registry);
    registry.loadText("<Commodities><Commodity name='mana'/></Commodities>", "test");
    flow.reset(new GameFlow);
    GameFlow::setInstance(flow.get());
    flow->init(std::string(QZ_SOURCE_DIR) + "/data/tessel_zorvan.xml");
    flow->setCurrentGame("main_game_1");
}

inline void LandscapeFixture::TearDown() {
    if (root) {
        root->deactivate();
        root->unload();
    }
    root.reset();
    GameFlow::setInstance(nullptr);
    flow.reset();
    Commodities::setInstance(nullptr);
    NotificationMng::setInstance(nullptr);
    Device::setInstance(nullptr);
}

inline void LandscapeFixture::loadPage(const std::string& file) {
    root.reset(new Widget("page"));
    root->setXmlFile(file);
    root->prepare();
    root->activate();
    game_ = dynamic_cast<GroupLandscapeGameWidget*>(root->findChild("game", true));
    ASSERT_NE(game_, nullptr);
    // the panes show their first page after their first frame
    runUntilIdle();
}

inline void LandscapeFixture::frame(double ms) {
    double elapsed = ms;
    root->update(elapsed);
}

inline int LandscapeFixture::runUntilIdle(int limit) {
    int frames = 0;
    do {
        frame();
        ++frames;
    } while (game_->isBusy() && frames < limit);
    return frames;
}

inline std::vector<std::string> LandscapeFixture::pictureNames(BaseGroupLandscapeWidgetElements* grid) {
    std::vector<std::string> names;
    for (Widget* picture : grid->getPictures()) names.push_back(picture->getName());
    return names;
}


}  // namespace landscapetest
