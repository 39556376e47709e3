// Fights with injected frame times: the damage rule, the hero's victory and its rewards, the
// end of a fight whose target is gone, the death of enemies (the fall and the flight) and the
// hero's death and recovery.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "RPGActorWorld.h"
#include "Spine/AnimationState.h"
#include "effects/SkeletonWidget.h"
#include "graphics/ImageManager.h"
#include "rpg/RPGDeadAI.h"
#include "rpg/RPGEnemy.h"
#include "rpg/RPGEnemyLogic.h"
#include "rpg/RPGFightingAI.h"
#include "rpg/RPGPlayer.h"
#include "rpg/RpgRegistry.h"

namespace {

using namespace rpg;
using rpgactors::ActorEventLog;

// Walks the logic's behaviours in order and hands back the first one that is a T or derives from
// it, so the order decides when several match. The pointer is borrowed from the logic, and null
// means that no behaviour matches.
template <class T>
T* fightFind(RPGEntityLogic& logic) {
    for (const auto& behaviour : logic.getBehaviours())
        if (auto* found = dynamic_cast<T*>(behaviour.get())) return found;
    return nullptr;
}

// Records "e_player_kill" with the logic it carries.
class FightKillLog : public EventListener {
public:
    // Registers itself for the length of its own scope. The destructor has to unregister, or the
    // dispatcher would go on calling a log that has left the stack.
    FightKillLog() { EventDispatcher::instance().addListener("e_player_kill", this); }
    ~FightKillLog() override { stopListening(); }
    // Sender and record are stored together, so an index means the same kill in both vectors. The
    // pointers are kept to be compared by address.
    bool onEvent(Event* event) override {
        senders.push_back(event->sender());
        defeated.push_back(event->record<RPGEntityLogic>());
        return false;
    }
    std::vector<void*> senders;
    std::vector<RPGEntityLogic*> defeated;
};

// These entries are spliced into the actor data base. "rewarded" carries a reward of 5 experience,
// and "lucky" is an amulet that multiplies experience by 1.5.
const char* const kFightPrototypes = R"(
<RPGObjectInfo id='rewarded' class='RPGEnemy' group='2' collision='1'><Body>-12, -64, 24, 64</Body>
<Info>{"info": {"level": 1, "power": {"val": 10, "max": 10}, "health": {"val": 20, "max": 20},
 "attack": {"val": 3}, "defense": {"val": 1}, "reward": {"experience": 5}}}</Info></RPGObjectInfo>
<RPGObjectInfo id='shopItems'><Info>{"info": {"shopItems": [{"id": "lucky", "group": "amulet",
 "property": {"xpMult": 1.5}}]}}</Info></RPGObjectInfo>
)";

// Runs each test on the actor data base extended by the prototypes above, with a newly set up hero
// and no victories counted.
class RPGFightFixture : public rpgactors::ActorWorldTest {
protected:
    void SetUp() override {
        ActorWorldTest::SetUp();
        std::string database = rpgactors::kActorDatabase;
        // The entries go in before the closing tag, so the text stays well-formed. The base text
        // must contain "</Objects>", since an insert at npos throws.
        database.insert(database.find("</Objects>"), kFightPrototypes);
        dir.write("rpg/database.xml", database);
        RPGDatabase::resetForTests();
        RPGDatabase::instance().load(dir.file("rpg/database.xml"));
        // The count is static and outlives a test, so it is cleared here and again in TearDown.
        // Victories left over from another test would shift the fifth one.
        RPGPlayerFightingAI::victoryCount = 0;
        initHero();
    }
    void TearDown() override {
        RPGPlayerFightingAI::victoryCount = 0;
        ActorWorldTest::TearDown();
    }
    // The caller owns the enemy. The result is null when the prototype creates an object of
    // another class.
    std::unique_ptr<RPGEnemy> enemy(const char* id) {
        return std::unique_ptr<RPGEnemy>(dynamic_cast<RPGEnemy*>(RPGObject::createFromInfo(prototype(id))));
    }
    // Both sides aim at each other and fight (8).
    static void engage(RPGEntityLogic& foe) {
        // Both targets are set before either state changes, so neither side enters the fight
        // without one. The hero changes state first, which fixes the order of the opening events
        // that the tests compare.
        hero().getTarget().targetLogic = &foe;
        foe.getTarget().targetLogic = &hero();
        hero().changeState(RPGEntityLogic::kFighting);
        foe.changeState(RPGEntityLogic::kFighting);
    }
};

