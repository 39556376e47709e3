// The peaceful behaviours with injected frame times: power use and restore, the hero's gait
// and its music, a visit to the tavern and its bill, a flirt, the flight of dropped bottles
// and the recovery after death.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RPGActorWorld.h"
#include "rpg/RPGBottleDropAI.h"
#include "rpg/RPGItem.h"
#include "rpg/RPGPeacefulAI.h"
#include "rpg/RPGPlayer.h"

namespace {

using namespace rpg;
using rpgactors::ActorEventLog;

// Drives entity behaviours by handing RPGEntityLogic::update chosen frame times, so the outcomes
// follow from the milliseconds given and not from a clock. A test puts the hero or a freshly made
// item into a state, steps it with run or with its own loop, then reads states, parameters, purse,
// position or posted messages. behavioursFind reaches into a logic's list for the first behaviour
// that casts to T; the logic keeps ownership, and the result is null when none fits. Parameter 0
// is the hero's power and parameter 1 his health.
template <class T>
T* behavioursFind(RPGEntityLogic& logic) {
    for (const auto& behaviour : logic.getBehaviours())
        if (auto* found = dynamic_cast<T*>(behaviour.get())) return found;
    return nullptr;
}

class RPGBehavioursFixture : public rpgactors::ActorWorldTest {
protected:
    // Runs the logic's behaviours for `ms` in frames of `frame` ms.
    static void run(RPGEntityLogic& logic, double ms, double frame = 100) {
        // The 1e-9 keeps rounding in t from adding a frame at the end. Frames are not cut short:
        // 250 ms in frames of 100 would run three of them, 300 ms in all.
        for (double t = 0; t < ms - 1e-9; t += frame) logic.update(frame);
    }
    template <class T>
    std::unique_ptr<T> make(const char* id) {
        // Null when the prototype creates something other than a T. The caller owns the object.
        return std::unique_ptr<T>(dynamic_cast<T*>(RPGObject::createFromInfo(prototype(id))));
    }
};

TEST_F(RPGBehavioursFixture, RunningUsesPowerAndEverythingElseRestoresIt) {
    initHero();
    struct Case {
        const char* what;
        int state;
        bool running;
        // Expected change of power over the one second that a case runs.
        double change;
    } cases[] = {{"running", RPGEntityLogic::kMoving, true, -1},
                 {"walking", RPGEntityLogic::kMoving, false, +1},
                 {"idle", RPGEntityLogic::kIdle, false, +1},
                 {"recovering", RPGEntityLogic::kRecovering, false, +1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero().changeState(c.state);
        // Twenty is below the maximum of 30 that the tavern test relies on, so neither a gain nor
        // a loss of 1 is cut off at an end of the range.
        hero().getParameter(0)->setValue(20);
        hero().setRunning(c.running);
        run(hero(), 1000);
        EXPECT_NEAR(hero().getParameter(0)->getValue(), 20 + c.change, 1e-9);
        // Running and walking share kMoving, so without this step the second case would ask for
        // the state the hero is already in.
        hero().changeState(0);
    }
}

TEST_F(RPGBehavioursFixture, WithoutPowerTheHeroWalksAgainToTheWalkingMusic) {
    RPGPlayer widget;
    music_.setPlayList("RPGRun");
    hero().changeState(RPGEntityLogic::kMoving);
    auto* move = behavioursFind<RPGPlayerMoveAI>(hero());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->getGait(), 0);
    EXPECT_EQ(music_.getCurrentPlayListName(), "RPGRun") << "starting to walk leaves the music alone";

    // Starting from the walking list makes the switch to RPGRun visible; with RPGRun still set,
    // the check after the first frame would pass without any switch.
    music_.setPlayList("RPGWalk");
    game().getBottle(1)->setValue(0);  // no mana bottle to refill him
    // Running costs 1 a second, so half a point lasts about 500 ms. The first run of 100 ms ends
    // with power left, and the second brings the total to 600 ms, past the end.
    hero().getParameter(0)->setValue(0.5);
    hero().setRunning(true);
    run(hero(), 100);
    EXPECT_EQ(move->getGait(), 1);
    EXPECT_EQ(music_.getCurrentPlayListName(), "RPGRun");
    run(hero(), 500);
    // Compared exactly: the power must stop at 0, with no remainder and nothing below it.
    EXPECT_EQ(hero().getParameter(0)->getValue(), 0.0);
    EXPECT_FALSE(hero().isRunning());
    EXPECT_EQ(move->getGait(), 0);
    EXPECT_EQ(music_.getCurrentPlayListName(), "RPGWalk");
}

TEST_F(RPGBehavioursFixture, TheTavernServesAndTakesWhatThePurseHolds) {
    struct Case {
        uint32_t purse;
        // Time counted in frames after which the item is still in kDrinking; 0 means he was not
        // served.
        double servedMs;
        uint32_t left;
        const char* message;
    } cases[] = {
        {100, 4000, 60, R"(e_rpg_show_message { "type" : "money", "value" : -40 })"},
        {9, 0, 9, R"(e_rpg_show_message { "type" : "money", "value" : 0 })"},
        // owes 40 but the purse gives 25
        {25, 4000, 0, R"(e_rpg_show_message { "type" : "money", "value" : -25 })"},
    };
    initHero();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.purse);
        // Empties the purse of what the previous case left, so that the add below sets it to
        // exactly c.purse.
        registry.get("gold")->consume(gold());
        game().purse.add(static_cast<int>(c.purse));
        hero().getParameter(1)->setValue(40);  // 10 missing
        hero().getParameter(0)->setValue(10);  // 20 missing
        auto tavern = make<RPGItemTavern>("tavern");
        ASSERT_NE(tavern, nullptr);
        tavern->activateItem();
        RPGEntityLogic& logic = *tavern->getLogic();
        // Created after activateItem, so it records just what the visit posts from here on.
        ActorEventLog events({"e_rpg_show_message"});
        double served = 0;
        // The limit of 10 s turns a visit that never ends into a failed check instead of a hang.
        while (logic.getState() == RPGEntityLogic::kDrinking && served < 10000) {
            logic.update(100);
            if (logic.getState() == RPGEntityLogic::kDrinking) served += 100;
        }
        EXPECT_DOUBLE_EQ(served, c.servedMs);
        EXPECT_EQ(logic.getState(), RPGEntityLogic::kDead);
        EXPECT_EQ(hero().getState(), RPGEntityLogic::kMoving);
        EXPECT_EQ(gold(), c.left);
        EXPECT_EQ(events.seen, (std::vector<std::string>{c.message}));
        // Holds for the purse of 25 as well: he pays less than he owes and is still filled up
        // completely.
        if (c.servedMs > 0) {
            EXPECT_DOUBLE_EQ(hero().getParameter(1)->getRatio(), 1.0);
            EXPECT_DOUBLE_EQ(hero().getParameter(0)->getRatio(), 1.0);
        }
    }
}

