// The replay of the time away: the statistics and their dialog, the run's loop with a seeded
// generator, the closed-form fights, the simulated items, the absent time and the world's
// trigger on entering.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "RPGActorWorld.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "gui/DialogManager.h"
#include "core/JEvent.h"
#include "gui/JMessageBox.h"
#include "rpg/AParameter.h"
#include "rpg/RPGBackgroundRun.h"
#include "rpg/RPGBackgroundStatictic.h"
#include "rpg/RPGEnemyLayer.h"
#include "rpg/RPGEntityAI.h"
#include "rpg/RPGFightingAI.h"
#include "rpg/RPGItemLogic.h"
#include "rpg/RPGMeeting.h"
#include "rpg/RPGWorld.h"
#include "base/Random.h"

namespace {

using namespace rpg;
using rpgactors::ActorEventLog;

const char* const kMeetingObjects = R"(
<RPGObjectInfo id='hero' tag='hero' class='RPGPlayer' group='1' collision='6'><Body>-15, -110, 30, 110</Body>
<Info>{"info": {"level": 0, "speed": {"move": 40, "run": 80},
 "power": {"val": 30, "max": 30, "speed": {"used": 1, "restore": 1}},
 "health": {"val": 100, "max": 100, "recovery": {"speed": 1}}, "attack": {"val": 20}, "defense": {"val": 10}}}</Info></RPGObjectInfo>
<RPGObjectInfo id='brute' tag='enemy' class='RPGEnemy' group='2' collision='1'><Body>-12, -64, 24, 64</Body>
<Info>{"info": {"level": 0, "health": {"val": 50, "max": 50}, "attack": {"val": 30}, "defense": {"val": 10},
 "reward": {"experience": 5}}}</Info></RPGObjectInfo>
<RPGObjectInfo id='wall' tag='enemy' class='RPGEnemy' group='2' collision='1'><Body>-12, -64, 24, 64</Body>
<Info>{"info": {"level": 0, "health": {"val": 50, "max": 50}, "attack": {"val": 30}, "defense": {"val": 20}}}</Info></RPGObjectInfo>
<RPGObjectInfo id='ghost' tag='enemy' class='RPGEnemy' group='2' collision='1'><Body>-12, -64, 24, 64</Body>
<Info>{"info": {"level": 0, "health": {"val": 50, "max": 50}, "attack": {"val": 5}, "defense": {"val": 40}}}</Info></RPGObjectInfo>
<RPGObjectInfo id='ogre' tag='enemy' class='RPGEnemy' group='2' collision='1'><Body>-12, -64, 24, 64</Body>
<Info>{"info": {"level": 9, "health": {"val": 50, "max": 50}, "attack": {"val": 1}, "defense": {"val": 1}}}</Info></RPGObjectInfo>
<RPGObjectInfo id='troll' tag='boss' class='RPGEnemyBoss' group='2' collision='1'><Body>-30, -150, 60, 150</Body>
<Info>{"info": {"level": 0, "health": {"val": 50, "max": 50}, "attack": {"val": 14}, "defense": {"val": 5}}}</Info></RPGObjectInfo>
<RPGObjectInfo id='chest' tag='item' class='RPGItemChest' group='4' collision='1'><Body>0, 0, 48, 36</Body>
<Info>{"info": {"money": {"value": 10}}}</Info></RPGObjectInfo>
<RPGObjectInfo id='tavern' tag='item' class='RPGItemTavern' group='4' collision='1'><Body>0, 0, 120, 110</Body>
<Info>{"info": {"price": 10, "recovery": {"power": 5, "health": 5}}}</Info></RPGObjectInfo>
<RPGObjectInfo id='mistress' tag='item' class='RPGItemMistress' group='4' collision='1'><Body>-15, -96, 30, 96</Body>
<Info>{"info": {"flirt": {"delay": 3, "speed": 1}}}</Info></RPGObjectInfo>
<RPGObjectInfo id='stone' tag='item' class='RPGStaticObj' group='8' collision='0'><Body>0, 0, 10, 10</Body>
<Info>{"info": {}}</Info></RPGObjectInfo>
)";

