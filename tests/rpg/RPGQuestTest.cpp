// The mini game's quests and their goals: the catalogue, the rewards, the flow from accepting
// to completing, the save form, and the kill, collect and run goals.
#include "rpg/RPGQuest.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "DemoTexts.h"
#include "GameWorld.h"
#include "SourcePaths.h"
#include "app/Localization.h"
#include "app/Config.h"
#include "game/GameRegistry.h"
#include "gui/DialogManager.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGEntityLogic.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGGoal.h"
#include "rpg/RPGItemBottle.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGQuestCompleteDialog.h"
#include "rpg/RPGQuestManager.h"
#include "rpg/RpgRegistry.h"
#include "base/Random.h"
#include "utils/Utf8.h"
#include "utils/json/JsonDocument.h"

namespace {

using namespace rpg;

// The second the quests read as the present time. SetUp replaces this first value with one that
// draws gold, and tests assign it again before computeRewards when they need another type.
int64_t g_questTestSeconds = 1000;
int64_t questTestClock() { return g_questTestSeconds; }

// A clock value whose draw gives that reward type.
int64_t questSecondsForType(int type) {
    // Ends only for a type from 0 to 2, since no other value can be a remainder of 3. The seeding
    // matches that of a reward draw, so the second found here gives the same type inside
    // computeRewards.
    for (int64_t seconds = 1;; ++seconds) {
        qzSrand(static_cast<unsigned>(seconds));
        if (qzRand() % 3 == type) return seconds;
    }
}

// Records the named events in order: the name, then the text, integer or JSON payload.
class QuestEventLog : public EventListener {
public:
    // Listeners hear an event in the order they were added, so the moment a log is created
    // matters: one made after a goal has started, or after the catalogue was loaded, records what
    // is left once those have reacted.
    explicit QuestEventLog(const std::vector<std::string>& names) {
        for (const std::string& name : names) EventDispatcher::instance().addListener(name, this);
    }
    // The dispatcher holds plain pointers to its listeners. A log lives in a test's own scope, so
    // it has to withdraw before it is destroyed.
    ~QuestEventLog() override { stopListening(); }
    // Asks for each kind of payload in turn and appends what is there; an event without one leaves
    // just its name. Returning false passes the event on, so logging does not change what later
    // listeners hear.
    bool onEvent(Event* event) override {
        std::string entry = event->name();
        if (const std::string* text = event->text()) entry += " " + *text;
        if (const char* text = event->cText()) entry += " " + std::string(text);
        if (event->kind() == Event::Kind::Integer) entry += " " + std::to_string(event->integer());
        if (JsonDocument* json = event->json()) entry += " " + json->getRoot().toJson();
        seen.push_back(entry);
        // Called after the entry is stored but still inside the event, so a test can capture the
        // state of the game at that very moment rather than after the whole chain has run.
        if (onSeen) onSeen(event);
        return false;
    }
    std::vector<std::string> seen;
    std::function<void(Event*)> onSeen;
};

// The orc's level 9 is beyond a beginning hero, which leaves goblin and wolf to be drawn as
// targets. A health bottle costs 25; the power bottle's price of 0 is the case that cannot be
// divided by. The item lucky multiplies experience by 1.5 and gold by 2.
const char* const kQuestTestEnemies =
    "<RPGObjectInfo id='goblin' element='NAME_GOBLIN'><Info>{\"info\": {\"level\": 0}}</Info></RPGObjectInfo>"
    "<RPGObjectInfo id='wolf' element='NAME_WOLF'><Info>{\"info\": {\"level\": 0}}</Info></RPGObjectInfo>"
    "<RPGObjectInfo id='orc' element='NAME_ORC'><Info>{\"info\": {\"level\": 9}}</Info></RPGObjectInfo>"
    "<RPGObjectInfo id='health'><Info>{\"info\": {\"price\": 25}}</Info></RPGObjectInfo>"
    "<RPGObjectInfo id='power'><Info>{\"info\": {\"price\": 0}}</Info></RPGObjectInfo>"
    "<RPGObjectInfo id='shopItems'><Info>{\"info\": {\"shopItems\": [{\"id\": \"lucky\", \"group\": \"lucky\", "
    "\"property\": {\"xpMult\": 1.5, \"goldMult\": 2}}]}}</Info></RPGObjectInfo>";
// All three enemies have the same chance in the set, so the orc's absence from the drawn targets
// is due to its level alone.
const char* const kQuestTestSets =
    "<Set><Set id='enemies' chance='1'><Object id='goblin' chance='1'/><Object id='wolf' chance='1'/>"
    "<Object id='orc' chance='1'/></Set></Set>";

// Builds one goal element whose description is its id followed by the number left. The target
// becomes start + level × (hero's level + 1), so passing 0 for level keeps it the same at any hero
// level. The extra text is pasted in as further attributes.
std::string questGoal(const std::string& id, const std::string& type, double start, double level,
                      const std::string& extra = std::string()) {
    return "<Goal id='" + id + "' type='" + type + "' description='" + id + " %d' start_coefficient='" +
           std::to_string(start) + "' level_coefficient='" + std::to_string(level) + "' " + extra + "/>";
}

class RPGQuestFixture : public gametest::GameWorldTest {
protected:
    // The order matters: the classes are registered before the database that names them is read,
    // and the resource root is set before prepareEntry, which reads rpg/database.xml from there.
    // Tests that reset the database depend on that root to get the same file again.
    void SetUp() override {
        setUpWorld(nullptr);
        registerCommodityClasses();
        registry.loadText("<Commodities><Commodity name='gold'/></Commodities>", "test");
        registerRpgClasses();
        app.setResourceRoot(dir.path());
        g_questTestSeconds = questSecondsForType(RPGQuest::kGold);
        RPGQuest::setClock(&questTestClock);
        writeQuests("");
        RPGGame::instance().prepareEntry();
    }
    void TearDown() override {
        RPGGame::resetForTests();
        RPGDatabase::resetForTests();
        RPGQuest::setClock(nullptr);
        gametest::GameWorldTest::TearDown();
    }
    // Writes the whole database with the shared enemies and sets and loads it at once. The
    // catalogue is built anew, so references from quest() have to be taken after this call.
    void writeQuests(const std::string& quests) {
        dir.write("rpg/database.xml", std::string("<Database><Objects>") + kQuestTestEnemies + "</Objects>" +
                                          kQuestTestSets + quests + "</Database>");
        RPGDatabase::instance().load(dir.file("rpg/database.xml"));
    }
    static RPGQuestManager& manager() { return RPGDatabase::instance().questManager; }
    static RPGQuest& quest(const std::string& id) { return *manager().findQuest(id); }
    static RPGPlayerLogic& hero() { return RPGGame::instance().getHeroLogic(); }
    static void setLevel(int level) { hero().getLevel().setValue(level); }
    // Sets the goal's progress to the value and does not add to it: run(goal, 5) followed by
    // run(goal, 10) ends at 10. Reaching the target completes the goal just as real running would.
    static void run(RPGGoal* goal, double value) { goal->setProgress(value); }
    // The index is the game's own numbering of the bottles: 2 is health and 1 is mana, which
    // differs from the numbers of the reward types.
    static RPGItemBottle& bottle(int kind) { return *RPGGame::instance().getBottle(kind); }
};

// --- catalogue ----------------------------------------------------------------------------------

TEST_F(RPGQuestFixture, CatalogueJoinsEqualStagesOrdersThemAndDropsWhatCannotRun) {
    writeQuests("<Quests>"
                "<Quest id='twin' xp='1'><Stage stage='1.9'>" + questGoal("a", "run", 5, 0) + "</Stage>"
                "<Stage stage='1'>" + questGoal("b", "kill", 5, 0) + "</Stage></Quest>"
                "<Quest id='order'><Stage stage='10'>" + questGoal("ten", "run", 1, 0) + "</Stage>"
                "<Stage stage='1'>" + questGoal("one", "run", 1, 0) + "</Stage>"
                "<Stage stage='5'>" + questGoal("five", "run", 1, 0) + "</Stage></Quest>"
                "<Quest id='odd'><Stage stage='1'>" + questGoal("x", "fly", 1, 0) + "</Stage></Quest>"
                "<Quest id=''><Stage stage='1'>" + questGoal("x", "run", 1, 0) + "</Stage></Quest>"
                "<Quest id='order' title='later'><Stage stage='2'>" + questGoal("later", "run", 1, 0) +
                "</Stage><Stage stage='3'>" + questGoal("last", "run", 1, 0) + "</Stage></Quest>"
                "</Quests><Quests><Quest id='second'><Stage>" + questGoal("y", "run", 1, 0) +
                "</Stage></Quest></Quests>");
    // Only twin and order are left. The quest with the unknown goal type "fly" and the one with an
    // empty id are dropped, the second order replaces the first, and a second Quests element is
    // not read at all.
    EXPECT_EQ(manager().getQuests().size(), 2u);
    EXPECT_EQ(manager().findQuest("odd"), nullptr);
    EXPECT_EQ(manager().findQuest("second"), nullptr);
    EXPECT_EQ(quest("order").getTitle(), "later");

    RPGQuest& twin = quest("twin");
    // The stage number 1.9 is cut to 1 and so falls together with the other stage 1. The result is
    // a single stage with both goals, in the order in which they were read.
    ASSERT_EQ(twin.getStages().size(), 1u);
    twin.accept();
    std::vector<RPGGoal*> goals = twin.currentStageGoals();
    ASSERT_EQ(goals.size(), 2u);
    EXPECT_EQ(goals[0]->getId(), "a");  // reading order
    // The first goal is done, but the stage waits for the kill goal too. Its five kills, one here
    // and four in the loop below, then complete the quest.
    run(goals[0], 5);
    EXPECT_TRUE(twin.active);
    EXPECT_EQ(twin.currentStageNumber(), 1);
    EventDispatcher::instance().post("e_player_kill", nullptr);
    for (int i = 0; i < 4; ++i) EventDispatcher::instance().post("e_player_kill", nullptr);
    EXPECT_TRUE(twin.completed);
    manager().getCompletionDialog()->getQuest()->offerAgain();

    RPGQuest& order = quest("order");
    order.accept();
    std::vector<int> stages;
    // Each pass finishes the current stage, whose only goal has the target 1, and so moves to the
    // next one. The list 2, 3 shows that the later definition took over whole: none of the stages
    // 10, 1 and 5 of the first one remain.
    while (order.active) {
        stages.push_back(order.currentStageNumber());
        run(order.currentStageGoals().front(), 1);
    }
    EXPECT_EQ(stages, (std::vector<int>{2, 3}));
}

TEST_F(RPGQuestFixture, StagesRunInAscendingNumbers) {
    writeQuests("<Quests><Quest id='order'><Stage stage='10'>" + questGoal("ten", "run", 1, 0) + "</Stage>"
                "<Stage stage='1'>" + questGoal("one", "run", 1, 0) + "</Stage>"
                "<Stage stage='5'>" + questGoal("five", "run", 1, 0) + "</Stage></Quest></Quests>");
    RPGQuest& order = quest("order");
    order.accept();
    std::vector<int> stages;
    while (order.active) {
        stages.push_back(order.currentStageNumber());
        run(order.currentStageGoals().front(), 1);
    }
    EXPECT_EQ(stages, (std::vector<int>{1, 5, 10}));
    EXPECT_TRUE(order.completed);
    // Without a running stage the number is -1, so it can never be taken for one of the stage
    // numbers.
    EXPECT_EQ(order.currentStageNumber(), -1);
}

TEST_F(RPGQuestFixture, WithoutQuestsTheManagerListensToNothing) {
    EventDispatcher& events = EventDispatcher::instance();
    // The counts are compared as differences, because other objects of the world may listen to the
    // same events. A catalogue whose only quest is dropped adds none, one with a usable quest adds
    // a single listener for each event.
    const std::size_t complete = events.listenerCount("e_rpg_quest_complete");
    const std::size_t levelUp = events.listenerCount("e_level_up");
    writeQuests("<Quests><Quest id='odd'><Stage stage='1'>" + questGoal("x", "fly", 1, 0) + "</Stage></Quest></Quests>");
    EXPECT_EQ(events.listenerCount("e_rpg_quest_complete"), complete);
    EXPECT_EQ(events.listenerCount("e_level_up"), levelUp);
    writeQuests("<Quests><Quest id='q'><Stage stage='1'>" + questGoal("x", "run", 1, 0) + "</Stage></Quest></Quests>");
    EXPECT_EQ(events.listenerCount("e_rpg_quest_complete"), complete + 1);
    EXPECT_EQ(events.listenerCount("e_level_up"), levelUp + 1);
}

// --- rewards ------------------------------------------------------------------------------------

TEST_F(RPGQuestFixture, RewardsGrowWithTheLevelAndSplitIntoBottles) {
    writeQuests("<Quests><Quest id='q' xp='10' reward_cost='20'><Stage stage='1'>" + questGoal("g", "run", 1, 0) +
                "</Stage></Quest></Quests>");
    // Experience and gold are multiplied by level + 1: at level 2, 10 and 20 become 30 and 60.
    // With a health bottle at 25, 60 gold make 2 bottles and 10 gold. In the last case 20 gold buy
    // no bottle; goldReward stays 20, and the item's factor 2 is applied to the remainder, which
    // gives 40.
    struct Case {
        const char* what;
        int type;
        int level;
        bool lucky;
        int experience, gold, drawnType, amount, remainder;
        int paidGold, health, mana;
    } cases[] = {
        {"gold at level 2", RPGQuest::kGold, 2, false, 30, 60, 0, 0, 0, 60, 0, 1},
        {"health bottles at 25", RPGQuest::kHealthBottles, 2, false, 30, 60, 1, 2, 10, 10, 2, 1},
        {"power bottles without a price pay gold", RPGQuest::kPowerBottles, 2, false, 30, 60, 0, 0, 0, 60, 0, 1},
        {"level 0 with the multipliers", RPGQuest::kGold, 0, true, 15, 40, 0, 0, 0, 40, 0, 1},
        {"health at level 0 with the multipliers", RPGQuest::kHealthBottles, 0, true, 15, 20, 1, 0, 40, 40, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new hero, purse and inventory. The quest belongs to the database, which
        // is not reset, so it carries its state over and is offered again by hand below.
        RPGGame::resetForTests();
        RPGGame& game = RPGGame::instance();
        game.prepareEntry();
        if (c.lucky) {
            game.inventory.markBought("lucky");
            game.inventory.dress("lucky", "lucky");
        }
        // Level and worn item are settled before computeRewards, since the rewards are worked out
        // from both at that moment and then kept.
        setLevel(c.level);
        RPGQuest& q = quest("q");
        q.offerAgain();
        q.rewardsFixed = false;
        g_questTestSeconds = questSecondsForType(c.type);
        q.computeRewards();
        EXPECT_EQ(q.experienceReward, c.experience);
        EXPECT_EQ(q.goldReward, c.gold);
        EXPECT_EQ(q.rewardType, c.drawnType);
        EXPECT_EQ(q.rewardAmount, c.amount);
        EXPECT_EQ(q.remainderGold, c.remainder);
        EXPECT_TRUE(q.rewardsFixed);

        const int experience = hero().getExperience().getValue();
        const uint32_t gold = game.purse.getAmount();
        q.accept();
        run(q.currentStageGoals().front(), 1);
        ASSERT_TRUE(q.completed);
        EXPECT_EQ(hero().getExperience().getValue() - experience, c.experience);
        EXPECT_EQ(static_cast<int>(game.purse.getAmount() - gold), c.paidGold);
        // A new game has no health bottle and one mana bottle. The 2 in the health case is
        // therefore the reward itself, and the mana count stays at 1 throughout, even where power
        // bottles were drawn but paid as gold.
        EXPECT_DOUBLE_EQ(bottle(2).getValue(), c.health);
        EXPECT_DOUBLE_EQ(bottle(1).getValue(), c.mana);
        // Paying the reward lifts the mark, so the quest gets a new draw when it is offered the
        // next time.
        EXPECT_FALSE(q.rewardsFixed);
        game.purse.setValue(0);
    }
}

TEST_F(RPGQuestFixture, DrawsWithinOneSecondShareTheirType) {
    std::string quests = "<Quests>";
    for (const char* id : {"a", "b", "c", "d"})
        quests += std::string("<Quest id='") + id + "' xp='1' reward_cost='100'><Stage stage='1'>" +
                  questGoal("g", "run", 1, 0) + "</Stage></Quest>";
    writeQuests(quests + "</Quests>");
    // Three moments, two of them neighbouring seconds. Within each the four quests must agree on a
    // type; which type it is does not matter, so the first one is taken as the measure.
    for (int64_t seconds : {int64_t(7), int64_t(1700000000), int64_t(1700000001)}) {
        g_questTestSeconds = seconds;
        std::vector<int> types;
        for (const auto& slot : manager().getQuests()) {
            slot.second->rewardsFixed = false;
            qzRand();  // other draws between them change nothing
            slot.second->computeRewards();
            types.push_back(slot.second->rewardType);
        }
        EXPECT_EQ(types, std::vector<int>(4, types.front())) << seconds;
    }
}

TEST_F(RPGQuestFixture, ALevelUpRedrawsOnlyOfferedQuests) {
    // The goals need 9 units and nobody runs here, so the accepted quest is still running when the
    // level rises.
    writeQuests("<Quests><Quest id='offered' xp='10' reward_cost='20'><Stage stage='1'>" + questGoal("g", "run", 9, 0) +
                "</Stage></Quest><Quest id='running' xp='10' reward_cost='20'><Stage stage='1'>" +
                questGoal("g", "run", 9, 0) + "</Stage></Quest></Quests>");
    quest("offered").computeRewards();
    quest("running").computeRewards();
    quest("running").accept();
    EXPECT_EQ(quest("offered").experienceReward, 10);
    // The jump to level 2 triples what is offered: 10 experience become 30 and 20 gold become 60.
    // The running quest keeps the 10 and 20 it was accepted with, so a hero cannot raise its worth
    // by levelling up on the way.
    hero().getExperience().addExperience(300);  // level 2
    EXPECT_EQ(hero().getLevel().getValue(), 2);
    EXPECT_EQ(quest("offered").experienceReward, 30);
    EXPECT_EQ(quest("offered").goldReward, 60);
    EXPECT_TRUE(quest("offered").rewardsFixed);
    EXPECT_EQ(quest("running").experienceReward, 10);
    EXPECT_EQ(quest("running").goldReward, 20);
}

// --- flow ---------------------------------------------------------------------------------------

TEST_F(RPGQuestFixture, AcceptingStartsTheFirstStageBeforeItIsAnnounced) {
    writeQuests("<Quests><Quest id='hunt'><Stage stage='1'>" + questGoal("g", "kill", 2, 0) + "</Stage><Stage stage='2'>" +
                questGoal("h", "run", 2, 0) + "</Stage></Quest></Quests>");
    QuestEventLog log({"e_hero_change_quest", "e_rpg_quest_progress", "e_rpg_quest_accepted"});
    std::string heroQuestAtAccept;
    bool goalStarted = false;
    // Takes its picture at the moment e_rpg_quest_accepted is heard. Checked after accept() has
    // returned, the hero's quest and the started goal would look the same even if the event had
    // come too early.
    log.onSeen = [&](Event* event) {
        if (event->name() != "e_rpg_quest_accepted") return;
        heroQuestAtAccept = hero().quest();
        goalStarted = quest("hunt").currentStageGoals().front()->isTargetFixed();
    };
    quest("hunt").accept();
    // The hero takes the quest first, then the starting goal reports its range with 0 of 2 kills,
    // and only then is the quest announced. A listener of the announcement can thus rely on the
    // goals being at work.
    EXPECT_EQ(log.seen, (std::vector<std::string>{"e_hero_change_quest",
                                                  R"(e_rpg_quest_progress { "min" : 0, "max" : 2, "val" : 0 })",
                                                  "e_rpg_quest_accepted hunt"}));
    EXPECT_EQ(heroQuestAtAccept, "hunt");
    EXPECT_TRUE(goalStarted);
    EXPECT_TRUE(quest("hunt").isActiveOrCurrent());
    EXPECT_EQ(currentQuest(), &quest("hunt"));
}

TEST_F(RPGQuestFixture, TheLastGoalCompletesTheQuestAndTheManagerPresentsTheDialog) {
    writeQuests("<Quests><Quest id='hunt' xp='5'><Stage stage='1'>" + questGoal("g", "kill", 1, 0) +
                "</Stage></Quest></Quests>");
    quest("hunt").accept();
    // Created after the quest was accepted, so the starting events are not in the log. The manager
    // has been listening since the catalogue was loaded and so hears the completion before this
    // log does; that is why the hero's quest is already empty here.
    QuestEventLog log({"e_rpg_goal_complete", "e_rpg_stage_complete", "e_rpg_quest_complete",
                       "event_common_send_stat_cstring"});
    std::string heroQuestAtComplete;
    log.onSeen = [&](Event* event) {
        if (event->name() == "e_rpg_quest_complete") heroQuestAtComplete = hero().quest();
    };
    EventDispatcher::instance().post("e_player_kill", nullptr);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"e_rpg_goal_complete g", "e_rpg_stage_complete 1",
                                                  "e_rpg_quest_complete hunt",
                                                  R"(event_common_send_stat_cstring {"quest":"hunt"})"}));
    // the manager heard the completion first
    EXPECT_EQ(heroQuestAtComplete, "");
    EXPECT_TRUE(RPGGame::instance().paused);
    RPGQuestCompleteDialog* dialog = manager().getCompletionDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getQuest(), &quest("hunt"));
    EXPECT_EQ(dialog->getLayoutFile(), "rpg/quest/quest_complete.xml");
    // No frame has run since the kill, so the dialog is still in the queue and not yet shown,
    // while the game is paused already.
    EXPECT_EQ(app.getDialogManager().waitingCount(), 1u);
    EXPECT_EQ(currentQuest(), nullptr);
    EXPECT_EQ(manager().countCompleted(), 1u);

    // a second completion replaces the dialog
    quest("hunt").offerAgain();
    quest("hunt").accept();
    EventDispatcher::instance().post("e_player_kill", nullptr);
    EXPECT_NE(manager().getCompletionDialog(), nullptr);
}

