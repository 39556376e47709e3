// Arbitrary bytes as the achievement definitions, as the achievements' state file, as a checked
// text of the title's rules and as the ad-hint settings, each read through the engine's own
// reader; then the achievements are earned, counted down by broken and huge frame times,
// reset, reloaded and saved, and the ad hints asked for and used. The files lie in memory
// (/dev/shm when there is one): the state is written, and flushed to disk, at nearly every
// step.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "app/Application.h"
#include "driver/FuzzFiles.h"
#include "app/Config.h"
#include "game/Achievements.h"
#include "game/AdHintListener.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/GameRegistry.h"
#include "game/Notifications.h"
#include "title/TitleModules.h"
#include "title/TitleRegistry.h"
#include "core/EventDispatcher.h"
#include "core/SchedulerTime.h"
#include "ofLog.h"
#include "desktop/SteamDevice.h"

namespace {

int64_t fixedClock() { return 1700000000; }

// Achievements unlocked one by one per input (definitions may list hundreds).
const int kMaxUnlocks = 8;

const char* kDefinitions =
    "<Achievements><Achievement openfeintid='701332' name='chain'/><Achievement openfeintid='801352' name='l4'/>"
    "<Achievement openfeintid='801292' name='follower'/><Achievement openfeintid='899252' name='review'/>"
    "<Achievement openfeintid='go_to_main_game_2' name='book'/></Achievements>";

struct Setup {
    Setup() {
        ofSetLogLevel(OF_SILENT);
        registerCommodityClasses();
        registerAllClasses();
        Commodity::setClock(&fixedClock);
        folder = fuzzfiles::makeScratchFolder("qz_achievements_fuzz");
        ::mkdir((folder + "/res").c_str(), 0755);
        ::mkdir((folder + "/doc").c_str(), 0755);
        app.setResourceRoot(folder + "/res");
        app.setDocumentRoot(folder + "/doc");
        std::unique_ptr<Config> config(new Config());
        config->setDefaults("1", "fuzz");
        app.setConfig(std::move(config));
        Application::setInstance(&app);
        Device::setInstance(&device);
        Commodities::setInstance(&registry);
        registry.loadText("<Commodities><Commodity name='hint1'/><Commodity name='hint2'/></Commodities>", "fuzz");
    }
    ~Setup() {
        clean();
        std::remove((folder + "/res/achievements.xml").c_str());
        rmdir((folder + "/res").c_str());
        rmdir((folder + "/doc").c_str());
        rmdir(folder.c_str());
        Commodities::setInstance(nullptr);
        Device::setInstance(nullptr);
        Application::setInstance(nullptr);
    }
    std::string statePath() const { return folder + "/doc/" + AchievementsMng::kStateFile; }
    void clean() {
        std::remove(statePath().c_str());
        std::remove((folder + "/doc/notifications_save.xml").c_str());
        std::remove((statePath() + ".bad").c_str());
        for (int i = 1; i < 4; ++i) std::remove((statePath() + ".bad." + std::to_string(i)).c_str());
    }
    void writeDefinitions(const std::string& text) {
        FILE* out = std::fopen((folder + "/res/achievements.xml").c_str(), "wb");
        if (!out) return;
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    std::string folder;
    Application app;
    SteamDevice device;
    Commodities registry;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    if (size == 0) return 0;
    const int mode = data[0] % 4;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    setup.clean();
    setup.writeDefinitions(mode == 0 ? text : std::string(kDefinitions));
    if (mode == 1) setup.device.writeFile(setup.statePath(), text);
    if (mode == 3) setup.app.getConfig()->setString("ad_hints_config", text);

    NotificationMng notifications;
    NotificationMng::setInstance(&notifications);
    SchedulerTime scheduler;
    {
        AchievementsMng manager(&scheduler);
        EventDispatcher& bus = EventDispatcher::instance();
        bus.post("event_check_achievement", nullptr, mode == 2 ? &text : nullptr);
        bus.post("mana_subtracted", nullptr, int64_t(size));
        for (int i = 0; i < 5; ++i) bus.post("event_element_discovered", nullptr);
        const std::string review = "Reviewer";
        bus.post("event_check_achievement", nullptr, &review);
        // every unlock writes the state: a few are enough to reach every path
        int unlocked = 0;
        for (const auto& entry : manager.getAchievements()) {
            if (++unlocked > kMaxUnlocks) break;
            manager.unlock(entry.first, int32_t(size % 7));
        }
        for (double ms : {std::numeric_limits<double>::quiet_NaN(), -1e300, 5000.0, 1e300}) manager.onTimer(ms);
        scheduler.update(5000);
        manager.announceDone();
        manager.resetAll();
        manager.reload();
        manager.saveState();
    }
    NotificationMng::setInstance(nullptr);

    AdHintListener& ads = AdHintListener::instance();
    ads.clearSettings();
    for (const char* name : {"hint1", "hint2", "hint3"}) {
        ads.isAdHintAvailable(name);
        ads.useAdHint(name);
    }
    const std::string returned = mode == 3 ? "hint1" : text.substr(0, 8);
    EventDispatcher::instance().post("event_ad_hint_return", nullptr, &returned);
    setup.app.getConfig()->setString("ad_hints_config", "");
    return 0;
}
