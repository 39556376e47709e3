// The light-power box on the demo layout, with a light source that reports less than full
// light, and the process-wide ad reward listener.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "game/HintDialog.h"
#include "gui/DialogManager.h"
#include "gui/Label.h"
#include "gui/XmlDocumentCache.h"
#include "title/TitleRegistry.h"
#include "playfield/MessageBoxPentagram.h"

namespace {

// Handed to setUpWorld as the world's clock. It stands still, so the tests advance time only
// through the milliseconds they pass to update().
int64_t pentagramTestClock() { return 1700000000; }

// Stores what setPower gets without limiting it to max_ and logs each call in `asked`, so a test
// sees the exact value the caller worked out, such as 150 with a maximum of 100.
class PentagramTestLight : public PentagramLightSource {
public:
    uint32_t power() override { return power_; }
    uint32_t increment() override { return increment_; }
    uint32_t maxPower() override { return max_; }
    int64_t rechargeTimeLeft() override { return timeLeft; }
    void setPower(uint32_t value) override {
        asked.push_back(value);
        power_ = value;
    }
    uint32_t power_ = 30, increment_ = 10, max_ = 100;
    int64_t timeLeft = 0;
    std::vector<uint32_t> asked;
};

// Records the reports and the ad service's events, with their texts.
class PentagramBusLog : public EventListener {
public:
    PentagramBusLog() {
        for (const char* name : {"event_messagebox_pentagram_open", "event_ad_glow_clicked", "EVENT_AD_PRESENCE_REQUEST"})
            EventDispatcher::instance().addListener(name, this);
    }
    // The dispatcher was given the address of a log that lives on a test's stack, so the log must
    // stop listening before it goes.
    ~PentagramBusLog() override { stopListening(); }
    // Flattens an event into one line: its name, then the texts of its list, then its single text,
    // with blanks between, as in "event_messagebox_pentagram_open button_2 go_to_ShopMoney".
    // Returning false keeps the log from reporting the event as handled.
    bool onEvent(Event* event) override {
        std::string entry = event->name();
        if (const std::vector<std::string>* list = event->stringList())
            for (const std::string& text : *list) entry += " " + text;
        if (const std::string* text = event->text()) entry += " " + *text;
        entries.push_back(entry);
        return false;
    }
    // Counts the entries that begin with `name`, so a bare event name matches whatever texts
    // follow it. A longer prefix narrows the match: "event_messagebox_pentagram_open button_2"
    // also counts the entry that goes on with "go_to_ShopMoney".
    int count(const std::string& name) const {
        int n = 0;
        for (const std::string& entry : entries) n += entry.rfind(name, 0) == 0 ? 1 : 0;
        return n;
    }
    std::vector<std::string> entries;
};

class MessageBoxPentagramTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        registerAllClasses();
        clearXmlDocumentCache();
        setUpWorld(&pentagramTestClock);
        app.getConfig()->setDefaults("1", "reagent");
        app.getConfig()->setString("lightpower_max_power", "100");
        // The price that the label of button_3 has to show.
        app.getConfig()->setString("price_shop_light3", "900");
        app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
        app.setAspectFolder("1366x768");
        app.loadLayouts("layouts.xml");
        registry.loadFolder(std::string(QZ_SOURCE_DIR) + "/data/shop");
        app.getDialogManager().setReadyCheck([] { return true; });
        // Publishes a pointer to a member of the fixture, so TearDown has to take it back before
        // the fixture is destroyed.
        PentagramLightSource::set(&light_);
    }
    // The order matters: the box closes while its light source and the world still exist, then the
    // light is withdrawn, and the base class takes the world down last.
    void TearDown() override {
        closeShown();
        PentagramLightSource::set(nullptr);
        clearXmlDocumentCache();
        gametest::GameWorldTest::TearDown();
    }
    // Each frame lasts 50 ms, so frames(10) is half a second. update() takes the time by reference
    // and may change it, hence a fresh value for each frame; the dialogs and the overlay of one
    // frame share it.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            double e = 50;
            app.getDialogManager().update(e);
            app.getOverlay().update(e);
        }
    }
    // dismiss() only starts the closing; the ten frames let the dialog manager finish it. Without
    // a box only the frames run.
    void closeShown() {
        if (MessageBoxPentagram* box = shown()) box->dismiss();
        frames(10);
    }
    // The application takes the box over, so no test deletes it. The result is what the manager
    // shows after 200 ms rather than `box` itself, and so it is null if the box did not come up or
    // has closed again.
    MessageBoxPentagram* open() {
        auto* box = new MessageBoxPentagram();
        app.presentOwnedDialog(box, true, box, 0, std::string(), std::string(), std::string());
        frames(4);
        return shown();
    }
    // Null when no dialog is up and also when the current dialog is of another type.
    MessageBoxPentagram* shown() {
        return dynamic_cast<MessageBoxPentagram*>(app.getDialogManager().getCurrentDialog());
    }
    // "(none)" stands for a missing box or label, which keeps that case apart from a label with an
    // empty text.
    std::string text(const char* name) {
        Label* label = shown() ? Widget::findLabel(shown(), name, true) : nullptr;
        return label ? label->getText() : std::string("(none)");
    }
    // Calls the box's handler directly, so no touch, position or visibility check comes between.
    // The ASSERT leaves only this helper: the calling test goes on after a failure.
    void click(const char* name) {
        MessageBoxPentagram* box = shown();
        ASSERT_NE(box, nullptr);
        box->onButtonClick(dynamic_cast<JButton*>(box->findChild(name, true)));
    }
    // The commodity holds two values, told apart by the flag. The second is set to zero so that
    // mana() reads back exactly `amount`.
    void setMana(uint32_t amount) {
        auto* mana = dynamic_cast<CommodityInConfig*>(registry.get("mana"));
        mana->setValue(amount, false);
        mana->setValue(0, true);
    }
    uint32_t mana() { return registry.get("mana")->getAmount(); }

    PentagramTestLight light_;
};

