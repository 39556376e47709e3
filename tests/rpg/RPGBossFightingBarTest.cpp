// The boss fight's timing bar on a small fixture: the geometry from the tuning data, the
// sword's sweep within its bounds, the shrinking zone, the judgement of a tap, bought sure hits
// and the shortage box, the pause, and bad tuning values.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RPGActorWorld.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "gui/DialogManager.h"
#include "gui/JButton.h"
#include "core/JEvent.h"
#include "gui/JImage.h"
#include "gui/JMessageBox.h"
#include "gui/Label.h"
#include "rpg/RPGBossFighting.h"
#include "screens/PageController.h"
#include "base/Random.h"
#include "utils/Utf8.h"

namespace {

using namespace rpg;

// Checks the timing bar on a small widget tree whose numbers can be worked out by hand. The
// fixture loads tuning values, bar builds and prepares the widget, an event starts a bout, and
// place then overrides the random start so that a tap has a known result. A bout ends in
// e_player_attack_boss or e_boss_attack_player, which the tests count. Tuning and prices must be
// set before bar is called. The device declared here reports that currency can be bought, which
// the shortage test needs to get the boxes that offer a shop.
class BarCurrencyDevice : public SteamDevice {
public:
    bool canBuyCurrency() override { return true; }
};

// Bar: bkg x 100..500 (width 400), zone 90 wide laid out, sword 20 wide, the two buttons at
// the right end (520..580), outside the bar.
class RPGBossFightingBarFixture : public rpgactors::ActorWorldTest {
protected:
    void SetUp() override {
        ActorWorldTest::SetUp();
        // A fixed seed makes the random place of the zone and the sword's starting side the same
        // in each run.
        qzSrand(1);
        tune(R"({"zone": {"len": {"max": 0.5}, "offset": 5, "speed": 2}, "sword": {"offset": 10, "speed": 0.5}})");
    }
    void TearDown() override {
        // The bar is released before the device is cleared and the base class takes down the rest.
        bar_.reset();
        Device::setInstance(nullptr);
        ActorWorldTest::TearDown();
    }
    // The data base with the tuning prototype "boss_fighting_cfg" (and nothing else the bar reads).
    void tune(const std::string& cfg) {
        // Overwrites the whole data base file. cfg goes into the XML as it is, so it must not
        // contain characters such as < or &.
        dir.write("rpg/database.xml", "<Database><Objects><RPGObjectInfo id='boss_fighting_cfg'><Info>{\"info\": " +
                                          cfg + "}</Info></RPGObjectInfo></Objects></Database>");
        // Drops the data loaded before, so a test can call tune again and replace the values from
        // SetUp.
        RPGDatabase::resetForTests();
        RPGDatabase::instance().load(dir.file("rpg/database.xml"));
    }
    template <class T>
    T* add(Widget* parent, T* child, const ofRectangle& frame) {
        // The parent takes over the child; the returned pointer is for adding further children or
        // setting a name.
        child->setOwned(true);
        child->setFrame(frame);
        parent->addChild(child, 100, true);
        return child;
    }
    RPGBossFighting& bar(float swordWidth = 20) {
        // Releases the bar of an earlier call, so references to that one must not be used any
        // more.
        bar_.reset(new RPGBossFighting());
        bar_->setFrame(ofRectangle(0, 0, 600, 100));
        add(bar_.get(), new Widget("bkg"), ofRectangle(100, 40, 400, 20));
        add(bar_.get(), new JImage("zone"), ofRectangle(200, 40, 90, 20));
        add(bar_.get(), new JImage("sword"), ofRectangle(100, 40, swordWidth, 20));
        add(bar_.get(), new JButton("red_attack"), ofRectangle(520, 0, 60, 40));
        JButton* sure = add(bar_.get(), new JButton("hit_accurate"), ofRectangle(520, 50, 60, 40));
        auto* pages = add(sure, new PageController(), ofRectangle(0, 0, 20, 20));
        // The controller is created without a name, and the price display is looked up as
        // "currency".
        pages->setName("currency");
        add(pages, new Widget("gold"), ofRectangle(0, 0, 20, 20));
        add(pages, new Widget("mana"), ofRectangle(0, 0, 20, 20));
        add(sure, new Label("text"), ofRectangle(20, 0, 40, 20));
        // Comes last because prepare measures the background, zone and sword, which must have
        // their frames by then.
        bar_->prepare();
        return *bar_;
    }
    void frames(int n, double ms = 100) {
        for (int i = 0; i < n; ++i) {
            // A fresh copy for each frame, so a change that update makes to its argument does not
            // carry over to the next.
            double e = ms;
            bar_->update(e);
        }
    }
    static void tryToAttack(const char* json) {
        // An empty object is a plain tap, judged by the sword's position; the tests with an
        // accuracy of 1 or 2 ask for a bought sure hit.
        JEvent event("e_player_trying_to_attack", nullptr, json);
        EventDispatcher::instance().dispatch(&event);
    }
    static void changeBar(const std::vector<std::string>& list) {
        // Passes the address of the list. It is often a temporary of the caller, so it is valid
        // just for the duration of this call.
        EventDispatcher::instance().post("e_change_bar", nullptr, &list);
    }
    // The sword placed at x, the zone at its x and width.
    void place(float swordX, float zoneX, float zoneW) {
        // Frames are read, changed and set again, so y and height stay as laid out. Call this
        // after a bout has begun, as the beginning places sword and zone anew.
        ofRectangle s = bar_->getSword()->getFrame();
        s.x = swordX;
        bar_->getSword()->setFrame(s);
        ofRectangle z = bar_->getZone()->getFrame();
        z.x = zoneX;
        z.width = zoneW;
        bar_->getZone()->setFrame(z);
    }
    // The next box of the application's queue; null when none.
    std::unique_ptr<DialogEntry> nextBox() { return std::unique_ptr<DialogEntry>(app.getDialogManager().takeNext()); }