class RPGMeetingFixture : public rpgactors::ActorWorldTest {
protected:
    void SetUp() override {
        ActorWorldTest::SetUp();
        useSets("");
        qzSrand(7);
    }
    void TearDown() override {
        statistic().stop();
        RPGPlayerFightingAI::victoryCount = 0;
        game().live = 1;
        ActorWorldTest::TearDown();
    }
    // A data base of the prototypes above with these sets; the hero read from it.
    void useSets(const std::string& sets, const std::string& extra = std::string()) {
        RPGDatabase::resetForTests();
        dir.write("rpg/database.xml",
                  "<Database><Objects>" + std::string(kMeetingObjects) + extra + "</Objects><Set>" + sets + "</Set></Database>");
        RPGDatabase::instance().load(dir.file("rpg/database.xml"));
        initHero();
        hero().changeState(RPGEntityLogic::kIdle);
        hero().setRunning(false);
    }
    // The run as the world starts it: not live meanwhile.
    static std::size_t run(const MeetingRunSettings& s, double elapsedMs) {
        game().live = 0;
        const std::size_t steps = runEncounters(s, elapsedMs);
        game().live = 1;
        return steps;
    }
    static RPGBackgroundStatictic& statistic() { return game().getBackgroundStatistic(); }
    static double health() { return hero().parameterValue(RPGEntityLogic::kHealth); }
    static double power() { return hero().parameterValue(RPGEntityLogic::kPower); }
    static MeetingRunSettings settings(double minS, double maxS, float gapMin = 10, float gapMax = 15) {
        MeetingRunSettings s;
        s.minDelay = minS * 1000.0;
        s.maxDelay = maxS * 1000.0;
        s.gapMin = gapMin;
        s.gapMax = gapMax;
        return s;
    }
    // One encounter as the run makes it, counted by the statistics.
    template <class T>
    double meet(const char* id) {
        T encounter;
        game().live = 0;
        statistic().start();
        startEncounter(&encounter, prototype(id));
        statistic().stop();
        game().live = 1;
        return encounter.duration;
    }
    static void post(const std::string& name, const std::string& json) {
        JEvent event(name, nullptr, json);
        EventDispatcher::instance().dispatch(&event);
    }
};

// --- statistics ------------------------------------------------------------------------------------

TEST_F(RPGMeetingFixture, TheStatisticsCountOnlyWhileTheTimeAwayIsReplayed) {
    struct Case {
        const char* name;
        const char* json;
        int32_t RPGBackgroundStatictic::*counter;
        int32_t afterOne;
        int32_t afterTwo;
    } cases[] = {
        {"e_player_kill", "", &RPGBackgroundStatictic::kills, 1, 2},
        {"e_rpg_change_exp", R"({"val": 30, "delta": 12.9})", &RPGBackgroundStatictic::experience, 12, 24},
        {"e_rpg_change_exp", R"({"val": 30})", &RPGBackgroundStatictic::experience, 0, 0},
        {"e_rpg_change_money", R"({"val": "17", "change": 17})", &RPGBackgroundStatictic::gold, 17, 34},
        {"e_rpg_change_money", R"({"val": "0", "change": -5})", &RPGBackgroundStatictic::gold, 0, 0},
        {"e_rpg_change_money", R"({"val": "0", "change": -5})", &RPGBackgroundStatictic::paid, 5, 10},
        {"e_rpg_change_money", R"({"val": "3"})", &RPGBackgroundStatictic::gold, 0, 0},
        {"e_met_mistress", "", &RPGBackgroundStatictic::women, 1, 2},
        {"e_drank_beer", "", &RPGBackgroundStatictic::beers, 1, 2},
        {"e_use_bottle_health", R"({"val": "2"})", &RPGBackgroundStatictic::bottles, 1, 2},
        {"e_use_bottle_power", R"({"val": "0"})", &RPGBackgroundStatictic::bottles, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.json);
        statistic().start();
        game().live = 1;
        post(c.name, c.json);
        EXPECT_EQ(statistic().*c.counter, 0) << "live play is not counted";
        game().live = 0;
        post(c.name, c.json);
        EXPECT_EQ(statistic().*c.counter, c.afterOne);
        post(c.name, c.json);
        EXPECT_EQ(statistic().*c.counter, c.afterTwo);
        statistic().stop();
        post(c.name, c.json);
        EXPECT_EQ(statistic().*c.counter, c.afterTwo) << "stopped: kept, not counted";
        game().live = 1;
    }
}

// Takes the gold change before the statistics, without consuming it (as a running collect
// goal of a quest does).
class MeetingGoldTaker : public EventListener {
public:
    MeetingGoldTaker() { EventDispatcher::instance().addListener("e_rpg_change_money", this); }
    ~MeetingGoldTaker() override { stopListening(); }
    bool onEvent(Event* event) override {
        ++taken;
        return false;
    }
    int taken = 0;
};

TEST_F(RPGMeetingFixture, GoldIsCountedWhileAnotherListenerTakesItFirst) {
    MeetingGoldTaker goal;
    useSets("<Set id='items' chance='1'><Object id='chest'/></Set>");
    run(settings(10, 7200), 25000);
    EXPECT_EQ(goal.taken, 1);
    EXPECT_EQ(gold(), 10u);
    EXPECT_EQ(statistic().gold, 10);
}

