// The actor widgets: meetings that start fights, taps on items and on the hero, bottles that
// can be collected only once landed (also after a save taken in flight), the hero widget
// leaving the game's hero logic, and the pause.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "RPGActorWorld.h"
#include "rpg/RPGEnemy.h"
#include "rpg/RPGItem.h"
#include "rpg/RPGPlayer.h"

namespace {

using namespace rpg;
using rpgactors::ActorEventLog;

class RPGActorsFixture : public rpgactors::ActorWorldTest {
protected:
    // Gives null when the prototype's object is not a T, so a wrong class shows up in the caller's
    // check. The returned pointer owns the actor; one that a parent widget is to delete must be
    // created directly instead, as the landing test does.
    template <class T>
    std::unique_ptr<T> make(const char* id, float x = 300, float y = 600) {
        std::unique_ptr<T> actor(dynamic_cast<T*>(RPGObject::createFromInfo(prototype(id))));
        if (actor) actor->setPosition(x, y);
        return actor;
    }
    // A plain child "body" with that frame, as a level's picture would give.
    static Widget* giveBody(Widget* actor, const ofRectangle& frame) {
        // Being owned, the body goes with its actor, and the returned pointer is just borrowed.
        // The frame is relative to the actor's position.
        auto* body = new Widget("body");
        body->setOwned(true);
        body->setFrame(frame);
        actor->addChild(body, 200, true);
        return body;
    }
};

TEST_F(RPGActorsFixture, OneContactStartsTheFightForBothSides) {
    // The expected state follows from the prototype's class: RPGEnemy leads to the plain fight,
    // RPGEnemyBoss to the boss fight.
    struct Case {
        const char* id;
        int state;
    } cases[] = {{"goblin", RPGEntityLogic::kFighting}, {"troll", RPGEntityLogic::kBossFighting}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        RPGPlayer player;
        player.setPosition(300, 600);
        // The hero's logic belongs to the game and not to the widget, so the state from the
        // previous case is still there and has to be replaced.
        hero().changeState(RPGEntityLogic::kMoving);
        auto foe = make<RPGEnemy>(c.id, 305, 600);
        ASSERT_NE(foe, nullptr);
        // A single call has to set up both sides; the checks below look at the hero and at the
        // foe.
        RPGObject::testMeet(&player, foe.get());
        EXPECT_EQ(hero().getState(), c.state);
        EXPECT_EQ(foe->getLogic()->getState(), c.state);
        EXPECT_EQ(hero().getTarget().resolve(), foe->getLogic());
        EXPECT_EQ(foe->getLogic()->getTarget().resolve(), &hero());
        // The target also stores the widget's object id, next to resolving to the logic.
        EXPECT_EQ(hero().getTarget().targetId, foe->getObjID());
    }
}

TEST_F(RPGActorsFixture, AFightingHeroKeepsHisTargetAndNobodyFightsAtNoHealth) {
    RPGPlayer player;
    auto goblin = make<RPGEnemy>("goblin");
    auto troll = make<RPGEnemyBoss>("troll");
    player.meet(goblin.get());
    ASSERT_EQ(hero().getState(), RPGEntityLogic::kFighting);
    // The second contact comes in mid-fight and must change neither the state nor the target.
    player.meet(troll.get());
    EXPECT_EQ(hero().getState(), RPGEntityLogic::kFighting);
    EXPECT_EQ(hero().getTarget().resolve(), goblin->getLogic());

    struct Case {
        const char* what;
        bool heroDown;
    } cases[] = {{"the enemy has no health", false}, {"the hero has no health", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero().changeState(RPGEntityLogic::kMoving);
        // Parameter 1 is the health. It is refilled because the hero's logic is shared by all
        // cases, so each case has exactly one side without health.
        hero().getParameter(1)->setValue(50);
        auto foe = make<RPGEnemy>("goblin");
        game().getBottle(2)->setValue(0);
        (c.heroDown ? hero() : *foe->getLogic()).getParameter(1)->setValue(0);
        // Read after the health is set to zero, since that alone may change the state; the test is
        // about what the meeting changes.
        const int heroState = hero().getState();
        RPGObject::testMeet(&player, foe.get());
        EXPECT_EQ(hero().getState(), heroState);
        EXPECT_NE(foe->getLogic()->getState(), RPGEntityLogic::kFighting);
    }
    // an enemy without health in its prototype never fights
    hero().changeState(RPGEntityLogic::kMoving);
    // The last case left the hero without health, which would prevent the fight by itself and hide
    // what the bare enemy does.
    hero().getParameter(1)->setValue(50);
    auto bare = make<RPGEnemy>("bare");
    RPGObject::testMeet(&player, bare.get());
    EXPECT_EQ(hero().getState(), RPGEntityLogic::kMoving);
}

TEST_F(RPGActorsFixture, AClickableChestOpensOnTouchUpAndOnlyOnce) {
    hero().getLevel().setValue(0);
    auto chest = make<RPGItemChest>("chest", 100, 200);
    ASSERT_NE(chest, nullptr);
    // With the chest at 100, 200 the body covers x from 100 to 148 and y from 200 to 236, so 110,
    // 210 hits it and 160, 210 misses.
    giveBody(chest.get(), ofRectangle(0, 0, 48, 36));
    ActorEventLog events({"e_chest_touched", "e_rpg_show_message"});
    EXPECT_FALSE(chest->touchDown(ofPoint(160, 210))) << "beside the body";
    ASSERT_TRUE(chest->touchDown(ofPoint(110, 210)));
    // The touch is announced at once, while the chest opens and pays when the finger goes up.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"e_chest_touched"}));
    EXPECT_EQ(events.senders, (std::vector<void*>{chest.get()}));
    EXPECT_EQ(chest->getItemLogic()->itemState, 0) << "used when the finger is lifted";
    chest->touchUp(ofPoint(110, 210));
    EXPECT_EQ(chest->getItemLogic()->itemState, 2);
    EXPECT_EQ(gold(), 10u);
    EXPECT_FALSE(chest->touchDown(ofPoint(110, 210))) << "a used chest takes no tap";
    // One event from the touch and one from the opening; the refused second tap added none.
    EXPECT_EQ(events.seen.size(), 2u);

    // an item whose prototype is not clickable takes no tap
    auto plain = make<RPGItemChest>("mana_chest", 100, 200);
    // Same body and same point as the clickable chest, so the refusal comes from the prototype and
    // not from a missed hit.
    giveBody(plain.get(), ofRectangle(0, 0, 48, 36));
    EXPECT_FALSE(plain->touchDown(ofPoint(110, 210)));
}

TEST_F(RPGActorsFixture, OnlyTheMiddleOfTheHerosBodyMakesHimSpeak) {
    RPGPlayer player;
    player.setPosition(300, 600);
    giveBody(&player, ofRectangle(-15, -110, 30, 110));
    // At 300, 600 the body covers x from 285 to 315 and y from 490 to 600. The point at 287 is 2
    // inside the left edge and is refused; 306, 510 is 9 from the right edge and 20 from the top
    // and is accepted; 500 is 10 below the top and is refused.
    struct Case {
        const char* what;
        ofPoint point;
        bool speaks;
    } cases[] = {{"the middle", {300, 545, 0}, true},
                 {"near the left edge", {287, 545, 0}, false},
                 {"near the top", {300, 500, 0}, false},
                 {"just inside the inner box", {306, 510, 0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new log for each case, so speech from an earlier point is not counted again.
        ActorEventLog events({"e_rpg_player_speech"});
        EXPECT_EQ(player.touchDown(c.point), c.speaks);
        EXPECT_EQ(events.seen, c.speaks ? std::vector<std::string>{"e_rpg_player_speech hero"} : std::vector<std::string>{});
    }
}

TEST_F(RPGActorsFixture, ABottleIsCollectedOnlyOnceItHasLanded) {
    RPGPlayer player;
    Widget parent("world");
    // A sibling at z 0 makes the later sorting visible: the bottle enters above it at 600 and must
    // end up in front of it in the list.
    auto* tree = new Widget("tree");
    tree->setOwned(true);
    parent.addChild(tree, 0, true);
    // Created without make(), because the parent takes ownership and a second owner would delete
    // the bottle twice.
    auto* bottle = dynamic_cast<RPGItemGameBottle*>(RPGObject::createFromInfo(prototype("power")));
    ASSERT_NE(bottle, nullptr);
    bottle->setOwned(true);
    parent.addChild(bottle, 600, true);
    bottle->prepare();
    bottle->meet(&player);
    EXPECT_EQ(bottle->getItemLogic()->itemState, 0) << "in flight";
    // 16 steps of 50 ms are 800 ms of flight, enough to land; the landed state is kDead.
    for (int i = 0; i < 16; ++i) bottle->getLogic()->update(50);
    ASSERT_EQ(bottle->getLogic()->getState(), RPGEntityLogic::kDead);
    const double before = game().getBottle(1)->getValue();
    bottle->meet(&player);
    EXPECT_EQ(bottle->getItemLogic()->itemState, 2);
    EXPECT_DOUBLE_EQ(game().getBottle(1)->getValue(), before + 1);
    EXPECT_EQ(bottle->getZ(), -500);
    EXPECT_EQ(parent.children().front(), bottle) << "sorted behind everything";
    EXPECT_TRUE(bottle->isRemoveLater());
    double frame = 16;
    // The meeting just marks the bottle for removal and the parent's update carries it out. The
    // bottle must not be used after this, so its checks stand above; the tree is the child that
    // remains.
    parent.update(frame);
    EXPECT_EQ(parent.children().size(), 1u) << "removed by its parent";
}

TEST_F(RPGActorsFixture, ABottleSavedInFlightIsStoredLandedAndCanBeCollectedAfterLoading) {
    RPGPlayer player;
    auto flying = make<RPGItemGameBottle>("health", 100, 500);
    flying->prepare();
    // 4 steps make 200 ms, well short of the 800 ms that the landing test allows, so the bottle is
    // saved in the air.
    for (int i = 0; i < 4; ++i) flying->getLogic()->update(50);
    TiXmlElement saved("item");
    ASSERT_TRUE(flying->serialize(&saved));
    const TiXmlElement* logic = saved.FirstChildElement("logic");
    ASSERT_NE(logic, nullptr);
    int state = 0;
    logic->Attribute("state", &state);
    EXPECT_EQ(state, RPGEntityLogic::kDead);
    // Starts at -1 so that a missing attribute cannot pass for the expected 0.
    int itemState = -1;
    saved.Attribute("state", &itemState);
    EXPECT_EQ(itemState, 0);

    // Placed at 0, 0 so that the position checked below can come from nowhere but the saved
    // element.
    auto loaded = make<RPGItemGameBottle>("health", 0, 0);
    ASSERT_TRUE(loaded->deserialize(&saved));
    loaded->prepare();
    // The stored place is where the flight ends, not where it was interrupted: from 100 the bottle
    // lands 300 further right, at its starting height.
    EXPECT_NEAR(loaded->getPosition().x, 400, 0.01);
    EXPECT_NEAR(loaded->getPosition().y, 500, 0.01);
    loaded->meet(&player);
    EXPECT_EQ(loaded->getItemLogic()->itemState, 2);
}

TEST_F(RPGActorsFixture, AMistressOrTavernMetByAnEnemyDoesNothing) {
    auto goblin = make<RPGEnemy>("goblin");
    for (const char* id : {"mistress", "tavern"}) {
        SCOPED_TRACE(id);
        auto item = make<RPGItem>(id);
        item->prepare();
        // Taken after prepare(), so a state set there is not mistaken for an effect of the
        // meeting.
        const int state = item->getLogic()->getState();
        item->meet(goblin.get());
        EXPECT_EQ(item->getItemLogic()->itemState, 0);
        EXPECT_EQ(item->getLogic()->getState(), state);
        EXPECT_EQ(goblin->getLogic()->getState(), 0);
    }
}

TEST_F(RPGActorsFixture, TheHeroWidgetLeavesTheLogicThatOutlivesIt) {
    {
        // The inner block ends the widget's life while the game keeps the hero's logic.
        RPGPlayer player;
        player.prepare();
        EXPECT_EQ(hero().getGraphObject(), &player);
        EXPECT_EQ(hero().getState(), RPGEntityLogic::kIdle);
    }
    EXPECT_EQ(hero().getGraphObject(), nullptr);
    // nothing below may reach the destroyed widget
    for (int state : {RPGEntityLogic::kMoving, RPGEntityLogic::kDrinking, RPGEntityLogic::kFlirting,
                      RPGEntityLogic::kRecovering, RPGEntityLogic::kIdle}) {
        // Entering each state and updating it once exercises the code that would turn to the
        // widget, now that there is none.
        hero().changeState(state);
        hero().update(16);
    }
    // A subscription left behind by the widget would be called here.
    EventDispatcher::instance().post("e_get_dressed", nullptr);
}

TEST_F(RPGActorsFixture, APausedGameLeavesTheActorsStill) {
    RPGPlayer player;
    player.prepare();
    // Below the prototype's maximum, so there is room to rise once the game runs.
    hero().getParameter(0)->setValue(20);
    game().paused = true;
    double frame = 1000;
    player.update(frame);
    EXPECT_DOUBLE_EQ(hero().getParameter(0)->getValue(), 20);
    game().paused = false;
    // The same 1000 ms now count and add 1, which shows that the pause, and not the step, kept the
    // value at 20.
    player.update(frame);
    EXPECT_DOUBLE_EQ(hero().getParameter(0)->getValue(), 21);
}

}  // namespace
