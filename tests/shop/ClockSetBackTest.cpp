// A clock set back (by a second, an hour, a year) right after a timer of the shop was used
// or started: no timer grants its reward or offer again, none shows a wait longer than it
// ever runs, and each ends one whole run after the clock went back (never an endless wait).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "SourcePaths.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/GameRegistry.h"
#include "gui/Label.h"
#include "shop/BonusChecker.h"
#include "shop/ChestButton.h"
#include "shop/InAppManager.h"
#include "shop/MessageBoxFortune.h"
#include "utils/WallClock.h"
#include "utils/XmlUtils.h"
#include "ofUtils.h"

namespace {

const int64_t kStart = 1700000000;
int64_t clockSetBackNow = kStart;
int64_t clockSetBackClock() { return clockSetBackNow; }

class FacebookDevice : public SteamDevice {
public:
    bool hasFacebookSupport() override { return true; }
};

class ClockSetBackTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        registerCommodityClasses();
        clockSetBackNow = kStart;
        setUpWorld(&clockSetBackClock);
        app.setSecondsClock(&clockSetBackClock);
        Device::setInstance(&facebookDevice_);
        config().setDefaults(std::string(), std::string());
        config().setBool("chest_enable", true);
        registry.loadFile(std::string(QZ_SOURCE_DIR) + "/data/shop/commodities.xml");
    }
    void TearDown() override {
        chest_.reset();
        app.setSecondsClock(nullptr);
        GameWorldTest::TearDown();
    }
    Config& config() { return *app.getConfig(); }
    CommodityHint& hint() { return *dynamic_cast<CommodityHint*>(registry.get("hint1")); }
    // The chest's button after one frame: its countdown text, empty while it is not shown.
    std::string chestCountdown() {
        if (!chest_) {
            chest_.reset(new ChestButton());
            Label* timer = new Label("timer_text");
            timer->setOwned(true);
            chest_->addChild(timer, 0, true);
            chest_->prepare();
        }
        double ms = 16;
        chest_->update(ms);
        return chest_->isShown() ? Widget::findLabel(chest_.get(), "timer_text", true)->getText() : std::string();
    }

    FacebookDevice facebookDevice_;
    std::unique_ptr<ChestButton> chest_;
};

// A reward that waits for its cooldown after each use: after the clock goes back it is not
// offered, and it is one cooldown later.
TEST_F(ClockSetBackTest, ACooldownNeverEndsAtOnceAndEndsOneCooldownAfterTheClockWentBack) {
    struct Kind {
        const char* name;
        std::function<int64_t()> cooldown;
        std::function<void()> use;       // at the start time
        std::function<bool()> offered;
    };
    const std::vector<Kind> kinds = {
        {"wheel's free spin", [] { return int64_t(7200); }, [this] { config().setUInt("fortune_last_free_spin_time", uint32_t(kStart)); },
         [] {
             MessageBoxFortune wheel;
             wheel.refreshSpinButtons();
             return wheel.isFreeSpinAvailable();
         }},
        {"chest's next appearance", [] { return int64_t(86400); },
         [this] {
             config().setUInt("chest_last_time_shown", uint32_t(kStart));
             config().setUInt("chest_last_timer_started", uint32_t(kStart));
         },
         [] { return ChestButton::isChestAvailable(); }},
        {"social network connection reward", [] { return int64_t(604800); },
         [this] {
             config().setBool("facebook_login_enable", true);
             config().setBool("social_net_config_hidden", false);
             config().setUInt("facebook_last_logout", uint32_t(kStart));
         },
         [] { return BonusChecker::canOfferFacebookConnect(); }},
        {"hint recharge", [this] { return hint().getRechargeInterval(); },
         [this] {
             dynamic_cast<CommodityInConfig&>(hint()).setValue(0, false);
             dynamic_cast<CommodityInConfig&>(hint()).setValue(0, true);
             hint().update();  // the recharge starts
         },
         [this] {
             hint().update();
             EXPECT_LE(hint().getRechargeSecondsLeft(), hint().getRechargeInterval());
             return hint().getAmount() > 0;
         }},
    };
    for (const Kind& kind : kinds) {
        for (int64_t back : {int64_t(1), int64_t(3600), int64_t(365) * 86400}) {
            SCOPED_TRACE(std::string(kind.name) + ", back " + std::to_string(back) + " s");
            app.setConfig(std::unique_ptr<Config>(new Config()));
            config().setDefaults(std::string(), std::string());
            config().setBool("chest_enable", true);
            clockSetBackNow = kStart;
            kind.use();
            EXPECT_FALSE(kind.offered()) << "right after its use";
            clockSetBackNow = kStart - back;
            EXPECT_FALSE(kind.offered()) << "the clock went back";
            clockSetBackNow += kind.cooldown() - 1;
            EXPECT_FALSE(kind.offered()) << "a second before one cooldown from the new time";
            clockSetBackNow += 2;
            EXPECT_TRUE(kind.offered()) << "one cooldown after the clock went back";
        }
    }
}

