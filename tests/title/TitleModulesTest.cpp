// The order in which the title's modules work while loading. The game's, the online services'
// and the shop's modules share stages: in the title stage the shop's automatic actions are
// made anew right before the title's game object, and the recorded purchases are read after it.
#include <gtest/gtest.h>

#include <cstddef>
#include <thread>

#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Application.h"
#include "core/CommandHandler.h"
#include "desktop/SteamDevice.h"
#include "game/Achievements.h"
#include "game/GameModule.h"
#include "game/TesselGame.h"
#include "shop/AutoAction.h"
#include "shop/BonusChecker.h"
#include "shop/InAppManager.h"
#include "shop/ShopModule.h"

namespace {

TEST(TitleModules, TheTitleStageMakesTheAutomaticActionsBeforeTheTitleGameAndReadsThePurchasesAfter) {
    TempDir dir;
    ScopedScreen screen{1366, 768};
    dir.write("aspect/1366x768/layouts.xml", "<Layouts/>");
    dir.write("resolution/1366x768/keep.txt", "x");
    dir.write("temp/purchases.xml", "<Purchases><Purchase name='mana1000' receipt='r1' status='1'/></Purchases>");
    SteamDevice device;
    Device::setInstance(&device);
    {
        Application app;
        app.setResourceRoot(dir.path());
        app.setDocumentRoot(dir.file("temp"));
        Application::setInstance(&app);
        ShopModule& shop = ShopModule::of(app);
        // what the world looks like at the last moment before the title's game object is made
        // (a step added after the shop's own runs after it)
        struct Seen {
            bool ran = false;
            bool actions = false;
            bool published = false;
            bool services = false;
            std::size_t records = 99;
            bool titleGame = false;
        } seen;
        GameModule::of(app).addBeforeTitleGame([&seen, &shop](Application&) {
            seen.ran = true;
            seen.actions = shop.getAutoActions() != nullptr;
            seen.published = AutoAction::instance() == shop.getAutoActions();
            seen.services = AchievementsMng::instance() && BonusChecker::instance() && shop.getInAppManager();
            if (shop.getInAppManager()) seen.records = shop.getInAppManager()->records().size();
            seen.titleGame = ITesselGame::current() != nullptr;
        });
        const bool titleGameBefore = ITesselGame::current() != nullptr;
        EXPECT_EQ(shop.getAutoActions(), nullptr);

        app.setup();
        std::thread loading([&app] { app.load(); });
        loading.join();

        ASSERT_TRUE(seen.ran);
        EXPECT_TRUE(seen.actions) << "the automatic actions are made before the title's game object";
        EXPECT_TRUE(seen.published);
        EXPECT_TRUE(seen.services) << "the achievements, the bonus checker and the purchase manager come a stage earlier";
        EXPECT_EQ(seen.records, 0u) << "the purchases are read after the title's game object";
        // the title's game object is made once per process: where another test made it first,
        // only the moment before it can be seen
        if (!titleGameBefore) EXPECT_FALSE(seen.titleGame);
        EXPECT_NE(ITesselGame::current(), nullptr);
        ASSERT_NE(shop.getInAppManager(), nullptr);
        EXPECT_EQ(shop.getInAppManager()->records().size(), 1u);
        EXPECT_EQ(AutoAction::instance(), shop.getAutoActions());
        CommandHandler::unregister("", &app);
    }
    EXPECT_EQ(AutoAction::instance(), nullptr) << "the shop module's actions go with it";
    Application::setInstance(nullptr);
    Device::setInstance(nullptr);
}

}  // namespace