// A replay through a chest and a tavern that took more than the chest gave: the summary
// tells both, the gold found and the gold paid (the purse went down, and a line says why).
TEST_F(RPGMeetingFixture, TheSummarySaysWhereTheGoldWentWhenTheTavernTookMoreThanTheChestGave) {
    useSets("<Set id='items' chance='1'><Object id='chest'/><Object id='tavern'/></Set>");
    game().purse.setValue(100);
    // wounded before each encounter: a tavern bills for the refill
    struct Wounds : EventListener {
        Wounds() { EventDispatcher::instance().addListener("e_rpg_change_money", this); }
        ~Wounds() override { stopListening(); }
        bool onEvent(Event*) override {
            hero().getParameter(RPGEntityLogic::kHealth)->setValue(40);
            return false;
        }
    } wounds;
    hero().getParameter(RPGEntityLogic::kHealth)->setValue(40);
    run(settings(10, 7200), 600000);
    const RPGBackgroundStatictic& s = statistic();
    ASSERT_GT(s.beers, 0);
    ASSERT_GT(s.gold, 0) << "a chest met";
    ASSERT_GT(s.paid, s.gold) << "the taverns took more";
    EXPECT_EQ(static_cast<int64_t>(gold()), 100 + s.gold - s.paid);
    const std::string text = statistic().buildText();
    EXPECT_NE(text.find("PLAYER_FOUND_GOLD " + std::to_string(s.gold) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("PLAYER_PAID_GOLD " + std::to_string(s.paid) + "\n"), std::string::npos) << text;
}

TEST_F(RPGMeetingFixture, TheTextHasALinePerCounterAboveZeroInItsOrder) {
    struct Case {
        RPGBackgroundStatictic values;
        bool translated;
        std::string text;
    };
    std::vector<Case> cases(4);
    cases[0].values.metres = 250;
    cases[0].values.kills = 2;
    cases[0].text = "PLAYER_RAN_METERS 250\nPLAYER_KILL_ENEMY 2\n";
    cases[1].values.metres = 250;
    cases[1].values.kills = 2;
    cases[1].translated = true;
    cases[1].text = "Metres walked: 250\nEnemies defeated: 2\n";
    for (int32_t RPGBackgroundStatictic::*counter :
         {&RPGBackgroundStatictic::metres, &RPGBackgroundStatictic::kills, &RPGBackgroundStatictic::experience,
          &RPGBackgroundStatictic::gold, &RPGBackgroundStatictic::paid, &RPGBackgroundStatictic::beers,
          &RPGBackgroundStatictic::bottles, &RPGBackgroundStatictic::women})
        cases[2].values.*counter = 3;
    cases[2].values.gold = 0;
    cases[2].text = "PLAYER_RAN_METERS 3\nPLAYER_KILL_ENEMY 3\nPLAYER_EARNED_EXPERIENCE 3\nPLAYER_DRANK_BEER 3\n"
                    "PLAYER_PAID_GOLD 3\nPLAYER_USED_BOTTLES 3\nPLAYER_MET_WOMEN 3\n";
    cases[3].values.metres = 40;
    cases[3].values.gold = 20;
    cases[3].values.beers = 6;
    cases[3].values.paid = 80;
    cases[3].translated = true;
    cases[3].text = "Metres walked: 40\nGold found: 20\nTavern visits: 6\nGold paid for the time in taverns: 80\n";
    Localization strings(std::string(QZ_SOURCE_DIR) + "/data/localization", "EN");
    utf8::CharacterSet characters;
    strings.setLanguage("EN", characters);
    for (Case& c : cases) {
        if (c.translated) Localization::setInstance(&strings);
        for (int32_t RPGBackgroundStatictic::*counter :
             {&RPGBackgroundStatictic::metres, &RPGBackgroundStatictic::kills, &RPGBackgroundStatictic::experience,
              &RPGBackgroundStatictic::gold, &RPGBackgroundStatictic::paid, &RPGBackgroundStatictic::beers,
              &RPGBackgroundStatictic::bottles, &RPGBackgroundStatictic::women})
            statistic().*counter = c.values.*counter;
        EXPECT_EQ(statistic().buildText(), c.text);
        Localization::setInstance(nullptr);
    }
}

TEST_F(RPGMeetingFixture, TheDialogComesOnlyAfterAMetreAndPausesAndSilencesTheGame) {
    DialogManager& dialogs = app.getDialogManager();
    statistic().metres = 0;
    statistic().kills = 4;
    EXPECT_FALSE(statistic().show());
    EXPECT_EQ(dialogs.waitingCount(), 0u);

    dir.write("aspect/test/message_box/message_box_bkg_statistics.xml",
              "<Dialog width='600' height='300'><Text name='message' width='500'/>"
              "<Button name='middle' width='100' height='40'/></Dialog>");
    app.setAspectFolder("test");
    statistic().metres = 1;
    ASSERT_TRUE(statistic().show());
    ASSERT_EQ(dialogs.waitingCount(), 1u);
    std::unique_ptr<DialogEntry> entry(dialogs.takeNext());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->delegate, &statistic());
    auto* box = dynamic_cast<JMessageBox*>(entry->dialog.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTexts().at(JMessageBox::TextMessage), "PLAYER_RAN_METERS 1\nPLAYER_KILL_ENEMY 4\n");

    RPGSoundManager& sounds = RPGSoundManager::instance();
    sounds.start();
    sounds.playSound(true, "drinking");
    const std::size_t played = sounds_->log.snapshot().size();
    FakeSound* found = sounds_->sound(dir.file("sounds/drinking.wav"));
    ASSERT_NE(found, nullptr);
    FakeSound& loop = *found;
    game().paused = false;
    statistic().dialogShown(box, 0);
    EXPECT_TRUE(game().paused);
    EXPECT_EQ(loop.stoppedChannels.size(), 1u) << "silent while shown";
    statistic().dialogClosed(box, 0);
    EXPECT_FALSE(game().paused);
    EXPECT_GT(sounds_->log.snapshot().size(), played) << "the loop plays again";
    sounds.stopSound("drinking");
}