TEST_F(RPGQuestFixture, SkipPriceCountsTheOpenGoalsOfOpenStages) {
    writeQuests("<Quests><Quest id='q' xp='40'><Stage stage='1'>" + questGoal("a", "run", 10, 0) + "</Stage>"
                "<Stage stage='2'>" + questGoal("b", "run", 10, 0) + "</Stage></Quest></Quests>");
    RPGQuest& q = quest("q");
    // The price is the coefficient times the experience times the open share of the goals. Only
    // open goals of stages not yet finished are counted, and the share is their average.
    app.getConfig()->setUInt("quest_reward_coefficient", 3);
    q.computeRewards();
    ASSERT_EQ(q.experienceReward, 40);
    q.accept();
    // both stages open, nothing done: 3 x 40 x 2 / 2
    EXPECT_EQ(q.skipPrice(), 120u);
    run(q.currentStageGoals().front(), 5);
    EXPECT_EQ(q.skipPrice(), 90u);  // (0.5 + 1) / 2
    // Finishing stage 1 takes its goal out of the sum. What remains is one untouched goal, 3 x 40
    // x 1, so the price rises from 90 back to 120 although the hero has come further.
    run(q.currentStageGoals().front(), 10);
    EXPECT_EQ(q.currentStageNumber(), 2);
    EXPECT_EQ(q.skipPrice(), 120u);
    run(q.currentStageGoals().front(), 5);
    EXPECT_EQ(q.skipPrice(), 60u);
    run(q.currentStageGoals().front(), 10);
    EXPECT_TRUE(q.completed);
    EXPECT_EQ(q.skipPrice(), 0u);

    // offered again: the second stage keeps its completed goal until it starts
    q.offerAgain();
    app.getConfig()->setUInt("quest_reward_coefficient", 1);
    q.computeRewards();
    q.accept();
    EXPECT_TRUE(q.getStages().at(2).front()->isCompleted());
    // Experience 40 at coefficient 1 with one open goal. The second stage's goal still counts as
    // completed from the last time and is left out altogether; if it were part of the average, the
    // price would be 20.
    EXPECT_EQ(q.skipPrice(), 40u);
    run(q.currentStageGoals().front(), 10);
    // Completing the first stage starts the second, and starting resets its goal, so it has to be
    // run again.
    EXPECT_FALSE(q.getStages().at(2).front()->isCompleted());
}