TEST_F(RPGFightFixture, EachSideLosesTheDifferenceOfAttackAndDefensePerSecond) {
    // The loss per second is attack minus defense but at least 1, scaled by the frame time. 3
    // against 10 and 10.5 against 10 both cost 1, while 25 against 5 costs 20 in a second and 20 *
    // 0.016 = 0.32 in a 16 ms frame.
    struct Case {
        double attack;
        double defense;
        double frameMs;
        double lost;
    } cases[] = {{10, 10, 1000, 1}, {3, 10, 1000, 1}, {10.5, 10, 1000, 1}, {25, 5, 1000, 20}, {25, 5, 16, 0.32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.attack) + " against " + std::to_string(c.defense));
        auto goblin = enemy("goblin");
        RPGEntityLogic& foe = *goblin->getLogic();
        foe.getParameter(RPGEntityLogic::kAttack)->setValue(c.attack);
        hero().getParameter(RPGEntityLogic::kDefense)->setValue(c.defense);
        // The hero outlives the row, so his health is put back to 50 to keep the losses from
        // adding up.
        hero().getParameter(RPGEntityLogic::kHealth)->setValue(50);
        // Makes sure both parameters took the row's values unchanged, because the expected loss is
        // worked out from them.
        ASSERT_DOUBLE_EQ(foe.parameterValue(RPGEntityLogic::kAttack), c.attack);
        ASSERT_DOUBLE_EQ(hero().parameterValue(RPGEntityLogic::kDefense), c.defense);
        foe.getTarget().targetLogic = &hero();
        foe.changeState(RPGEntityLogic::kFighting);
        // Only the enemy is updated, so the hero deals no blow of his own in this frame.
        foe.update(c.frameMs);
        EXPECT_NEAR(hero().parameterValue(RPGEntityLogic::kHealth), 50 - c.lost, 1e-5);
        hero().changeState(RPGEntityLogic::kIdle);
    }
}

TEST_F(RPGFightFixture, TheWinnerOfAnOrdinaryFightWalksOnOrIdles) {
    // the hero wins: the enemy dies, the hero walks on
    auto goblin = enemy("goblin");
    RPGEntityLogic& foe = *goblin->getLogic();
    ActorEventLog events({"e_dust_set", "e_enemy_show_health", "e_enemy_hide_health", "e_rpg_player_speech"});
    engage(foe);
    // One second costs the goblin 4 of its 2 health. The exact 0 expected below shows that health
    // stops there instead of reaching -2.
    foe.getParameter(RPGEntityLogic::kHealth)->setValue(2);
    hero().update(1000);  // 5 - 1 = 4 per second
    EXPECT_EQ(foe.getParameter(RPGEntityLogic::kHealth)->getValue(), 0.0);
    EXPECT_EQ(foe.getState(), RPGEntityLogic::kDead);
    EXPECT_EQ(hero().getState(), RPGEntityLogic::kMoving);
    // The first two entries come from entering the fight, hero before enemy, and the rest from the
    // victory. The whole list is compared, so an extra, missing or reordered event fails.
    EXPECT_EQ(events.seen, (std::vector<std::string>{R"(e_dust_set { "state" : "show" })",
                                                     R"(e_enemy_show_health { "cmd" : "play" })",
                                                     R"(e_enemy_hide_health { "cmd" : "play" })",
                                                     R"(e_dust_set { "state" : "hide" })", "e_rpg_player_speech enemy"}));
    EXPECT_EQ(events.senders[0], &hero());
    EXPECT_EQ(events.senders[1], &foe);

    // the enemy wins: the hero dies, the enemy idles; nobody at 0 health takes further blows
    auto orc = enemy("goblin");
    RPGEntityLogic& winner = *orc->getLogic();
    winner.getParameter(RPGEntityLogic::kAttack)->setValue(40);
    hero().getParameter(RPGEntityLogic::kHealth)->setValue(50);
    engage(winner);
    // Two seconds must take all 50 health, which needs a difference of at least 25 per second. The
    // attack of 40 gives that as long as the hero's defense is no more than 15.
    winner.update(2000);
    EXPECT_EQ(hero().parameterValue(RPGEntityLogic::kHealth), 0.0);
    EXPECT_EQ(hero().getState(), RPGEntityLogic::kDead);
    EXPECT_EQ(winner.getState(), RPGEntityLogic::kIdle);
    // The winner is put back into the fight by hand. Another second must leave the dead hero at
    // exactly 0, not below.
    winner.changeState(RPGEntityLogic::kFighting);
    winner.update(1000);
    EXPECT_EQ(hero().parameterValue(RPGEntityLogic::kHealth), 0.0);
}