// --- the run ----------------------------------------------------------------------------------------

TEST_F(RPGMeetingFixture, TheRunCutsTheTimeAndAsksForABossOnlyAtTheMaximum) {
    const std::vector<std::string> names{"e_need_generate_boss", "e_player_kill", "e_rpg_change_exp",
                                         "e_rpg_change_money", "e_met_mistress", "e_drank_beer",
                                         "e_rpg_entity_change_state"};
    useSets("<Set id='enemies' chance='1'><Object id='ghost'/></Set>");
    struct Case {
        double elapsedS;
        bool anything;
        bool boss;
    } cases[] = {{9.999, false, false}, {-3600, false, false}, {600, true, false}, {7200, true, true}, {86400, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsedS);
        ActorEventLog events(names);
        const std::size_t steps = run(settings(10, 7200), c.elapsedS * 1000.0);
        EXPECT_EQ(steps > 0, c.anything);
        EXPECT_EQ(events.seen.empty(), !c.anything) << "below the minimum nothing is posted";
        ASSERT_EQ(!events.seen.empty() && events.seen.back() == "e_need_generate_boss", c.boss);
        EXPECT_EQ(std::count(events.seen.begin(), events.seen.end(), "e_need_generate_boss"), c.boss ? 1 : 0);
        if (c.elapsedS >= 7200) {
            // at most 7200 s: every step takes at least 10 + 2 x 10 s (a won fight and its walk)
            EXPECT_LE(steps, 7200u / 30u + 1);
            EXPECT_GE(steps, 7200u / 40u - 1);
        }
    }
    // cut to the maximum: a day replays what two hours replay, from the same seed
    std::vector<std::size_t> steps;
    for (double elapsedS : {7200.0, 86400.0}) {
        useSets("<Set id='enemies' chance='1'><Object id='ghost'/></Set>");
        qzSrand(5);
        steps.push_back(run(settings(10, 7200), elapsedS * 1000.0));
    }
    EXPECT_EQ(steps[0], steps[1]);
}

TEST_F(RPGMeetingFixture, TheBossComesAtTheNextMovingFrameOfTheEnemyLayer) {
    useSets("<Set id='bosses' chance='0'><Object id='troll'/></Set>");
    TiXmlDocument document;
    document.Parse("<RPGEnemyLayer id='enemies' zone='0 600 1000 40' z='600'/>");
    RPGEnemyLayer layer;
    layer.load(document.RootElement());
    layer.start();
    layer.setDelay(50);
    run(settings(10, 60), 60000);
    EXPECT_TRUE(layer.isBossRequested());
    hero().setSpeeds(40, 80);
    hero().changeState(RPGEntityLogic::kMoving);
    layer.update(16);
    ASSERT_EQ(layer.getObjects().size(), 1u);
    std::unique_ptr<RPGObject> boss(layer.getObjects().front());
    EXPECT_EQ(boss->getInfo()->id, "troll");
    layer.stop();
    layer.clear();
}