TEST_F(MessageBoxPentagramTest, ShowsTheLightInStepsAndThePricesOfTheDefaultConfiguration) {
    light_.timeLeft = 75;
    ASSERT_NE(open(), nullptr);
    // Power and maximum are shown in steps of the increment: 30 / 10 = 3 and 100 / 10 = 10.
    EXPECT_EQ(text("title"), "3/10");
    EXPECT_EQ(text("button_2_text"), "200");
    EXPECT_EQ(text("button_3_text"), "900");
    EXPECT_EQ(text("button_1_desc"), "+1");
    EXPECT_EQ(text("button_bottom_desc"), "+1");
    EXPECT_EQ(text("button_2_desc"), "+4");
    EXPECT_FALSE(text("time").empty());
    EXPECT_EQ(text("time"), text("button_4_text"));
}

TEST_F(MessageBoxPentagramTest, TheGlowForManaCostsItsPriceAndClosesTheBox) {
    setMana(250);
    PentagramBusLog bus;
    ASSERT_NE(open(), nullptr);
    click("button_2");
    // 250 mana less the default price of 200.
    EXPECT_EQ(mana(), 50u);
    // Four steps of 10 on top of 30, set in a single call.
    EXPECT_EQ(light_.asked, std::vector<uint32_t>{70});
    frames(10);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(bus.count("event_messagebox_pentagram_open button_2"), 1);
}

TEST_F(MessageBoxPentagramTest, UnlimitedManaPaysBothButtonsWithoutTakingAny) {
    app.getConfig()->setString("mana_unlimited_purchased", "1");
    setMana(0);
    for (const char* button : {"button_2", "button_3"}) {
        SCOPED_TRACE(button);
        light_.asked.clear();
        ASSERT_NE(open(), nullptr);
        click(button);
        frames(10);
        EXPECT_EQ(mana(), 0u);
        ASSERT_FALSE(light_.asked.empty());
        // button_2 adds its four steps, 30 + 4 * 10 = 70, while button_3 fills the light to its
        // maximum of 100.
        EXPECT_EQ(light_.asked.back(), std::string(button) == "button_2" ? 70u : 100u);
        EXPECT_EQ(shown(), nullptr);
        light_.power_ = 30;
    }
}

TEST_F(MessageBoxPentagramTest, TooLittleManaOpensTheManaShop) {
    // One less than the price of 200, the largest amount that must still be refused.
    setMana(199);
    PentagramBusLog bus;
    ASSERT_NE(open(), nullptr);
    click("button_2");
    EXPECT_EQ(mana(), 199u);
    EXPECT_TRUE(light_.asked.empty());
    EXPECT_EQ(bus.count("event_messagebox_pentagram_open button_2 go_to_ShopMoney"), 1);
    EXPECT_TRUE(app.getChangeWidgetController().hasPendingChanges());
}