TEST_F(RPGFightFixture, AFightWhoseTargetIsGoneEnds) {
    auto goblin = enemy("goblin");
    RPGEntityLogic& foe = *goblin->getLogic();
    // The state after a broken-off fight depends on the side: the hero walks on, the enemy idles.
    struct Case {
        RPGEntityLogic* side;
        int after;
    } cases[] = {{&hero(), RPGEntityLogic::kMoving}, {&foe, RPGEntityLogic::kIdle}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        c.side->changeState(RPGEntityLogic::kFighting);
        // a saved target naming no object
        c.side->getTarget().clear();
        // The id is left pending with no logic behind it, so the update finds nobody to fight and
        // has to leave the fighting state.
        c.side->getTarget().targetId = 4711;
        c.side->getTarget().pending = true;
        c.side->update(16);
        EXPECT_EQ(c.side->getState(), c.after);
    }
    // the same for the hero's boss fight
    hero().changeState(RPGEntityLogic::kBossFighting);
    // No new target was given since the first row, so the boss fight starts without an opponent
    // too.
    hero().update(16);
    EXPECT_EQ(hero().getState(), RPGEntityLogic::kMoving);
}

TEST_F(RPGFightFixture, AVictoryPaysExperienceByRewardMultiplierAndLevel) {
    // Experience is reward times multiplier times level, as a whole number. 5 * 1.5 * 3 = 22.5
    // pays 22, level 0 pays like level 1, and a goblin without a reward counts as 1, so level 2
    // pays 2.
    struct Case {
        const char* foe;
        int level;
        bool lucky;
        int gained;
        const char* message;
    } cases[] = {
        {"rewarded", 0, false, 5, R"(e_rpg_show_message { "type" : "experience", "value" : 5 })"},
        {"rewarded", 3, true, 22, R"(e_rpg_show_message { "type" : "experience", "value" : 22 })"},
        {"goblin", 2, false, 2, R"(e_rpg_show_message { "type" : "experience", "value" : 2 })"},  // 1 without reward
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.foe) + " at level " + std::to_string(c.level));
        // A new game for each row, so the amulet worn in one row does not multiply the next. The
        // hero is set up again before his experience and level are set.
        RPGGame::resetForTests();
        game().prepareEntry();
        initHero();
        if (c.lucky) {
            game().inventory.markBought("lucky");
            game().inventory.dress("amulet", "lucky");
        }
        hero().getExperience().setValue(0);
        hero().getLevel().setValue(c.level);
        auto foe = enemy(c.foe);
        ActorEventLog events({"e_rpg_show_message"});
        FightKillLog kills;
        engage(*foe->getLogic());
        // The victory is called directly, so the row depends on no damage or frame time.
        fightFind<RPGPlayerFightingAI>(hero())->onVictory();
        EXPECT_EQ(hero().getExperience().getValue(), c.gained);
        ASSERT_FALSE(events.seen.empty());
        // Only the first message is compared, so others may follow it.
        EXPECT_EQ(events.seen.front(), c.message);
        EXPECT_EQ(kills.defeated, (std::vector<RPGEntityLogic*>{foe->getLogic()}));
        EXPECT_EQ(kills.senders, (std::vector<void*>{&hero()}));
        EXPECT_EQ(hero().getState(), RPGEntityLogic::kMoving);
    }

    // a defeated entity without prototype: no experience, no message, but the kill events
    RPGEnemyLogic stray;
    // The hero is still the one of the last row, so his experience is cleared before the check for
    // 0.
    hero().getExperience().setValue(0);
    ActorEventLog events({"e_rpg_show_message", "e_player_kill", "e_rpg_player_speech"});
    engage(stray);
    fightFind<RPGPlayerFightingAI>(hero())->onVictory();
    EXPECT_EQ(hero().getExperience().getValue(), 0);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"e_player_kill", "e_rpg_player_speech enemy"}));
}

