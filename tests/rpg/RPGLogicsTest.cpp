// The concrete logics: what the hero, an enemy and a boss build from their prototypes, the
// hero's events, and what each item does when it is used.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <typeindex>
#include <vector>

#include "RPGActorWorld.h"
#include "rpg/RPGDeadAI.h"
#include "rpg/RPGDrinkAI.h"
#include "rpg/RPGEnemyLogic.h"
#include "rpg/RPGFightingAI.h"
#include "rpg/RPGFlirtAI.h"
#include "rpg/RPGItem.h"
#include "rpg/RPGItemLogic.h"
#include "rpg/RPGPeacefulAI.h"
#include "rpg/RPGPlayer.h"

namespace {

using namespace rpg;
using rpgactors::ActorEventLog;

// The types come back in list order, so comparing the result with an expected vector checks which
// behaviours exist, how many there are and in what order.
std::vector<std::type_index> logicsBehaviourTypes(const RPGEntityLogic& logic) {
    std::vector<std::type_index> types;
    for (const auto& behaviour : logic.getBehaviours()) {
        // typeid looks up the dynamic class only through a reference to a polymorphic object;
        // applied to the pointer itself it would give the same declared type for every element.
        const auto& held = *behaviour;
        types.emplace_back(typeid(held));
    }
    return types;
}

class RPGLogicsFixture : public rpgactors::ActorWorldTest {};

TEST_F(RPGLogicsFixture, TheHeroBuildsHisParametersAndNineBehaviours) {
    initHero();
    struct Case {
        int id;
        bool withMax;  // power and health have a maximum, attack and defense are plain values
        double value;
        int bottleType;  // 0: no process
    } cases[] = {{0, true, 30, 1}, {1, true, 50, 2}, {2, false, 5, 0}, {3, false, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        AParameter* parameter = hero().getParameter(c.id);
        ASSERT_NE(parameter, nullptr);
        // Read this as: the parameter is no TPlayerParamVal exactly when it has a maximum. The
        // next check holds for all four, so attack and defense answer to both classes.
        EXPECT_EQ(dynamic_cast<TPlayerParamVal*>(parameter) == nullptr, c.withMax);
        EXPECT_NE(dynamic_cast<TEnemyParamValMax*>(parameter), nullptr);
        EXPECT_DOUBLE_EQ(parameter->getValue(), c.value);
        // bottleType 0 means an empty list, another value exactly one process. The assertion ends
        // the test before element 0 could be read from an empty list.
        ASSERT_EQ(parameter->getProcesses().size(), c.bottleType ? 1u : 0u);
        if (c.bottleType) {
            auto* process = dynamic_cast<TButtleItemProcess*>(parameter->getProcesses()[0].get());
            ASSERT_NE(process, nullptr);
            EXPECT_EQ(process->getBottleType(), c.bottleType);
        }
    }
    const std::vector<std::type_index> expected = {
        typeid(RPGPlayerFightingAI), typeid(RPGPlayerDeadAI), typeid(RPGRecoveryHealthAI),
        typeid(RPGPowerControlAI),   typeid(RPGIdleAI),       typeid(RPGPlayerMoveAI),
        typeid(RPGPlayerDrinkAI),    typeid(RPGPlayerFlirtAI), typeid(RPGPlayerBossFightingAI)};
    EXPECT_EQ(logicsBehaviourTypes(hero()), expected);
    EXPECT_EQ(hero().quest(), "first");
    EXPECT_EQ(hero().getSkillPoints().getValue(), 3);

    // a second init (a new hero widget) replaces rather than adds
    initHero();
    EXPECT_EQ(logicsBehaviourTypes(hero()), expected);
    EXPECT_EQ(hero().getParameter(0)->getProcesses().size(), 1u);

    // The same "hero" prototype gives the dummy logic just the menu idle behaviour, so the
    // behaviours depend on the logic class and not on the prototype alone.
    RPGPlayerDummyLogic preview;
    preview.init(prototype("hero"), nullptr);
    EXPECT_EQ(logicsBehaviourTypes(preview), (std::vector<std::type_index>{typeid(RPGMenuIdleAI)}));
}

TEST_F(RPGLogicsFixture, TheHeroAnnouncesPowerHealthAndHisDeath) {
    initHero();
    ActorEventLog events({"e_hero_change_power", "e_hero_change_halth", "e_hero_dies", "e_rpg_enemy_dies"});
    // The payloads carry the share that is left: power 30 less 15 gives 0.5, and health 50 less 25
    // gives 0.5. The hero loses health for -25 as well as for 30, so the sign of the argument
    // makes no difference here.
    hero().getParameter(0)->sub(15);
    hero().changeHealth(-25);
    hero().changeHealth(30);  // beyond what is left: no bottle in stock, so 0
    // The second blow produces the last three entries: e_rpg_enemy_dies comes before the health
    // event that reports 0, and e_hero_dies closes the series. Reordering the death handling
    // changes this list.
    const std::vector<std::string> expected = {
        R"(e_hero_change_power { "val" : 0.500000 })", R"(e_hero_change_halth { "val" : 0.500000 })",
        R"(e_rpg_enemy_dies {"x":0, "y":0, "enemy_level":0})", R"(e_hero_change_halth { "val" : 0.000000 })",
        "e_hero_dies"};
    EXPECT_EQ(events.seen, expected);
    EXPECT_EQ(hero().getState(), RPGEntityLogic::kDead);
}

TEST_F(RPGLogicsFixture, EnemiesAndBossesBuildTheirBehaviours) {
    struct Case {
        const char* id;
        RPGEnemyLogic* logic;
        std::vector<std::type_index> behaviours;
    };
    RPGEnemyLogic enemy;
    RPGBossLogic boss;
    const Case cases[] = {
        {"goblin", &enemy, {typeid(RPGEnemyFightingAI), typeid(RPGEnemyDeadAI)}},
        {"troll", &boss,
         {typeid(RPGEnemyFightingAI), typeid(RPGIdleAI), typeid(RPGBossFightingAI), typeid(RPGBossDeadAI)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        c.logic->init(prototype(c.id), nullptr);
        EXPECT_EQ(logicsBehaviourTypes(*c.logic), c.behaviours);
        for (int id = 0; id < 4; ++id) EXPECT_NE(c.logic->getParameter(id), nullptr) << id;
    }
    // without an attack item to measure the hero by, the boss keeps its prototype's health
    EXPECT_DOUBLE_EQ(boss.getHealthValue(), 50.0);
    EXPECT_DOUBLE_EQ(boss.getParameter(1)->getMax(), 50.0);
    // The prototype is shared by whatever is built from it, so setting up a boss has to leave its
    // health entry as it was.
    EXPECT_EQ(prototype("troll")->getInfo().getMember("health").toJson(), R"({ "val" : 50, "max" : 50 })");

    ActorEventLog events({"e_enemy_change_halth"});
    // A positive amount is a loss: if the goblin starts full, 0.75 left after 5 points means that
    // a quarter is gone, which puts its maximum at 20.
    enemy.changeHealth(5);
    EXPECT_EQ(events.seen, (std::vector<std::string>{R"(e_enemy_change_halth { "val" : 0.750000 })"}));
    EXPECT_EQ(events.senders, (std::vector<void*>{&enemy}));
}

TEST_F(RPGLogicsFixture, APrototypeWithoutHealthOrPowerGetsNeither) {
    RPGEnemyLogic enemy;
    enemy.init(prototype("bare"), nullptr);
    EXPECT_EQ(enemy.getParameter(0), nullptr);
    EXPECT_EQ(enemy.getParameter(1), nullptr);
    EXPECT_NE(enemy.getParameter(2), nullptr);
    EXPECT_EQ(enemy.getHealthValue(), 0.0f);
    EXPECT_EQ(enemy.parameterRatio(1), 0.0);
    enemy.changeHealth(3);  // nothing to take from
    // Running is switched on first so that the check has something to undo: onPowerChanged reads
    // the missing power as 0 and stops the run.
    enemy.setRunning(true);
    enemy.onPowerChanged();
    EXPECT_FALSE(enemy.isRunning()) << "a missing power reads as 0";
}

TEST_F(RPGLogicsFixture, AHeroLevelChangeIsAnnouncedAndCounted) {
    ActorEventLog events({"e_rpg_change_level", "event_common_send_stat_cstring", "event_check_achievement"});
    // Puts the level at a known 2 and throws away what that announced, so the next change is 2 to
    // 3 whatever level the hero had before.
    hero().getLevel().setValue(2);
    events.seen.clear();
    events.senders.clear();
    hero().getLevel().setValue(3);
    // The statistic names the levels as old and new, while the achievement text puts the new level
    // first: going from 2 to 3 gives "old":2, "new":3 but 3,2.
    const std::vector<std::string> expected = {R"(e_rpg_change_level { "val" : 3.000000 })",
                                               R"(event_common_send_stat_cstring {"old":2, "new":3})",
                                               "event_check_achievement 3,2\n"};
    EXPECT_EQ(events.seen, expected);
    ASSERT_EQ(events.senders.size(), 3u);
    // For the statistic event the sender slot holds the statistic's name as a C string, not an
    // object, which is what makes this cast valid for entry 1.
    EXPECT_STREQ(static_cast<const char*>(events.senders[1]), "STAT_RPG_LEVELUP");

    // a loaded level is announced again, but it is no level-up
    events.seen.clear();
    TiXmlElement level("level");
    level.SetAttribute("val", 3);
    hero().getLevel().deserialize(&level);
    // Loading 3 over 3 makes old and new equal, hence 3,3, and no statistic event stands between
    // the two.
    EXPECT_EQ(events.seen, (std::vector<std::string>{R"(e_rpg_change_level { "val" : 3.000000 })",
                                                     "event_check_achievement 3,3\n"}));
}

// A hero widget made again for the same hero (a level switch, a released page) sets the
// logic up from the prototype again: that is no level change, so neither the level event,
// the level-up statistic nor an achievement check comes, and the hero keeps his level.
TEST_F(RPGLogicsFixture, SettingTheHeroUpFromHisPrototypeReportsNoLevelChange) {
    ActorEventLog events({"e_rpg_change_level", "event_common_send_stat_cstring", "event_check_achievement"});
    initHero();
    EXPECT_EQ(hero().getLevel().getValue(), 0);
    hero().getLevel().setValue(4);
    events.seen.clear();
    initHero();
    // front() is reached only when the expectation fails, that is, when the log has at least one
    // entry, as the streamed message is not evaluated on success.
    EXPECT_TRUE(events.seen.empty()) << events.seen.front();
    EXPECT_EQ(hero().getLevel().getValue(), 4);
    {
        RPGPlayer widget;  // the widget's own set-up from "hero"
        EXPECT_TRUE(events.seen.empty()) << events.seen.front();
    }
    // Read again after the widget is gone, so neither building nor destroying it may touch the
    // level.
    EXPECT_EQ(hero().getLevel().getValue(), 4);
}

TEST_F(RPGLogicsFixture, SetQuestAnnouncesOnlyAChange) {
    initHero();
    ActorEventLog events({"e_hero_change_quest"});
    // "first" is what init already took from the prototype, so it counts as no change; of the two
    // "second" calls below only the former posts.
    hero().setQuest("first");
    EXPECT_TRUE(events.seen.empty());
    hero().setQuest("second");
    hero().setQuest("second");
    EXPECT_EQ(events.seen, (std::vector<std::string>{"e_hero_change_quest"}));
    EXPECT_EQ(hero().quest(), "second");
}

TEST_F(RPGLogicsFixture, ChestsPayGoldByLevelAndManaAsItIs) {
    struct Case {
        const char* id;
        int live;
        uint32_t gold, mana;
        const char* message;
        bool particles;
    } cases[] = {
        {"chest", 1, 50, 0, R"({ "type" : "money", "currency" : "gold", "value" : 50 })", true},
        {"chest", 0, 50, 0, R"({ "type" : "money", "currency" : "gold", "value" : 50 })", false},
        // no "particle" of its own: the default file
        {"mana_chest", 1, 0, 10, R"({ "type" : "money", "currency" : "mana", "value" : 10 })", true},
    };
    hero().getLevel().setValue(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " live " + std::to_string(c.live));
        // Empties both wallets, so the amounts checked below are exactly what this chest paid and
        // not a running total.
        registry.get("gold")->consume(gold());
        registry.get("mana")->consume(mana());
        // The coins and the sound appear only while the game is live; the payment and both events
        // come either way.
        game().live = c.live;
        const std::size_t playedBefore = sounds_->log.snapshot().size();
        std::unique_ptr<RPGItemChest> chest(dynamic_cast<RPGItemChest*>(RPGObject::createFromInfo(prototype(c.id))));
        ASSERT_NE(chest, nullptr);
        ActorEventLog events({"e_rpg_show_message", "e_rpg_player_speech"});
        chest->activateItem();
        EXPECT_EQ(gold(), c.gold);
        EXPECT_EQ(mana(), c.mana);
        EXPECT_EQ(events.seen, (std::vector<std::string>{std::string("e_rpg_show_message ") + c.message,
                                                         "e_rpg_player_speech chest"}));
        EXPECT_EQ(chest->getItemLogic()->itemState, 2);
        EXPECT_EQ(chest->findChild("coins", false) != nullptr, c.particles);
        EXPECT_EQ(sounds_->log.snapshot().size() - playedBefore, c.live ? 1u : 0u) << "open_chest";
        chest->activateItem();
        EXPECT_EQ(events.seen.size(), 2u) << "used once";
    }
}

TEST_F(RPGLogicsFixture, TavernAndMistressSetTheirStatesInOrder) {
    initHero();
    struct Case {
        const char* id;
        int state;
        // Whose state change is posted first: the hero's in the tavern, the item's at the
        // mistress.
        bool heroFirst;
    } cases[] = {{"tavern", RPGEntityLogic::kDrinking, true}, {"mistress", RPGEntityLogic::kFlirting, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Moving is neither of the expected states, so each round needs a real change. It is set
        // before the log exists and therefore does not show among the senders.
        hero().changeState(RPGEntityLogic::kMoving);
        std::unique_ptr<RPGItem> item(dynamic_cast<RPGItem*>(RPGObject::createFromInfo(prototype(c.id))));
        ASSERT_NE(item, nullptr);
        ActorEventLog events({"e_rpg_entity_change_state"});
        item->activateItem();
        RPGEntityLogic* logic = item->getLogic();
        const std::vector<void*> expected =
            c.heroFirst ? std::vector<void*>{&hero(), logic} : std::vector<void*>{logic, &hero()};
        EXPECT_EQ(events.senders, expected);
        EXPECT_EQ(hero().getState(), c.state);
        EXPECT_EQ(logic->getState(), c.state);
        EXPECT_EQ(logic->getTarget().resolve(), &hero());
        EXPECT_EQ(item->getItemLogic()->itemState, 2);
    }
}

TEST_F(RPGLogicsFixture, BottlesInTheWorldFillTheirStock) {
    struct Case {
        const char* id;
        double mana, health;
        const char* type;
    } cases[] = {{"power", 2, 0, "mana"}, {"health", 1, 1, "health"}, {"elixir", 1, 0, "elixir"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The stocks restart at 1 and 0 for every bottle: "power" lifts the first to 2, "health"
        // the second to 1, and "elixir" changes neither but still posts its event.
        game().getBottle(1)->setValue(1);
        game().getBottle(2)->setValue(0);
        std::unique_ptr<RPGItem> bottle(dynamic_cast<RPGItem*>(RPGObject::createFromInfo(prototype(c.id))));
        ASSERT_NE(bottle, nullptr);
        ActorEventLog events({"e_picked_up_bottle"});
        bottle->getItemLogic()->activate();
        EXPECT_DOUBLE_EQ(game().getBottle(1)->getValue(), c.mana);
        EXPECT_DOUBLE_EQ(game().getBottle(2)->getValue(), c.health);
        EXPECT_EQ(events.seen, (std::vector<std::string>{std::string("e_picked_up_bottle { \"type\" : \"") + c.type + "\" }"}));
        EXPECT_EQ(bottle->getItemLogic()->itemState, 2);
    }
}

}  // namespace