TEST_F(MessageBoxPentagramTest, AdButtonsFollowThePresenceAnswer) {
    PentagramBusLog bus;
    MessageBoxPentagram* box = open();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(bus.count("event_messagebox_pentagram_open open"), 1);
    // The box asks for the ad's presence by itself while it opens; the buttons depend on the
    // answer.
    EXPECT_GE(bus.count("EVENT_AD_PRESENCE_REQUEST"), 1);
    // no answer: disabled, the click does nothing at all
    bus.entries.clear();
    click("button_1");
    EXPECT_TRUE(bus.entries.empty());
    EXPECT_TRUE(box->findChild("close", true)->isVisible());

    // The answer travels as a pointer to this local. The event is delivered inside post(), so the
    // result can be checked on the next line.
    AdPresence answer{"glow", true};
    EventDispatcher::instance().post("EVENT_AD_PRESENCE_RESPONSE", nullptr, eventRecord(&answer));
    EXPECT_FALSE(box->findChild("close", true)->isVisible());
    click("button_bottom");
    // The click is reported first, then the ad is requested with the place and the glow it will
    // earn, here the default of 1.
    EXPECT_EQ(bus.entries, (std::vector<std::string>{"event_messagebox_pentagram_open button_bottom",
                                                      "event_ad_glow_clicked glow:1"}));
    EXPECT_TRUE(box->wasAdAsked());
    // Once the ad has been asked for, refreshing brings the close button back, although the last
    // answer said that an ad is present.
    box->refreshAdButtons();
    EXPECT_TRUE(box->findChild("close", true)->isVisible());
    // asked again about once a second
    bus.entries.clear();
    // 25 frames of 50 ms make 1250 ms. That holds one request, or two if part of the waiting time
    // had already passed.
    frames(25);
    EXPECT_GE(bus.count("EVENT_AD_PRESENCE_REQUEST"), 1);
    EXPECT_LE(bus.count("EVENT_AD_PRESENCE_REQUEST"), 2);
}

TEST_F(MessageBoxPentagramTest, TheAdRewardCreditsOnlyAWholeGlowCount) {
    // Makes sure the listener exists before the first event is posted.
    AdGlowListener::instance();
    struct Case {
        const char* text;
        std::vector<uint32_t> asked;
    };
    // The number counts steps of 10 on top of 30: "glow:1" asks for 40 and "glow:12" for 150,
    // which is not cut to the maximum of 100. A wrong or incomplete prefix, a missing number,
    // trailing characters or a number beyond 32 bits credits nothing.
    for (const Case& c : {Case{"glow:1", {40}}, Case{"glow:12", {150}}, Case{"gl", {}}, Case{"glow:", {}},
                          Case{"glow:x", {}}, Case{"glow:1x", {}}, Case{"glox:1", {}},
                          Case{"glow:99999999999", {}}}) {
        SCOPED_TRACE(c.text);
        light_.asked.clear();
        light_.power_ = 30;
        PentagramBusLog bus;
        const std::string text = c.text;
        // Malformed texts count as handled too, and each return of an ad, credited or not, leads
        // to one new presence request.
        EXPECT_TRUE(EventDispatcher::instance().post("event_ad_glow_return", nullptr, &text));
        EXPECT_EQ(light_.asked, c.asked);
        EXPECT_EQ(bus.count("EVENT_AD_PRESENCE_REQUEST"), 1);
    }
    // An event without any text takes the same path: handled, followed by a request.
    PentagramBusLog bus;
    EXPECT_TRUE(EventDispatcher::instance().post("event_ad_glow_return", nullptr));
    EXPECT_EQ(bus.count("EVENT_AD_PRESENCE_REQUEST"), 1);
}

TEST_F(MessageBoxPentagramTest, FullLightClosesTheBoxInItsFirstFrame) {
    light_.power_ = 100;
    auto* box = new MessageBoxPentagram();
    app.presentOwnedDialog(box, true, box, 0, std::string(), std::string(), std::string());
    frames(12);
    EXPECT_EQ(shown(), nullptr);
}

