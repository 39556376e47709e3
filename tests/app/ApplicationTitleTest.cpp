// What loading makes for this title: the title object (kept for the process), the mini game
// it starts, the achievements manager with its timer, and the ad-hint listener that stamps
// purchases.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Application.h"
#include "app/Config.h"
#include "game/Achievements.h"
#include "game/TesselGame.h"
#include "rpg/TesselHalvern.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "desktop/SteamDevice.h"
#include "rpg/RPGGame.h"
#include "game/GameModule.h"

namespace {

TEST(ApplicationTitle, LoadingMakesTheTitleObjectAndTheAchievements) {
    TempDir dir;
    ScopedScreen screen{1366, 768};
    dir.write("aspect/1366x768/layouts.xml", "<Layouts/>");
    dir.write("resolution/1366x768/keep.txt", "x");
    dir.write("achievements.xml", "<A><Achievement openfeintid='801292' name='follower'/></A>");
    SteamDevice device;
    Device::setInstance(&device);
    {
        Application app;
        app.setResourceRoot(dir.path());
        app.setDocumentRoot(dir.file("temp"));
        Application::setInstance(&app);
        app.setup();
        std::thread loading([&app] { app.load(); });
        loading.join();

        ITesselGame* title = ITesselGame::current();
        ASSERT_NE(dynamic_cast<TesselHalvern*>(title), nullptr);
        // the mini game's object is made by a set-up step of the main thread
        for (int frame = 0; frame < 50 && !rpg::RPGGame::exists(); ++frame) {
            double ms = 16;
            app.update(ms);
        }
        EXPECT_TRUE(rpg::RPGGame::exists());
        AchievementsMng* achievements = GameModule::of(app).getAchievementsMng();
        ASSERT_NE(achievements, nullptr);
        EXPECT_EQ(AchievementsMng::instance(), achievements);
        EXPECT_NE(achievements->find("801292"), nullptr);
        EXPECT_TRUE(app.getScheduler().hasTimer(achievements));

        // a follower reward earns its achievement through the title's rules
        const std::string text = "Follower";
        EventDispatcher::instance().post("event_check_achievement", nullptr, &text);
        EXPECT_TRUE(achievements->find("801292")->done);

        // purchases are stamped for the ad-hint pause from the start
        app.getConfig()->setUInt("last_inapp_time", 0);
        EventDispatcher::instance().post("event_inapp_buy", nullptr);
        EXPECT_NE(app.getConfig()->getUInt("last_inapp_time"), 0u);
        CommandHandler::unregister("", &app);
    }
    EXPECT_EQ(AchievementsMng::instance(), nullptr);
    EXPECT_NE(ITesselGame::current(), nullptr) << "kept until the process ends";
    Application::setInstance(nullptr);
    Device::setInstance(nullptr);
}

}  // namespace
