// The game flow over a small package list written to a temporary folder: the action runner
// and its commands, unlocking, reset chains, counts, ghosts, light and notifications.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "GameWorld.h"
#include "TempDir.h"
#include "app/Application.h"
#include "app/Config.h"
#include "gui/DialogManager.h"
#include "app/Localization.h"
#include "app/MessageLists.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/ConditionClasses.h"
#include "game/SaveConverterCommon.h"
#include "game/LogicReactionInfo.h"
#include <tinyxml.h>
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/Notifications.h"
#include "title/TitleRegistry.h"
#include "core/Command.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "gui/JMessageBox.h"
#include "utils/Utf8.h"
#include "desktop/SteamDevice.h"
#include "game/GameRegistry.h"

namespace {

using gametest::writeFile;

// The tests set ghost times relative to this fixed second rather than the real time, so clockNow +
// 3600 stays an hour ahead however long a test runs.
int64_t clockNow = 1700000000;
int64_t testClock() { return clockNow; }

using Recorder = gametest::EventCounter;

// The totals in the tests come from this list: four elements shared by the games of the list. With
// a and b open from the start, a fresh game stands at 2 of 4, which is the 50 percent the
// condition table expects.
const char* kElements =
    "<Elements><Element group='g'>a</Element><Element group='g'>b</Element><Element group='g'>c</Element>"
    "<Element group='h'>d</Element></Elements>";

// The pieces are joined as they are, without escaping, so actions and properties must already be
// well-formed XML. The default layout leaves the Layout element empty, and the flow then asks for
// "Groups".
std::string episode(const std::string& save, const std::string& type, const std::string& actions,
                    const std::string& properties, const std::string& layout = "") {
    return "<Episode version='2'><Layout>" + layout + "</Layout><GameType>" + type +
           "</GameType><Elements>elements.xml</Elements><Reactions type='csv'>reactions.csv</Reactions><Save>" + save +
           "</Save><Start><Element>a</Element><Element>b</Element></Start><Actions>" + actions +
           "</Actions><Properties>" + properties + "</Properties></Episode>";
}

class GameFlowTest : public gametest::GameWorldTest {
protected:
    // The classes are registered first because conditions are created by the class name in their
    // XML. In reactions.csv the row a,b,c means that a and b give c, and a,c,d needs that c, so d
    // can be reached only as a second step.
    void SetUp() override {
        registerGameClasses();
        registerConditionClasses();
        registerCommodityClasses();
        setUpWorld(&testClock);
        registry.loadText("<Commodities><Commodity name='mana'/></Commodities>", "test");
        writeFile(dir.path() + "/elements.xml", kElements);
        writeFile(dir.path() + "/reactions.csv", "a,b,c\na,c,d\n");
    }
    void TearDown() override {
        // As a member the flow would outlive TearDown, so it is destroyed here, while the world it
        // was started in still stands.
        flow.reset();
        GameWorldTest::TearDown();
    }
    // main_a -> main_b (with ring, back to main_a; both reset "next"), quest_q
    void start(const std::string& actionsA, const std::string& actionsB = "", const std::string& propsB = "",
               const std::string& layoutA = "", bool ring = false) {
        // main_a alone starts unlocked, so the tests can unlock main_b and quest_q and watch what
        // that sets off. Without ring the chain ends at main_b; with it, main_b names main_a as
        // its next game and the reset links form a circle.
        writeFile(dir.path() + "/list.xml",
                  "<Game><Package name='main_a' file='a.xml' next='main_b' reset='next' unlocked='1'/>"
                  "<Package name='main_b' file='b.xml' reset='next'" + std::string(ring ? " next='main_a'" : "") + "/>"
                  "<Package name='quest_q' file='q.xml'/></Game>");
        writeFile(dir.path() + "/a.xml", episode("a_save.xml", "main", actionsA, "<Property key='gameName'>A</Property>", layoutA));
        writeFile(dir.path() + "/b.xml", episode("b_save.xml", "main", actionsB, propsB));
        writeFile(dir.path() + "/q.xml", episode("q_save.xml", "quest", "", "<Property key='adult'>1</Property>"));
        // The new flow becomes the instance before init, because init is more than loading: it
        // already runs the unlock commands whose conditions hold.
        flow.reset(new GameFlow);
        GameFlow::setInstance(flow.get());
        flow->init(dir.path() + "/list.xml");
    }