// The coefficient is read as a price: one that is no whole number above 0 counts as its
// built-in 1, so skipping is never free, and a large one never wraps round to a small price.
TEST_F(RPGQuestFixture, ASkipIsNeverFreeNorWrappedByTheCoefficient) {
    writeQuests("<Quests><Quest id='q' xp='40'><Stage stage='1'>" + questGoal("a", "run", 10, 0) + "</Stage></Quest></Quests>");
    struct Case {
        const char* coefficient;
        uint32_t price;
    };
    // The texts "0", "abc", "-1" and "1.5" are no usable coefficients and give the plain 40. The
    // largest value times 40 does not fit into 32 bits; the price stops at 4294967295 instead of
    // wrapping.
    const Case cases[] = {{"0", 40}, {"abc", 40}, {"-1", 40}, {"1.5", 40}, {"2", 80}, {"4294967295", 4294967295u}};
    RPGQuest& q = quest("q");
    q.computeRewards();
    ASSERT_EQ(q.experienceReward, 40);
    q.accept();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coefficient);
        app.getConfig()->setString("quest_reward_coefficient", c.coefficient);
        EXPECT_EQ(q.skipPrice(), c.price);
    }
}

// A goal nearly done costs a sliver of the reward; while one is open that is still at least one
// gold (a truncated 0.4 or 0.04 would skip the quest for nothing). Done, nothing is left to pay.
TEST_F(RPGQuestFixture, WhileAGoalIsOpenASkipCostsAtLeastOneGold) {
    writeQuests("<Quests><Quest id='q' xp='40'><Stage stage='1'>" + questGoal("a", "run", 10, 0) + "</Stage></Quest></Quests>");
    struct Case {
        double progress;
        uint32_t price;
    };
    // 40 gold times the share of the goal still open
    const Case cases[] = {{0, 40}, {5, 20}, {7.5, 10}, {9.9, 1}, {9.99, 1}, {9.999999, 1}, {10, 0}};
    RPGQuest& q = quest("q");
    q.computeRewards();
    ASSERT_EQ(q.experienceReward, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        // The case before has left the quest running or completed. Offering and accepting it again
        // starts its goal from 0, so each progress value is measured on its own.
        q.offerAgain();
        q.accept();
        run(q.currentStageGoals().front(), c.progress);
        EXPECT_EQ(q.completed, c.progress >= 10);
        EXPECT_EQ(q.skipPrice(), c.price);
    }
}

