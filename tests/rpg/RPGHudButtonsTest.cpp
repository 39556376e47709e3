// The head-up display's buttons: the boost and heal controls' recharge, their enabling by the
// hero's state and health, what a click does, the pause, the timer's lifetime; the bottle
// control's price, purchase, refresh and the save right after a purchase.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RPGActorWorld.h"
#include "core/SchedulerTime.h"
#include "gui/JButton.h"
#include "gui/Label.h"
#include "gui/ProgressBarWidget.h"
#include "rpg/AParameter.h"
#include "rpg/RPGBoostControl.h"
#include "rpg/RPGBottleControl.h"
#include "rpg/RPGEntityLogic.h"
#include "rpg/RPGSaveInfo.h"
#include "rpg/TPurse.h"
#include "utils/Base64.h"

namespace {

using namespace rpg;

// The control finds its parts by name, so they must be added before prepare(). The child is marked
// as owned because nothing in the tests deletes it.
template <class W>
W* rpgHudChild(Widget& parent, const std::string& name) {
    auto* child = new W();
    child->setName(name);
    child->setOwned(true);
    parent.addChild(child, 0, false);
    return child;
}

class RPGHudButtonsFixture : public rpgactors::ActorWorldTest {
protected:
    void SetUp() override {
        rpgactors::ActorWorldTest::SetUp();
        std::string xml = rpgactors::kActorDatabase;
        // Inserts the price directly behind the type, so {"type": "health" becomes {"type":
        // "health", "price": 8. Both markers must stand in kActorDatabase in exactly this
        // spelling, and only the first occurrence of each is changed.
        for (const char* type : {"{\"type\": \"health\"", "{\"type\": \"mana\""}) {
            const std::size_t at = xml.find(type);
            xml.insert(at + std::string(type).size(), ", \"price\": 8");
        }
        // The singleton is emptied before the priced text is loaded, and the hero is set up last,
        // on the new data.
        RPGDatabase::resetForTests();
        dir.write("rpg/database.xml", xml);
        RPGDatabase::instance().load(dir.file("rpg/database.xml"));
        initHero();
        hero().setSpeeds(40, 80);
        // Seconds, while frames() counts in milliseconds. A test that wants another time sets it
        // before it creates the control.
        app.getConfig()->setUInt("rpg_boost_recharge_time", 15);
        app.getConfig()->setUInt("rpg_health_recharge_time", 15);
    }
    // A control of that class with its button and bar, prepared on the test's scheduler.
    template <class Control>
    std::unique_ptr<Control> cooldown(const std::string& barName) {
        // The scheduler and both children have to be in place before prepare(), which looks up the
        // children and registers the control's timer. The returned control lives in the test body
        // and so is destroyed before scheduler_, which it leaves on destruction.
        std::unique_ptr<Control> control(new Control());
        control->setScheduler(&scheduler_);
        rpgHudChild<JButton>(*control, "btn");
        rpgHudChild<ProgressBarWidget>(*control, barName);
        control->prepare();
        return control;
    }
    // Builds the control from XML attributes as a layout would. The document ends with this
    // method, so the control cannot go back to it after loadXml().
    std::unique_ptr<RPGBottleControl> bottleControl(const std::string& attributes) {
        TiXmlDocument document;
        document.Parse(("<RPGBottleControl " + attributes + "/>").c_str());
        std::unique_ptr<RPGBottleControl> control(new RPGBottleControl());
        control->loadXml("", document.RootElement());
        // Marker texts set before prepare(): a test that still reads them afterwards knows that
        // the control left its parts alone.
        rpgHudChild<JButton>(*control, "btn")->setState("untouched");
        rpgHudChild<Label>(*control, "price")->setText(false, "-");
        rpgHudChild<Label>(*control, "")->setText(false, "-");
        control->prepare();
        return control;
    }
    // Both conditions must hold, so a button that still carries the "untouched" marker counts as
    // not enabled even if nothing has disabled it.
    static bool enabled(Widget& control) {
        auto* button = dynamic_cast<JButton*>(control.findChild("btn", true));
        return button->isEnabled() && button->getState().empty();
    }
    static std::string label(Widget& control, const std::string& name) {
        return dynamic_cast<Label*>(control.findChild(name, true))->getText();
    }
    // Frames of the given length (each also advances the scheduler).
    void frames(Widget& control, int count, double ms) {
        // The control's recharge moves before the scheduler runs its timer, so an evaluation in
        // the same frame already sees the new charge. The copy keeps whatever update() leaves in
        // its argument out of the next frame.
        for (int i = 0; i < count; ++i) {
            double elapsed = ms;
            control.update(elapsed);
            scheduler_.update(ms);
        }
    }
    static AParameter& health() { return *hero().getParameter(RPGEntityLogic::kHealth); }