    std::unique_ptr<GameFlow> flow;
};

// An initial action starts as soon as its game becomes current. Its first command waits for a
// layout to be confirmed, and the three commands nested in it run in order only after that.
TEST_F(GameFlowTest, TeaserWaitsForTheLayoutThenTheChainRunsToTheNextEpisode) {
    start("<Condition class='initial' id='go' cmd='show_teaser' param='T1'>"
          "<Action cmd='teaser_shown'/><Action cmd='unlock' param='main_b'/><Action cmd='next_episode' param='main_b'/>"
          "</Condition>",
          "", "", "Board");
    Recorder events({"event_teaser_shown"});
    flow->setCurrentGame("main_a");
    // The teaser takes the place of "Board", the layout main_a itself names, for as long as the
    // command is pending.
    EXPECT_EQ(flow->getPendingLayout(), "Teaser");
    EXPECT_EQ(flow->getPendingLayoutParam(), "T1");
    ASSERT_NE(flow->getPendingCommand(), nullptr);
    flow->update(16);
    EXPECT_EQ(flow->getCurrentGameName(), "main_a");  // still waiting for the teaser
    flow->confirmPendingCommand();
    // One frame is enough for the rest of the chain: it posts the teaser event, unlocks main_b and
    // switches to it.
    flow->update(16);
    EXPECT_EQ(events.counts["event_teaser_shown"], 1);
    EXPECT_EQ(flow->getCurrentGameName(), "main_b");
    EXPECT_EQ(flow->getPendingLayout(), "Groups");  // main_b names no layout
    EXPECT_EQ(flow->getGameToContinue(), "main_b");
}

// Two outcomes are kept apart. An unknown command, or one without the parameter it needs, is
// refused and stays uncompleted, while a known command that names an unknown game is handled and
// completed without effect.
TEST_F(GameFlowTest, CommandsWithoutParametersOrGamesDoNothing) {
    start("");
    Command missing("show_teaser", {}, "");
    EXPECT_FALSE(flow->handleCommand(&missing));
    EXPECT_FALSE(missing.completed);
    Command unknown("no_such_command", {"x"}, "");
    EXPECT_FALSE(flow->handleCommand(&unknown));
    EXPECT_FALSE(flow->handleCommand(nullptr));
    Command noGame("next_episode", {"no_such_game"}, "");
    EXPECT_TRUE(flow->handleCommand(&noGame));
    EXPECT_TRUE(noGame.completed);
    // The command takes two cells, the source game and the target. With one cell it is completed,
    // although there is nothing to copy to.
    Command oneCell("inherit_progress", {"main_a"}, "");
    flow->handleCommand(&oneCell);
    EXPECT_TRUE(oneCell.completed);
    Recorder events({"game_status_change"});
    Command status("set_status", {}, "");
    flow->setCurrentGame("main_a");
    // A missing parameter is a valid empty status here, not an error: the event is still posted.
    // The fallback "x" below tells a property stored as empty from one that was never set.
    flow->handleCommand(&status);
    EXPECT_EQ(events.counts["game_status_change"], 1);
    EXPECT_EQ(flow->getCurrentGame()->getOr("game_status", "x"), "");
    flow->setCurrentGame("no_such_game");
    EXPECT_EQ(flow->getCurrentGameName(), "main_a");
    EXPECT_EQ(flow->unlockGame("no_such_game", false), nullptr);
    EXPECT_FALSE(flow->isAdultHidden("no_such_game"));
}

// Opening an element by command leaves two traces, the open element in the game and a record in
// the message list for the result page. The record says "new" because d is not among the start
// elements a and b.
TEST_F(GameFlowTest, OpenElementWritesTheResultRecord) {
    start("<Condition class='initial' id='o' cmd='open_element' param='d'/>");
    flow->setCurrentGame("main_a");
    EXPECT_EQ(flow->getPendingLayout(), "ReactionResult");
    EXPECT_EQ(app.getMessageLists().pop("REACTION_RESULT"), R"({"game":"main_a","results":[{"name":"d","new":true}]})");
    EXPECT_NE(flow->getCurrentGame()->getOpenedElements().count("d"), 0u);
}

// The same command has two effects, chosen by whether the target game is complete. Element c is
// the marker: it is still open after a reload from the save and gone after a restart.
TEST_F(GameFlowTest, NextEpisodeRestartsACompletedGameAndReloadsAnUnfinishedOne) {
    start("");
    flow->unlockGame("main_b", true);
    Game* b = flow->getGame("main_b");
    flow->setCurrentGame("main_b");
    b->openElement("c", 0, false);
    // An unfinished game is read back from its file, so c has to be in the save before the switch
    // away and back.
    b->save();
    flow->setCurrentGame("main_a");
    Command go("next_episode", {"main_b"}, "");
    flow->handleCommand(&go);
    EXPECT_EQ(flow->getCurrentGameName(), "main_b");
    EXPECT_NE(b->getOpenedElements().count("c"), 0u);  // reloaded from its save
    b->setComplete(true);
    b->save();
    flow->setCurrentGame("main_a");
    Command again("next_episode", {"main_b"}, "");
    flow->handleCommand(&again);
    EXPECT_EQ(b->getOpenedElements().count("c"), 0u);  // started over
}

// An unlock message fills its %s with the game's name, so "UNLOCKED %s" and "B" give "UNLOCKED B".
TEST_F(GameFlowTest, ResetRingEndsAndUnlockNotifiesOnce) {
    start("", "", "<Property key='unlockNotificationMsg'>UNLOCKED %s</Property><Property key='gameName'>B</Property>",
          "", true);
    // That this call returns is itself the check: following the links without remembering the
    // games already reset would go main_a, main_b, main_a without end.
    flow->resetGame("main_a");  // main_a and main_b name each other: each is reset once
    Game* b = flow->unlockGame("main_b", false);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(notifications.getNotifications().size(), 1u);
    EXPECT_EQ(notifications.getNotifications()[0]->toString(), "UNLOCKED B");
    // A repeated unlock still hands back the game, so callers can use the result, but it queues no
    // second notification.
    EXPECT_EQ(flow->unlockGame("main_b", false), b);
    EXPECT_EQ(notifications.getNotifications().size(), 1u);
    EXPECT_TRUE(flow->getAvailableGames().count("main_b"));
}

// In the pair, first is the number of opened elements and second the number there are. The flag
// tells whether start elements count among the opened ones.
TEST_F(GameFlowTest, CountsOverTheChainStopAtTheNamedGame) {
    start("");
    flow->unlockGame("main_b", true);
    flow->getGame("main_a")->openElement("c", 0, false);
    flow->getGame("main_b")->openElement("d", 0, false);
    // main_a has a, b, c open and main_b has a, b, d. Added per game that would be 6; as a union
    // of names it is 4.
    GameFlow::ElementCounts all = flow->countElementsOverGames("", true);
    EXPECT_EQ(all.first, 4u);  // a, b, c, d: each once over both games
    EXPECT_EQ(all.second, 4u);
    // The named game is still counted and the walk ends after it: a, b, c of main_a make 3, while
    // d of main_b is left out.
    GameFlow::ElementCounts stopped = flow->countElementsOverGames("main_a", true);
    EXPECT_EQ(stopped.first, 3u);
    EXPECT_EQ(stopped.second, 4u);
    GameFlow::ElementCounts noStart = flow->countElementsOverGames("", false);
    // Without the start elements a and b, c and d remain.
    EXPECT_EQ(noStart.first, 2u);
    EXPECT_EQ(flow->getProgressCounts().mainOpened, 4u);
    // The setting hides games by their adult property, which q.xml carries and a.xml does not.
    app.getConfig()->setBool("options_kids_safe", true);
    EXPECT_TRUE(flow->isAdultHidden("quest_q"));
    EXPECT_FALSE(flow->isAdultHidden("main_a"));
}

// A ghost is an element opened with a time still ahead. Releasing it early costs mana, and the
// rule kept here is that a refused release leaves the amount as it was.
TEST_F(GameFlowTest, GhostsAreChargedOnlyWhileTheyWait) {
    start("");
    flow->setCurrentGame("main_a");
    Game* game = flow->getCurrentGame();
    Commodity* mana = registry.get("mana");
    app.getConfig()->setUInt("initgame_params_mana", 100);
    // The price of 10 could be paid from 100, so the refusal comes from d not being a ghost.
    EXPECT_FALSE(flow->unlockGhostElement("d", 10));  // not a ghost: nothing charged
    EXPECT_EQ(mana->getAmount(), 100u);
    // A time of 0 would open d at once. The time one hour ahead makes it wait among the ghosts,
    // where a release can be bought.
    game->openElement("d", uint32_t(clockNow + 3600), false);
    ASSERT_FALSE(game->getGhosts().empty());
    // A price above the amount is refused whole: nothing is taken in part and d goes on waiting.
    EXPECT_FALSE(flow->unlockGhostElement("d", 500));  // too dear
    EXPECT_EQ(mana->getAmount(), 100u);
    Recorder events({"event_element_opened"});
    EXPECT_TRUE(flow->unlockGhostElement("d", 10));
    EXPECT_EQ(mana->getAmount(), 90u);
    EXPECT_EQ(events.counts["event_element_opened"], 1);
    EXPECT_TRUE(game->getGhosts().empty());
    EXPECT_FALSE(flow->unlockGhostElement("d", 10));  // released already
    EXPECT_EQ(mana->getAmount(), 90u);
    // With this setting the price is neither compared nor taken: 1000 is far above the 90 left,
    // yet c is released and 90 remain.
    app.getConfig()->setString("mana_unlimited_purchased", "1");
    game->openElement("c", uint32_t(clockNow + 3600), false);
    EXPECT_TRUE(flow->unlockGhostElement("c", 1000));
    EXPECT_EQ(mana->getAmount(), 90u);
}

// Percentages and recharge values are quotients of config numbers, so a setting can bring a
// divisor to 0. The expected answer is then 0 and not a division by zero.
TEST_F(GameFlowTest, LightIsFullAndItsDivisorsAreGuarded) {
    start("");
    EXPECT_EQ(flow->getLightPower(), 100u);
    EXPECT_EQ(flow->getLightPercent(), 100);
    EXPECT_EQ(flow->getLightType(), 3);
    EXPECT_EQ(flow->getLightRechargeStep(), 720);
    // The write does not last: the power reads 100 again right after it.
    flow->setLightPower(0);
    EXPECT_EQ(flow->getLightPower(), 100u);
    // Only the low byte of the maximum counts: 300 - 256 = 44, for the power as for the divisor,
    // so the light is still full. 256 has a low byte of 0, the guarded case.
    app.getConfig()->setUInt("lightpower_max_power", 300);
    EXPECT_EQ(flow->getLightPercent(), 100);  // 44 of 44
    app.getConfig()->setUInt("lightpower_max_power", 256);
    EXPECT_EQ(flow->getLightPercent(), 0);
    // a change eases from the previous target, not from the shown value, in about 2.9 s
    app.getConfig()->setUInt("lightpower_max_power", 100);
    // Starting again sets the shown value straight to its target of 100, which gives the easing
    // steps below a known start.
    flow->init(dir.path() + "/list.xml");
    EXPECT_DOUBLE_EQ(flow->getShownLightPercent(), 100.0);
    app.getConfig()->setUInt("lightpower_max_power", 256);  // low byte 0: the percentage is 0
    EventDispatcher::instance().post("pentagram_power_changed", nullptr);
    flow->update(1000);
    // The distance between the targets is 100, so the value moves 35 in a second, from 100 down to
    // 65.
    EXPECT_NEAR(flow->getShownLightPercent(), 65.0, 1e-9);  // 100 * 0.35 per second
    app.getConfig()->setUInt("lightpower_max_power", 100);
    EventDispatcher::instance().post("pentagram_power_changed", nullptr);  // from 0 (the target) to 100
    flow->update(500);
    // The value goes on from the 65 on show; what the old target decides is the speed. The
    // distance 0 to 100 gives 35 per second, so 500 ms add 17.5 and 65 becomes 82.5.
    EXPECT_NEAR(flow->getShownLightPercent(), 82.5, 1e-9);
    flow->update(1000);
    // Another second would add 35 and reach 117.5, but the easing stops at its target.
    EXPECT_NEAR(flow->getShownLightPercent(), 100.0, 1e-9);
    app.getConfig()->setUInt("lightpower_inc_by_advanced_new", 0);
    EXPECT_EQ(flow->getLightRechargeStep(), 0);
    EXPECT_EQ(flow->getLightRechargeTimeLeft(), 0);
}

// Each condition is loaded once and then asked in several states: with no current game, with
// main_a fresh, and after a and b gave c. The answers must follow the game, not the moment of
// loading.
TEST_F(GameFlowTest, ConditionClassesAnswerFromTheCurrentGame) {
    start("");
    struct Case {
        const char* xml;
        bool before;       // check before any reaction
        const char* text;  // progress text before
        bool after;        // check after a+b gave c
    };
    // A fresh game has a and b open. The unknown name "nope" drops out of the first row, hence
    // 2/2, and an empty list holds with 0/0, whereas a count_elements without a count does not
    // hold. The 70 percent row turns true when c makes it 3 of 4, while all_elements still lacks
    // d. Before any reaction both property sums are 0, so p == $q holds and p >= 2 does not; a
    // single "=" is no operator and answers false even for 0 and 0.
    const Case cases[] = {
        {"<Condition class='Check_Elements' elements='a,b,nope'/>", true, "2/2", true},
        {"<Condition class='check_elements' elements='a,c'/>", false, "1/2", true},
        {"<Condition class='check_elements'/>", true, "0/0", true},
        {"<Condition class='check_reaction' elements='b,a'/>", false, "", true},
        {"<Condition class='count_elements' count='3'/>", false, "2", true},
        {"<Condition class='count_elements'/>", false, "2", false},
        {"<Condition class='all_elements'/>", false, "", false},
        {"<Condition class='any_element' elements='d,c'/>", false, "", true},
        {"<Condition class='any_element_reaction' elements='a'/>", true, "", true},
        {"<Condition class='progress_percents' percents='50'/>", true, "50", true},
        {"<Condition class='progress_percents' percents='70'/>", false, "50", true},
        {"<Condition class='progress_percents' percents='10' game='nope'/>", false, "00", false},
        {"<Condition class='check_rection_property' property='p' conditionOperator='&gt;=' value='2'/>", false, "", true},
        {"<Condition class='check_rection_property' property='p' conditionOperator='==' value='$q'/>", true, "", true},
        {"<Condition class='check_rection_property' property='p' conditionOperator='=' value='0'/>", false, "", false},
    };
    std::vector<std::unique_ptr<LogicCondition>> conditions;
    for (const Case& c : cases) {
        // The document ends with this pass of the loop while the condition is used long after it,
        // so load must take what it needs and keep no pointer into the XML.
        TiXmlDocument document;
        document.Parse(c.xml);
        const TiXmlElement* element = document.RootElement();
        std::unique_ptr<LogicCondition> condition(im::FactoryObject::create<LogicCondition>(element->Attribute("class")));
        // Stopping here on a class that cannot be created also keeps the two lists in step, since
        // the later loops pair conditions[i] with cases[i].
        ASSERT_NE(condition, nullptr) << c.xml;
        condition->load(element);
        // the property sums and the chain's progress are over all games and need no current one
        if (std::string(c.xml).find("rection_property") == std::string::npos &&
            std::string(c.xml).find("percents='") == std::string::npos)
            EXPECT_FALSE(condition->check()) << "no current game: " << c.xml;
        conditions.push_back(std::move(condition));
    }
    flow->setCurrentGame("main_a");
    for (size_t i = 0; i < conditions.size(); ++i) {
        EXPECT_EQ(conditions[i]->check(), cases[i].before) << cases[i].xml;
        EXPECT_EQ(conditions[i]->progressText(), cases[i].text) << cases[i].xml;
    }
    // the reaction a+b -> c, carrying the properties p +2 and q +1
    ReactionSource ab;
    ab.add("a");
    ab.add("b");
    // The sources alone identify a reaction, so it can be asked for without its result. Their
    // order does not matter: the table lists "b,a" and the sources are added as a, b.
    LogicReactionInfo reaction = LogicReactionInfo::fromSources(ab);
    Game* game = flow->getCurrentGame();
    game->applyReaction(ab);
    ASSERT_TRUE(game->isReactionDone(reaction));
    for (size_t i = 0; i < conditions.size(); ++i) {
        if (std::string(cases[i].xml).find("rection_property") != std::string::npos) continue;
        EXPECT_EQ(conditions[i]->check(), cases[i].after) << cases[i].xml << " " << conditions[i]->progressText();
    }
}

// Property sums over the reactions done, from values at the ends of (and beyond) 64 bits: no
// step overflows, and the answer is the exact sum clamped to 32 bits.
TEST_F(GameFlowTest, ReactionPropertySumsNeverOverflow) {
    struct Case {
        const char* first;   // the properties of a+b -> c
        const char* second;  // of a+c -> d
        int32_t sum;         // of "p"
    };
    // The sign after "=" is the operation and what follows is the value, so
    // "--9223372036854775808" subtracts the smallest 64-bit number, a sum of 2^63 that no longer
    // fits 64 bits. The fourth row shows that clamping waits for the end: -(2^63 - 1) + 2^63 is
    // exactly 1, which a clamp after the first step would lose.
    const Case cases[] = {
        {"$p=+9223372036854775807", "$p=+9223372036854775807", INT32_MAX},
        {"$p=--9223372036854775808", "$q=+1", INT32_MAX},
        {"$p=+-9223372036854775808", "$p=+-9223372036854775808", INT32_MIN},
        {"$p=-9223372036854775807", "$p=--9223372036854775808", 1},
        {"$p=+99999999999999999999999", "$p=-1", INT32_MAX},
        {"$p=+9223372036854775807", "$p=-9223372036854775807", 0},
        {"$p=+2147483647", "$p=+1", INT32_MAX},
        {"$p=-2147483648", "$p=-1", INT32_MIN},
        {"$p=+2147483647", "$p=-2147483647", 0},
        {"$p=-5", "$p=+3", -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        // start() alone would build the new flow while the old one still exists. Here the old one
        // goes first, before its save is removed and the reactions are replaced, so no row
        // inherits reactions from the row before.
        flow.reset();
        ::remove((dir.path() + "/a_save.xml").c_str());
        // The fourth column carries the properties of a reaction. The file has to be in place
        // before start() brings up the packages.
        writeFile(dir.path() + "/reactions.csv", std::string("a,b,c,") + c.first + "\na,c,d," + c.second + "\n");
        start("");
        flow->setCurrentGame("main_a");
        Game* game = flow->getCurrentGame();
        ASSERT_NE(game, nullptr);
        ReactionSource ab, ac;
        ab.add("a");
        ab.add("b");
        ac.add("a");
        ac.add("c");
        // The order matters: a and b give the c that the second reaction uses.
        game->applyReaction(ab);
        game->applyReaction(ac);
        // With one reaction missing the sum would test something else, so the row stops here.
        ASSERT_EQ(game->getReactionsDone().size(), 2u);
        EXPECT_EQ(GameFlow::sumReactionProperty("p"), c.sum);
    }
}

// The lift has to work on the stored file, so the test first makes a real version 0 save out of a
// played game and then checks both the number and the progress.
TEST_F(GameFlowTest, CommonConverterLiftsAVersionZeroSaveToTwo) {
    start("");
    Game* game = flow->getGame("main_a");
    game->openElement("c", 0, false);
    game->setSaveVersion(0);
    const std::string text = game->saveText();
    ASSERT_NE(text.find("save_version=\"0\""), std::string::npos);
    ASSERT_TRUE(device.writeFile(game->getSavePath(), text));
    // Setting -1 drops the remembered version, so the next question is answered from the file.
    // Without it the game would go on reporting the number it already holds.
    game->setSaveVersion(-1);
    ASSERT_EQ(game->getSaveVersion(), 0);
    // A title name that nothing is registered for leaves the work to the common conversion.
    upgradeGameSaves("NoSuchTitle");
    game->setSaveVersion(-1);
    EXPECT_EQ(game->getSaveVersion(), 2);
    game->reset(0);
    EXPECT_NE(game->getOpenedElements().count("c"), 0u);  // the progress survived the lift
    // The upgrade goes over the other games as well: main_b ends at 2 although the test never
    // wrote its save.
    EXPECT_EQ(flow->getGame("main_b")->getSaveVersion(), 2);
}

TEST_F(GameFlowTest, ACommandChainRunsInOneCallAndTheActionCountsAsCompleted) {
    // The recorder comes before start(), because the unlock event is already posted while the flow
    // starts.
    Recorder events({"event_teaser_shown", "game_status_change", "e_game_unlocked"});
    start("<Condition class='initial' id='go' cmd='teaser_shown'>"
          "<Action cmd='unlock' param='main_b'/><Action cmd='set_status' param='S'/></Condition>");
    // the start runs the unlock commands whose conditions hold, and only those
    EXPECT_EQ(events.counts["e_game_unlocked"], 1);
    EXPECT_EQ(events.counts["event_teaser_shown"], 0);
    // No command in this chain waits for a layout, so making the game current runs it to the end
    // without an update. main_b is unlocked by then, which is why its event count stays at 1.
    flow->setCurrentGame("main_a");
    EXPECT_EQ(events.counts["event_teaser_shown"], 1);
    EXPECT_EQ(events.counts["e_game_unlocked"], 1);
    EXPECT_EQ(events.counts["game_status_change"], 1);
    EXPECT_TRUE(flow->getGame("main_b")->isUnlocked());
    EXPECT_EQ(flow->getCurrentGame()->getOr("game_status", ""), "S");
    EXPECT_EQ(flow->getPendingLayout(), "Groups");
    EXPECT_EQ(flow->getPendingCommand(), nullptr);
    // An action left uncompleted would be offered again here and repeat its commands in later
    // frames.
    EXPECT_EQ(flow->getCurrentGame()->nextActionCommand(), nullptr);
    // completed: later frames run nothing again
    flow->update(16);
    flow->setCurrentGame("main_a");
    EXPECT_EQ(events.counts["event_teaser_shown"], 1);
    EXPECT_EQ(events.counts["game_status_change"], 1);
}

// Quiet means that no notification is queued, yet the game is marked as if one had been sent. The
// mark is saved with the game, and a later unlock that is not quiet stays silent because of it.
TEST_F(GameFlowTest, AQuietUnlockMarksTheNotificationAsSent) {
    start("", "", "<Property key='unlockNotificationMsg'>UNLOCKED %s</Property><Property key='gameName'>B</Property>");
    ASSERT_NE(flow->unlockGame("main_b", true), nullptr);
    EXPECT_TRUE(notifications.getNotifications().empty());
    EXPECT_EQ(flow->getGame("main_b")->getOr("sendUnlockNotification", ""), "1");
    // read back from the saves, the game stays unlocked and nothing is announced later
    flow->clear();
    flow->init(dir.path() + "/list.xml");
    EXPECT_TRUE(flow->getGame("main_b")->isUnlocked());
    flow->unlockGame("main_b", false);
    EXPECT_TRUE(notifications.getNotifications().empty());
}

TEST_F(GameFlowTest, InheritProgressCopiesTheOpenedElementsOfTheFirstGameToTheSecond) {
    start("");
    Game* a = flow->getGame("main_a");
    Game* b = flow->getGame("main_b");
    flow->setCurrentGame("main_a");
    a->openElement("c", 0, false);
    a->openElement("d", 0, false);
    ASSERT_EQ(b->getOpenedElements().count("c"), 0u);
    // The parameter is split like a CSV line, so a quoted cell and a bare one name games equally
    // well. The first is the source, the second the target.
    Command inherit("inherit_progress", {"\"main_a\",main_b"}, "");
    EXPECT_TRUE(flow->handleCommand(&inherit));
    EXPECT_TRUE(inherit.completed);
    EXPECT_EQ(b->getOpenedElements().count("c"), 1u);
    EXPECT_EQ(b->getOpenedElements().count("d"), 1u);
    // saved: a reload keeps them
    b->reset(0);
    EXPECT_EQ(b->getOpenedElements().count("d"), 1u);
    // unknown games on either side change nothing
    Command unknown("inherit_progress", {"main_a,nope"}, "");
    EXPECT_TRUE(flow->handleCommand(&unknown));
    EXPECT_TRUE(unknown.completed);
}

TEST_F(GameFlowTest, ContinueNewMarksAndTheEpisodeAnnouncement) {
    start("", "", "<Property key='gameName'>B_NAME</Property>");
    // every game of the main chain completed, nothing remembered: the chain's last game
    flow->getGame("main_a")->setComplete(true);
    flow->getGame("main_b")->setComplete(true);
    EXPECT_EQ(flow->getGameToContinue(), "main_b");

    // "new" marks: cleared per type, the event once
    Recorder events({"e_change_flag_new"});
    // Unlocking sets "new" to "1", quiet or not, which gives the marks that are cleared below.
    flow->unlockGame("quest_q", true);
    flow->unlockGame("main_b", true);
    flow->clearNewFlag("quest");
    flow->clearNewFlag("quest");
    // An empty type matches no game rather than all of them: main_b keeps its mark and no event is
    // posted. The second "quest" call is silent too, as nothing was left to clear.
    flow->clearNewFlag("");
    EXPECT_EQ(events.counts["e_change_flag_new"], 1);
    EXPECT_EQ(flow->getGame("quest_q")->getOr("new", ""), "0");
    EXPECT_EQ(flow->getGame("main_b")->getOr("new", ""), "1");

    // the announcement: its text comes from the translations through the safe formatter, and
    // it is shown once for the name the play screen placed
    dir.write("loc/EN/interface.xml",
              "<Localization><String name='SWITCHED_TO_EPISODE'>On to %s %n%s</String>"
              "<String name='B_NAME'>Bee</String></Localization>");
    Localization strings(dir.path() + "/loc", "EN");
    utf8::CharacterSet characters;
    strings.setLanguage("EN", characters);
    Localization::setInstance(&strings);
    flow->setCurrentGame("main_a");
    EXPECT_EQ(flow->getLocationGame(), flow->getGame("main_a"));
    flow->setCurrentGame("main_b");
    DialogManager& dialogs = app.getDialogManager();
    // Other boxes may already wait, so the check is on the difference: two calls must add one box.
    const size_t before = dialogs.waitingCount();
    flow->switchToEpisode();
    flow->switchToEpisode();
    // The texts are a local object, so the instance is cleared before the first ASSERT, which
    // could leave the test and leave a dangling pointer behind.
    Localization::setInstance(nullptr);
    ASSERT_EQ(dialogs.waitingCount(), before + 1);
    DialogEntry* entry = nullptr;
    // The new box is the last in the queue. The entries before it are taken out and deleted on the
    // way, since the taker owns them.
    for (size_t i = 0; i <= before; ++i) {
        delete entry;
        entry = dialogs.takeNext();
    }
    ASSERT_NE(entry, nullptr);
    JMessageBox* box = dynamic_cast<JMessageBox*>(entry->dialog.get());
    ASSERT_NE(box, nullptr);
    // The name key is translated to "Bee" and fills the first %s. The "%n%s" after it stays plain
    // text, because there is no second value and %n is not acted on.
    EXPECT_EQ(box->getTexts().at(JMessageBox::TextMessage), "On to Bee %n%s");
    delete entry;
    // without a name placed nothing is shown
    flow->switchToEpisode();
    EXPECT_EQ(dialogs.waitingCount(), 0u);
}

TEST_F(GameFlowTest, AFailedQuestStartsOverWhenItsBoxCloses) {
    start("");
    // start() gives the quest no actions, so its file is replaced and the list read again. The
    // quest begins with a and b, one short of the three that make it fail.
    writeFile(dir.path() + "/q.xml",
              episode("q_save.xml", "quest", "<Condition class='count_elements' id='f' count='3' cmd='failed'/>", ""));
    flow->clear();
    flow->init(dir.path() + "/list.xml");
    flow->unlockGame("quest_q", true);
    flow->setCurrentGame("quest_q");
    Game* quest = flow->getCurrentGame();
    DialogManager& dialogs = app.getDialogManager();
    EXPECT_EQ(dialogs.waitingCount(), 0u);
    quest->openElement("c", 0, false);
    flow->update(16);   // three elements: the quest has failed
    ASSERT_EQ(dialogs.waitingCount(), 1u);
    DialogEntry* entry = dialogs.takeNext();
    ASSERT_NE(entry, nullptr);
    // The flow is the delegate of its own box, and that is how the close below comes back to it.
    EXPECT_EQ(entry->delegate, flow.get());
    JMessageBox* box = dynamic_cast<JMessageBox*>(entry->dialog.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTexts().at(JMessageBox::TextMessage), "MESSAGEBOX_QUEST_FAILED");
    // whatever the answer, closing it starts the quest over
    flow->dialogClosed(box, entry->tag);
    delete entry;
    EXPECT_EQ(quest->getOpenedElements().count("c"), 0u);
    EXPECT_EQ(flow->getCurrentGameName(), "quest_q");
    // another box or tag changes nothing
    quest->openElement("d", 0, false);
    flow->dialogClosed(nullptr, 1);
    flow->dialogClosed(box, 2);
    EXPECT_EQ(quest->getOpenedElements().count("d"), 1u);
}

// Completing a game pays the configured reward in mana, from 0 to 7 here. A game must also be
// completable when there is no commodity registry to pay into.
TEST_F(GameFlowTest, CompleteRewardsManaAndSurvivesAMissingCommodity) {
    start("");
    app.getConfig()->setUInt("initgame_params_new_episode_reward", 7);
    flow->setCurrentGame("main_a");
    Command complete("complete", {}, "");
    EXPECT_TRUE(flow->handleCommand(&complete));
    EXPECT_TRUE(complete.completed);
    EXPECT_TRUE(flow->getCurrentGame()->isCompleted());
    EXPECT_EQ(registry.get("mana")->getAmount(), 7u);
    Commodities::setInstance(nullptr);
    Command again("complete", {}, "");
    EXPECT_TRUE(flow->handleCommand(&again));
    EXPECT_TRUE(again.completed);
    // The registry is put back, so that the instance is again the one the fixture works with.
    Commodities::setInstance(&registry);
}

// The reward is read as a whole number from 0: a negative one is never taken for a huge one.
TEST_F(GameFlowTest, ACompletionRewardThatIsNoWholeNumberGivesNothing) {
    start("");
    flow->setCurrentGame("main_a");
    // "-5" must not wrap to 4294967291, and 4294967296, which is 2^32, is one past the largest
    // 32-bit number. It gives 0, neither a wrapped nor a clamped amount.
    const std::pair<const char*, uint32_t> cases[] = {{"7", 7}, {"-5", 0}, {"abc", 0}, {"1.5", 0}, {"4294967296", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Commodity* mana = registry.get("mana");
        // The mana is emptied before each row, so the amount at the end is that row's reward and
        // not a sum over the rows.
        mana->consume(mana->getAmount());
        app.getConfig()->setString("initgame_params_new_episode_reward", c.first);
        Command complete("complete", {}, "");
        EXPECT_TRUE(flow->handleCommand(&complete));
        EXPECT_EQ(mana->getAmount(), c.second);
    }
}

// A notification that opens a page is saved under the page's dictionary key, not its name, and the
// key is turned back into the page on loading. The test sets up the global instances by hand and
// keeps the managers in an inner block, so they are gone before the instances are cleared.
TEST(Notifications, LayoutKeysAndFormattedValuesSurviveTheFile) {
    TempDir dir;
    dir.write("layouts_dictionary.xml", "<Layouts><ach>Achievements</ach><opts>Options</opts></Layouts>");
    dir.write("loc/EN/interface.xml",
              "<Localization><String name='GOT'>Got %s!</String><String name='THING'>a gem</String></Localization>");
    Application app;
    app.setResourceRoot(dir.path());
    app.setDocumentRoot(dir.path());
    Application::setInstance(&app);
    SteamDevice device;
    Device::setInstance(&device);
    Localization strings(dir.path() + "/loc", "EN");
    utf8::CharacterSet characters;
    strings.setLanguage("EN", characters);
    Localization::setInstance(&strings);
    {
        NotificationMng manager;
        NotificationInfo* options = new NotificationInfo("M", "", "layout", "Options");
        EXPECT_EQ(options->paramKey, "opts");
        manager.add(options);
        manager.add(new NotificationInfo2("GOT", "", "THING"));
        // A value without a translation is shown as it stands.
        manager.add(new NotificationInfo2("GOT", "", "UNTRANSLATED"));
        const std::string text = manager.saveText();
        EXPECT_NE(text.find("<ClickParam>opts</ClickParam>"), std::string::npos) << text;
        ASSERT_TRUE(manager.save());
        // A second manager reads the file, so what is checked below comes from disk and not from
        // the objects added above.
        NotificationMng read;
        read.load();
        ASSERT_EQ(read.getNotifications().size(), 3u);
        EXPECT_EQ(read.getNotifications()[0]->clickCmd, "layout");
        EXPECT_EQ(read.getNotifications()[0]->clickParam, "Options");
        EXPECT_EQ(read.getNotifications()[0]->paramKey, "opts");
        EXPECT_EQ(read.getNotifications()[1]->toString(), "Got a gem!");
        EXPECT_EQ(read.getNotifications()[2]->toString(), "Got UNTRANSLATED!");
        // a page the dictionary does not name is not opened from a saved notification
        read.loadText("<Notifications><Notification><Msg>M</Msg><ClickCmd>layout</ClickCmd>"
                      "<ClickParam>ShopMoney</ClickParam></Notification></Notifications>");
        ASSERT_EQ(read.getNotifications().size(), 1u);
        // The notification itself is kept with its message; losing the command means a click on it
        // opens nothing.
        EXPECT_EQ(read.getNotifications()[0]->clickCmd, "");
    }
    Localization::setInstance(nullptr);
    Device::setInstance(nullptr);
    Application::setInstance(nullptr);
}

// The log and the waiting line are separate. The log keeps all the notifications added here, while
// at most the three newest wait to be shown.
TEST(Notifications, AtMostThreeWaitAndForeignCommandsAreDropped) {
    NotificationMng manager;
    for (int i = 0; i < 5; ++i) manager.add(new NotificationInfo("M" + std::to_string(i), "", "", ""));
    EXPECT_EQ(manager.newInLogCount, 5);
    ASSERT_NE(manager.firstUnshown(), nullptr);
    // Of M0 to M4 the last three wait, so M2 is the first. M0 and M1 remain in the log, which is
    // why the count above is 5.
    EXPECT_EQ(manager.firstUnshown()->msg, "M2");
    NotificationInfo* info = new NotificationInfo("A", "", "layout", "Achievements");
    info->clickHandler = "";
    manager.add(info);
    NotificationInfo* foreign = new NotificationInfo("B", "", "layout", "Achievements");
    // The command is replaced after construction and written to the text as it is. It is the
    // loading side that drops a command it does not know, while the notification stays.
    foreign->clickCmd = "buy_everything";
    manager.add(foreign);
    const std::string text = manager.saveText();
    NotificationMng read;
    read.loadText(text);
    ASSERT_EQ(read.getNotifications().size(), 7u);
    EXPECT_EQ(read.getNotifications()[5]->clickCmd, "layout");
    EXPECT_EQ(read.getNotifications()[6]->clickCmd, "");
    EXPECT_EQ(read.newInLogCount, 7);
    // Loading replaces the seven entries and skips the unknown tag. The value "%n%s" goes in for
    // the %s of the message and is not read as a format again, so it comes out unchanged.
    read.loadText("<Notifications><Bad/><Notification2><Val1>%n%s</Val1><Msg>%s</Msg></Notification2></Notifications>");
    ASSERT_EQ(read.getNotifications().size(), 1u);
    EXPECT_EQ(read.getNotifications()[0]->toString(), "%n%s");
}

}  // namespace