TEST_F(RPGMeetingFixture, EmptyChoicesWalkAMinuteAndShortGapsCountOneSecond) {
    struct Case {
        const char* sets;
        double elapsedS;
        float gap;  // gapMin = gapMax
        std::size_t steps;
        int32_t metres;
        float moveSpeed;
    } cases[] = {
        // no set at all: 60 s of walking per step, 40 x 60 x 0.01 metres
        {"", 150, 10, 3, 72, 40},
        {"", 150, 10, 3, 3 * 25, 41.9f},  // 25.14 metres a minute, truncated each time
        // only prototypes above the hero's level: the same
        {"<Set id='enemies' chance='1'><Object id='ogre'/></Set>", 60, 10, 1, 24, 40},
        // an item that is none of the three: only the walk; a gap of 0 or less counts 1 s
        {"<Set id='items' chance='1'><Object id='stone'/></Set>", 5, 0, 5, 0, 40},
        {"<Set id='items' chance='1'><Object id='stone'/></Set>", 5, -3, 5, 0, 40},
        {"<Set id='items' chance='1'><Object id='stone'/></Set>", 5, 0, 5, 5, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sets) + " gap " + std::to_string(c.gap));
        useSets(c.sets);
        hero().setSpeeds(c.moveSpeed, 80);
        EXPECT_EQ(run(settings(1, 7200, c.gap, c.gap), c.elapsedS * 1000.0), c.steps);
        EXPECT_EQ(statistic().metres, c.metres);
        EXPECT_EQ(hero().getState(), c.metres == 0 || c.moveSpeed == 100 ? RPGEntityLogic::kMoving : RPGEntityLogic::kIdle)
            << "only an encounter sets him going";
    }
}

TEST_F(RPGMeetingFixture, ARunIsBoundedWhateverTheSettingsSay) {
    useSets("<Set id='items' chance='1'><Object id='stone'/></Set>");
    ActorEventLog events({"e_need_generate_boss"});
    const double year = 365.0 * 24 * 3600;
    hero().setSpeeds(100, 200);
    EXPECT_EQ(run(settings(1, year, 0.5f, 0.5f), year * 1000.0), kMaxMeetingsPerRun);
    EXPECT_EQ(events.seen, std::vector<std::string>{"e_need_generate_boss"});
    EXPECT_EQ(statistic().metres, static_cast<int32_t>(kMaxMeetingsPerRun)) << "a metre a second";
}

// --- fights ---------------------------------------------------------------------------------------

TEST_F(RPGMeetingFixture, AFightIsDecidedInClosedForm) {
    struct Case {
        const char* enemy;
        bool won;
        double healthAfter;
        double durationMs;
        int stateAfter;
    } cases[] = {
        // K = 50 / (20 - 10) = 5, D = 100 / (30 - 10) = 5: won, (5 - 2) x 20 lost, 10 + 5 s
        {"brute", true, 40, 15000, RPGEntityLogic::kMoving},
        // he deals nothing: beaten in D = 5 s, left in recovery at 0
        {"wall", false, 0, 15000, RPGEntityLogic::kRecovering},
        // nobody deals damage: won
        {"ghost", true, 100, 10000, RPGEntityLogic::kMoving},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enemy);
        useSets("");
        const double xp = hero().getExperience().getValue();
        const std::size_t logics = RPGEntityLogic::registeredCount();
        EXPECT_DOUBLE_EQ(meet<RPGMeetingEnemy>(c.enemy), c.durationMs);
        EXPECT_DOUBLE_EQ(health(), c.healthAfter);
        EXPECT_EQ(hero().getState(), c.stateAfter);
        EXPECT_EQ(statistic().kills, c.won ? 1 : 0);
        EXPECT_EQ(hero().getExperience().getValue() > xp, c.won);
        EXPECT_EQ(hero().getTarget().targetLogic, nullptr) << "the enemy's logic is gone";
        EXPECT_EQ(RPGEntityLogic::registeredCount(), logics);
        EXPECT_EQ(hero().isRunning(), c.won) << "running on after a win";
    }
}

