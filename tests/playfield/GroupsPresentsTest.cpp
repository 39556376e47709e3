// The groups screens hold the commodity presenter, which gives the demo's presents of
// data/present.xml while the screen is shown: a hint for every third reaction of the main game.
#include <gtest/gtest.h>

#include <string>

#include "DemoGameSetUp.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/Notifications.h"
#include "core/EventDispatcher.h"
#include "desktop/SteamDevice.h"
#include "playfield/LayoutGroups.h"
#include "playfield/LayoutGroupsLandscape.h"
#include "shop/CommodityPresenter.h"

namespace {

class GroupsPresentsTest : public ::testing::Test {
protected:
    // The commodities are loaded before the main game starts, and the test looks up "hint1" among
    // them, so it needs this file.
    void SetUp() override {
        loadDemoGame(demo_, saves_.path());
        Device::setInstance(&device_);
        GameModule::of(demo_.app).getCommodities().loadFile(std::string(QZ_SOURCE_DIR) + "/data/shop/commodities.xml");
        game_ = startDemoMainGame(demo_);
    }
    void TearDown() override { Device::setInstance(nullptr); }

    ScopedScreen screen_{1366, 768};
    DemoImages demo_;
    TempDir saves_;
    SteamDevice device_;
    Game* game_ = nullptr;
};

TEST_F(GroupsPresentsTest, EveryGroupsScreenHoldsOnePresenterThatCountsReactionsWhileShown) {
    ASSERT_NE(game_, nullptr);
    Commodity* hints = GameModule::of(demo_.app).getCommodities().get("hint1");
    ASSERT_NE(hints, nullptr);
    NotificationMng& notifications = GameModule::of(demo_.app).getNotificationMng();
    struct Screen {
        const char* name;
        Layout* page;
    };
    LayoutGroups portrait;
    LayoutGroupsLandscape landscape;
    // Both screens run against the same game and dispatcher, one after the other. The portrait
    // screen is unloaded before the landscape one is prepared; if it kept counting, its presenter
    // could add a hint of its own to the second pass.
    for (const Screen& s : {Screen{"portrait", &portrait}, Screen{"landscape", &landscape}}) {
        s.page->loadXml(std::string(), nullptr);
        s.page->loadXml(std::string(), nullptr);  // a second load adds no second presenter
        int presenters = 0;
        for (Widget* child : s.page->children())
            if (dynamic_cast<CommodityPresenter*>(child)) ++presenters;
        EXPECT_EQ(presenters, 1) << s.name;

        s.page->prepare();
        // Read anew in each pass, because the first pass leaves the amount one higher.
        const uint32_t before = hints->getAmount();
        const std::size_t notes = notifications.getNotifications().size();
        // Three reactions complete one round: exactly one hint and one notification are due.
        for (int i = 0; i < 3; ++i) EventDispatcher::instance().post("event_element_reaction", nullptr);
        EXPECT_EQ(hints->getAmount(), before + 1) << s.name;
        EXPECT_EQ(notifications.getNotifications().size(), notes + 1) << s.name;
        // The three reactions after unloading would fill another round if they were counted, and
        // the amount would reach before + 2. Fewer than three could go unnoticed, as no hint would
        // be due yet.
        s.page->unload();
        EventDispatcher::instance().post("event_element_reaction", nullptr);
        EventDispatcher::instance().post("event_element_reaction", nullptr);
        EventDispatcher::instance().post("event_element_reaction", nullptr);
        EXPECT_EQ(hints->getAmount(), before + 1) << s.name << ": counted while not shown";
    }
}

}  // namespace
