// Boss fights in turns, headless, with the demo's skeletons firing the blows: a hit and a miss
// with their hit reactions, the boss's death and the hero's win, the hero's death and the
// boss's reset; without skeletons every attack asks for the next tap at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RPGActorWorld.h"
#include "Spine/AnimationState.h"
#include "effects/SkeletonWidget.h"
#include "graphics/ImageManager.h"
#include "rpg/RPGEnemy.h"
#include "rpg/RPGFightingAI.h"
#include "rpg/RPGPlayer.h"
#include "rpg/RpgRegistry.h"

namespace {

using namespace rpg;

using rpgactors::BossFightLog;

// Plays boss fights by posting the outcome of a tap and stepping both actors in frames of 16 ms.
// An outcome starts the striker's attack animation, the animation fires a kick event, the kick
// takes health and starts the struck actor's reaction, and the reaction's end posts
// e_boss_fight_begin for the next turn. useDemoData must run before meet, since meet builds the
// actors from the loaded data base. A BossFightLog made before meet also holds the opening events,
// one made after it starts empty.
class RPGBossFightFixture : public rpgactors::ActorWorldTest {
protected:
    void TearDown() override {
        // The world with its actors goes first, while what the base class set up still exists.
        world_.reset();
        ActorWorldTest::TearDown();
    }
    // The demo's data base, skeletons and pictures.
    void useDemoData() {
        app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
        std::unique_ptr<ImageManager> images(new ImageManager());
        // Set before the manager is moved into the application, as the local pointer is empty
        // afterwards.
        images->setVariant(0, {"1366x768", 1.0f});
        app.setImageManager(std::move(images));
        RPGDatabase::resetForTests();
        // ASSERT_TRUE leaves just this helper and requires it to return void.
        ASSERT_TRUE(RPGDatabase::instance().load(app.resourcePath("rpg/database.xml")));
        registerRpgClasses();
        // the main object's items came from the data base it replaced
        RPGGame::resetForTests();
        // The reset above leaves a new game object, so its entry has to be prepared again before a
        // hero is set up.
        game().prepareEntry();
        game().paused = false;
    }
    // The hero and the boss in a world, prepared, meeting each other.
    void meet(const char* boss) {
        initHero();
        world_.reset(new Widget("world"));
        player_ = new RPGPlayer();
        player_->setOwned(true);
        player_->setPosition(400, 620);
        // The z values given here, 620 for the hero and 630 for the boss, are what the tests
        // expect back when a fight is over.
        world_->addChild(player_, 620, true);
        boss_ = dynamic_cast<RPGEnemyBoss*>(RPGObject::createFromInfo(prototype(boss)));
        ASSERT_NE(boss_, nullptr);
        boss_->setOwned(true);
        boss_->setPosition(430, 620);
        world_->addChild(boss_, 630, true);
        player_->prepare();
        boss_->prepare();
        // Both sides have to be told. The two assertions below make sure that the fight is on
        // before a test posts an outcome.
        player_->meet(boss_);
        boss_->meet(player_);
        ASSERT_EQ(hero().getState(), RPGEntityLogic::kBossFighting);
        ASSERT_EQ(bossLogic().getState(), RPGEntityLogic::kBossFighting);
    }
    RPGEntityLogic& bossLogic() { return *boss_->getLogic(); }
    // One frame of both actors.
    void frame(double ms = 16) {
        // Separate copies, so whatever update does to its argument for one actor cannot shorten
        // the frame of the other.
        double a = ms;
        player_->update(a);
        double b = ms;
        boss_->update(b);
    }
    // Frames until the log holds `entry` `times` times (10 s at most); false when it never did.
    bool runUntil(const BossFightLog& log, const std::string& entry, int times) {
        // 625 frames of 16 ms make the 10 s. The count covers the log's whole life and not just
        // this call, so callers pass running totals; if it is already reached, no frame is run.
        for (int i = 0; i < 625 && log.count(entry) < times; ++i) frame();
        return log.count(entry) >= times;
    }
    // Name of the animation on track 0 of the actor's body. Empty when there is no body, no
    // animation state or nothing playing.
    static std::string playing(Widget* actor) {
        auto* body = dynamic_cast<SkeletonWidget*>(actor->findChild("body", true));
        const spine::TrackEntry* entry =
            body && body->getAnimationState() ? body->getAnimationState()->getCurrent(0) : nullptr;
        return entry && entry->animation ? entry->animation->name : std::string();
    }
    static void post(const char* name) { EventDispatcher::instance().post(name, nullptr); }
    static double health(RPGEntityLogic& logic) { return logic.parameterValue(RPGEntityLogic::kHealth); }
    // Expected damage: attack minus defence, but at least 1. An attack of 5 against a defence of 9
    // still costs 1.
    static double blow(RPGEntityLogic& attacker, RPGEntityLogic& defender) {
        return std::max(attacker.parameterValue(RPGEntityLogic::kAttack) -
                            defender.parameterValue(RPGEntityLogic::kDefense), 1.0);
    }