// A won fight neither uses nor restores the hero's power, as a live fight does not: a hero who
// ran into it (the boost's run goes on after every fight of the time away) drinks no mana
// bottle for it, however low his power, and a long time away of fights keeps his bottles.
TEST_F(RPGMeetingFixture, WonFightsLeaveThePowerAndTheManaBottlesAsTheyWere) {
    struct Case {
        const char* what;
        bool running;
        double power;
        double awaySeconds;  // 0: one fight with the brute
    } cases[] = {
        {"a run into the fight on little power", true, 2, 0},
        {"a walk into the fight on little power", false, 2, 0},
        {"an hour away of fights, running on", true, 30, 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useSets(c.awaySeconds > 0 ? "<Set id='enemies' chance='1'><Object id='ghost'/></Set>" : "");
        game().getBottle(1)->setValue(3);
        hero().changeState(RPGEntityLogic::kMoving);
        hero().setRunning(c.running);
        hero().getParameter(RPGEntityLogic::kPower)->setValue(c.power);
        if (c.awaySeconds > 0) {
            ASSERT_GT(run(settings(10, 7200), c.awaySeconds * 1000.0), 10u);
            EXPECT_GT(statistic().kills, 10);
        } else {
            meet<RPGMeetingEnemy>("brute");
            ASSERT_EQ(statistic().kills, 1) << "the fight was won";
        }
        EXPECT_EQ(game().getBottle(1)->getValue(), 3.0) << "no mana bottle drunk";
        EXPECT_EQ(statistic().bottles, 0);
        EXPECT_DOUBLE_EQ(power(), c.power);
    }
}

TEST_F(RPGMeetingFixture, ABeatenHeroEndsTheRunUnlessAHealthBottleRefillsHim) {
    struct Case {
        double bottles;
        std::size_t stepsAtMost;
        int state;
    } cases[] = {{0, 1, RPGEntityLogic::kRecovering}, {1, 2, RPGEntityLogic::kRecovering}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bottles);
        useSets("<Set id='enemies' chance='1'><Object id='wall'/></Set>");
        game().getBottle(2)->setValue(c.bottles);
        // at half health a bottle refills what a lost fight leaves over his health: 100 - 3 x 20
        hero().getParameter(RPGEntityLogic::kHealth)->setValue(50);
        const std::size_t steps = run(settings(10, 7200), 3600 * 1000.0);
        EXPECT_LE(steps, c.stepsAtMost);
        EXPECT_EQ(steps, static_cast<std::size_t>(c.bottles) + 1) << "one fight per bottle, then beaten";
        EXPECT_EQ(health(), 0.0);
        EXPECT_EQ(hero().getState(), c.state);
        EXPECT_EQ(game().getBottle(2)->getValue(), 0.0);
        // nothing of the run is left to touch (the sanitizer build checks)
        EXPECT_EQ(hero().getTarget().resolve(), nullptr);
        hero().update(16);
    }
}

// --- items ----------------------------------------------------------------------------------------

TEST_F(RPGMeetingFixture, ItemsAreVisitedInOneStep) {
    struct Case {
        const char* item;
        double healthMissing;
        double powerMissing;
        uint32_t goldBefore;
        double durationMs;
        uint32_t goldAfter;
        int32_t beers;
        int32_t women;
        double powerAfter;  // -1: unchanged
        int32_t bottles;
    } cases[] = {
        {"tavern", 0, 0, 100, 0, 100, 1, 0, -1, 0},
        {"tavern", 20, 10, 100, 4000, 60, 1, 0, -1, 0},
        {"tavern", 3, 0, 100, 1000, 90, 1, 0, -1, 0},
        // the purse gives what it holds
        {"tavern", 20, 10, 25, 4000, 0, 1, 0, -1, 0},
        {"mistress", 0, 0, 0, 3000, 0, 0, 1, 27, 0},
        // his power would fall to 0: the mana bottle refills it (30 - 1), and counts
        {"mistress", 0, 28, 0, 3000, 0, 0, 1, 29, 1},
        // gold 10 x (level 0 + 1)
        {"chest", 0, 0, 5, 0, 15, 0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + std::to_string(c.healthMissing) + "/" + std::to_string(c.powerMissing));
        useSets("");
        hero().getParameter(RPGEntityLogic::kHealth)->setValue(100 - c.healthMissing);
        hero().getParameter(RPGEntityLogic::kPower)->setValue(30 - c.powerMissing);
        game().purse.setValue(static_cast<int>(c.goldBefore));
        const double powerBefore = power();
        const double healthBefore = health();
        const std::size_t sounds = sounds_->log.snapshot().size();
        EXPECT_DOUBLE_EQ(meet<RPGMeetingItem>(c.item), c.durationMs);
        EXPECT_EQ(gold(), c.goldAfter);
        const int32_t change = static_cast<int32_t>(c.goldAfter) - static_cast<int32_t>(c.goldBefore);
        EXPECT_EQ(statistic().gold, std::max(change, 0)) << "found";
        EXPECT_EQ(statistic().paid, std::max(-change, 0)) << "paid";
        EXPECT_EQ(statistic().beers, c.beers);
        EXPECT_EQ(statistic().women, c.women);
        EXPECT_EQ(statistic().bottles, c.bottles);
        EXPECT_DOUBLE_EQ(power(), c.powerAfter < 0 ? powerBefore : c.powerAfter);
        EXPECT_DOUBLE_EQ(health(), healthBefore) << "nothing refilled";
        EXPECT_EQ(hero().getState(), RPGEntityLogic::kMoving);
        EXPECT_EQ(sounds_->log.snapshot().size(), sounds) << "silent";
    }
}

