// This title's registrations and game object: what the names create, the hooks' answers,
// the mini game made by init, and the gold commodities sharing their keys.
#include "game/TesselGame.h"
#include "rpg/TesselHalvern.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/Application.h"
#include "app/Config.h"
#include "game/Achievements.h"
#include "rpg/AchievementsCheckerTesselHalvern.h"
#include "game/Commodity.h"
#include "game/HintDialog.h"
#include "title/TitleModules.h"
#include "title/TitleRegistry.h"
#include "core/FactoryObject.h"
#include "online/CloudSyncProgressLabel.h"
#include "playfield/GroupLandscapeGameWidget.h"
#include "rpg/RPGGame.h"

namespace {

// Wraps the raw pointer from the factory in a unique_ptr, so the caller owns the object and a
// temporary result is destroyed at the end of its statement. A null from the factory stays null,
// which is what the tests compare against.
template <class T>
std::unique_ptr<T> make(const char* name) {
    return std::unique_ptr<T>(im::FactoryObject::create<T>(name));
}

TEST(TitleClasses, EveryNameCreatesItsClass) {
    registerAllClasses();
    registerAllClasses();  // a second call changes nothing
    EXPECT_NE(make<TesselHalvern>("current_game"), nullptr);
    EXPECT_NE(make<AchievementsCheckerTesselHalvern>("achievements_checker"), nullptr);
    EXPECT_NE(make<QJCloudSyncProgressLabel>("CloudSyncProgressLabel"), nullptr);
    EXPECT_NE(make<GroupLandscapeGameWidget>("GroupLandscapeGameWidget"), nullptr);
    // the hint dialog and its items are widget names
    registerAllClasses();
    EXPECT_NE(make<HintDialog>("HintDialog"), nullptr);
    EXPECT_NE(make<StaticHintItem>("StaticHintItem"), nullptr);
}

TEST(TitleClasses, TheHooksKeepTheSharedBehaviourAndInitMakesTheMiniGame) {
    registerAllClasses();
    // Asked for through the interface, while the test above asks for the same name as the concrete
    // class.
    std::unique_ptr<ITesselGame> title = make<ITesselGame>("current_game");
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->handlesResultBack());
    Config config;
    // Nothing is checked after these three hooks; they only have to return, here with a default
    // Config.
    title->configure(config);
    title->onReactionApplied();
    title->onNotificationsScheduled();
    title->init();
    EXPECT_TRUE(rpg::RPGGame::exists());
    title->shutdown();
}

TEST(TitleClasses, AllGoldNamesReadAndWriteTheSameKeys) {
    registerAllClasses();
    Application app;
    app.setConfig(std::unique_ptr<Config>(new Config()));
    Application::setInstance(&app);
    {
        // The inner block destroys both commodities before the application instance is cleared.
        std::unique_ptr<Commodity> gold = make<Commodity>("gold");
        std::unique_ptr<Commodity> gold500 = make<Commodity>("gold500");
        ASSERT_NE(gold, nullptr);
        ASSERT_NE(gold500, nullptr);
        EXPECT_NE(gold.get(), gold500.get());
        EXPECT_EQ(dynamic_cast<CommodityGold*>(gold500.get())->getFreeKey(), "initgame_params_gold");
        EXPECT_EQ(dynamic_cast<CommodityGold*>(gold500.get())->getBoughtKey(), "initgame_params_gold_buy");
        // Read first so that the check does not depend on the starting amount: 7 added through
        // gold500 must raise gold by exactly 7, whatever number the name carries.
        const uint32_t before = gold->getAmount();
        gold500->add(7, true);
        EXPECT_EQ(gold->getAmount(), before + 7);
        // The temporary lives until the end of the full expression, so the cast pointer is still
        // valid when compared. Null would mean either an unknown name or another class.
        for (const char* name : {"gold200", "gold1000", "gold2000", "gold5000"})
            EXPECT_NE(dynamic_cast<CommodityGold*>(make<Commodity>(name).get()), nullptr) << name;
    }
    Application::setInstance(nullptr);
}

TEST(TitleClasses, TheMiniGameCountsTheHerosBoughtItemsNotTheConfiguration) {
    Application app;
    app.setConfig(std::unique_ptr<Config>(new Config()));
    Application::setInstance(&app);
    // A decoy value: a count taken from the configuration would give 9 and fail the checks below.
    app.getConfig()->setUInt("rpg_hero_items", 9);
    EXPECT_EQ(rpg::RPGGame::instance().getHeroItemsCount(), rpg::RPGGame::instance().inventory.getBoughtIds().size());
    EXPECT_NE(rpg::RPGGame::instance().getHeroItemsCount(), 9u);
    EXPECT_EQ(&rpg::RPGGame::instance(), &rpg::RPGGame::instance());
    // The instance points to the local app, so it is cleared before app goes out of scope.
    Application::setInstance(nullptr);
    // The game object outlives a single call to instance(), so it is reset here to keep its state
    // out of later tests.
    rpg::RPGGame::resetForTests();
}

}  // namespace