TEST_F(RPGFightFixture, TheFifthVictoryOfTheRunIsAnnouncedOnce) {
    gametest::EventCounter events({"e_five_enemies_killed"});
    std::vector<int> announcedAt;
    // Runs past the fifth victory to show that the later ones stay silent.
    for (int victory = 1; victory <= 8; ++victory) {
        auto foe = enemy("goblin");
        engage(*foe->getLogic());
        // the fourth victory is a boss's: it counts as well
        if (victory == 4) hero().changeState(RPGEntityLogic::kBossFighting);
        const int before = events.counts["e_five_enemies_killed"];
        // Both kinds of fight must feed the same count. If the boss's victory were left out, the
        // announcement would come at 6 instead of 5.
        if (victory == 4) fightFind<RPGPlayerBossFightingAI>(hero())->onVictory();
        else fightFind<RPGPlayerFightingAI>(hero())->onVictory();
        if (events.counts["e_five_enemies_killed"] != before) announcedAt.push_back(victory);
    }
    EXPECT_EQ(announcedAt, std::vector<int>{5});
    // After eight victories the count stands at 6: it stops once it is past five, so it cannot
    // announce again.
    EXPECT_EQ(RPGPlayerFightingAI::victoryCount, 6);
}

TEST_F(RPGFightFixture, ADeadEnemyFliesOffFadingAndIsRemovedAfterTwoSeconds) {
    Widget world;
    // Released because the world takes over the enemy once it is marked as owned. A unique_ptr
    // kept here would delete it a second time.
    RPGEnemy* goblin = enemy("goblin").release();
    goblin->setOwned(true);
    goblin->setPosition(300, 600);
    world.addChild(goblin, 610, true);
    // A plain widget named "body" has no death animation to play, so the enemy takes the flight.
    // The spin is read from this child, not from the enemy.
    auto* body = new Widget("body");
    body->setOwned(true);
    goblin->addChild(body, 200, true);
    // Turns false when the enemy is deleted, which can be asked after the raw pointer has become
    // invalid.
    const Watch alive = goblin->watch();
    goblin->getLogic()->changeState(RPGEntityLogic::kDead);
    auto* dead = fightFind<RPGEnemyDeadAI>(*goblin->getLogic());
    ASSERT_NE(dead, nullptr);
    EXPECT_FALSE(dead->hasDeathLook());
    // Alpha follows the time gathered before the frame, 1 - at / 2000, so 100 gives 0.95 and 1900
    // gives 0.05.
    struct Step {
        double at;  // ms gathered before the frame
        float alpha;
    } steps[] = {{0, 1.0f}, {100, 0.95f}, {1000, 0.5f}, {1900, 0.05f}};
    double gathered = 0;
    for (const Step& s : steps) {
        while (gathered < s.at) {
            goblin->getLogic()->update(100);
            gathered += 100;
        }
        SCOPED_TRACE(s.at);
        // Position and rotation already include this frame, unlike alpha. After the last one, at
        // 2000 ms, x is 300 + 700 = 1000, y is 600 - 700 = -100 and the body has turned by 300
        // degrees.
        goblin->getLogic()->update(100);
        gathered += 100;
        EXPECT_NEAR(goblin->getAlpha(), s.alpha, 0.01);
        EXPECT_NEAR(goblin->getPosition().x, 300 + gathered * 0.35, 1e-3);
        EXPECT_NEAR(goblin->getPosition().y, 600 - gathered * 0.35, 1e-3);
        EXPECT_NEAR(body->transform().getRotation(), std::fmod(gathered * 0.15, 360.0), 1e-3);
    }
    EXPECT_TRUE(goblin->isRemoveLater()) << "2000 ms gathered";
    double frame = 16;
    // The logic only marks the enemy for removal. It is deleted when its parent is updated.
    world.update(frame);
    EXPECT_FALSE(alive) << "its parent deleted it";
}

