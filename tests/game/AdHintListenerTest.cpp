// Ad hints: the refill by time, the pause after a purchase, the settings from the
// configuration and what a watched ad grants.
#include "game/AdHintListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Config.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/HintDialog.h"
#include "title/TitleRegistry.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "game/GameRegistry.h"

namespace {

// Drives the process-wide ad hint listener with a clock that moves only when a test sets it. The
// fixture gives it default settings and a registry holding just hint1. Tests post a purchase or a
// returned ad, or use a hint, and then query availability; the query itself works out what the
// elapsed time has refilled. Settings and delegate live in the shared listener, so they are
// cleared before and after each test.
int64_t clockNow = 1700000000;
int64_t testClock() { return clockNow; }

// Stands in for the hint dialog and keeps the kinds chosen for it; "hint1" arrives as 1.
class ChosenHints : public HintDialogDelegate {
public:
    void onHintChosen(int kind) override { kinds.push_back(kind); }
    std::vector<int> kinds;
};

class UseHintEvents : public EventListener {
public:
    UseHintEvents() { EventDispatcher::instance().addListener("event_artifact_use_hint", this); }
    ~UseHintEvents() override { stopListening(); }
    bool onEvent(Event* event) override {
        // An event without text is recorded by a marker, so it fails a comparison instead of
        // dereferencing null.
        names.push_back(event->text() ? *event->text() : "(no text)");
        return false;
    }
    std::vector<std::string> names;
};

class AdHints : public ::testing::Test {
protected:
    void SetUp() override {
        registerCommodityClasses();
        clockNow = 1700000000;
        Commodity::setClock(&testClock);
        std::unique_ptr<Config> config(new Config());
        config->setDefaults("1", "game");
        app.setConfig(std::move(config));
        Application::setInstance(&app);
        Commodities::setInstance(&registry);
        registry.loadText("<Commodities><Commodity name='hint1'/></Commodities>", "test");
        // Drops what an earlier test left, so the settings are read from this test's
        // configuration.
        listener().clearSettings();
        listener().delegate = nullptr;
    }
    void TearDown() override {
        listener().clearSettings();
        // A test's delegate is a local that is already destroyed here, so its address must not
        // stay in the listener.
        listener().delegate = nullptr;
        Commodities::setInstance(nullptr);
        Application::setInstance(nullptr);
        Commodity::setClock(nullptr);
    }
    static AdHintListener& listener() { return AdHintListener::instance(); }
    Config& config() { return *app.getConfig(); }
    void returnFromAd(const std::string& name) {
        EventDispatcher::instance().post("event_ad_hint_return", nullptr, &name);
    }

