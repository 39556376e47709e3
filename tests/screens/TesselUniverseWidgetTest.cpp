/*
 * Checks a timed promotion button on a simulated page: when it appears, what it posts, and which
 * candidate is drawn after a click. The fixture sets the configuration, the element count and a
 * clock that stands still until a test moves it, then builds a controller holding a timer widget
 * holding a selector. Tests advance frame time with run() to pass the waits and assign the seconds
 * clock to pass the timeouts, so the two kinds of time are independent. A click writes an end time
 * under a key ending in the button's name, and later draws compare that key with the clock. The
 * last test reads the demo settings file instead.
 */
#include "screens/TesselUniverseWidget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ScreensTestSupport.h"
#include "app/GameServices.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "screens/PromoButtonSelector.h"
#include "base/Random.h"

namespace {

// The element count is set by the test; its default of 30 lies above the threshold of 20 that
// SetUp configures. Both commodity calls refuse, so no reward comes from here.
class CountedElements : public GameServices {
public:
    std::size_t discoveredElementCount() override { return opened; }
    bool addCommodity(const std::string&, uint32_t) override { return false; }
    bool showCommodityReward(const std::string&, const std::string&, uint32_t) override { return false; }
    std::size_t opened = 30;
};

// Records the events of the universe button: name, first text of the data or the sender's text.
class UniverseEvents : public EventListener {
public:
    // The dispatcher is handed this object under each name, so the destructor has to stop
    // listening before the object goes.
    UniverseEvents() {
        for (const char* name : {"help_hide", "universe_show", "help_show", "universe_hide",
                                 "event_common_send_stat_cstring"})
            EventDispatcher::instance().addListener(name, this);
    }
    ~UniverseEvents() override { stopListening(); }
    bool onEvent(Event* event) override {
        std::string detail;
        // Each text is bracketed so that the number of entries stays visible: a list holding only
        // "play" is recorded as "[play]".
        if (const std::vector<std::string>* list = event->stringList())
            for (const std::string& text : *list) detail += "[" + text + "]";
        // An event with C text replaces the bracketed detail, and its sender is then read as a C
        // string. Listening to another event whose sender is an object would break this cast once
        // it carries C text.
        if (event->cText()) detail = std::string(static_cast<const char*>(event->sender())) + ":" + event->cText();
        seen.emplace_back(event->name(), detail);
        return false;
    }
    std::vector<std::pair<std::string, std::string>> seen;
};

// The application takes a plain function as its clock, so the time it returns has to live outside
// the fixture. SetUp resets it, because tests leave it changed.
int64_t g_universeNow = 1000000;
int64_t universeClock() { return g_universeNow; }

class UniverseTest : public ::testing::Test, public MenuWidgetFixture {
protected:
    // The two ranges are in seconds: "1 2" gives a wait from 1000 up to 2000 ms, and "3 3" a show
    // time of exactly 3000 ms. The general click timeout is 1209600 s, or 14 days. The fixed seed
    // makes the draws repeatable.
    void SetUp() override {
        demo.app.setGameServices(&elements);
        demo.app.setSecondsClock(&universeClock);
        g_universeNow = 1000000;
        config().setString("social_net_show_self_promo", "1");
        config().setUInt("social_net_universe_show_with", 20);
        config().setBool("options_notifications", true);
        config().setString("promo_universe_timeout", "1 2");
        config().setString("promo_universe_showtime", "3 3");
        config().setUInt("promo_universe_button_timeout", 1209600);
        qzSrand(3);
    }
    // The page is closed while the services and clock are still installed. Both are then
    // withdrawn, since elements dies with the fixture.
    void TearDown() override {
        close();
        demo.app.setGameServices(nullptr);
        demo.app.setSecondsClock(nullptr);
    }
    // By default a has weight 3 and b has no chance property, which still leaves b eligible. Both
    // pointers are looked up again on each build, so those of an earlier page must not be kept.
    void build(const std::string& candidates =
                   "<Button name='a' width='10' height='10'><Properties><Property key='chance'>3</Property>"
                   "</Properties></Button><Button name='b' width='10' height='10'/>") {
        open("<Widget><TesselUniverseController name='area'><TesselUniverseWidget name='timer'>"
             "<PromoButtonSelector name='universe' width='10' height='10'>" + candidates +
             "</PromoButtonSelector></TesselUniverseWidget></TesselUniverseController></Widget>");
        timer = find<TesselUniverseWidget>("timer");
        selector = find<PromoButtonSelector>("universe");
    }
    CountedElements elements;
    TesselUniverseWidget* timer = nullptr;
    PromoButtonSelector* selector = nullptr;
};

TEST_F(UniverseTest, ItShowsOnlyWithAWholeNonZeroSelfPromoValueAndEnoughElements) {
    struct Case {
        const char* promo;
        std::size_t opened;
        bool notifications;
        bool shows;
    } cases[] = {
        {"1", 30, true, true},  {"0", 30, true, false},  {"1x", 30, true, false}, {"", 30, true, false},
        {"2", 30, true, true},  {"1", 19, true, false},  {"1", 30, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.promo) + " " + std::to_string(c.opened));
        config().setString("social_net_show_self_promo", c.promo);
        config().setBool("options_notifications", c.notifications);
        elements.opened = c.opened;
        build();
        EXPECT_GE(timer->getWaitTime(), 1000);
        EXPECT_LT(timer->getWaitTime(), 2000);
        // 2100 ms outlasts the longest wait, yet ends before a button shown for 3000 ms would hide
        // again.
        run(2100);
        EXPECT_EQ(timer->isShown(), c.shows);
        // The area depends on the count alone: with promo "0" and 30 elements it is visible
        // although the button is not shown.
        EXPECT_EQ(find<Widget>("area")->isVisible(), c.opened >= 20) << "the controller hides its content";
    }
}