// --- save ---------------------------------------------------------------------------------------

TEST_F(RPGQuestFixture, OnlyTheCurrentQuestIsSavedAndReadBack) {
    writeQuests("<Quests><Quest id='a' xp='10' reward_cost='20'><Stage stage='1'>" + questGoal("k", "kill", 3, 0) +
                questGoal("r", "run", 30, 0, "isStopAllowed='0'") + "</Stage></Quest>"
                "<Quest id='b'><Stage stage='1'>" + questGoal("g", "run", 1, 0) + "</Stage></Quest></Quests>");
    setLevel(2);
    quest("a").computeRewards();
    quest("b").computeRewards();
    quest("a").accept();
    EventDispatcher::instance().post("e_player_kill", nullptr);
    // The fraction is deliberate: 12.7 is written as 12 below, and 12 is also what is read back. A
    // save can therefore cost the hero less than one unit of distance.
    run(quest("a").currentStageGoals()[1], 12.7);
    TiXmlElement saved("quests");
    manager().serialize(&saved);
    TiXmlPrinter printer;
    // Stream printing puts the elements on one line without indentation, so the result can be
    // compared with a single string.
    printer.SetStreamPrinting();
    saved.Accept(&printer);
    // Pins the saved form, names included: the target is stored as finalResul, and files already
    // saved carry that spelling. Quest b has its rewards drawn too, but it is not the hero's quest
    // and leaves no trace.
    EXPECT_EQ(std::string(printer.CStr()),
              "<quests><Quest id=\"a\" stage=\"1\" rewardXP=\"30\" rewardCost=\"60\" rewardType=\"0\" "
              "rewardAmount=\"0\">"
              "<Goal id=\"k\" startValue=\"0\" value=\"1\" finalResul=\"3\" isCompleted=\"0\" targetKill=\"0\" />"
              "<Goal id=\"r\" startValue=\"0\" value=\"12\" finalResul=\"30\" isCompleted=\"0\" isStopAllowed=\"0\" />"
              "</Quest></quests>");

    // a fresh program reads it back
    RPGGame::resetForTests();
    // Game and catalogue are both thrown away. prepareEntry then loads the same database file
    // again, with the quests not accepted and a hero without the earlier level, so the 30 and 60
    // checked below can only come from the save.
    RPGDatabase::resetForTests();
    RPGGame::instance().prepareEntry();
    manager().deserialize(&saved);
    RPGQuest& a = quest("a");
    EXPECT_TRUE(a.active);
    EXPECT_TRUE(a.rewardsFixed);
    EXPECT_EQ(hero().quest(), "a");
    EXPECT_EQ(a.experienceReward, 30);
    EXPECT_EQ(a.goldReward, 60);
    EXPECT_EQ(a.rewardType, 0);
    std::vector<RPGGoal*> goals = a.currentStageGoals();
    EXPECT_DOUBLE_EQ(goals[0]->progress(), 1.0);
    EXPECT_DOUBLE_EQ(goals[1]->progress(), 12.0);
    EXPECT_DOUBLE_EQ(goals[1]->target(), 30.0);
    EXPECT_FALSE(quest("b").active);
    // the kill goal counts on from its saved value
    EventDispatcher::instance().post("e_player_kill", nullptr);
    EXPECT_DOUBLE_EQ(goals[0]->progress(), 2.0);
}