    SchedulerTime scheduler_;
};

TEST_F(RPGHudButtonsFixture, TheBoostRechargesForTheConfiguredTime) {
    struct Case {
        unsigned seconds;
        bool enabledAfterClick;
    };
    for (const Case& c : std::vector<Case>{{0, true}, {15, false}, {2, false}}) {
        app.getConfig()->setUInt("rpg_boost_recharge_time", c.seconds);
        // Set again for each case, since the boost's button depends on the hero's state as well as
        // on the charge.
        hero().changeState(RPGEntityLogic::kMoving);
        auto control = cooldown<RPGBoostControl>("boost_cooldown");
        EXPECT_TRUE(enabled(*control)) << "a new control is charged: " << c.seconds;
        control->buttonClicked(nullptr);
        frames(*control, 1, 16);
        EXPECT_EQ(enabled(*control), c.enabledAfterClick) << c.seconds;
        EXPECT_EQ(control->getBar()->isVisible(), !c.enabledAfterClick) << c.seconds;
        // With a recharge time of 0 the click leaves the button enabled and the bar hidden, so
        // there is no recharge to wait for.
        if (c.seconds == 0) continue;
        // For 15 s this is 161 frames or 16.1 s, for 2 s it is 31 frames or 3.1 s. The extra 1.1 s
        // leaves room for the timer to evaluate once more after the charge is full.
        frames(*control, static_cast<int>(c.seconds) * 10 + 11, 100);
        EXPECT_TRUE(enabled(*control)) << "charged again after " << c.seconds << " s";
        EXPECT_DOUBLE_EQ(control->getCharge(), 1.0);
        EXPECT_FALSE(control->getBar()->isVisible());
    }
}

// No frame is run here, so the state change itself has to re-evaluate the button. The control
// stays charged through the loop, which leaves the state as the only reason for a disabled button.
TEST_F(RPGHudButtonsFixture, TheBoostIsEnabledByTheHerosState) {
    struct Case {
        int state;
        bool enabled;
    };
    auto control = cooldown<RPGBoostControl>("boost_cooldown");
    for (const Case& c : std::vector<Case>{{RPGEntityLogic::kIdle, true},
                                           {RPGEntityLogic::kMoving, true},
                                           {RPGEntityLogic::kFlirting, true},
                                           {RPGEntityLogic::kDrinking, true},
                                           {RPGEntityLogic::kFighting, false},
                                           {RPGEntityLogic::kBossFighting, false},
                                           {RPGEntityLogic::kDead, false},
                                           {RPGEntityLogic::kMenuIdle, false}}) {
        hero().changeState(c.state);
        EXPECT_EQ(enabled(*control), c.enabled) << "charged, state " << c.state;
    }
    hero().changeState(RPGEntityLogic::kMoving);
    control->buttonClicked(nullptr);
    EXPECT_FALSE(enabled(*control));
    // Recovering fills the charge at once: no time has passed since the click, yet the control
    // counts as charged.
    hero().changeState(RPGEntityLogic::kRecovering);
    EXPECT_TRUE(enabled(*control)) << "recovering refills the boost";
    EXPECT_TRUE(control->isCharged());
}

TEST_F(RPGHudButtonsFixture, TheBoostSetsTheHeroRunningUnlessHeFights) {
    gametest::EventCounter events({"e_boost_cliked"});
    AParameter& power = *hero().getParameter(RPGEntityLogic::kPower);
    auto control = cooldown<RPGBoostControl>("boost_cooldown");
    hero().changeState(RPGEntityLogic::kFighting);
    power.setRatio(0.5);
    // Calls the handler directly, so it runs although the button is disabled during a fight. The
    // hero's state, running and power stay as they were, but the event is posted and the recharge
    // starts.
    control->buttonClicked(nullptr);
    EXPECT_EQ(hero().getState(), RPGEntityLogic::kFighting);
    EXPECT_FALSE(hero().isRunning());
    EXPECT_DOUBLE_EQ(power.getRatio(), 0.5);
    EXPECT_EQ(events.counts["e_boost_cliked"], 1);
    EXPECT_DOUBLE_EQ(control->getElapsed(), 0) << "the cooldown starts anyway";
    EXPECT_DOUBLE_EQ(control->getBar()->getValue(), 0);

    // The first control is recharging now, so the successful click gets a new one. From idle the
    // hero starts to move and run, and his power goes from half to full.
    std::unique_ptr<RPGBoostControl> fresh = cooldown<RPGBoostControl>("boost_cooldown");
    hero().changeState(RPGEntityLogic::kIdle);
    fresh->buttonClicked(nullptr);
    EXPECT_EQ(hero().getState(), RPGEntityLogic::kMoving);
    EXPECT_TRUE(hero().isRunning());
    EXPECT_DOUBLE_EQ(power.getRatio(), 1.0);
    EXPECT_EQ(events.counts["e_boost_cliked"], 2);
}

// The heal needs three things: a charge, health below full and no boss fight. An ordinary fight
// does not block it, unlike the boost.
TEST_F(RPGHudButtonsFixture, TheHealNeedsAWoundedHeroOutsideABossFight) {
    gametest::EventCounter events({"e_heal_cliked"});
    hero().changeState(RPGEntityLogic::kMoving);
    health().setRatio(1.0);
    // Built by hand instead of with cooldown(), because the marker has to be on the button before
    // prepare() to show that the heal waits for its timer before the first evaluation.
    std::unique_ptr<RPGHealthControl> control(new RPGHealthControl());
    control->setScheduler(&scheduler_);
    rpgHudChild<JButton>(*control, "btn")->setState("untouched");
    rpgHudChild<ProgressBarWidget>(*control, "heal_cooldown");
    control->prepare();
    EXPECT_EQ(control->getButton()->getState(), "untouched") << "not evaluated at preparation";
    frames(*control, 1, 1000);
    EXPECT_FALSE(enabled(*control)) << "full health";
    // No frame follows this line: the button must react to the health parameter itself and not
    // wait for the timer.
    health().setRatio(0.5);
    EXPECT_TRUE(enabled(*control)) << "the health change re-evaluates";
    hero().changeState(RPGEntityLogic::kBossFighting);
    frames(*control, 1, 1000);
    EXPECT_FALSE(enabled(*control)) << "boss fight";
    hero().changeState(RPGEntityLogic::kFighting);
    frames(*control, 1, 1000);
    EXPECT_TRUE(enabled(*control));
    control->buttonClicked(nullptr);
    EXPECT_DOUBLE_EQ(health().getRatio(), 1.0);
    EXPECT_EQ(hero().getState(), RPGEntityLogic::kFighting) << "the state is left";
    EXPECT_EQ(events.counts["e_heal_cliked"], 1);
    EXPECT_DOUBLE_EQ(control->getCharge(), 0);
    // The hero is wounded again and may be healed in this state, so only the empty charge can keep
    // the button disabled.
    health().setRatio(0.4);
    EXPECT_FALSE(enabled(*control)) << "recharging";
}

TEST_F(RPGHudButtonsFixture, WhilePausedTheRechargeStandsButTheEvaluationGoesOn) {
    hero().changeState(RPGEntityLogic::kMoving);
    auto control = cooldown<RPGBoostControl>("boost_cooldown");
    control->buttonClicked(nullptr);
    game().paused = true;
    // 20 s pass, more than the 15 s recharge time, and the elapsed time must still be 0.
    frames(*control, 20, 1000);
    EXPECT_DOUBLE_EQ(control->getElapsed(), 0);
    EXPECT_DOUBLE_EQ(control->getCharge(), 0);
    // Recovering refills the charge even during the pause, and the button follows although the
    // game is still paused.
    hero().changeState(RPGEntityLogic::kRecovering);
    frames(*control, 1, 1000);
    EXPECT_TRUE(enabled(*control)) << "the timer still evaluates";
    game().paused = false;
}

// Both ways out are covered: boost is unloaded and stays alive, heal is destroyed without being
// unloaded. A second prepare() must not register another timer, so the two controls make two
// timers.
TEST_F(RPGHudButtonsFixture, AControlLeavesTheSchedulerWhenUnloadedOrDestroyed) {
    auto boost = cooldown<RPGBoostControl>("boost_cooldown");
    auto heal = cooldown<RPGHealthControl>("heal_cooldown");
    ASSERT_TRUE(scheduler_.hasTimer(boost.get()));
    boost->prepare();
    EXPECT_EQ(scheduler_.timers().size(), 2u) << "scheduled once";
    boost->unload();
    EXPECT_FALSE(scheduler_.hasTimer(boost.get()));
    // Kept only as a key for hasTimer(); it is not dereferenced after the reset.
    TimerListener* gone = heal.get();
    heal.reset();
    EXPECT_FALSE(scheduler_.hasTimer(gone)) << "destroyed while scheduled";
    frames(*boost, 3, 1000);  // nothing freed is called (sanitizer build)
}

TEST_F(RPGHudButtonsFixture, ABottleIsBoughtWithEnoughGoldForAStockNotFull) {
    gametest::EventCounter events({"e_bottle_clicked", "e_bought"});
    game().purse.add(5);
    auto control = bottleControl("bottle='2' event='e_rpg_change_bottle_health' buy_event='e_bought'");
    EXPECT_EQ(control->price(), 8u);
    EXPECT_FALSE(enabled(*control)) << "5 gold for a price of 8";
    EXPECT_EQ(label(*control, "price"), "8");
    EXPECT_EQ(label(*control, ""), "0");
    // A click without enough gold takes nothing and adds no bottle, but still posts
    // "e_bottle_clicked".
    control->buttonClicked(nullptr);
    EXPECT_EQ(gold(), 5u);
    EXPECT_DOUBLE_EQ(game().getBottle(2)->getValue(), 0);
    EXPECT_EQ(events.seen, std::vector<std::string>{"e_bottle_clicked"});

    // 5 + 10 = 15 gold covers the price of 8 and leaves 7. The purchase posts its own buy event
    // before the general click event, and the order of the list below checks that.
    game().purse.add(10);  // the money change refreshes
    EXPECT_TRUE(enabled(*control));
    control->buttonClicked(nullptr);
    EXPECT_EQ(gold(), 7u);
    EXPECT_DOUBLE_EQ(game().getBottle(2)->getValue(), 1);
    EXPECT_EQ(label(*control, ""), "1");
    EXPECT_EQ(events.seen, (std::vector<std::string>{"e_bottle_clicked", "e_bought", "e_bottle_clicked"}));

    game().purse.add(100);
    // 99 is the full stock. With 107 gold the price is no obstacle, and posting the event named in
    // the control's "event" attribute makes it read the stock again.
    game().getBottle(2)->setValue(99);
    EventDispatcher::instance().post("e_rpg_change_bottle_health", nullptr);
    EXPECT_FALSE(enabled(*control)) << "a full stock, whatever the purse";
    EXPECT_EQ(label(*control, ""), "99");
}

// Away from the world's frame the purchase rewrites the main object's part of the save at
// once, so a program killed right after it keeps both the bottle and the gold it cost.
TEST_F(RPGHudButtonsFixture, ABoughtBottleIsInTheSaveRightAfterThePurchase) {
    // A minimal save has to exist before the purchase, which rewrites one part of it. It is stored
    // as base64, while the text read back below is searched as plain XML.
    gametest::writeFile(RPGSaveInfo::path(), base64Encode("<root version='1.0' lvl='/rpg/lvl_forest_01.xml'/>"));
    game().purse.add(20);
    auto control = bottleControl("bottle='2' event='e_rpg_change_bottle_health'");
    control->buttonClicked(nullptr);
    ASSERT_DOUBLE_EQ(game().getBottle(2)->getValue(), 1);
    std::string text;
    ASSERT_TRUE(device.readFile(RPGSaveInfo::path(), text));
    EXPECT_NE(text.find("<item val=\"1\" type=\"2\""), std::string::npos) << text;
    EXPECT_NE(text.find("<purse paid=\"" + std::to_string(TPurse::getPaid()) + "\""), std::string::npos) << text;
    EXPECT_EQ(TPurse::getPaid(), 12) << "20 in, 8 out";
}

// Neither a missing bottle number nor 7 leads to a bottle. The markers must survive prepare(), and
// a click must cost nothing and post nothing, although 50 gold would cover the price.
TEST_F(RPGHudButtonsFixture, ABottleControlWithoutABottleDoesNothing) {
    gametest::EventCounter events({"e_bottle_clicked"});
    game().purse.add(50);
    for (const char* attributes : {"", "bottle='7'"}) {
        auto control = bottleControl(attributes);
        EXPECT_EQ(dynamic_cast<JButton*>(control->findChild("btn", true))->getState(), "untouched") << attributes;
        EXPECT_EQ(label(*control, "price"), "-");
        control->buttonClicked(nullptr);
        EXPECT_EQ(gold(), 50u);
        EXPECT_TRUE(events.seen.empty()) << attributes;
    }
}

}  // namespace