    std::unique_ptr<RPGBossFighting> bar_;
};

TEST_F(RPGBossFightingBarFixture, TheGeometryComesFromTheBackgroundAndTheTuningOnce) {
    RPGBossFighting& b = bar();
    EXPECT_FLOAT_EQ(b.getZoneMin(), 60);
    // The tuned maximum is a share of the bar: 0.5 of 400.
    EXPECT_FLOAT_EQ(b.getZoneMax(), 200);
    // The offset is a percentage of the bar's width: 5 % of 400 is 20, taken off both ends of
    // 100..500.
    EXPECT_FLOAT_EQ(b.getZoneLeft(), 120);
    EXPECT_FLOAT_EQ(b.getZoneRight(), 480);
    // The tuned speed is a duration in seconds: from 200 down to 60 in 2 s makes 70 a second.
    EXPECT_FLOAT_EQ(b.getZoneShrink(), 70);
    EXPECT_FLOAT_EQ(b.getSwordLeft(), 140);
    // The right bound is for the sword's left edge: 500 less the offset of 40 less the sword's
    // width of 20.
    EXPECT_FLOAT_EQ(b.getSwordRight(), 440);
    // The way of 300 between the bounds in 0.5 s.
    EXPECT_FLOAT_EQ(b.getSwordSpeed(), 600);
    EXPECT_EQ(b.getOr("init", ""), "1");
    EXPECT_TRUE(b.isStopped());
    // the price display: gold, 80 by default
    auto* pages = dynamic_cast<PageController*>(b.findChild("currency", true));
    EXPECT_EQ(pages->getCurrentPage(), "gold");
    EXPECT_EQ(Widget::findLabel(&b, "text", true)->getText(), "80");
    // the buttons fire at touch-down
    for (const char* name : {"red_attack", "hit_accurate"})
        EXPECT_TRUE(dynamic_cast<JButton*>(b.findChild(name, true))->isClickOnPress()) << name;

    // a later preparation keeps the geometry, also when the zone was laid out anew
    ofRectangle z = b.getZone()->getFrame();
    // A width other than the 90 of the first preparation would show up if the bar were measured
    // again.
    z.width = 30;
    b.getZone()->setFrame(z);
    b.prepare();
    EXPECT_FLOAT_EQ(b.getZoneMin(), 60);
}

TEST_F(RPGBossFightingBarFixture, TheSwordSweepsWithinItsBoundsAndTheZoneShrinksToTheBossesHit) {
    RPGBossFighting& b = bar();
    gametest::EventCounter events({"e_boss_attack_player", "e_player_attack_boss", "e_rpg_boss_fight_starts"});
    // Hidden first, so that being visible afterwards is the work of the bar change.
    b.setVisible(false);
    changeBar({"boss"});
    EXPECT_TRUE(b.isVisible());
    EXPECT_FALSE(b.isStopped());
    EXPECT_EQ(events.counts["e_rpg_boss_fight_starts"], 1);
    EXPECT_FLOAT_EQ(b.getZone()->getFrame().width, 200);
    EXPECT_GE(b.getZone()->getFrame().x, 120);
    // The zone is placed at random but must fit: its right limit of 480 less its full width of
    // 200.
    EXPECT_LE(b.getZone()->getFrame().x, 280);
    // The sword starts at the end from which its direction leads into the bar.
    EXPECT_FLOAT_EQ(b.getSword()->getFrame().x, b.getSwordDirection() > 0 ? 140 : 440);
    const float zoneCentre = b.getZone()->getFrame().x + 100;

    // 25 ms steps of 15 units: the sword touches each bound exactly, turns there at once, and
    // never leaves them
    b.setSwordDirection(1);
    // Replaces the random start, so the first turn has to be at the right bound.
    place(140, b.getZone()->getFrame().x, 200);
    std::vector<float> turns;
    float direction = 1;
    // 60 steps of 25 ms are 1.5 s. One crossing of 300 takes 20 steps, so the sword turns at 440
    // after step 20 and at 140 after step 40.
    for (int i = 0; i < 60; ++i) {
        frames(1, 25);
        const float x = b.getSword()->getFrame().x;
        ASSERT_GE(x, 140);
        ASSERT_LE(x, 440);
        if (b.getSwordDirection() != direction) {
            turns.push_back(x);
            direction = b.getSwordDirection();
        }
    }
    ASSERT_GE(turns.size(), 2u);
    EXPECT_FLOAT_EQ(turns[0], 440);
    EXPECT_FLOAT_EQ(turns[1], 140);
    // At 70 a second the zone has gone from 200 to about 95, still wider than its minimum of 60.
    EXPECT_EQ(events.counts["e_boss_attack_player"], 0) << "1.5 s of the 2 s";

    // the zone shrinks about its centre; at its minimum the boss hits and the bar stops
    frames(6);
    // The six frames of 100 ms bring the total to 2.1 s, just past the 2 s that the zone needs.
    // The hit must come once and not again with later frames.
    EXPECT_EQ(events.counts["e_boss_attack_player"], 1);
    EXPECT_TRUE(b.isStopped());
    EXPECT_FLOAT_EQ(b.getZone()->getFrame().width, 60);
    EXPECT_NEAR(b.getZone()->getFrame().x + b.getZone()->getFrame().width / 2, zoneCentre, 4.0);
    const float stoppedAt = b.getSword()->getFrame().x;
    frames(5);
    EXPECT_FLOAT_EQ(b.getSword()->getFrame().x, stoppedAt) << "a stopped bar stands";
    EXPECT_EQ(events.counts["e_player_attack_boss"], 0);
}

TEST_F(RPGBossFightingBarFixture, SixtyPercentOfTheSwordInsideTheZoneHits) {
    RPGBossFighting& b = bar();
    struct Case {
        float swordX;
        const char* outcome;
    } cases[] = {
        {190, "e_boss_attack_player"},  // 10 of 20 inside: 50 %
        {192, "e_player_attack_boss"},  // 12 of 20: exactly 60 %
        {250, "e_player_attack_boss"},  // all inside
        {400, "e_boss_attack_player"},  // outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swordX);
        // Starts a new bout for each case, which also enables the attacks that the previous case
        // left disabled.
        EventDispatcher::instance().post("e_boss_fight_begin", nullptr);
        // The zone spans 200..300. A sword at 192 reaches to 212, so 12 of its 20 units are
        // inside, and exactly 60 % still counts as a hit.
        place(c.swordX, 200, 100);
        gametest::EventCounter events({"e_boss_attack_player", "e_player_attack_boss"});
        tryToAttack("{}");
        EXPECT_EQ(events.seen, std::vector<std::string>{c.outcome});
        EXPECT_TRUE(b.isStopped());
        EXPECT_TRUE(b.attacksDisabled()) << "until the next bout";
        EXPECT_EQ(dynamic_cast<JButton*>(b.findChild("red_attack", true))->getState(), "disabled");
        tryToAttack("{}");
        EXPECT_EQ(events.seen.size(), 1u) << "attacks are disabled";
    }
}

TEST_F(RPGBossFightingBarFixture, ATapOnTheBarIsJudgedOnlyDuringABoutAndNotOnItsButtons) {
    RPGBossFighting& b = bar();
    gametest::EventCounter events({"e_boss_attack_player", "e_player_attack_boss"});
    EXPECT_FALSE(b.touchDown(ofPoint(300, 50))) << "no bout: the tap passes through";
    EventDispatcher::instance().post("e_boss_fight_begin", nullptr);
    ASSERT_FALSE(b.isStopped());
    // The point lies on red_attack, which covers 520..580 by 0..40. The touch is consumed, but the
    // bar does not judge the sword.
    EXPECT_TRUE(b.touchDown(ofPoint(550, 20))) << "the button takes it";
    b.touchUp(ofPoint(550, 20));
    EXPECT_FALSE(b.isStopped());
    EXPECT_TRUE(events.seen.empty());
    // The widget is 600 wide, so x 700 misses it.
    EXPECT_FALSE(b.touchDown(ofPoint(700, 50))) << "outside the bar";
    place(250, 200, 100);
    // The sword's place decides and not the finger's: the tap is at 300 while the sword covers
    // 250..270, inside the zone.
    EXPECT_TRUE(b.touchDown(ofPoint(300, 50)));
    EXPECT_EQ(events.seen, std::vector<std::string>{"e_player_attack_boss"});
    EXPECT_TRUE(b.isStopped());
}

TEST_F(RPGBossFightingBarFixture, SureHitsArePaidInGoldOrManaOrFreeWithUnlimitedMana) {
    struct Case {
        // Stored as JSON text in the configuration. A fraction is cut off: 7.9 costs 7 and leaves
        // 3 of 10 mana.
        const char* price;
        bool unlimited;
        uint32_t gold, mana;
        uint32_t goldAfter, manaAfter;
    } cases[] = {
        {R"({"currency": "gold", "value": 80})", false, 100, 0, 20, 0},
        {R"({"currency": "mana", "value": 7.9})", false, 0, 10, 0, 3},
        {R"({"currency": "mana", "value": 7})", true, 0, 0, 0, 0},
        // a value below 1 is no price: the built-in 80 gold, never a free hit
        {R"({"currency": "mana", "value": 0})", false, 100, 10, 20, 10},
        {R"({"currency": "mana", "value": 0.5})", false, 100, 10, 20, 10},
        {R"({"currency": "mana", "value": "abc"})", false, 100, 10, 20, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        app.getConfig()->setString("price_boss_attack", c.price);
        // Switched off while the old mana is taken away, because with unlimited mana a payment
        // costs nothing and the rest would stay.
        app.getConfig()->setBool("mana_unlimited_purchased", false);
        registry.get("gold")->consume(gold());
        registry.get("mana")->consume(mana());
        app.getConfig()->setBool("mana_unlimited_purchased", c.unlimited);
        game().purse.add(static_cast<int>(c.gold));
        registry.get("mana")->add(c.mana, false);
        // Built anew in each case, after the price has been stored.
        bar();
        EventDispatcher::instance().post("e_boss_fight_begin", nullptr);
        place(400, 200, 100);  // the bar alone would let the boss hit
        gametest::EventCounter events({"e_boss_attack_player", "e_player_attack_boss"});
        tryToAttack(R"({"accuracy": 1})");
        EXPECT_EQ(events.seen, std::vector<std::string>{"e_player_attack_boss"});
        EXPECT_EQ(gold(), c.goldAfter);
        EXPECT_EQ(mana(), c.manaAfter);
        // Nothing may be left in the queue: a sure hit that could be paid for shows no shortage
        // box.
        EXPECT_EQ(nextBox(), nullptr);
    }
}

TEST_F(RPGBossFightingBarFixture, ShortOfMoneyTheBoxOffersTheShopsOrSaysSoAndThePauseFollowsIt) {
    Localization strings(std::string(QZ_SOURCE_DIR) + "/data/localization", "EN");
    utf8::CharacterSet characters;
    strings.setLanguage("EN", characters);
    Localization::setInstance(&strings);
    // Clears the global pointer on every way out of the test, a failed assertion included.
    // Declared after strings, it is destroyed first, so the pointer never outlives what it points
    // to.
    struct BarLocalizationReset {
        ~BarLocalizationReset() { Localization::setInstance(nullptr); }
    } resetLocalization;
    struct Case {
        const char* what;
        bool canBuy;
        const char* price;
        // Identifies the box to the bar when it is closed: 2 for the bank, 1 for the mana shop, 0
        // where nothing can be bought.
        int tag;
        const char* text;
        bool yes;
        // Accepting leads on to a shop, so the game stays paused; a refusal or a mere notice lets
        // it go on.
        bool pausedAfter;
    } cases[] = {
        {"gold, to the bank", true, R"({"currency": "gold", "value": 80})", 2, "ENOUGH_GOLD", true, true},
        {"mana, to the shop", true, R"({"currency": "mana", "value": 5})", 1, "ENOUGH_MANA", true, true},
        {"gold, refused", true, R"({"currency": "gold", "value": 80})", 2, "ENOUGH_GOLD", false, false},
        {"no shop here", false, R"({"currency": "gold", "value": 80})", 0, nullptr, false, false},
    };
    BarCurrencyDevice buying;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Device::setInstance(c.canBuy ? static_cast<Device*>(&buying) : &device);
        app.getConfig()->setString("price_boss_attack", c.price);
        // Only gold is emptied here, so the mana case relies on the fixture starting with less
        // than the price of 5.
        registry.get("gold")->consume(gold());
        RPGBossFighting& b = bar();
        // An accepted offer in the previous case leaves the game paused, which would keep this bar
        // standing.
        game().paused = false;
        EventDispatcher::instance().post("e_boss_fight_begin", nullptr);
        gametest::EventCounter events({"e_boss_attack_player", "e_player_attack_boss"});
        tryToAttack(R"({"accuracy": 2})");
        EXPECT_TRUE(events.seen.empty());
        EXPECT_FALSE(b.isStopped()) << "the bout keeps running";
        std::unique_ptr<DialogEntry> entry = nextBox();
        ASSERT_NE(entry, nullptr);
        auto* box = dynamic_cast<JMessageBox*>(entry->dialog.get());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(entry->delegate, &b);
        EXPECT_EQ(entry->tag, c.tag);
        const std::string expected = c.text ? c.text : strings.getString("RPG_SPEECH_GOLD02");
        EXPECT_NE(box->getTexts().at(0).find(expected), std::string::npos) << box->getTexts().at(0);
        // Guards the comparison above: if the text were missing and the key came back instead,
        // both sides could hold the same key.
        EXPECT_NE(expected, "RPG_SPEECH_GOLD02") << "the text has a translation";
        // The queue is not run in this test, so the delegate's calls for showing and closing are
        // made by hand.
        b.dialogShown(box, c.tag);
        EXPECT_TRUE(game().paused);
        const float swordAt = b.getSword()->getFrame().x;
        frames(3);
        EXPECT_FLOAT_EQ(b.getSword()->getFrame().x, swordAt) << "a paused bar stands still";
        // Left accepts the offer and right refuses it; the box without a shop is closed with the
        // middle result.
        box->result = c.yes ? JMessageBox::ResultLeft : (c.canBuy ? JMessageBox::ResultRight : JMessageBox::ResultMiddle);
        b.dialogClosed(box, c.tag);
        EXPECT_EQ(game().paused, c.pausedAfter);
        if (!c.pausedAfter) {
            frames(1);
            EXPECT_NE(b.getSword()->getFrame().x, swordAt) << "moving again";
        }
    }
}

TEST_F(RPGBossFightingBarFixture, OtherBarsAndTheFightsEndLeaveOrHideIt) {
    RPGBossFighting& b = bar();
    gametest::EventCounter events({"e_rpg_boss_fight_starts"});
    b.setVisible(false);
    // None of these starts a bout. In the last list "boss" is present but not first, and that is
    // not enough.
    for (const std::vector<std::string>& list : {std::vector<std::string>{}, std::vector<std::string>{"empty"},
                                                 std::vector<std::string>{"main", "boss"}}) {
        changeBar(list);
        EXPECT_TRUE(b.isStopped());
        EXPECT_FALSE(b.isVisible());
    }
    EXPECT_TRUE(events.seen.empty());
    changeBar({"boss"});
    EventDispatcher::instance().post("e_boss_fight_end", nullptr);
    EXPECT_TRUE(b.isStopped());
    EXPECT_FALSE(b.isVisible());
    // The lists above caused none. One comes with the boss bar and the second with the end of the
    // fight.
    EXPECT_EQ(events.seen.size(), 2u);
}

TEST_F(RPGBossFightingBarFixture, SpeedsOfZeroAndASwordWithoutWidthNeitherDivideByZeroNorHang) {
    // Replaces the values from SetUp and has to precede bar, which reads them while preparing.
    tune(R"({"zone": {"speed": 0, "offset": 0}, "sword": {"speed": -3}})");
    RPGBossFighting& b = bar(0);
    // With no maximum given the zone starts at 0.7 of 400, which is 280. A speed of 0 counts as
    // one second, so it loses 220 a second.
    EXPECT_NEAR(b.getZoneShrink(), 400 * 0.7 - 60, 1e-3) << "the default second";
    // The negative speed also becomes one second. With no width and no offset the sword crosses
    // the full 400.
    EXPECT_FLOAT_EQ(b.getSwordSpeed(), 400);
    gametest::EventCounter events({"e_boss_attack_player", "e_player_attack_boss"});
    EventDispatcher::instance().post("e_boss_fight_begin", nullptr);
    place(250, 200, 100);
    // The share of the sword inside the zone has no meaning at width 0; the result must be a plain
    // 0, a miss.
    EXPECT_DOUBLE_EQ(b.hitQuality(0), 0.0);
    tryToAttack("{}");
    EXPECT_EQ(events.seen, std::vector<std::string>{"e_boss_attack_player"});
    EventDispatcher::instance().post("e_boss_fight_begin", nullptr);
    // 1.1 s is enough for the full 280 to shrink to 60. The second event is this hit; the first
    // came from the tap.
    frames(11);
    EXPECT_EQ(events.seen.size(), 2u) << "the zone reached its minimum within the default second";
}

}  // namespace