TEST_F(RPGBehavioursFixture, AFlirtDrainsPowerUntilItsDelayOrTheHeroMoves) {
    struct Case {
        const char* what;
        double moveAfterMs;  // 0: he stays
        double drained;
    } cases[] = {{"the whole flirt", 0, 3.0}, {"the hero moves on after a second", 1000, 1.0}};
    initHero();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero().getParameter(0)->setValue(30);
        auto mistress = make<RPGItemMistress>("mistress");
        ASSERT_NE(mistress, nullptr);
        mistress->activateItem();
        RPGEntityLogic& logic = *mistress->getLogic();
        double elapsed = 0;
        // Draining runs at 1 a second, 0.01 for a frame of 10 ms, so three seconds take 3 from the
        // 30. The limit of 10 s ends the loop if the flirt does not.
        while (logic.getState() == RPGEntityLogic::kFlirting && elapsed < 10000) {
            // Checked before the update, so the frame that starts at 1000 ms already sees the hero
            // moving.
            if (c.moveAfterMs > 0 && elapsed >= c.moveAfterMs) hero().changeState(RPGEntityLogic::kMoving);
            logic.update(10);
            elapsed += 10;
        }
        // the frame that reaches the delay ends the flirt without draining
        EXPECT_NEAR(30 - hero().getParameter(0)->getValue(), c.drained, 0.011);
        EXPECT_EQ(logic.getState(), RPGEntityLogic::kDead);
        EXPECT_EQ(hero().getState(), RPGEntityLogic::kMoving);
    }
}