// The game on the machine's own clocks (no clock of a test in between): the wall clock and the
// steady timer that the date is made of.
int64_t g_wallMs = 0;
int64_t g_steadyMs = 0;
int64_t machineWallMs() { return g_wallMs; }
int64_t machineSteadyMs() { return g_steadyMs; }

class MachineClockTest : public ClockSetBackTest {
protected:
    void SetUp() override {
        ClockSetBackTest::SetUp();
        Commodity::setClock(nullptr);
        Game::setClock(nullptr);
        app.setSecondsClock(nullptr);
    }
    void TearDown() override {
        ofSetMachineClocks(nullptr, nullptr);
        ClockSetBackTest::TearDown();
    }
    // A fresh run at the start time.
    void startRun() {
        g_wallMs = kStart * 1000;
        g_steadyMs = 1000;
        ofSetMachineClocks(&machineWallMs, &machineSteadyMs);
    }
    // `seconds` pass; the wall clock then stands `skew` seconds off the true time.
    void pass(int64_t seconds, int64_t skew) {
        g_steadyMs += seconds * 1000;
        g_wallMs = kStart * 1000 + (g_steadyMs - 1000) + skew * 1000;
    }
};

// Within a run the wall clock set back a day, the reward looked at, and the clock set forward
// again: the reward waits its whole cooldown from its use, as if the clock had never moved.
TEST_F(MachineClockTest, AClockSetBackAndForwardWithinARunPaysNothingEarly) {
    struct Kind {
        const char* name;
        int64_t cooldown;
        std::function<void()> use;  // at the start time
        std::function<bool()> offered;
    };
    const std::vector<Kind> kinds = {
        {"wheel's free spin", 7200, [this] { config().setStamp("fortune_last_free_spin_time", kStart); },
         [] {
             MessageBoxFortune wheel;
             wheel.refreshSpinButtons();
             return wheel.isFreeSpinAvailable();
         }},
        {"chest's next appearance", 86400,
         [this] {
             config().setStamp("chest_last_time_shown", kStart);
             config().setStamp("chest_last_timer_started", kStart);
         },
         [] { return ChestButton::isChestAvailable(); }},
        {"social network connection reward", 604800,
         [this] {
             config().setBool("facebook_login_enable", true);
             config().setBool("social_net_config_hidden", false);
             config().setStamp("facebook_last_logout", kStart);
         },
         [] { return BonusChecker::canOfferFacebookConnect(); }},
        {"hint recharge", 3600,
         [this] {
             config().setUInt("commodity_hint1_reload_time_freeorblitz", 3600);
             dynamic_cast<CommodityInConfig&>(hint()).setValue(0, false);
             dynamic_cast<CommodityInConfig&>(hint()).setValue(0, true);
             hint().update();  // the recharge starts
         },
         [this] {
             hint().update();
             return hint().getAmount() > 0;
         }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        app.setConfig(std::unique_ptr<Config>(new Config()));
        config().setDefaults(std::string(), std::string());
        config().setBool("chest_enable", true);
        startRun();
        kind.use();
        EXPECT_FALSE(kind.offered()) << "right after its use";
        pass(60, -86400);
        EXPECT_FALSE(kind.offered()) << "looked at with the clock a day back";
        pass(60, 0);
        EXPECT_FALSE(kind.offered()) << "the clock set forward again, two minutes after its use";
        pass(kind.cooldown - 121, 0);
        EXPECT_FALSE(kind.offered()) << "a second before one cooldown";
        pass(2, 0);
        EXPECT_TRUE(kind.offered()) << "one cooldown after its use";
    }
}

TEST_F(ClockSetBackTest, TheChestsAppearanceShowsAtMostItsDurationAndEnds) {
    for (int64_t back : {int64_t(1), int64_t(3600), int64_t(365) * 86400}) {
        SCOPED_TRACE("back " + std::to_string(back) + " s");
        chest_.reset();
        config().setUInt("chest_last_time_shown", 0);
        config().setUInt("chest_last_timer_started", 0);
        clockSetBackNow = kStart;
        EXPECT_EQ(chestCountdown(), formatDuration(kStandardTimeFormat, 300, 0));
        clockSetBackNow += 100;
        EXPECT_EQ(chestCountdown(), formatDuration(kStandardTimeFormat, 200, 0));
        clockSetBackNow -= back;
        EXPECT_EQ(chestCountdown(), formatDuration(kStandardTimeFormat, std::min<int64_t>(300, 200 + back), 0));
        clockSetBackNow += 300;
        EXPECT_EQ(chestCountdown(), "") << "over one duration after the clock went back";
        EXPECT_FALSE(ChestButton::isChestAvailable());
        clockSetBackNow += 86400 - 1;
        EXPECT_FALSE(ChestButton::isChestAvailable()) << "the next one waits its interval";
    }
}

// A first run after now (the clock was set back before it) counts as running: the offer stays
// open and ends one timeout after the first run, as it would have.
TEST_F(ClockSetBackTest, TheStarterKitStaysOpenWhenTheClockGoesBackBeforeTheFirstRun) {
    config().setString("notify_first_run_time", std::to_string(kStart));
    const int64_t timeout = config().getUInt("social_net_starter_kit_timeout");
    for (int64_t back : {int64_t(1), int64_t(3600), int64_t(365) * 86400}) {
        SCOPED_TRACE("back " + std::to_string(back) + " s");
        clockSetBackNow = kStart + 10;
        EXPECT_TRUE(isStarterKitOfferOpen());
        clockSetBackNow -= 10 + back;
        EXPECT_TRUE(isStarterKitOfferOpen()) << "before the first run";
        clockSetBackNow = kStart + timeout;
        EXPECT_TRUE(isStarterKitOfferOpen());
        EXPECT_EQ(starterKitOfferEnd(), clockSetBackNow);
        clockSetBackNow += 1;
        EXPECT_FALSE(isStarterKitOfferOpen());
    }
}

// Past 2^32 s (February 2106) the stamps go on in 64 bits: no timer ends at once or early
// when its stamp is taken, or the clock goes back, on either side of that second.
TEST_F(ClockSetBackTest, AcrossTheEndOf32BitSecondsNoTimerEndsEarly) {
    const int64_t kLate = (int64_t(1) << 32) - 30;
    struct Kind {
        const char* name;
        std::function<int64_t()> cooldown;
        std::function<void()> use;  // at the clock's time, through the timer's own stamp
        std::function<bool()> offered;
    };
    const std::vector<Kind> kinds = {
        {"wheel's free spin", [] { return int64_t(7200); },
         [this] {
             // a stamp after now is stored again as now
             config().setString("fortune_last_free_spin_time", std::to_string(clockSetBackNow + 1));
             MessageBoxFortune().refreshSpinButtons();
         },
         [] {
             MessageBoxFortune wheel;
             wheel.refreshSpinButtons();
             return wheel.isFreeSpinAvailable();
         }},
        {"chest's next appearance", [] { return int64_t(86400); },
         [this] {
             config().setUInt("chest_last_time_shown", 0);
             config().setUInt("chest_last_timer_started", 0);
             EXPECT_TRUE(ChestButton::isChestAvailable()) << "its appearance starts";
             clockSetBackNow += 301;
             EXPECT_FALSE(ChestButton::isChestAvailable()) << "and ends";
         },
         [] { return ChestButton::isChestAvailable(); }},
        {"social network connection reward", [] { return int64_t(604800); },
         [this] {
             config().setBool("facebook_login_enable", true);
             config().setBool("social_net_config_hidden", false);
             config().setString("facebook_last_logout", std::to_string(clockSetBackNow + 1));
             BonusChecker::canOfferFacebookConnect();
         },
         [] { return BonusChecker::canOfferFacebookConnect(); }},
        {"hint recharge", [this] { return hint().getRechargeInterval(); },
         [this] {
             dynamic_cast<CommodityInConfig&>(hint()).setValue(0, false);
             dynamic_cast<CommodityInConfig&>(hint()).setValue(0, true);
             hint().update();  // the recharge starts
         },
         [this] {
             hint().update();
             return hint().getAmount() > 0;
         }},
    };
    for (const Kind& kind : kinds) {
        for (int64_t start : {kLate, kLate + 60}) {
            SCOPED_TRACE(std::string(kind.name) + ", used at " + std::to_string(start));
            app.setConfig(std::unique_ptr<Config>(new Config()));
            config().setDefaults(std::string(), std::string());
            config().setBool("chest_enable", true);
            clockSetBackNow = start;
            kind.use();
            const int64_t used = clockSetBackNow;
            EXPECT_FALSE(kind.offered()) << "right after its use";
            clockSetBackNow = used + 40;
            EXPECT_FALSE(kind.offered()) << "40 s later";
            clockSetBackNow = used + kind.cooldown() - 1;
            EXPECT_FALSE(kind.offered()) << "a second before one cooldown";
            clockSetBackNow += 2;
            EXPECT_TRUE(kind.offered()) << "one cooldown after its use";
        }
    }
}

// The time of a purchase press is stored in whole seconds on either side of 2^32 s.
TEST_F(ClockSetBackTest, AcrossTheEndOf32BitSecondsAPurchasePressKeepsItsSecond) {
    const int64_t kWrap = int64_t(1) << 32;
    for (int64_t pressed : {kWrap - 1, kWrap, kWrap + 30}) {
        clockSetBackNow = pressed;
        InAppManager manager;
        manager.buy("mana200");
        EXPECT_EQ(config().getStamp("inapp_pressed"), pressed);
    }
}

TEST(WallClock, ElapsedAndLeftTimesStayWithinTheTimersRun) {
    struct Case {
        int64_t stamp, now, span;
        int64_t since, notAfter, until, within;
    };
    const Case cases[] = {
        {100, 150, 60, 50, 100, 0, 100},       // stamp past
        {100, 99, 60, 0, 99, 1, 100},          // clock a second before the stamp
        {100, -31536000, 60, 0, -31536000, 60, -31536000 + 60},
        {100, 100, 0, 0, 100, 0, 100},
        {100, 40, -5, 0, 40, 0, 40},           // a negative span counts as none
        // the ends of the range: no difference overflows
        {INT64_MIN, INT64_MAX, INT64_MAX, INT64_MAX, INT64_MIN, 0, INT64_MIN},
        {INT64_MAX, INT64_MIN, 60, 0, INT64_MIN, 60, INT64_MIN + 60},
        {INT64_MAX, INT64_MIN, INT64_MAX, 0, INT64_MIN, INT64_MAX, -1},
        {INT64_MAX, -1, INT64_MAX, 0, -1, INT64_MAX, INT64_MAX - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wallclock::secondsSince(c.stamp, c.now), c.since) << c.now;
        EXPECT_EQ(wallclock::stampNotAfter(c.stamp, c.now), c.notAfter) << c.now;
        EXPECT_EQ(wallclock::secondsUntil(c.stamp, c.now, c.span), c.until) << c.now;
        EXPECT_EQ(wallclock::deadlineWithin(c.stamp, c.now, c.span), c.within) << c.now;
    }
}

}  // namespace