TEST_F(UniverseTest, ShowingAndHidingPostTheirEventsWithPlay) {
    UniverseEvents events;
    build();
    run(2100);
    ASSERT_TRUE(timer->isShown());
    ASSERT_GE(events.seen.size(), 2u);
    EXPECT_EQ(events.seen[0], std::make_pair(std::string("help_hide"), std::string("[play]")));
    EXPECT_EQ(events.seen[1], std::make_pair(std::string("universe_show"), std::string("[play]")));
    EXPECT_DOUBLE_EQ(timer->getShowTime(), 3000);
    ASSERT_NE(selector->getCurrent(), nullptr);
    EXPECT_TRUE(selector->getCurrent()->isVisible());

    // a click on the promotion hides the button at once and is counted
    events.seen.clear();
    // The name is copied before the click because the statistic and the configuration key checked
    // below both contain it.
    const std::string clicked = selector->getCurrent()->getName();
    selector->buttonClicked(selector->getCurrent());
    EXPECT_FALSE(timer->isShown());
    ASSERT_EQ(events.seen.size(), 3u);
    EXPECT_EQ(events.seen[0], std::make_pair(std::string("event_common_send_stat_cstring"),
                                             "STAT_PROMO_UNIVERSE_BUTTON_CLICK:" + clicked));
    EXPECT_EQ(events.seen[1].first, "help_show");
    EXPECT_EQ(events.seen[2], std::make_pair(std::string("universe_hide"), std::string("[play]")));
    EXPECT_EQ(config().getUInt("promo_universe_end_time_" + clicked), g_universeNow + 1209600u);
}

// Clicked at 1700000000, a is blocked until 1700086400. With the clock 3600 s back, that end would
// lie 90000 s ahead, so drawing must cut it to at most 1700082800, one timeout from the new time.
TEST_F(UniverseTest, APromotionClickedThenTheClockSetBackStaysAwayOneTimeoutFromNow) {
    config().setUInt("promo_universe_button_timeout_a", 86400);
    build();
    JButton* a = find<JButton>("a");
    const int64_t start = g_universeNow = 1700000000;  // a year before it is still a date
    for (int64_t back : {int64_t(1), int64_t(3600), int64_t(365) * 86400}) {
        SCOPED_TRACE("back " + std::to_string(back) + " s");
        g_universeNow = start;
        selector->buttonClicked(a);
        g_universeNow = start - back;
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(selector->chooseButton());
            EXPECT_EQ(selector->getCurrent()->getName(), "b");
        }
        EXPECT_LE(config().getUInt("promo_universe_end_time_a"), static_cast<uint32_t>(g_universeNow + 86400));
        g_universeNow += 86400;
        // The last draw gave b, and a button is not repeated while another is eligible, so a is
        // due as soon as its block ends.
        bool sawA = false;
        for (int i = 0; i < 20; ++i) {
            selector->chooseButton();
            sawA = sawA || selector->getCurrent()->getName() == "a";
        }
        EXPECT_TRUE(sawA) << "one timeout after the clock went back";
    }
}