// (a price that counts as zero keeps its default: the glow is never given away for nothing)
TEST_F(MessageBoxPentagramTest, ConfigurationMembersOfOtherTypesCountAsZero) {
    struct Case {
        const char* json;
        int adGlow, manaGlow, price;
    };
    // Numbers lose their fraction: 2.9 becomes 2, and 0.5 becomes 0, which as a price falls back
    // to 200. A glow of zero is kept, so `true`, which is no number, gives a mana glow of 0. A
    // missing member or unreadable text leaves the defaults 1, 4 and 200.
    for (const Case& c : {Case{"{}", 1, 4, 200}, Case{R"({"button_2-mana":"cheap"})", 1, 4, 200},
                          Case{R"({"button_2-mana":0})", 1, 4, 200}, Case{R"({"button_2-mana":0.5})", 1, 4, 200},
                          Case{R"({"button_1_glow":2.9,"button_2-glow":true,"other":5})", 2, 0, 200},
                          Case{"not json", 1, 4, 200}}) {
        SCOPED_TRACE(c.json);
        app.getConfig()->setString("message_box_pentagram_config2", c.json);
        // Never presented: readConfiguration() alone fills the values, so this box can live on the
        // stack.
        MessageBoxPentagram box;
        box.readConfiguration();
        EXPECT_EQ(box.getAdGlow(), c.adGlow);
        EXPECT_EQ(box.getManaGlow(), c.manaGlow);
        EXPECT_EQ(box.getManaGlowPrice(), c.price);
    }
}

// The configuration is a remote value: a negative glow or price keeps its default instead of
// turning into a huge unsigned step that wraps the light round (paying 200 mana for a step
// less), and an addition too large for the light's counter stops at its top.
TEST_F(MessageBoxPentagramTest, NegativeOrHugeGlowsNeverTakeLightAway) {
    struct Case {
        const char* json;
        int adGlow, manaGlow, price;
        uint32_t asked;
    };
    // The last case asks for 2147483647 steps of 10, far beyond the 4294967295 a 32-bit counter
    // can hold, so the sum stops there. In the other two the default of four steps gives 70.
    for (const Case& c : {Case{R"({"button_2-glow":-1})", 1, 4, 200, 70u},
                          Case{R"({"button_2-glow":-3.7,"button_1_glow":-2,"button_2-mana":-5})", 1, 4, 200, 70u},
                          Case{R"({"button_2-glow":2147483647})", 1, 2147483647, 200, UINT32_MAX}}) {
        SCOPED_TRACE(c.json);
        app.getConfig()->setString("message_box_pentagram_config2", c.json);
        setMana(250);
        light_.power_ = 30;
        light_.asked.clear();
        ASSERT_NE(open(), nullptr);
        EXPECT_EQ(shown()->getAdGlow(), c.adGlow);
        EXPECT_EQ(shown()->getManaGlow(), c.manaGlow);
        EXPECT_EQ(shown()->getManaGlowPrice(), c.price);
        click("button_2");
        EXPECT_EQ(mana(), 50u);
        EXPECT_EQ(light_.asked, std::vector<uint32_t>{c.asked});
        closeShown();
    }
    // an ad's glow too large for the counter stops at its top as well
    light_.power_ = 30;
    light_.asked.clear();
    // The largest number that still fits 32 bits, so it is accepted, unlike 99999999999; only the
    // multiplication by 10 exceeds the range.
    const std::string glow = "glow:4294967295";
    EventDispatcher::instance().post("event_ad_glow_return", nullptr, &glow);
    EXPECT_EQ(light_.asked, std::vector<uint32_t>{UINT32_MAX});
}

TEST_F(MessageBoxPentagramTest, AnIncrementOfZeroOr256CountsAsOne) {
    // The low eight bits of 256 are zero, just like those of 0. Both fall back to a step of 1, so
    // the title shows the plain values.
    for (uint32_t increment : {0u, 256u}) {
        SCOPED_TRACE(increment);
        light_.increment_ = increment;
        ASSERT_NE(open(), nullptr);
        EXPECT_EQ(text("title"), "30/100");
        closeShown();
    }
}

TEST_F(MessageBoxPentagramTest, TheNoEnoughLightCommandShowsThisBox) {
    ASSERT_TRUE(app.handleCommand("msg_box", {"no_enough_light"}));
    frames(4);
    MessageBoxPentagram* box = shown();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getLayoutFile(), "message_box/message_box_pentagram.xml");
    EXPECT_EQ(text("title"), "3/10");
}

}  // namespace