// A visit is settled in one hero update of its whole length. The mistress's flirt and the
// tavern's drink hold the hero in their own states, as in live play, so a hero who ran (or
// walked) into a long visit neither pays it as a run (his power drained, mana bottles drunk)
// nor gets power back as a rest: the mistress takes delay x speed, the tavern bills the time
// of the refill and raises nothing.
TEST_F(RPGMeetingFixture, VisitsNeitherUseNorRestoreThePowerOfAHeroOnTheMove) {
    struct Case {
        const char* item;
        bool running;
        double durationMs;
        double powerAfter;
        uint32_t goldAfter;
    } cases[] = {
        // 600 s at 0.01 power a second: 6 taken
        {"mistress", true, 600000, 4, 1000},
        {"mistress", false, 600000, 4, 1000},
        // 20 power missing at 0.05 a second (10 health at 0.05): 400 s at 1 gold a second
        {"tavern", true, 400000, 10, 600},
        {"tavern", false, 400000, 10, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.running ? " running" : " walking"));
        // (these replace the mistress and the tavern above: a visit goes by the prototype's id)
        useSets("", "<RPGObjectInfo id='mistress' tag='item'><Info>{\"info\": {\"flirt\": {\"delay\": 600, \"speed\": 0.01}}}"
                    "</Info></RPGObjectInfo><RPGObjectInfo id='tavern' tag='item'><Info>{\"info\": {\"price\": 1, "
                    "\"recovery\": {\"power\": 0.05, \"health\": 0.05}}}</Info></RPGObjectInfo>");
        game().getBottle(1)->setValue(3);
        game().purse.setValue(1000);
        hero().getParameter(RPGEntityLogic::kHealth)->setValue(90);
        hero().getParameter(RPGEntityLogic::kPower)->setValue(10);
        hero().changeState(RPGEntityLogic::kMoving);
        hero().setRunning(c.running);
        EXPECT_DOUBLE_EQ(meet<RPGMeetingItem>(c.item), c.durationMs);
        EXPECT_EQ(game().getBottle(1)->getValue(), 3.0) << "no mana bottle drunk";
        EXPECT_EQ(statistic().bottles, 0);
        // (the data's reals are single precision)
        EXPECT_NEAR(power(), c.powerAfter, 1e-4);
        EXPECT_DOUBLE_EQ(health(), 90);
        EXPECT_EQ(gold(), c.goldAfter);
    }
}

TEST_F(RPGMeetingFixture, BadNumbersNeverGiveTimeOrPowerBack) {
    useSets("", "<RPGObjectInfo id='sulky' tag='item'><Info>{\"info\": {\"flirt\": {\"delay\": -4, \"speed\": 2}}}</Info>"
                "</RPGObjectInfo><RPGObjectInfo id='odd' tag='item'><Info>{\"info\": {\"flirt\": {\"delay\": 4, \"speed\": -2}}}"
                "</Info></RPGObjectInfo><RPGObjectInfo id='undead' tag='enemy'><Info>{\"info\": {\"health\": {\"val\": -50}, "
                "\"attack\": {\"val\": 30}, \"defense\": {\"val\": 0}}}</Info></RPGObjectInfo>");
    struct Case {
        const char* id;
        double durationMs;
    } cases[] = {{"sulky", 0}, {"odd", 4000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        RPGMeetingItem visit;
        std::unique_ptr<RPGItemLogic> mistress(visit.simulateMistress(prototype(c.id)));
        EXPECT_DOUBLE_EQ(visit.duration, c.durationMs);
        EXPECT_DOUBLE_EQ(power(), 30);
    }
    // an enemy of negative health is beaten at once: the fight takes its 10 s and the half
    // of what would defeat the hero (D = 100 / 20 = 5)
    EXPECT_DOUBLE_EQ(meet<RPGMeetingEnemy>("undead"), 15000);
    EXPECT_DOUBLE_EQ(health(), 40);
}

// --- absent time and settings ---------------------------------------------------------------------

TEST_F(RPGMeetingFixture, TheAbsentTimeAddsTheTimeElsewhereToTheTimeClosed) {
    struct Case {
        bool worldNotLeft;
        uint32_t end;
        uint32_t begin;
        float outside;
        double absent;
        int64_t savedAt = 0;  // the second up to which the save is current
    } cases[] = {
        {true, 1000000, 1003600, 30, 3630000},
        {true, 0, 1003600, 30, 30000},
        {false, 1000000, 1003600, 30, 30000},
        // an hour was replayed (and saved) at 1003600, then the program was killed: no session
        // end was written, and the next start 100 s later replays those 100 s only
        {true, 1000000, 1003700, 0, 100000, 1003600},
        {true, 0, 1003700, 30, 130000, 1003600},
        {true, 1000000, 1003600, 0, 3600000, 999000},  // saved before the last use ended
        {false, 1000000, 1003700, 30, 30000, 1003600},
        {true, 1000000, 1003600, 0, -100000, 1003700},  // a clock set back replays nothing
        {true, 1003600, 1000000, 0, -3600000},
    };
    Config& config = *app.getConfig();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.absent);
        RPGWorld::resetProcessValuesForTests();
        RPGWorld::worldNotLeft = c.worldNotLeft;
        RPGWorld::outsideTime = c.outside;
        config.setUInt("social_net_session_end", c.end);
        config.setUInt("social_net_session_begin", c.begin);
        EXPECT_DOUBLE_EQ(computeAbsentTime(c.savedAt), c.absent);
        if (c.absent < 0) EXPECT_EQ(run(makeMeetingRunSettings(), c.absent), 0u);
    }
    recordGenerationRun();
    EXPECT_EQ(config.getUInt("last_generation_session"), 1000000u);
    RPGWorld::resetProcessValuesForTests();
}

