// The puzzle rules and their solver, on the demo puzzle and on small puzzles written into a
// temporary data folder: progress along a shortest way, the win once, instances and
// capacity, closing and opening, the last reactions, the dead end that keeps its progress
// over reactions and a reload, the undo and its backwards description.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ReactionSources.h"
#include "TempDir.h"
#include "app/Application.h"
#include "app/Device.h"
#include "app/MessageLists.h"
#include "game/Game.h"
#include "game/LogicEpisode.h"
#include "game/PuzzleGame.h"
#include "game/PuzzleSolver.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "desktop/SteamDevice.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

using Stock = std::vector<std::pair<std::string, int>>;
using Way = std::vector<std::vector<std::string>>;

// Registers itself on construction and counts the completion events from then on. The tests create
// it after the game has started, so loading is not part of the count.
class PuzzleCompletionCounter : public EventListener {
public:
    PuzzleCompletionCounter() { EventDispatcher::instance().addListener("event_game_complete", this); }
    bool onEvent(Event*) override {
        ++count;
        return false;
    }
    int count = 0;
};

// A puzzle episode written into a folder of its own ("<name>/episode.xml" with its elements,
// reactions and the filtered copy), read back as the game reads it.
struct PuzzleEpisodeData {
    // Entries are separated by single spaces, as in "a:one t:two"; one without a colon is left
    // out.
    std::string elements;  // "name:group" entries
    // One reaction a line, the two sources first and the result last: "a,b,c" is a+b=c. The same
    // text also becomes the filtered copy.
    std::string reactions; // CSV
    // The element names with the number of instances the player starts with.
    Stock start;
    std::string target;
    std::string minimum;   // empty: no "minimumReactions"
};

// Gives each test its own data folder, application, device and clock. Those are reached through
// global pointers, which SetUp sets and TearDown clears.
class PuzzleGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resources and documents share one temporary folder, so nothing from another test's
        // folder is found here.
        app.setResourceRoot(dir.path());
        app.setDocumentRoot(dir.path());
        Application::setInstance(&app);
        Device::setInstance(&device);
        Game::setClock(&PuzzleGameTest::clock);
    }
    // The globals point at members of this fixture, which are destroyed after TearDown; clearing
    // them here keeps them from dangling between tests.
    void TearDown() override {
        Game::setClock(nullptr);
        Device::setInstance(nullptr);
        Application::setInstance(nullptr);
    }
    // A fixed time, so that no result depends on when the tests run.
    static int64_t clock() { return 1700000000; }

    // Builds the XML as text, writes the files and loads them through the same path as
    // readEpisode. The name is both the folder and the stem of the save file, so two puzzles
    // within one test need different names, or they would share their progress.
    std::unique_ptr<LogicEpisode> writeEpisode(const std::string& name, const PuzzleEpisodeData& puzzle) {
        std::string elements = "<Elements>";
        size_t at = 0;
        while (at < puzzle.elements.size()) {
            size_t end = puzzle.elements.find(' ', at);
            // The last entry has no space after it and ends with the string; the step to end + 1
            // then leaves the loop.
            if (end == std::string::npos) end = puzzle.elements.size();
            const std::string entry = puzzle.elements.substr(at, end - at);
            const size_t colon = entry.find(':');
            if (colon != std::string::npos)
                elements += "<Element group=\"" + entry.substr(colon + 1) + "\">" + entry.substr(0, colon) + "</Element>";
            at = end + 1;
        }
        elements += "</Elements>";
        std::string start;
        for (const auto& entry : puzzle.start)
            start += "<Element count=\"" + std::to_string(entry.second) + "\">" + entry.first + "</Element>";
        std::string properties = "<Property key=\"targetElement\">" + puzzle.target + "</Property>" +
                                 "<Property key=\"filteredReactions\">filtered.csv</Property>";
        // Without this property the game falls back to its default total of 15, which the totals
        // test relies on.
        if (!puzzle.minimum.empty())
            properties += "<Property key=\"minimumReactions\">" + puzzle.minimum + "</Property>";
        dir.write(name + "/elements.xml", elements);
        dir.write(name + "/reactions.csv", puzzle.reactions);
        // The rules read reactions.csv and the solver reads filtered.csv. Equal contents keep the
        // two in agreement about what is possible.
        dir.write(name + "/filtered.csv", puzzle.reactions);
        dir.write(name + "/episode.xml", "<Episode version=\"1\"><Layout>Puzzle</Layout><Elements>elements.xml</Elements>"
                                         "<Reactions type=\"csv\">reactions.csv</Reactions><GameType>puzzle</GameType>"
                                         "<Save>" + name + "_save.xml</Save><Start>" +
                                             start + "</Start><Properties>" + properties + "</Properties></Episode>");
        return readEpisode(name, dir.file(name + "/episode.xml"));
    }

    // The unlocked flag is set by hand, since no package list is read here that could set it.
    static std::unique_ptr<LogicEpisode> readEpisode(const std::string& name, const std::string& path) {
        std::unique_ptr<LogicEpisode> episode(new LogicEpisode(name));
        episode->load(path);
        episode->unlocked = true;
        return episode;
    }

    // initFromLogic has to come before reset, and reset loads the save of the episode if there is
    // one. A second call with the same episode therefore acts as a reload, not as a new puzzle.
    static std::unique_ptr<PuzzleGame> startGame(LogicEpisode& episode) {
        std::unique_ptr<PuzzleGame> game(new PuzzleGame());
        game->initFromLogic(episode);
        game->reset(0);
        return game;
    }

    // The pair is the progress reached and the total.
    static std::pair<int32_t, int32_t> progress(PuzzleGame& game) { return game.getProgress(false, false, false); }

    // Gives 0 for an element the game does not know as well as for one used up, so a 0 alone does
    // not tell the two apart.
    static uint32_t countOf(PuzzleGame& game, const std::string& name) {
        const Game::ElementInfo* element = game.findElement(name);
        return element ? element->count : 0;
    }

    TempDir dir;
    Application app;
    SteamDevice device;
};