// Past 2^32 s (February 2106) a clicked promotion still stays away one timeout: its end time
// is kept in whole seconds, and one written as an unsigned 32-bit number reads the same.
TEST_F(UniverseTest, AcrossTheEndOf32BitSecondsAClickedPromotionStaysAwayOneTimeout) {
    config().setUInt("promo_universe_button_timeout_a", 86400);
    build();
    JButton* a = find<JButton>("a");
    // Tells whether a turns up in twenty draws. While a is blocked b simply repeats; once it is
    // free, the rule against repeats brings it in.
    auto offersA = [this]() {
        bool sawA = false;
        for (int i = 0; i < 20; ++i) {
            selector->chooseButton();
            sawA = sawA || selector->getCurrent()->getName() == "a";
        }
        return sawA;
    };
    const int64_t kWrap = int64_t(1) << 32;
    // The first click puts the end exactly on 2^32, the first value that 32 bits cannot hold. The
    // click at kWrap - 30 makes the clock itself cross the limit during the block, at 40 s later.
    for (int64_t clicked : {kWrap - 86400, kWrap - 30, kWrap - 1, kWrap, kWrap + 30}) {
        SCOPED_TRACE("clicked at " + std::to_string(clicked));
        g_universeNow = clicked;
        selector->buttonClicked(a);
        EXPECT_EQ(config().getStamp("promo_universe_end_time_a"), clicked + 86400);
        // 86399 is the last blocked second; at 86400 the clock equals the end and the button is
        // free.
        for (int64_t later : {int64_t(0), int64_t(40), int64_t(86399)}) {
            g_universeNow = clicked + later;
            EXPECT_FALSE(offersA()) << later << " s after the click";
        }
        g_universeNow = clicked + 86400;
        EXPECT_TRUE(offersA()) << "one timeout after the click";
    }
    // UINT32_MAX equals kWrap - 1, so the block holds at kWrap - 2 and is over one second later.
    config().setUInt("promo_universe_end_time_a", UINT32_MAX);
    g_universeNow = kWrap - 2;
    EXPECT_FALSE(offersA()) << "a second before an end written in 32 bits";
    g_universeNow = kWrap - 1;
    EXPECT_TRUE(offersA());
}

TEST_F(UniverseTest, APromotionClickedWithItsOwnTimeoutStaysAwayForADay) {
    // The key with the button's name takes precedence over the general 14 days, so the end is
    // 1000000 + 86400 = 1086400.
    config().setUInt("promo_universe_button_timeout_a", 86400);
    build();
    JButton* a = find<JButton>("a");
    selector->buttonClicked(a);
    EXPECT_EQ(config().getUInt("promo_universe_end_time_a"), g_universeNow + 86400u);
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(selector->chooseButton());
        EXPECT_EQ(selector->getCurrent()->getName(), "b") << "b is still offered, and again as the only one";
        EXPECT_FALSE(a->isVisible());
    }
    g_universeNow += 86400;
    bool sawA = false;
    for (int i = 0; i < 10; ++i) {
        selector->chooseButton();
        sawA = sawA || selector->getCurrent()->getName() == "a";
    }
    EXPECT_TRUE(sawA) << "a day later it is offered again";

    // every candidate blocked: nothing is shown and the widget keeps trying
    config().setUInt("promo_universe_end_time_a", static_cast<uint32_t>(g_universeNow + 100));
    // Both ends are 100 s ahead on the seconds clock, which run() does not move, so 3000 ms of
    // frames use up the wait without freeing a candidate.
    config().setUInt("promo_universe_end_time_b", static_cast<uint32_t>(g_universeNow + 100));
    build();
    EXPECT_FALSE(selector->chooseButton());
    EXPECT_EQ(selector->getCurrent(), nullptr);
    run(3000);
    EXPECT_FALSE(timer->isShown());
    g_universeNow += 100;
    // 32 ms is far below the shortest wait of 1000 ms, so this passes only if a failed attempt
    // does not start a new wait.
    run(32);
    EXPECT_TRUE(timer->isShown()) << "shown on the first frame the conditions hold";
}

// With two eligible buttons the draw has to alternate whatever their weights; the empty starting
// name lets the first draw pass.
TEST_F(UniverseTest, TheLastShownButtonIsNotDrawnTwiceInARowWhileAnotherIsEligible) {
    build();
    std::string previous;
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(selector->chooseButton());
        const std::string name = selector->getCurrent()->getName();
        EXPECT_NE(name, previous);
        previous = name;
    }
    // a single eligible candidate of weight 2 comes again; weight 0 or no number: never
    build("<Button name='a' width='10' height='10'><Properties><Property key='chance'>2</Property></Properties>"
          "</Button><Button name='z' width='10' height='10'><Properties><Property key='chance'>0</Property>"
          "</Properties></Button><Button name='n' width='10' height='10'><Properties><Property key='chance'>"
          "none</Property></Properties></Button>");
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(selector->chooseButton());
        EXPECT_EQ(selector->getCurrent()->getName(), "a");
    }
}

}  // namespace

namespace {

// Uses its own Config, because the fixture of the other tests overwrites these keys. A threshold
// of 0 means that no number of opened elements is too small.
TEST(DemoUniverseSettings, TheDemoSettingsFileLetsTheUniverseButtonShow) {
    Config store;
    store.setDefaults("1", "game");
    store.setResourcePath(std::string(QZ_SOURCE_DIR) + "/data/config.txt");
    store.load();
    EXPECT_EQ(store.getString("social_net_show_self_promo"), "1");
    EXPECT_EQ(store.getUInt("social_net_universe_show_with"), 0u);
    EXPECT_TRUE(store.hasKey("promo_universe_timeout"));
    EXPECT_TRUE(store.getBool("options_notifications"));
}

}  // namespace