TEST_F(RPGQuestFixture, SavedQuestsAreReadSafely) {
    writeQuests("<Quests><Quest id='q' xp='10' reward_cost='20'><Stage stage='1'>" + questGoal("a", "run", 10, 0) +
                "</Stage><Stage stage='2'>" + questGoal("b", "run", 10, 0) + "</Stage></Quest></Quests>");
    // A type 1 with amount 0 is divided anew: 60 gold at 25 a bottle give 2 and a remainder of 10,
    // while a saved amount of 7 is kept. A value equal to finalResul counts as reached even though
    // isCompleted says 0, and leads on to stage 2. A stage that does not exist starts the quest
    // over, and the goal values are then ignored.
    struct Case {
        const char* what;
        const char* element;
        int stage;
        int type, amount, remainder;
        double progressA;
    } cases[] = {
        {"bottles recomputed from the gold", "<Quest id='q' stage='1' rewardXP='30' rewardCost='60' rewardType='1' "
                                             "rewardAmount='0'/>", 1, 1, 2, 10, 0},
        {"bottles kept", "<Quest id='q' stage='1' rewardType='1' rewardCost='60' rewardAmount='7'/>", 1, 1, 7, 0, 0},
        {"stage -1 starts over", "<Quest id='q' stage='-1'><Goal id='a' value='4'/></Quest>", 1, 0, 0, 0, 0},
        {"a missing stage starts over", "<Quest id='q' stage='7'/>", 1, 0, 0, 0, 0},
        {"goals of no match are ignored", "<Quest id='q' stage='1'><Goal id='zz' value='9'/><Goal id='a' value='4'/>"
                                          "</Quest>", 1, 0, 0, 0, 4},
        {"a completed value advances the stage", "<Quest id='q' stage='1'><Goal id='a' value='10' finalResul='10' "
                                                 "isCompleted='0'/></Quest>", 2, 0, 0, 0, 0},
        {"an unknown quest", "<Quest id='nobody' stage='1'/>", -2, 0, 0, 0, 0},
        {"a reward type out of range", "<Quest id='q' stage='1' rewardType='9'/>", 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RPGGame::resetForTests();
        RPGDatabase::resetForTests();
        RPGGame::instance().prepareEntry();
        TiXmlDocument document;
        document.Parse((std::string("<quests>") + c.element + "</quests>").c_str());
        manager().deserialize(document.RootElement());
        RPGQuest& q = quest("q");
        // The -2 is this table's mark for "no quest was started"; such a case has no stage or
        // goals to look at.
        if (c.stage == -2) {
            EXPECT_FALSE(q.active);
            EXPECT_EQ(hero().quest(), "");
            continue;
        }
        EXPECT_TRUE(q.active);
        EXPECT_EQ(q.currentStageNumber(), c.stage);
        EXPECT_EQ(q.rewardType, c.type);
        EXPECT_EQ(q.rewardAmount, c.amount);
        EXPECT_EQ(q.remainderGold, c.remainder);
        RPGGoal* first = q.currentStageGoals().front();
        EXPECT_TRUE(first->isTargetFixed());  // the goals of the current stage run
        // Goal a is the first goal only in stage 1. In the case that moves on to stage 2 the first
        // goal is b, for which the table holds no progress.
        if (c.stage == 1) EXPECT_DOUBLE_EQ(first->progress(), c.progressA);
    }
}

TEST_F(RPGQuestFixture, ReadingASavedQuestStopsAnyOtherThatRan) {
    writeQuests("<Quests><Quest id='a'><Stage stage='1'>" + questGoal("g", "run", 10, 0) + "</Stage></Quest>"
                "<Quest id='b'><Stage stage='1'>" + questGoal("g", "kill", 10, 0) + "</Stage></Quest></Quests>");
    quest("a").accept();
    TiXmlDocument document;
    document.Parse("<quests><Quest id='a' stage='1'/><Quest id='b' stage='1'/></quests>");
    // The save names two quests although only one can run. They are read in turn: a is started,
    // then b takes its place, and a is stopped along with its goal, which its unfixed target
    // shows.
    manager().deserialize(document.RootElement());
    EXPECT_FALSE(quest("a").active);
    EXPECT_FALSE(quest("a").currentStageGoals().front()->isTargetFixed());
    EXPECT_TRUE(quest("b").active);
    EXPECT_EQ(currentQuest(), &quest("b"));
}

// --- goals --------------------------------------------------------------------------------------

class RPGGoalFixture : public RPGQuestFixture {
protected:
    // The enemies are built from the prototypes in the database, so the base set-up, which loads
    // it, has to come first.
    void SetUp() override {
        RPGQuestFixture::SetUp();
        goblin.init(RPGDatabase::instance().getObject("goblin"), nullptr);
        wolf.init(RPGDatabase::instance().getObject("wolf"), nullptr);
    }
    void kill(RPGEntityLogic& logic) {
        // The sender is the hero and the record the defeated enemy, from which a goal can tell the
        // kind. Tests that post the event with null instead report a kill without a known enemy,
        // which counts only for goals open to any.
        EventDispatcher::instance().post("e_player_kill", &hero(), eventRecord(&logic));
    }
    RPGEntityLogic goblin;
    RPGEntityLogic wolf;
};

TEST_F(RPGGoalFixture, KillGoalsCountAnyEnemyOrTheirKind) {
    RPGKillGoal any("any", "", 3, 0);
    any.start();
    kill(goblin);
    kill(wolf);
    EXPECT_DOUBLE_EQ(any.progress(), 2.0);
    EventDispatcher::instance().post("e_player_kill", nullptr);
    EXPECT_TRUE(any.isCompleted());
    EXPECT_DOUBLE_EQ(any.progress(), 0.0);  // completed goals stop

    TiXmlDocument document;
    document.Parse("<Goal targetKill='1' target='goblin' targetName='NAME_GOBLIN'/>");
    RPGKillGoal kind("kind", "%s: %d", 5, 0);
    // The target is read before the start, so the goal keeps the goblin and draws no kind of its
    // own. Of the three kills below the wolf's does not count, which leaves 3 of 5.
    kind.readExtra(document.RootElement());
    kind.start();
    ASSERT_NE(goblin.getPrototype(), nullptr);
    kill(goblin);
    kill(wolf);
    kill(goblin);
    EXPECT_DOUBLE_EQ(kind.progress(), 2.0) << kind.getTarget();
    EXPECT_EQ(kind.remainingText(), "NAME_GOBLIN: 3");

    // a stop forgets the kind; a new start draws one of the hero's level
    kind.stop();
    EXPECT_EQ(kind.getTarget(), "");
    std::vector<std::string> drawn;
    // A set seed makes the 30 draws the same on each run. They are enough for both goblin and wolf
    // to turn up, while the orc of level 9 must never do so for this hero.
    qzSrand(1);
    for (int i = 0; i < 30; ++i) {
        kind.start();
        drawn.push_back(kind.getTarget());
        kind.stop();
    }
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "goblin"), drawn.end());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "wolf"), drawn.end());
    EXPECT_EQ(std::find(drawn.begin(), drawn.end(), "orc"), drawn.end());
}