TEST_F(RPGBehavioursFixture, DroppedBottlesFlyAndLand) {
    struct Case {
        const char* id;
        // Measured from the start at x 100: the power bottle lands 300 to the right, the empty one
        // 150 to the left.
        float landX;
    } cases[] = {{"power", 400}, {"empty_bottle", -50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto bottle = make<RPGItem>(c.id);
        ASSERT_NE(bottle, nullptr);
        bottle->setPosition(100, 500);
        bottle->prepare();
        RPGEntityLogic& logic = *bottle->getLogic();
        ASSERT_EQ(logic.getState(), RPGEntityLogic::kMoving);
        // Eight frames of 50 ms are half of the 800 ms flight. Up is towards smaller y, so the
        // bottle must be above 410 here.
        run(logic, 400, 50);
        EXPECT_LT(bottle->getPosition().y, 500 - 90) << "high in its arc";
        EXPECT_EQ(logic.getState(), RPGEntityLogic::kMoving);
        run(logic, 400, 50);
        EXPECT_EQ(logic.getState(), RPGEntityLogic::kDead) << "landed after 800 ms";
        EXPECT_NEAR(bottle->getPosition().x, c.landX, 0.01);
        EXPECT_NEAR(bottle->getPosition().y, 500, 0.01);
        run(logic, 200, 50);
        EXPECT_NEAR(bottle->getPosition().x, c.landX, 0.01) << "stays where it landed";

        // finishing at once jumps to the same place
        auto jumper = make<RPGItem>(c.id);
        jumper->setPosition(100, 500);
        jumper->prepare();
        // A quarter of the flight, so finish has to cover the remaining way itself.
        run(*jumper->getLogic(), 200, 50);
        auto* drop = behavioursFind<RPGGameBottleDropAI>(*jumper->getLogic());
        ASSERT_NE(drop, nullptr);
        drop->finish();
        EXPECT_TRUE(drop->isFinished());
        EXPECT_EQ(jumper->getLogic()->getState(), RPGEntityLogic::kDead);
        EXPECT_NEAR(jumper->getPosition().x, c.landX, 0.01);
        EXPECT_NEAR(jumper->getPosition().y, 500, 0.01);
    }
}

TEST_F(RPGBehavioursFixture, RecoveryHealsUntilFullAndEndsAtOnceWhenItCannotFill) {
    initHero();
    AParameter& health = *hero().getParameter(1);
    // Ten below the maximum of 50, so a second of healing at 1 a second gives 41 and recovery goes
    // on.
    health.setValue(40);
    hero().changeState(RPGEntityLogic::kRecovering);
    run(hero(), 1000);
    EXPECT_NEAR(health.getValue(), 41, 1e-9);
    EXPECT_EQ(hero().getState(), RPGEntityLogic::kRecovering);

    struct Case {
        const char* what;
        double max;
    } cases[] = {{"full health", 50}, {"a maximum of 0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        health.setRange(0, c.max);
        // Health equals its maximum in both cases, so one short frame has nothing to heal and must
        // end the recovery. With a maximum of 0 there is also no meaningful ratio of value to
        // maximum.
        health.setValue(c.max);
        hero().changeState(RPGEntityLogic::kRecovering);
        hero().update(16);
        EXPECT_EQ(hero().getState(), RPGEntityLogic::kIdle);
    }
}

}  // namespace