TEST_F(RPGFightFixture, AnEnemyWithADeathLookDropsUnderTheHeroAndPlaysDeath) {
    // a body of the graph entry "dead": the demo's bandit has one
    app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
    std::unique_ptr<ImageManager> images(new ImageManager());
    images->setVariant(0, {"1366x768", 1.0f});
    app.setImageManager(std::move(images));
    // The fixture's small data base is dropped for the demo's own, which has the bandit.
    RPGDatabase::resetForTests();
    ASSERT_TRUE(RPGDatabase::instance().load(app.resourcePath("rpg/database.xml")));
    registerRpgClasses();
    // the main object's items came from the data base it replaced
    RPGGame::resetForTests();
    game().prepareEntry();
    game().paused = false;
    initHero();
    Widget world;
    auto* player = new RPGPlayer();
    player->setOwned(true);
    world.addChild(player, 620, true);
    RPGEnemy* bandit = enemy("bandit").release();
    ASSERT_NE(bandit, nullptr);
    bandit->setOwned(true);
    // The bandit starts in front of the hero, 700 against 620, so the 619 expected below can only
    // come from its death.
    world.addChild(bandit, 700, true);
    bandit->prepare();
    bandit->setPosition(300, 600);
    bandit->getLogic()->changeState(RPGEntityLogic::kDead);
    auto* dead = fightFind<RPGEnemyDeadAI>(*bandit->getLogic());
    EXPECT_TRUE(dead->hasDeathLook());
    EXPECT_EQ(bandit->getZ(), 619);
    EXPECT_EQ(world.children().front(), bandit) << "sorted under the hero";
    auto* skeleton = dynamic_cast<SkeletonWidget*>(bandit->findChild("body", true));
    ASSERT_NE(skeleton, nullptr);
    const spine::TrackEntry* current = skeleton->getAnimationState()->getCurrent(0);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->animation->name, "death");
    // Longer than the 2000 ms after which a flying enemy is removed, so an unchanged place and no
    // removal mark rule out the flight.
    bandit->getLogic()->update(3000);
    EXPECT_EQ(bandit->getPosition(), ofPoint(300, 600)) << "it stays where it fell";
    EXPECT_FALSE(bandit->isRemoveLater());
}

TEST_F(RPGFightFixture, TheDeadHeroRecoversAfterAQuarterSecondWhileTheWorldScrollsBack) {
    // Health reaching 0 is enough to kill the hero, with no call to change his state.
    hero().getParameter(RPGEntityLogic::kHealth)->setValue(0);
    ASSERT_EQ(hero().getState(), RPGEntityLogic::kDead);
    EXPECT_EQ(hero().getDirection(), 1.0f);
    hero().changeState(RPGEntityLogic::kMoving);
    hero().getParameter(RPGEntityLogic::kHealth)->setValue(10);
    // The dead state ends once 250 ms are gathered, the limit included: 100 + 100 + 49 = 249 keeps
    // him dead and one more ms ends it. A single frame of 250 is enough, and 200 + 100 passes the
    // limit in its second frame.
    struct Case {
        std::vector<double> frames;
        std::size_t recoveringAfter;  // the frame (1-based) that ends the dead state
    } cases[] = {{{100, 100, 49, 1}, 4}, {{250}, 1}, {{200, 100}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recoveringAfter);
        hero().changeState(RPGEntityLogic::kDead);
        EXPECT_EQ(hero().getDirection(), 1.0f) << "the world scrolls backwards";
        EXPECT_FLOAT_EQ(game().getHeroSpeed(), 160.0f);
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            hero().update(c.frames[i]);
            EXPECT_EQ(hero().getState(), i + 1 >= c.recoveringAfter ? RPGEntityLogic::kRecovering : RPGEntityLogic::kDead);
        }
        // The direction turns forward again as soon as he recovers, before he moves.
        EXPECT_EQ(hero().getDirection(), -1.0f);
        hero().changeState(RPGEntityLogic::kMoving);
    }
}

}  // namespace