    Application app;
    Commodities registry;
};

// The use takes the quantity from 1 to 0, and one second brings back 1. An hour later the 3600 due
// are cut to the maximum of 1.
TEST_F(AdHints, WithTheDefaultsOnlyTheFirstHintComesBackOneSecondAfterItsUse) {
    EXPECT_TRUE(listener().isAdHintAvailable("hint1"));
    EXPECT_FALSE(listener().isAdHintAvailable("hint2"));
    EXPECT_FALSE(listener().isAdHintAvailable("hint3"));
    EXPECT_FALSE(listener().isAdHintAvailable("hint4")) << "no record";

    listener().useAdHint("hint1");
    EXPECT_FALSE(listener().isAdHintAvailable("hint1")) << "used up within the same second";
    clockNow += 1;
    EXPECT_TRUE(listener().isAdHintAvailable("hint1"));
    clockNow += 3600;
    // The result is dropped; the call is there to count in the elapsed hour before the quantity is
    // read.
    listener().isAdHintAvailable("hint1");
    EXPECT_EQ(listener().settings("hint1").quantity, 1u) << "never more than max_quantity";
}

// The interval is 604800 s, seven days, and must be exceeded: at 3600 + 601200 s the answer is
// still no, one second later it is yes.
TEST_F(AdHints, NoAdHintWithinTheIntervalAfterAPurchase) {
    EventDispatcher::instance().post("event_inapp_buy", nullptr);
    EXPECT_EQ(config().getUInt("last_inapp_time"), static_cast<uint32_t>(clockNow));
    clockNow += 3600;
    EXPECT_FALSE(listener().isAdHintAvailable("hint1"));
    clockNow += 604800 - 3600;
    EXPECT_FALSE(listener().isAdHintAvailable("hint1")) << "exactly the interval is not past it";
    clockNow += 1;
    EXPECT_TRUE(listener().isAdHintAvailable("hint1"));
}

// A stamp ahead of the clock is moved to now by the first query that meets it. For a step back of
// 1 s, the hint is due 604801 s after that query, which is exactly 604800 s after the purchase;
// counted from the old stamp it would still be refused.
TEST_F(AdHints, AClockSetBackAfterAPurchaseOrAUseWaitsOneIntervalFromNow) {
    const int64_t start = clockNow;
    for (int64_t back : {int64_t(1), int64_t(3600), int64_t(365) * 86400}) {
        SCOPED_TRACE("back " + std::to_string(back) + " s");
        clockNow = start;
        EventDispatcher::instance().post("event_inapp_buy", nullptr);
        clockNow = start - back;
        EXPECT_FALSE(listener().isAdHintAvailable("hint1")) << "the clock went back";
        clockNow += 604800;
        EXPECT_FALSE(listener().isAdHintAvailable("hint1"));
        clockNow += 1;
        EXPECT_TRUE(listener().isAdHintAvailable("hint1")) << "one interval after the clock went back";

        // a use, then the clock set back: the refill goes on from now
        config().setUInt("last_inapp_time", 0);  // no purchase pause
        listener().useAdHint("hint1");
        EXPECT_FALSE(listener().isAdHintAvailable("hint1"));
        const int64_t used = clockNow;
        clockNow = used - back;
        // This query moves the time of use back to now. With the clock an hour back, the refill
        // would otherwise take 3601 s instead of one.
        EXPECT_FALSE(listener().isAdHintAvailable("hint1"));
        clockNow += 1;
        EXPECT_TRUE(listener().isAdHintAvailable("hint1")) << "refilled one second after the clock went back";
    }
}

// The hint1 record has rate 0 and nothing in stock, so it must stay unavailable without a
// division. The hint2 record has reals, a text as quantity and no last_use_time, and still gives
// an available hint.
TEST_F(AdHints, SettingsAreReadFromTheConfigurationWithoutDividingByAZeroRate) {
    config().setString("ad_hints_config",
                       "{\"hint1\":{\"enabled\":1,\"max_quantity\":3,\"quantity\":0,\"resp_rate\":0,\"last_use_time\":0},"
                       "\"hint2\":{\"enabled\":2.7,\"max_quantity\":2.9,\"quantity\":\"x\",\"resp_rate\":10}}");
    EXPECT_FALSE(listener().isAdHintAvailable("hint1")) << "a rate of 0 refills nothing";
    EXPECT_EQ(listener().settings("hint1").last_use_time, clockNow) << "0 reads as now";
    const AdHintSettings& two = listener().settings("hint2");
    EXPECT_TRUE(two.enabled);
    EXPECT_EQ(two.max_quantity, 2u) << "reals are truncated";
    EXPECT_TRUE(listener().isAdHintAvailable("hint2"));

    config().setString("ad_hints_config", "{}");
    // settings() returns the live record, so the change made here would be lost if "{}" brought
    // back defaults.
    listener().settings("hint2").enabled = false;
    EXPECT_FALSE(listener().isAdHintAvailable("hint2")) << "an empty configuration changes nothing";
}

// Without a delegate the hint's name is passed on as event_artifact_use_hint, and the commodity's
// amount is left alone.
TEST_F(AdHints, AWatchedAdGoesToThePlayScreenWithoutADelegate) {
    UseHintEvents events;
    const uint32_t before = registry.get("hint1")->getAmount();
    returnFromAd("hint1");
    ASSERT_EQ(events.names.size(), 1u);
    EXPECT_EQ(events.names[0], "hint1");
    EXPECT_EQ(registry.get("hint1")->getAmount(), before) << "the play screen spends it";
}

// With a delegate the ad pays out here: one free hint is added, kind 1 is reported and no event is
// posted. The clock stands still, so the used ad hint cannot have refilled by the last query.
TEST_F(AdHints, AWatchedAdAddsAFreeHintAndChoosesItForTheDelegate) {
    ChosenHints chosen;
    listener().delegate = &chosen;
    UseHintEvents events;
    const uint32_t before = registry.get("hint1")->getFreeAmount();
    returnFromAd("hint1");
    EXPECT_EQ(registry.get("hint1")->getFreeAmount(), before + 1);
    EXPECT_EQ(chosen.kinds, std::vector<int>{1});
    EXPECT_TRUE(events.names.empty());
    EXPECT_FALSE(listener().isAdHintAvailable("hint1")) << "the ad hint was used";

    returnFromAd("hint2");  // no such commodity: nothing
    EXPECT_EQ(chosen.kinds.size(), 1u);
}

}  // namespace