TEST_F(RPGGoalFixture, AKillGoalWithoutAFittingEnemyCountsAny) {
    dir.write("rpg/database.xml", "<Database><Objects><RPGObjectInfo id='orc'><Info>{\"info\": {\"level\": 9}}"
                                  "</Info></RPGObjectInfo></Objects><Set><Set id='enemies' chance='1'>"
                                  "<Object id='orc' chance='1'/></Set></Set></Database>");
    RPGDatabase::instance().load(dir.file("rpg/database.xml"));
    TiXmlDocument document;
    document.Parse("<Goal targetKill='1'/>");
    RPGKillGoal kind("kind", "", 2, 0);
    kind.readExtra(document.RootElement());
    kind.start();
    // The only enemy in the set is too strong, so no kind can be drawn. The target stays empty,
    // and the goal then accepts any kill rather than one that could never come.
    EXPECT_EQ(kind.getTarget(), "");
    EventDispatcher::instance().post("e_player_kill", nullptr);
    EventDispatcher::instance().post("e_player_kill", nullptr);
    EXPECT_TRUE(kind.isCompleted());
}

TEST_F(RPGGoalFixture, CollectGoalsCountGainsAndLeaveTheEventToLaterListeners) {
    RPGCollectGoal collect("c", "", 50, 0);
    collect.start();
    // Added after the goal has started and thus behind it in line. The log fills only if the goal
    // passes the event on, even at the moment when it completes.
    QuestEventLog later({"e_rpg_change_money"});
    TPurse& purse = RPGGame::instance().purse;
    purse.add(10);
    purse.sub(5);
    // Spending posts the same event, as the log's two entries show, but it is not taken off: the
    // goal adds up gains, so 10 in and 5 out still count as 10.
    EXPECT_DOUBLE_EQ(collect.progress(), 10.0);
    EXPECT_EQ(later.seen.size(), 2u);
    purse.add(100);
    EXPECT_TRUE(collect.isCompleted());
    EXPECT_EQ(later.seen.size(), 3u);

    // a second collect goal of the same stage hears the same gains
    RPGCollectGoal first("1", "", 20, 0), second("2", "", 20, 0);
    first.start();
    second.start();
    purse.add(25);
    EXPECT_TRUE(first.isCompleted());
    EXPECT_TRUE(second.isCompleted());
}