// The demo puzzle is read from the source tree, whose path the build must pass in as
// QZ_SOURCE_DIR.
const std::string kDemoEpisode = std::string(QZ_SOURCE_DIR) + "/data/episodes/puzzle_snow/episode.xml";

// a way of three: a+b=c, c+b=d, d+a=t; spending a on a+a=x leaves no way
const PuzzleEpisodeData kLine = {"a:one b:one c:two d:two t:three x:three", "a,b,c\nb,c,d\na,d,t\na,a,x\n",
                              {{"a", 3}, {"b", 2}}, "t", "3"};

}  // namespace

// The progress is the total less the length of the shortest way left. With a total of 3 and a way
// of 3 it runs 0, 1, 2, 3.
TEST_F(PuzzleGameTest, ProgressRisesByOneAlongAShortestWayAndTheWinCompletesOnce) {
    struct Case {
        std::string name;
        std::unique_ptr<LogicEpisode> episode;
        Way way;
        int32_t minimum;
    };
    std::vector<Case> cases;
    cases.push_back({"demo", readEpisode("puzzle_snow", kDemoEpisode),
                     {{"air", "water"}, {"cloud", "water"}, {"air", "rain"}}, 3});
    cases.push_back({"line", writeEpisode("line", kLine), {{"a", "b"}, {"b", "c"}, {"a", "d"}}, 3});
    // the total is larger than the way: the progress starts above 0
    PuzzleEpisodeData longer = kLine;
    // The way still takes 3 reactions, so the progress starts at 5 - 3 = 2 and ends at 5.
    longer.minimum = "5";
    cases.push_back({"longer total", writeEpisode("longer", longer), {{"a", "b"}, {"b", "c"}, {"a", "d"}}, 5});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<PuzzleGame> game = startGame(*c.episode);
        // Created after the start and anew for each case, so the count of 1 belongs to this run
        // alone.
        PuzzleCompletionCounter completions;
        const int32_t n = static_cast<int32_t>(c.way.size());
        EXPECT_EQ(progress(*game), std::make_pair(c.minimum - n, c.minimum));
        for (int32_t i = 0; i < n; ++i) {
            // The hint is asked for before the reaction is applied and must be this very step. A
            // puzzle added here therefore needs a way on which the solver has no other equally
            // short choice.
            const LogicReactionInfo hint = game->findPossibleReaction();
            EXPECT_EQ(hint.sources.names, reactionSourceOf(c.way[i]).names) << "step " << i;
            EXPECT_FALSE(game->isCompleted());
            game->applyReaction(reactionSourceOf(c.way[i]));
            EXPECT_EQ(progress(*game), std::make_pair(c.minimum - n + i + 1, c.minimum)) << "step " << i;
        }
        EXPECT_TRUE(game->isCompleted());
        EXPECT_EQ(game->getOr("gameWin", ""), "1");
        EXPECT_EQ(completions.count, 1);
        // Once the target is made there is nothing left to suggest.
        EXPECT_TRUE(game->findPossibleReaction().sources.names.empty());
    }
}