    std::unique_ptr<Widget> world_;
    RPGPlayer* player_ = nullptr;
    RPGEnemyBoss* boss_ = nullptr;
};

TEST_F(RPGBossFightFixture, HitsAndMissesGoInTurnsDrivenByTheSkeletonsBlows) {
    useDemoData();
    BossFightLog log;
    meet("troll");
    EXPECT_EQ(log.seen, (std::vector<std::string>{"e_change_hud empty", "e_change_bar boss", "e_boss_fight_begin",
                                                  R"(e_enemy_show_health { "cmd" : "play" })"}));
    EXPECT_EQ(player_->getZ(), 5000);
    EXPECT_EQ(boss_->getZ(), 5000);

    struct Case {
        const char* outcome;
        bool heroStrikes;
        const char* attack;
        const char* kick;
    } cases[] = {{"e_player_attack_boss", true, "boss_attack", "e_hero_kick_b"},
                 {"e_boss_attack_player", false, "attack", "e_boss_kick_b"}};
    // Starts at 1 because meeting has already posted one e_boss_fight_begin; the two cases raise
    // it to 2 and 3.
    int turns = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        RPGEntityLogic& attacker = c.heroStrikes ? hero() : bossLogic();
        RPGEntityLogic& defender = c.heroStrikes ? bossLogic() : hero();
        Widget* striking = c.heroStrikes ? static_cast<Widget*>(player_) : boss_;
        Widget* struck = c.heroStrikes ? static_cast<Widget*>(boss_) : player_;
        // Read before the outcome is posted, as the kick changes it. Both health checks below
        // compare with this value.
        const double before = health(defender);
        post(c.outcome);
        EXPECT_EQ(playing(striking), c.attack);
        // One is enough in both cases, since the hero and the boss fire differently named kicks.
        ASSERT_TRUE(runUntil(log, c.kick, 1));
        EXPECT_EQ(playing(struck), "kick");
        EXPECT_NEAR(health(defender), before - blow(attacker, defender), 1e-4);
        EXPECT_EQ(log.count("e_boss_fight_begin"), turns) << "not before the hit reaction ends";
        ASSERT_TRUE(runUntil(log, "e_boss_fight_begin", ++turns));
        EXPECT_EQ(playing(struck), "idle");
        EXPECT_NEAR(health(defender), before - blow(attacker, defender), 1e-4) << "one blow per kick";
        // 1600 ms for the striker's animation to run out, as it may last longer than the reaction
        // of the struck.
        for (int i = 0; i < 100; ++i) frame();
        EXPECT_EQ(playing(striking), "idle") << "the attack is over";
        EXPECT_EQ(hero().getState(), RPGEntityLogic::kBossFighting);
        EXPECT_EQ(bossLogic().getState(), RPGEntityLogic::kBossFighting);
    }
}

TEST_F(RPGBossFightFixture, TheBossFallsAboveTheHeroAndHeWinsWhenHisAttackEnds) {
    useDemoData();
    meet("troll");
    BossFightLog log;
    // The reward depends on the level, so level and experience start from 0 and the full 100 can
    // be read off directly.
    hero().getExperience().setValue(0);
    hero().getLevel().setValue(0);
    // Half of one blow, so the first hit is sure to kill whatever the demo data gives as attack
    // and defence.
    bossLogic().getParameter(RPGEntityLogic::kHealth)->setValue(blow(hero(), bossLogic()) / 2);
    post("e_player_attack_boss");
    ASSERT_TRUE(runUntil(log, "e_hero_kick_b", 1));
    // Exactly 0: the part of the blow that exceeds the remaining health is lost.
    EXPECT_EQ(health(bossLogic()), 0.0);
    EXPECT_EQ(bossLogic().getState(), RPGEntityLogic::kDead);
    EXPECT_EQ(playing(boss_), "death");
    EXPECT_EQ(boss_->getZ(), player_->getZ() + 1) << "above the hero";
    EXPECT_EQ(hero().getState(), RPGEntityLogic::kBossFighting) << "his attack still plays";
    ASSERT_TRUE(runUntil(log, "e_boss_fight_end", 1));
    EXPECT_EQ(hero().getState(), RPGEntityLogic::kMoving);
    EXPECT_EQ(hero().getExperience().getValue(), 100) << "the troll's reward at level 0";
    // Takes the last four entries, so the kick logged earlier does not matter.
    const std::vector<std::string> tail(log.seen.end() - 4, log.seen.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"e_boss_fight_end", "e_change_hud main", "e_change_bar empty",
                                              R"(event_common_send_stat_cstring {"boss":"troll"})"}));
    EXPECT_EQ(player_->getZ(), 620) << "back in the world's order";
    EXPECT_EQ(log.count("e_boss_fight_begin"), 0) << "no next tap after the last blow";
}