TEST_F(RPGGoalFixture, RunGoalsAddTheHerosDistanceAndMayFallBackOnDeath) {
    setLevel(2);
    RPGRunGoal goal("r", "Run %d", 10, 5);
    // The start value 10 plus 5 for each of level + 1 steps: 10 + 5 x 3 at level 2.
    EXPECT_DOUBLE_EQ(goal.target(), 25.0);
    QuestEventLog log({"e_rpg_quest_progress"});
    goal.start();
    EXPECT_EQ(goal.remainingText(), "Run 25");
    EXPECT_EQ(log.seen.front(), R"(e_rpg_quest_progress { "min" : 0, "max" : 25, "val" : 0 })");
    hero().changeState(RPGEntityLogic::kMoving);
    hero().setRunning(true);
    // A running hero covers 0.8 units a second, so 31 seconds make 24.8. The text counts whole
    // units done, 24 of 25, and says 1 is left instead of 0 while the goal is still open. Another
    // half second brings 25.2 and completes it.
    for (int second = 0; second < 31; ++second) goal.update(1000);
    EXPECT_FALSE(goal.isCompleted());
    EXPECT_EQ(goal.remainingText(), "Run 1");
    goal.update(500);
    EXPECT_TRUE(goal.isCompleted());

    // Only an explicit isStopAllowed of 0 sends the distance back to 0 on the hero's death. A goal
    // without the attribute keeps its 3 units, the same as one with the value 1.
    struct Case {
        const char* extra;
        double afterDeath;
    } cases[] = {{"", 3.0}, {"isStopAllowed='0'", 0.0}, {"isStopAllowed='1'", 3.0}};
    for (const Case& c : cases) {
        TiXmlDocument document;
        document.Parse((std::string("<Goal ") + c.extra + "/>").c_str());
        RPGRunGoal run("r", "", 100, 0);
        run.readExtra(document.RootElement());
        run.start();
        run.setProgress(3);
        EventDispatcher::instance().post("e_hero_dies", &hero());
        EXPECT_DOUBLE_EQ(run.progress(), c.afterDeath) << c.extra;
    }
}