TEST_F(PuzzleGameTest, ProducingTheTargetAgainDoesNotCompleteAgain) {
    std::unique_ptr<LogicEpisode> episode =
        writeEpisode("twice", {"a:one b:one t:two", "a,b,t\n", {{"a", 2}, {"b", 2}}, "t", "1"});
    std::unique_ptr<PuzzleGame> game = startGame(*episode);
    PuzzleCompletionCounter completions;
    game->applyReaction(reactionSourceOf({"a", "b"}));
    // The second a+b is still carried out and makes a second t, but the completion event stays at
    // one and the progress stays at 1 of 1 instead of passing the total.
    game->applyReaction(reactionSourceOf({"a", "b"}));
    EXPECT_EQ(completions.count, 1);
    EXPECT_EQ(countOf(*game, "t"), 2u);
    EXPECT_EQ(progress(*game), std::make_pair(1, 1));
}

// The single reaction is a+a=t. With one a the names match but the stock does not suffice; rules,
// solver and hint must all say so, or the game would suggest a step it then refuses.
TEST_F(PuzzleGameTest, AReactionOfAnElementWithItselfNeedsTwoInstancesForRulesAndSolver) {
    for (int instances : {1, 2}) {
        SCOPED_TRACE(instances);
        std::unique_ptr<LogicEpisode> episode =
            writeEpisode("self" + std::to_string(instances), {"a:one t:two", "a,a,t\n", {{"a", instances}}, "t", "1"});
        std::unique_ptr<PuzzleGame> game = startGame(*episode);
        const bool enough = instances >= 2;
        EXPECT_EQ(game->hasEnoughElements(reactionSourceOf({"a", "a"})), enough);
        ASSERT_NE(game->getSolver(), nullptr);
        EXPECT_EQ(game->getSolver()->lastSolveFound(), enough);
        // The hint names a twice when there are two instances, hence a size of 2, and is empty
        // otherwise.
        EXPECT_EQ(game->findPossibleReaction().sources.names.size(), enough ? 2u : 0u);
    }
}

