#pragma once
// The surroundings the game model needs in a test: an application (document root a temporary
// folder, an empty configuration store), a device, a notification manager and a commodity
// registry, each published as the process-wide instance, and the clock of commodities and
// games. A fixture derives from GameWorldTest and calls setUpWorld first in its SetUp; a
// derived TearDown frees its own objects (the game flow, widgets) and then calls this one,
// which takes the instances and clocks back.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "app/Application.h"
#include "app/Config.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/Game.h"
#include "game/Notifications.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "desktop/SteamDevice.h"

namespace gametest {

// Writes the text to the file, creating its folders.
inline void writeFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Counts the named events as they are posted and keeps their names in order.
class EventCounter : public EventListener {
public:
    explicit EventCounter(const std::vector<std::string>& names) {
        for (const std::string& name : names) EventDispatcher::instance().addListener(name, this);
    }
    ~EventCounter() override { stopListening(); }
    bool onEvent(Event* event) override {
        ++counts[event->name()];
        seen.push_back(event->name());
        return false;
    }
    std::map<std::string, int> counts;
    std::vector<std::string> seen;
};

class GameWorldTest : public ::testing::Test {
protected:
    void setUpWorld(int64_t (*clock)()) {
        Commodity::setClock(clock);
        Game::setClock(clock);
        app.setDocumentRoot(dir.path());
        app.setConfig(std::unique_ptr<Config>(new Config()));
        Application::setInstance(&app);
        Device::setInstance(&device);
        NotificationMng::setInstance(&notifications);
        Commodities::setInstance(&registry);
    }
    void TearDown() override {
        Commodities::setInstance(nullptr);
        NotificationMng::setInstance(nullptr);
        Device::setInstance(nullptr);
        Application::setInstance(nullptr);
        Commodity::setClock(nullptr);
        Game::setClock(nullptr);
    }

    TempDir dir;
    Application app;
    SteamDevice device;
    NotificationMng notifications;
    Commodities registry;
};

}  // namespace gametest