// The demo's goal texts say what is left in that number's form, in both languages.
TEST_F(RPGGoalFixture, TheDemosGoalTextsTakeTheFormOfTheNumberLeft) {
    struct Case {
        const char* description;
        int left;
        const char* en;
        const char* ru;
    };
    // The numbers are picked for the Russian forms: 1 and 21 share one, 2 and 22 the next, 5 and
    // 11 the third, where 11 does not follow 1. In English only 1 is singular. The Russian kill
    // text puts the number after a colon and so needs no forms.
    const Case cases[] = {
        {"RPG_GOAL_RUN", 1, "Travel 1 more league.", "Пройдите ещё 1 лигу."},
        {"RPG_GOAL_RUN", 2, "Travel 2 more leagues.", "Пройдите ещё 2 лиги."},
        {"RPG_GOAL_RUN", 5, "Travel 5 more leagues.", "Пройдите ещё 5 лиг."},
        {"RPG_GOAL_RUN", 11, "Travel 11 more leagues.", "Пройдите ещё 11 лиг."},
        {"RPG_GOAL_RUN", 21, "Travel 21 more leagues.", "Пройдите ещё 21 лигу."},
        {"RPG_GOAL_RUN", 22, "Travel 22 more leagues.", "Пройдите ещё 22 лиги."},
        {"RPG_GOAL_KILL", 1, "Defeat 1 more enemy.", "Победите ещё врагов:\xC2\xA0" "1."},
        {"RPG_GOAL_KILL", 3, "Defeat 3 more enemies.", "Победите ещё врагов:\xC2\xA0" "3."},
    };
    DemoTexts texts;
    for (const char* language : {"EN", "RU"}) {
        texts.use(language);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.description + " " + std::to_string(c.left));
            // With a target of left + 4 and 4.5 units run, 4 whole ones count and exactly the
            // wanted number is left. Both kinds of goal are built for each case, and the one its
            // description belongs to is checked.
            RPGRunGoal run("r", c.description, c.left + 4, 0);
            run.start();
            run.setProgress(4.5);  // whole leagues count
            RPGKillGoal kill("k", c.description, c.left + 4, 0);
            kill.start();
            kill.setProgress(4);
            RPGGoal& goal = std::string(c.description) == "RPG_GOAL_RUN" ? static_cast<RPGGoal&>(run) : kill;
            EXPECT_EQ(goal.remainingText(), std::string(language) == "EN" ? c.en : c.ru);
        }
    }
}

TEST_F(RPGGoalFixture, TargetsFollowTheLevelUntilTheGoalStarts) {
    RPGRunGoal goal("r", "", 2, 3);
    setLevel(4);
    // Start 2 plus 3 for each of level + 1 steps gives 17 at level 4 and 20 at level 5. Starting
    // freezes the 17, so a level gained on the way does not move the finish; stopping lets the
    // target follow the level again.
    EXPECT_DOUBLE_EQ(goal.target(), 17.0);
    goal.start();
    setLevel(5);
    EXPECT_DOUBLE_EQ(goal.target(), 17.0);
    goal.stop();
    EXPECT_DOUBLE_EQ(goal.target(), 20.0);
}

TEST_F(RPGGoalFixture, GoalsWithoutATargetCompleteAtTheirFirstReport) {
    RPGRunGoal run("r", "", 0, 0);
    RPGKillGoal kill("k", "", 0, 0);
    RPGCollectGoal collect("c", "", 0, 0);
    for (RPGGoal* goal : std::vector<RPGGoal*>{&run, &kill, &collect}) {
        // The target is 0 and so is the progress, yet starting alone does not complete the goal;
        // that is left to the first report. Otherwise a stage could end while it is still being
        // started.
        goal->start();
        EXPECT_FALSE(goal->isCompleted()) << goal->getId();
    }
    // The hero is not moving, so this update adds no distance. The report it makes is enough,
    // because 0 of 0 already meets the target.
    run.update(16);
    EventDispatcher::instance().post("e_player_kill", nullptr);
    RPGGame::instance().purse.add(1);
    for (RPGGoal* goal : std::vector<RPGGoal*>{&run, &kill, &collect}) EXPECT_TRUE(goal->isCompleted()) << goal->getId();
}

TEST_F(RPGGoalFixture, SavedValuesAreWholeNumbers) {
    RPGRunGoal goal("r", "", 30, 0);
    goal.start();
    goal.setProgress(12.7);
    TiXmlElement saved("Goal");
    goal.save(&saved);
    EXPECT_STREQ(saved.Attribute("value"), "12");
    RPGRunGoal loaded("r", "", 30, 0);
    // Loading also starts the goal, as its fixed target shows, so it goes on counting without a
    // separate start: one second at 0.8 units a second takes it from 12 to 12.8.
    loaded.load(&saved);
    EXPECT_DOUBLE_EQ(loaded.progress(), 12.0);
    EXPECT_TRUE(loaded.isTargetFixed());
    hero().changeState(RPGEntityLogic::kMoving);
    hero().setRunning(true);
    loaded.update(1000);
    EXPECT_DOUBLE_EQ(loaded.progress(), 12.8);
}

TEST_F(RPGGoalFixture, TranslatedTextsAreNeverFormats) {
    // Only the first placeholder is replaced, here by the number left, and the remaining text is
    // copied as it stands. So "%s %n %d" becomes "5 %n %d", with no further argument looked for.
    // An empty description gives just the number.
    struct Case {
        const char* description;
        const char* text;
    } cases[] = {{"", "5"}, {"no number", "no number"}, {"%d left", "5 left"}, {"%s %n %d", "5 %n %d"},
                 {"%s%s%s%s%d", "5%s%s%s%d"}};
    for (const Case& c : cases) {
        RPGRunGoal goal("r", c.description, 5, 0);
        EXPECT_EQ(goal.remainingText(), c.text) << c.description;
    }
    TiXmlDocument document;
    // The target's name itself looks like placeholders. It is put in for the first "%s" and not
    // searched again, so its own "%s" is still there in the result.
    document.Parse("<Goal targetKill='1' target='goblin' targetName='%n%s'/>");
    RPGKillGoal kind("k", "%s %n", 2, 0);
    kind.readExtra(document.RootElement());
    EXPECT_EQ(kind.remainingText(), "%n%s %n");
}

}  // namespace