TEST_F(PuzzleGameTest, AFullGroupTakesAResultOnlyWhenASourceComesFromIt) {
    // "full" holds 10 instances of f; the results r and s go into "full", q into "other"
    std::unique_ptr<LogicEpisode> episode =
        writeEpisode("capacity", {"f:full r:full s:full g:other h:other q:other t:other",
                                  "f,g,r\nf,f,t\n", {{"f", 10}, {"g", 1}, {"h", 1}}, "t", "1"});
    std::unique_ptr<PuzzleGame> game = startGame(*episode);
    // Counts instances, not elements: f is a single element, but its 10 instances fill the group.
    // The cases below make sense just as long as this holds.
    ASSERT_EQ(game->groupInstances("full"), 10);
    // The sum for the result's group is the instances held, less the sources taken from it, plus
    // the results put in. f+g=r gives 10 - 1 + 1 = 10 and fits, g+h=s gives 11 and does not, and
    // two results give 12.
    struct Case {
        std::vector<std::string> sources;
        std::vector<std::string> results;
        bool fits;
    } cases[] = {
        {{"f", "g"}, {"r"}, true},        // f leaves the group the result enters
        {{"g", "h"}, {"s"}, false},       // both sources come from elsewhere: 11 in "full"
        {{"g", "h"}, {"q"}, true},        // the result goes into the other group
        {{"f", "f"}, {"t"}, true},        // sources of a group that gets nothing are not counted
        {{"g", "h"}, {"r", "s"}, false},  // two results into the full group
        {{"g", "h"}, {}, true},           // no results
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(reactionSourceOf(c.sources).joinNames() + " = " + reactionSourceOf(c.results).joinNames());
        ReactionResult result;
        for (const std::string& name : c.results) result.add(name);
        // The question is put directly with made-up sources and results, so a case need not be a
        // reaction of the episode: g+h stands in no CSV line. Nothing is applied, so the group
        // stays at 10 for every case.
        EXPECT_EQ(game->hasFreeSlot(reactionSourceOf(c.sources), result, PuzzleGame::kGroupCapacity), c.fits);
    }
}

// An element is open while it has instances, and a group while it has an open element. The stock
// is chosen so that a, b and c run out, while e has instances to spare.
TEST_F(PuzzleGameTest, InstancesOpenAndCloseElementsAndTheirGroups) {
    std::unique_ptr<LogicEpisode> episode =
        writeEpisode("close", {"a:one b:one c:two d:three e:three t:four", "a,b,c\nc,e,d\nd,e,t\n",
                               {{"a", 1}, {"b", 1}, {"e", 3}}, "t", "3"});
    std::unique_ptr<PuzzleGame> game = startGame(*episode);
    std::vector<Game::ElementInfo*> listed;
    game->getGroupElements("three", false, listed);
    EXPECT_EQ(listed.size(), 3u) << "one entry per instance";

    // a and b had one instance each, so both close and take the group "one" with them; c opens the
    // group "two".
    game->applyReaction(reactionSourceOf({"a", "b"}));
    EXPECT_EQ(countOf(*game, "c"), 1u);
    EXPECT_TRUE(game->getOpenedElements().count("c"));
    EXPECT_TRUE(game->getOpenedGroups().count("two"));
    EXPECT_FALSE(game->getOpenedElements().count("a"));
    EXPECT_FALSE(game->getOpenedGroups().count("one")) << "the group closes with its last element";

    // c is spent and closes "two" again. e drops from 3 to 2 and d joins it in "three".
    game->applyReaction(reactionSourceOf({"c", "e"}));
    EXPECT_FALSE(game->getOpenedElements().count("c"));
    EXPECT_FALSE(game->getOpenedGroups().count("two"));
    EXPECT_EQ(game->getOpenedElementsByGroup().count("two"), 0u);
    // The same vector is passed again, and the entries from the first call must be gone: d once
    // and e twice, not added to the three from before.
    game->getGroupElements("three", true, listed);
    std::vector<std::string> names;
    for (const Game::ElementInfo* element : listed) names.push_back(element->name);
    EXPECT_EQ(names, (std::vector<std::string>{"d", "e", "e"}));
}