TEST_F(RPGBossFightFixture, TheHerosDeathRestoresTheBossWhichIdlesWhenItsAttackEnds) {
    useDemoData();
    meet("troll");
    BossFightLog log;
    AParameter& bossHealth = *bossLogic().getParameter(RPGEntityLogic::kHealth);
    bossHealth.setRatio(0.5);
    game().getBottle(2)->setValue(0);  // no health bottle to save him
    // A blow takes at least 1, so this one is deadly whatever the hero's defence.
    hero().getParameter(RPGEntityLogic::kHealth)->setValue(1);
    post("e_boss_attack_player");
    ASSERT_TRUE(runUntil(log, "e_boss_kick_b", 1));
    EXPECT_EQ(hero().getState(), RPGEntityLogic::kDead);
    EXPECT_EQ(log.count("e_hero_dies"), 1);
    EXPECT_EQ(log.count("e_boss_fight_end"), 1);
    EXPECT_DOUBLE_EQ(bossHealth.getRatio(), 1.0) << "full health at the hero's death";
    EXPECT_EQ(bossLogic().getState(), RPGEntityLogic::kBossFighting) << "until its attack ends";
    // Halved a second time so that the refill at the end of the attack can be told apart from the
    // one at the hero's death.
    bossHealth.setRatio(0.5);
    // Stops at the change of state, or after 200 frames, 3.2 s, if it does not come.
    for (int i = 0; i < 200 && bossLogic().getState() == RPGEntityLogic::kBossFighting; ++i) frame();
    EXPECT_EQ(bossLogic().getState(), RPGEntityLogic::kIdle);
    EXPECT_DOUBLE_EQ(bossHealth.getRatio(), 1.0);
    EXPECT_EQ(boss_->getZ(), 630);
    EXPECT_EQ(log.seen.back(), R"(e_enemy_hide_health { "cmd" : "play" })");
}

TEST_F(RPGBossFightFixture, WithoutSkeletonsEveryAttackAsksForTheNextTapAtOnce) {
    meet("troll");  // the test data base's actors have no bodies
    BossFightLog log;
    for (const char* outcome : {"e_player_attack_boss", "e_boss_attack_player"}) {
        SCOPED_TRACE(outcome);
        const int before = log.count("e_boss_fight_begin");
        post(outcome);
        // No frame is run in between: with no animation to wait for, the request is posted within
        // post itself.
        EXPECT_EQ(log.count("e_boss_fight_begin"), before + 1);
    }
    // the blows still land when something fires them; a boss at 0 takes no further blows
    AParameter& bossHealth = *bossLogic().getParameter(RPGEntityLogic::kHealth);
    // Must be more than the hero's blow, or the boss would die here and the difference below would
    // not show.
    bossHealth.setValue(20);
    post("e_hero_kick_b");
    EXPECT_NEAR(bossHealth.getValue(), 20 - blow(hero(), bossLogic()), 1e-4);
    const double heroBefore = health(hero());
    post("e_boss_kick_b");
    EXPECT_NEAR(health(hero()), heroBefore - blow(bossLogic(), hero()), 1e-4);
    bossHealth.setValue(0);
    // Setting the parameter is enough to kill the boss; neither a blow nor a frame is needed.
    EXPECT_EQ(bossLogic().getState(), RPGEntityLogic::kDead);
    // Two from the loop and two that came with the blows fired by hand; the death adds none.
    EXPECT_EQ(log.count("e_boss_fight_begin"), 4);
    // its behaviour has stopped: it hears no more blows
    bossLogic().changeState(RPGEntityLogic::kIdle);
    // The boss was put back to kIdle first, so it is the stopped behaviour and not the dead state
    // that is tested.
    post("e_hero_kick_b");
    EXPECT_EQ(bossHealth.getValue(), 0.0);
}

}  // namespace