// Past 2^32 s (February 2106) the session's times are whole seconds: the time away is the hour
// between them, and the run records the session's beginning as it is.
TEST_F(RPGMeetingFixture, AcrossTheEndOf32BitSecondsTheTimeAwayIsTheTimeBetweenTheSessions) {
    const int64_t wrap = int64_t(1) << 32;
    struct Case {
        int64_t end, begin;
        double absent;
    } cases[] = {
        {wrap + 1000, wrap + 4600, 3600000},
        {wrap - 1800, wrap + 1800, 3600000},  // the end as an older release wrote it
        {wrap + 4600, wrap + 1000, -3600000},
    };
    Config& config = *app.getConfig();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.end) + " to " + std::to_string(c.begin));
        RPGWorld::resetProcessValuesForTests();
        RPGWorld::worldNotLeft = true;
        config.setStamp("social_net_session_end", c.end);
        config.setStamp("social_net_session_begin", c.begin);
        EXPECT_DOUBLE_EQ(computeAbsentTime(), c.absent);
        recordGenerationRun();
        EXPECT_EQ(config.getStamp("last_generation_session"), c.begin);
    }
    RPGWorld::resetProcessValuesForTests();
}

TEST_F(RPGMeetingFixture, TheSettingsComeFromTheConfigurationAndTheGenerator) {
    Config& config = *app.getConfig();
    MeetingRunSettings s = makeMeetingRunSettings();
    EXPECT_DOUBLE_EQ(s.minDelay, 0) << "missing values read as 0";
    EXPECT_DOUBLE_EQ(s.maxDelay, 0);
    EXPECT_FLOAT_EQ(s.gapMin, 10);
    EXPECT_FLOAT_EQ(s.gapMax, 15);
    EXPECT_FLOAT_EQ(s.factor, 2);
    config.setUInt("social_net_meeting_gen_min_delay", 5);
    config.setUInt("social_net_meeting_gen_max_delay", 60);
    useSets("", "<RPGObjectInfo id='enemy_gen_cfg'><Info>{\"info\": {\"delay\": {\"min\": 4, \"max\": 7.5}}}</Info>"
                "</RPGObjectInfo>");
    s = makeMeetingRunSettings();
    EXPECT_DOUBLE_EQ(s.minDelay, 5000);
    EXPECT_DOUBLE_EQ(s.maxDelay, 60000);
    EXPECT_FLOAT_EQ(s.gapMin, 4);
    EXPECT_FLOAT_EQ(s.gapMax, 7.5f);
    useSets("", "<RPGObjectInfo id='enemy_gen_cfg'><Info>{\"info\": {\"delay\": {\"min\": \"4\"}}}</Info>"
                "</RPGObjectInfo>");
    s = makeMeetingRunSettings();
    EXPECT_FLOAT_EQ(s.gapMin, 10) << "only numbers count";
    EXPECT_FLOAT_EQ(s.gapMax, 15);
}

}  // namespace