// Two records are kept of the reactions. The last reactions hold one entry for each step, which
// undo needs to go back one at a time; the reactions done hold one entry for each different
// reaction, with a count.
TEST_F(PuzzleGameTest, TheSameReactionTwiceStandsTwiceInTheLastReactions) {
    std::unique_ptr<LogicEpisode> episode =
        writeEpisode("repeat", {"a:one b:one c:two t:two", "a,b,c\nc,c,t\n", {{"a", 2}, {"b", 2}}, "t", "3"});
    std::unique_ptr<PuzzleGame> game = startGame(*episode);
    game->applyReaction(reactionSourceOf({"a", "b"}));
    game->applyReaction(reactionSourceOf({"a", "b"}));
    ASSERT_EQ(game->getLastReactions().size(), 2u);
    EXPECT_EQ(game->getLastReactions()[1].sources.names, reactionSourceOf({"a", "b"}).names);
    ASSERT_EQ(game->getReactionsDone().size(), 1u);
    // a+b was applied twice, so its one entry counts 2.
    EXPECT_EQ(game->getReactionsDone().begin()->count, 2);
}

TEST_F(PuzzleGameTest, TotalsAndTheTargetInHand) {
    // a chain of 16 reactions k+e<i> = e<i+1>: longer than the default total of 15
    std::string elements = "k:stock", reactions;
    // Elements e0 to e16 are 17, joined by 16 reactions. Each reaction also spends one k, so the
    // stock needs 16 of them for the way to exist.
    for (int i = 0; i <= 16; ++i) elements += " e" + std::to_string(i) + ":chain";
    for (int i = 0; i < 16; ++i) reactions += "e" + std::to_string(i) + ",k,e" + std::to_string(i + 1) + "\n";
    // A target in hand counts as finished, 4 of 4, although a+a would still be possible. Without a
    // total, a way of 1 gives 15 - 1 = 14, and a way of 16 would give -1, which is held at 0 while
    // the hint still works. The total "many" reads as 0, so the progress is 0 of 0.
    struct Case {
        std::string name;
        PuzzleEpisodeData puzzle;
        std::pair<int32_t, int32_t> progress;
        bool hint;
    } cases[] = {
        {"target in hand", {"a:one t:one", "a,a,t\n", {{"a", 2}, {"t", 1}}, "t", "4"}, {4, 4}, false},
        {"no total, short way", {"a:one t:one", "a,a,t\n", {{"a", 2}}, "t", ""}, {14, 15}, true},
        {"no total, way of 16", {elements, reactions, {{"e0", 1}, {"k", 16}}, "e16", ""}, {0, 15}, true},
        {"total not a number", {"a:one t:one", "a,a,t\n", {{"a", 2}}, "t", "many"}, {0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The index of the case goes into the name, so each case has a folder and a save of its
        // own.
        std::unique_ptr<LogicEpisode> episode = writeEpisode("totals" + std::to_string(&c - cases), c.puzzle);
        std::unique_ptr<PuzzleGame> game = startGame(*episode);
        EXPECT_EQ(progress(*game), c.progress);
        EXPECT_EQ(!game->findPossibleReaction().sources.names.empty(), c.hint);
    }
}

// The stock of 3 a and 2 b leaves one a to spare. After a+b there are 2 a, 1 b and 1 c; a+a then
// uses up the a that the last step, d+a=t, needs.
TEST_F(PuzzleGameTest, ADeadEndKeepsItsProgressOverReactionsAndAReloadUntilAnUndo) {
    std::unique_ptr<LogicEpisode> episode = writeEpisode("dead", kLine);
    std::unique_ptr<PuzzleGame> game = startGame(*episode);
    game->applyReaction(reactionSourceOf({"a", "b"}));
    ASSERT_EQ(progress(*game), std::make_pair(1, 3));
    game->applyReaction(reactionSourceOf({"a", "a"}));  // the last a is gone: no way to t
    // The number kept is the length of the way left before the dead end: 2 reactions, so the
    // progress stays at 3 - 2 = 1.
    EXPECT_EQ(game->getOr("deadEndProgress", ""), "2");
    EXPECT_EQ(progress(*game), std::make_pair(1, 3));
    EXPECT_TRUE(game->findPossibleReaction().sources.names.empty());
    // With no way left there is no length to measure, so making d must not move the progress, even
    // though d lies on the old way.
    game->applyReaction(reactionSourceOf({"b", "c"}));  // one step on the old way: still frozen
    EXPECT_EQ(progress(*game), std::make_pair(1, 3));

    // A second game object on the same episode starts from the save the first one wrote, including
    // the frozen progress.
    std::unique_ptr<PuzzleGame> reloaded = startGame(*episode);
    EXPECT_EQ(progress(*reloaded), std::make_pair(1, 3));
    EXPECT_EQ(countOf(*reloaded, "d"), 1u) << "the puzzle resumes where it was left";

    // The first undo takes back b+c, which leaves the puzzle in its dead end; it takes the second
    // to return the two a.
    reloaded->undoLastReaction();
    reloaded->undoLastReaction();  // the a+a is taken back: the way is open again
    // The value -1 stands for no dead end. A reset to 0 would not do, since 0 could be read as a
    // way of no steps.
    EXPECT_EQ(reloaded->getOr("deadEndProgress", ""), "-1");
    // The stock is again that after the first reaction, so the progress is measured once more, now
    // as 3 - 2 = 1, and the hint is b+c.
    EXPECT_EQ(progress(*reloaded), std::make_pair(1, 3));
    EXPECT_EQ(reloaded->findPossibleReaction().sources.names, reactionSourceOf({"b", "c"}).names);
}

// The way spends both air and both water and ends with one snow. Undoing the last step must give
// back air and rain, remove snow and clear the win.
TEST_F(PuzzleGameTest, UndoingTheWinWithdrawsItAndHandsOnTheBackwardsDescription) {
    std::unique_ptr<LogicEpisode> episode = readEpisode("puzzle_snow", kDemoEpisode);
    std::unique_ptr<PuzzleGame> game = startGame(*episode);
    for (const auto& step : Way{{"air", "water"}, {"cloud", "water"}, {"air", "rain"}})
        game->applyReaction(reactionSourceOf(step));
    ASSERT_TRUE(game->isCompleted());
    // Set by hand so that the "0" after the undo shows that the undo changed it.
    game->set("showWinDlg", "1");
    // Emptied first, so that the message popped further down comes from the undo and not from
    // something left over from before.
    app.getMessageLists().clear("REACTION_ELEMENTS");

    // One reaction goes back, so two of three remain in the last reactions and the progress falls
    // from 3 to 2.
    game->undoLastReaction();
    EXPECT_FALSE(game->isCompleted());
    EXPECT_EQ(game->getOr("showWinDlg", ""), "0");
    EXPECT_EQ(progress(*game), std::make_pair(2, 3));
    EXPECT_EQ(countOf(*game, "snow"), 0u);
    EXPECT_EQ(countOf(*game, "rain"), 1u);
    EXPECT_EQ(countOf(*game, "air"), 1u);
    EXPECT_EQ(game->getLastReactions().size(), 2u);

    const std::string text = app.getMessageLists().pop("REACTION_ELEMENTS");
    JsonDocument document(text);
    std::vector<std::string> members;
    // Walks the members in document order, so both their names and their order are fixed by this
    // check.
    for (JsonValue v = document.getRoot().firstChild(); !v.isAbsent(); v = v.nextSibling()) members.push_back(v.getName());
    EXPECT_EQ(members, (std::vector<std::string>{"game", "sources", "results", "isUndo"})) << text;
    // The description runs backwards: the target that was made is now the source, and the two
    // former sources are the results.
    EXPECT_EQ(document.getMember("sources").getElement(0).asString(), "snow");
    EXPECT_EQ(document.getMember("sources").childCount(), 1);
    const JsonValue results = document.getMember("results");
    ASSERT_EQ(results.childCount(), 2);
    // Sources are plain strings, while each result is an object with a name and a "new" flag.
    EXPECT_EQ(results.getElement(0).getMember("name").asString(), "air");
    EXPECT_EQ(results.getElement(1).getMember("name").asString(), "rain");
    // The type is checked as well as the value, so the flag has to be present as a JSON boolean.
    // rain was known before, so it is not new.
    EXPECT_EQ(results.getElement(1).getMember("new").getType(), JSON_BOOL);
    EXPECT_FALSE(results.getElement(1).getMember("new").asBoolOr(true));
    EXPECT_TRUE(document.getMember("isUndo").asBool());

    // the win comes again with the same reaction
    game->applyReaction(reactionSourceOf({"air", "rain"}));
    EXPECT_TRUE(game->isCompleted());
    EXPECT_EQ(progress(*game), std::make_pair(3, 3));
}

// On a step that won nothing, undo brings back the whole start: 3 a, 2 b, no open c and a progress
// of 0 of 3.
TEST_F(PuzzleGameTest, UndoOfAnEarlierReactionChangesOnlyCountsListsAndProgress) {
    std::unique_ptr<LogicEpisode> episode = writeEpisode("earlier", kLine);
    std::unique_ptr<PuzzleGame> game = startGame(*episode);
    game->applyReaction(reactionSourceOf({"a", "b"}));
    game->undoLastReaction();
    EXPECT_FALSE(game->isCompleted());
    EXPECT_EQ(countOf(*game, "a"), 3u);
    EXPECT_EQ(countOf(*game, "b"), 2u);
    EXPECT_FALSE(game->getOpenedElements().count("c"));
    // The entry goes when its count falls to none; it does not stay in the set with a count of 0.
    EXPECT_TRUE(game->getReactionsDone().empty());
    EXPECT_TRUE(game->getLastReactions().empty());
    EXPECT_EQ(progress(*game), std::make_pair(0, 3));
    // nothing left: nothing happens
    app.getMessageLists().clear("REACTION_ELEMENTS");
    // With an empty list of last reactions, undo must not send a description either, as there is
    // no reaction to describe.
    game->undoLastReaction();
    EXPECT_FALSE(app.getMessageLists().hasMessages("REACTION_ELEMENTS"));
}

// initFromLogic alone sets the properties but does not start the puzzle. Progress and hints have
// to cope with that state and answer 0 of 0 and nothing.
TEST_F(PuzzleGameTest, APuzzleNeverResetAnswersNothingAndStillApplies) {
    std::unique_ptr<LogicEpisode> episode = writeEpisode("never", kLine);
    PuzzleGame game;
    game.initFromLogic(*episode);
    EXPECT_EQ(game.getOr("showStatusBar", ""), "1");
    EXPECT_EQ(progress(game), std::make_pair(0, 0));
    EXPECT_TRUE(game.findPossibleReaction().sources.names.empty());
    // No reset has handed out the start stock, so it is opened here by hand; a+b needs it.
    game.openStartElements(true);
    game.applyReaction(reactionSourceOf({"a", "b"}));
    EXPECT_EQ(countOf(game, "c"), 1u);
    EXPECT_FALSE(game.spendsLight());
}

// readNumber skips leading blanks, takes a sign and stops at the first character that is no digit:
// "3x" is 3, while "x3" and an empty text are 0. A number too large for 32 bits is held at the
// largest value.
TEST(PuzzleSolver, ReadsNumbersAsDecimalTextAndKeepsTwoSourceReactionsOnly) {
    const std::pair<const char*, int32_t> numbers[] = {{"12", 12}, {" 7", 7}, {"-3", -3}, {"3x", 3},
                                                       {"x3", 0}, {"", 0}, {"99999999999", INT32_MAX}};
    for (const auto& entry : numbers) EXPECT_EQ(PuzzleSolver::readNumber(entry.first), entry.second) << entry.first;
    // Three reactions with one, two and three sources all make t, so the number of sources is the
    // one thing that can decide which stays.
    ReactionSet reactions;
    LogicReactionInfo one, two, three;
    one.sources.add("a");
    two.sources.add("a");
    two.sources.add("b");
    three.sources = reactionSourceOf({"a", "b", "c"});
    for (LogicReactionInfo* r : {&one, &two, &three}) {
        r->result.add("t");
        reactions.insert(*r);
    }
    PuzzleSolver::keepTwoSourceReactions(reactions, "test");
    ASSERT_EQ(reactions.size(), 1u);
    EXPECT_EQ(reactions.begin()->sources.joinNames(), "a,b");
}

TEST_F(PuzzleGameTest, AFilteredReactionsPathThatLeavesTheDataFolderReadsNothing) {
    PuzzleEpisodeData puzzle = kLine;
    std::unique_ptr<LogicEpisode> episode = writeEpisode("escape", puzzle);
    // Replaced after loading but before the game starts, because the solver's reactions are read
    // while it starts.
    episode->set("filteredReactions", "../../../etc/passwd");
    std::unique_ptr<PuzzleGame> game = startGame(*episode);
    // The solver still exists when its file is refused. It has no reactions, so its solve finds no
    // way and callers need no special case.
    ASSERT_NE(game->getSolver(), nullptr);
    EXPECT_TRUE(game->getSolver()->getReactions().empty());
    EXPECT_FALSE(game->getSolver()->lastSolveFound());
}

TEST_F(PuzzleGameTest, ANewPuzzleOpensEveryStartElementWithItsStock) {
    // the episode is newer than the fresh state, so the episode converter runs first: it must
    // open the elements with a stock of several instances as well
    std::unique_ptr<LogicEpisode> episode = readEpisode("puzzle_snow", kDemoEpisode);
    // The converter this test is about runs just for an episode newer than the state; with version
    // 0 the test would pass without touching it.
    ASSERT_GT(episode->version, 0);
    std::unique_ptr<PuzzleGame> game = startGame(*episode);
    // The demo has both kinds of stock, with two instances of air and water and one of earth and
    // fire, so an opening that handles single instances alone would fail here.
    const std::map<std::string, uint32_t> expected = {{"air", 2}, {"earth", 1}, {"fire", 1}, {"water", 2}};
    std::map<std::string, uint32_t> opened;
    for (const auto& entry : game->getAllOpenedElements()) opened[entry.first] = entry.second->count;
    EXPECT_EQ(opened, expected);
}

// A start element with no instances left looks much like one not yet handed out. Loading must not
// confuse the two, or each reload would refill the stock.
TEST_F(PuzzleGameTest, AStartStockThePlayerUsedUpStaysUsedUpOverEveryReload) {
    std::unique_ptr<LogicEpisode> episode = readEpisode("puzzle_snow", kDemoEpisode);
    {
        std::unique_ptr<PuzzleGame> game = startGame(*episode);
        for (const Way::value_type& sources : Way{{"air", "water"}, {"cloud", "water"}, {"air", "rain"}})
            game->applyReaction(reactionSourceOf(sources));
        ASSERT_TRUE(game->isCompleted());
        // Both run out exactly: water goes into the first and second reaction, air into the first
        // and third.
        ASSERT_FALSE(game->getOpenedElements().count("water"));
        ASSERT_FALSE(game->getOpenedElements().count("air"));
        // a restart of the same object loads its own save again
        game->reset(0);
        game->reset(0);
        EXPECT_FALSE(game->getOpenedElements().count("water"));
        EXPECT_EQ(countOf(*game, "water"), 0u);
    }
    // a new game object each time, as when another game was played in between
    for (int reload = 1; reload <= 2; ++reload) {
        std::unique_ptr<PuzzleGame> game = startGame(*episode);
        // cloud and rain were made and spent on the way, so they must stay closed just like the
        // two start elements.
        for (const char* name : {"water", "air", "cloud", "rain"}) {
            EXPECT_FALSE(game->getOpenedElements().count(name)) << name << " at reload " << reload;
            EXPECT_EQ(countOf(*game, name), 0u) << name << " at reload " << reload;
        }
        // What was reached is kept along with what was spent: the target and the win both survive
        // the reload.
        EXPECT_TRUE(game->getOpenedElements().count("snow"));
        EXPECT_TRUE(game->isCompleted());
    }
}
