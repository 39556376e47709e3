// The runtime state of one game over a small fixture episode: binding, reset modes, views,
// kids-safe, progress, group listings, unlock, score and the next action command; and the
// reaction road: the available view with its result conditions, applying, opening, using up,
// the last reactions, hints and ghosts.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Config.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "title/TitleRegistry.h"
#include "core/Command.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "base/Random.h"
#include "GameTestData.h"
#include "game/GameRegistry.h"

using namespace gametest;

namespace {

// Turns each event it receives into one text entry, kept in arrival order, so a test can check
// which events came, their payload and their sequence with a single vector comparison. It only
// sees events posted after its construction, so tests create it right before the step they watch.
class Recorder : public EventListener {
public:
    explicit Recorder(std::vector<std::string> names) : names(std::move(names)) {
        // The parameter hides the member and has just been moved from, so the loop has to go
        // through this->names; plain names would be the emptied parameter and nothing would be
        // registered.
        for (const auto& name : this->names) EventDispatcher::instance().addListener(name, this);
    }
    bool onEvent(Event* event) override {
        std::string entry = event->name();
        // The record type depends on the event name, so each cast stays behind its own name check.
        // Events without a branch here are recorded by name alone.
        if (event->name() == "event_element_opened")
            entry += ":" + event->record<Game::ElementInfo>()->name;
        if (event->name() == "e_group_opened") entry += ":" + event->record<LogicGroupInfo>()->name;
        if (event->name() == "event_element_reaction") {
            auto* record = event->record<Game::ReactionInfo>();
            entry += ":" + record->toString() + " x" + std::to_string(record->count);
        }
        seen.push_back(entry);
        return false;
    }
    std::vector<std::string> names;
    std::vector<std::string> seen;
};

std::vector<std::string> names(const Game::ElementIndex& index) {
    std::vector<std::string> out;
    for (const auto& entry : index) out.push_back(entry.first);
    return out;
}

// Works for any container whose entries have a string as first, which lets the group views be
// compared with a plain vector of names.
template <class Map>
std::vector<std::string> keys(const Map& map) {
    std::vector<std::string> out;
    for (const auto& entry : map) out.push_back(entry.first);
    return out;
}

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        registerConditionClasses();
        registerGameClasses();
        // The clock is static and so shared by all games: it is fixed before any reaction is
        // applied, which makes record times predictable, and TearDown sets it back to null so that
        // it does not leak into other tests.
        Game::setClock(&fixedClock);
        episode = makeEpisode();
        game.initFromLogic(*episode);
        // Mode 0 opens the start elements, so every fixture test begins with a, b, m and z open
        // and no reaction done. The episode has to be bound first.
        game.reset(0);
    }
    void TearDown() override { Game::setClock(nullptr); }

    std::vector<std::string> opened() { return names(game.getOpenedElements()); }

    // Declared before the game on purpose: members are destroyed in reverse order, so the episode
    // outlives the game bound to it. Several tests change the episode after binding and expect the
    // game to notice.
    std::unique_ptr<LogicEpisode> episode;
    Game game;
};

}  // namespace

// --- runtime state -------------------------------------------------------------------------

TEST_F(GameFixture, NewGameOpensItsStartElementsAsInitial) {
    EXPECT_EQ(opened(), (std::vector<std::string>{"a", "b", "m", "z"}));
    for (const char* name : {"a", "b", "m", "z"}) {
        EXPECT_EQ(game.findElement(name)->initial, 1) << name;
        EXPECT_TRUE(game.isElementDiscovered(name)) << name;
    }
    // An element can start with more than one unit: m opens with 3, while a has the usual 1. Later
    // tests use these units up.
    EXPECT_EQ(game.findElement("m")->count, 3u);
    EXPECT_EQ(game.findElement("a")->count, 1u);
    EXPECT_EQ(game.getEpisodeVersion(), 2);
    EXPECT_EQ(keys(game.getOpenedGroups()), (std::vector<std::string>{"basics", "secret", "stock"}));
    EXPECT_EQ(game.getType(), "main");
    // a, b have a pair (a+b); m is with a; nothing uses b alone twice without b,b
    EXPECT_FALSE(game.findElement("a")->isFinal);
    EXPECT_TRUE(game.findElement("a")->hasPair);
    EXPECT_TRUE(game.findElement("m")->hasPair);
}

TEST_F(GameFixture, ProgressFollowsTheSaveVersionInitialMarksAndCompletion) {
    // start elements are initial: not counted unless asked
    // twelve elements, w not required for win; a, b, m, z initial
    EXPECT_EQ(game.getProgress(false, false, false), std::make_pair(0, 7));
    // Twelve elements less w make 11; without the four initial ones the total is 7. Setting either
    // of the first two flags brings the initial ones back into both numbers, hence 4 of 11.
    EXPECT_EQ(game.getProgress(true, false, false), std::make_pair(4, 11));
    EXPECT_EQ(game.getProgress(false, true, false), std::make_pair(4, 11));
    // This opens c and d, so the found number goes from 0 to 2 while the total stays at 7.
    game.applyReaction(sources({"a", "b"}));
    EXPECT_EQ(game.getProgress(false, false, false), std::make_pair(2, 7));
    EXPECT_EQ(game.getProgress(false, false, true), std::make_pair(2, 7));

    // before the save version reaches 2 the answer is (0, 1)
    for (int version : {0, 1, 3}) {
        // Version 3 is in the list as well: a version above 2 is answered like one below it, even
        // with both flags asking for the initial elements.
        game.setSaveVersion(version);
        EXPECT_EQ(game.getProgress(true, true, false), std::make_pair(0, 1)) << version;
    }
    game.setSaveVersion(-1);   // unknown, no save file: it becomes 2
    EXPECT_EQ(game.getProgress(false, false, false), std::make_pair(2, 7));
    // The replacement of -1 is stored, not just used for one answer.
    EXPECT_EQ(game.getSaveVersion(), 2);

    // A specTotal on the episode takes the place of the counted total of 7; the found number is
    // still counted and stays 2.
    episode->specTotal = 40;
    EXPECT_EQ(game.getProgress(false, false, false), std::make_pair(2, 40));
    // Version 0 alone would give (0, 1). Getting (1, 1) shows that completion is looked at before
    // the save version.
    game.setSaveVersion(0);
    game.setComplete(true);
    EXPECT_EQ(game.getProgress(false, false, false), std::make_pair(1, 1));
}

TEST(GameProgress, AllQuestElementsFoundAnswersDone) {
    LogicEpisode episode("quest");
    readElementsText(R"(<Elements>
        <Element group="g">a</Element><Element group="g">b</Element>
        <Element group="g" quest="yes">q</Element><Element group="g">never</Element>
    </Elements>)", episode.elements, "quest elements");
    readReactionsCsvText("a,b,q\n", episode.reactions, "quest reactions");
    // Start elements must be in place before reset(0), which opens them. With a and b initial,
    // only q and "never" count, so the total is 2.
    episode.startElements = {"a", "b"};
    Game game;
    game.initFromLogic(episode);
    game.reset(0);
    EXPECT_EQ(game.getProgress(false, false, false), std::make_pair(0, 2));
    // This opens q, the only quest element. Plain counting would give (1, 2), but finding all
    // quest elements ends the matter with (1, 1).
    game.applyReaction(sources({"a", "b"}));
    EXPECT_EQ(game.getProgress(false, false, false), std::make_pair(1, 1));   // "never" is missing
}

TEST_F(GameFixture, KidsSafeHidesAdultElementsAndRestoresThem) {
    game.setKidsSafe(true);
    EXPECT_EQ(opened(), (std::vector<std::string>{"a", "b", "m"}));
    EXPECT_FALSE(game.isElementAvailable("z"));
    EXPECT_EQ(game.getVisibleElements().count("z"), 0u);
    EXPECT_EQ(keys(game.getOpenedGroups()), (std::vector<std::string>{"basics", "stock"}));
    EXPECT_EQ(game.getVisibleGroups().count("secret"), 0u);
    // The reaction a+z exists, but a hidden source makes it unavailable, so the result is empty,
    // just as for an unknown reaction.
    EXPECT_TRUE(game.findReactionResult(sources({"a", "z"})).names.empty());
    std::vector<Game::ElementInfo*> listed;
    game.getGroupElements("secret", false, listed);
    EXPECT_TRUE(listed.empty());
    // Hidden elements leave both numbers: of the 4 found z drops out, giving 3, and of the 11 in
    // total y and z drop out, giving 9.
    EXPECT_EQ(game.getProgress(true, true, false), std::make_pair(3, 9));   // y and z hidden

    // the state stays: z is still opened and comes back
    game.setKidsSafe(false);
    EXPECT_EQ(opened(), (std::vector<std::string>{"a", "b", "m", "z"}));
    EXPECT_TRUE(game.isElementAvailable("z"));
    EXPECT_EQ(game.findReactionResult(sources({"a", "z"})).names, (std::multiset<std::string>{"y"}));
    EXPECT_EQ(game.getProgress(true, true, false), std::make_pair(4, 11));
}

TEST_F(GameFixture, GroupListingCountsConsumablesAndSkipsClosedGroups) {
    std::vector<Game::ElementInfo*> listed;
    // With true only opened elements are listed, and a consumable appears once per unit it has
    // left, so the same pointer can occur several times.
    game.getGroupElements("stock", true, listed);
    ASSERT_EQ(listed.size(), 3u);   // m, count 3
    for (auto* element : listed) EXPECT_EQ(element->name, "m");

    // "more" has no opened element: empty even when closed elements are asked for
    game.getGroupElements("more", false, listed);
    EXPECT_TRUE(listed.empty());

    game.getGroupElements("basics", true, listed);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]->name, "a");
    EXPECT_EQ(listed[1]->name, "b");
    game.getGroupElements("basics", false, listed);   // closed c and d too, in name order
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[3]->name, "d");
}

TEST_F(GameFixture, RestartReopensStartElementsCountsResetsAndInherits) {
    Application app;
    // The restart keeps its counter in the application's config, so the application and config
    // must exist before reset(1). Both instances are locals of this test and are taken out of
    // their global slots at the end, before they are destroyed.
    Application::setInstance(&app);
    app.setConfig(std::unique_ptr<Config>(new Config()));
    GameFlow flow;
    GameFlow::setInstance(&flow);

    // The reaction, the user data and the badge give the restart something to clear; without them
    // the checks below would pass on an untouched game.
    game.applyReaction(sources({"a", "b"}));
    game.set("userData", "level=2; score=17xyz");
    game.addNew("basics");
    Recorder recorder({"event_game_reset", "e_group_opened"});
    // A group is announced when its first element opens, so basics comes once although both a and
    // b belong to it. The order is that of opening, not the alphabetical one of getOpenedGroups.
    game.reset(1);
    // the restart announces the groups of its start elements again, then itself
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"e_group_opened:basics", "e_group_opened:stock",
                                                       "e_group_opened:secret", "event_game_reset"}));
    recorder.seen.clear();
    game.reset(1);
    // The two restarts make the 2: the mode 0 reset in SetUp ran before this config existed.
    EXPECT_EQ(app.getConfig()->getUInt("fixture_reset_count"), 2u);
    EXPECT_EQ(game.get("HINT_USED"), "0");
    EXPECT_FALSE(game.has("userData"));
    EXPECT_EQ(game.getNewCount("basics"), 0);
    // The second restart posts the same four events as the first: three groups and the reset
    // itself.
    EXPECT_EQ(recorder.seen.size(), 4u);
    EXPECT_EQ(opened(), (std::vector<std::string>{"a", "b", "m", "z"}));
    EXPECT_FALSE(game.isElementDiscovered("c"));
    EXPECT_TRUE(game.getReactionsDone().empty());
    EXPECT_TRUE(game.getLastReactions().empty());

    GameFlow::setInstance(nullptr);
    Application::setInstance(nullptr);
}

TEST(GameInherit, OpensTheSourcesVisibleElementsAsInitial) {
    registerConditionClasses();
    auto first = makeEpisode("first");
    auto second = makeEpisode("second");
    // The target starts with a alone, so whatever else is open in it afterwards must have come
    // from the source.
    second->startElements = {"a"};
    Game source, target;
    source.initFromLogic(*first);
    source.reset(0);
    source.applyReaction(sources({"a", "b"}));
    // Switched on after the source has opened z. The element stays opened there but is hidden, and
    // inheriting goes by the visible elements, so z is missing from the target below.
    source.setKidsSafe(true);
    target.initFromLogic(*second);
    target.reset(0);
    inheritOpenedElements(&source, &target);
    EXPECT_EQ(names(target.getOpenedElements()), (std::vector<std::string>{"a", "b", "c", "d", "m"}));
    // Inherited elements are marked initial even when the source found them by a reaction, as it
    // did c, so they count like start elements in the target's progress.
    EXPECT_EQ(target.findElement("c")->initial, 1);
    EXPECT_EQ(target.findElement("m")->count, 3u);   // opened without increment
    inheritOpenedElements(nullptr, &target);         // nothing
    inheritOpenedElements(&target, nullptr);
}

TEST_F(GameFixture, UnlockAnnouncesOpenedElementsOnce) {
    Recorder recorder({"event_element_opened", "e_game_unlocked"});
    // The elements were opened by SetUp before the recorder existed; unlock announces them again,
    // one by one, and posts its own event last. A second call posts nothing.
    game.unlock();
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"event_element_opened:a", "event_element_opened:b",
                                                       "event_element_opened:m", "event_element_opened:z",
                                                       "e_game_unlocked"}));
    EXPECT_EQ(game.get("new"), "1");
    recorder.seen.clear();
    game.unlock();
    EXPECT_TRUE(recorder.seen.empty());
}

TEST_F(GameFixture, ScoreReadsUserData) {
    EXPECT_EQ(game.getScore(), 0);
    // The user data is a list of key=value items split by semicolons. Spaces around key and value
    // are ignored, an item without "=" is passed over, and the number is read up to the first
    // other character: " 7abc " gives 7. A missing or empty score is 0, and a minus sign is kept.
    struct Case { const char* text; int score; } cases[] = {
        {"score=12", 12}, {"a=1; score = 7abc ;b", 7}, {"score=", 0}, {"other=3", 0}, {"score=-4", -4}};
    for (const auto& c : cases) {
        game.set("userData", c.text);
        EXPECT_EQ(game.getScore(), c.score) << c.text;
    }
}

TEST_F(GameFixture, NextActionCommandIsTheFirstUnrunCommandOfAFulfilledAction) {
    EXPECT_EQ(game.nextActionCommand(), nullptr);   // no actions
    TiXmlDocument doc;
    doc.Parse(R"(<Actions><Condition class="initial" id="one" cmd="first"><Action cmd="second"/></Condition></Actions>)");
    // The actions go into the episode after the game was bound and reset, and the game finds them
    // without a new initFromLogic.
    readConditions(doc.RootElement(), episode->actions);
    Command* command = game.nextActionCommand();
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->name, "first");
    // The game does not mark the command by asking for it: the same command comes back until its
    // completed flag is set. The condition's own command precedes that of its nested action.
    command->completed = true;
    ASSERT_NE(game.nextActionCommand(), nullptr);
    EXPECT_EQ(game.nextActionCommand()->name, "second");
    game.nextActionCommand()->completed = true;
    EXPECT_EQ(game.nextActionCommand(), nullptr);
    game.reset(2);   // reload resets the initial actions
    ASSERT_NE(game.nextActionCommand(), nullptr);
    EXPECT_EQ(game.nextActionCommand()->name, "first");
}

TEST_F(GameFixture, NewElementCountersAreKeptPerGroup) {
    game.addNew("basics");
    game.addNew("basics");
    game.addNew("more");
    EXPECT_EQ(game.getNewCount("basics"), 2);
    game.clearNewCount("basics");
    EXPECT_EQ(game.getNewCount("basics"), 0);
    EXPECT_EQ(game.getNewCount("more"), 1);
    // A group without any badge answers 0 rather than failing.
    EXPECT_EQ(game.getNewCount("none"), 0);
    // loading and reloading the game (a switch of games, the way back from a menu) keep the
    // badges for the rest of the run; only a restart of the game clears them
    game.reset(0);
    game.reset(2);
    EXPECT_EQ(game.getNewCount("more"), 1);
}

TEST(GameFactory, GameTypesCreateGames) {
    registerGameClasses();
    for (const char* name : {"Game", "main"}) {
        // The factory hands over a raw pointer that the caller owns, hence the unique_ptr.
        std::unique_ptr<Game> game(im::FactoryObject::create<Game>(name));
        EXPECT_NE(game, nullptr) << name;
    }
    std::unique_ptr<Game> fallback(im::FactoryObject::createOrDefault<Game>("quest"));
    EXPECT_NE(fallback, nullptr);
}

// --- the reaction road ---------------------------------------------------------------------

TEST_F(GameFixture, ResultConditionsThinTheAvailableView) {
    const ReactionSource ab = sources({"a", "b"});
    EXPECT_EQ(game.findReactionResult(ab).names, (std::multiset<std::string>{"c", "d"}));
    // No e_group_opened is expected, although it is listened for: c and d belong to basics, which
    // is open already.
    Recorder recorder({"event_element_opened", "e_group_opened", "event_element_reaction"});
    game.applyReaction(ab);
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"event_element_opened:c", "event_element_opened:d",
                                                       "event_element_reaction:a,b = c,d x1"}));
    // "--" on C: only C from now on
    EXPECT_EQ(game.findReactionResult(ab).names, (std::multiset<std::string>{"c"}));
    EXPECT_EQ(game.findElement("c")->count, 1u);
    recorder.seen.clear();
    game.applyReaction(ab);   // yields the opened C again: its count rises, no opened event
    EXPECT_EQ(game.findElement("c")->count, 2u);
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"event_element_reaction:a,b = c x1"}));
    // the second form of the reaction has other results: its own record
    EXPECT_EQ(game.getReactionsDone().size(), 2u);
}

TEST_F(GameFixture, DiscoveryConditionsSurviveUseUp) {
    // a+a gives f only while k is undiscovered, and c+c gives w only once it is discovered. The
    // test opens k and then uses it up, to show that both conditions go by discovery and not by
    // whether k can still be used.
    const ReactionSource aa = sources({"a", "a"}), cc = sources({"c", "c"});
    // Opens c first. Otherwise c+c would be empty simply because its source is closed, and the
    // check of its condition would prove nothing.
    game.applyReaction(sources({"a", "b"}));
    EXPECT_EQ(game.findReactionResult(aa).names, (std::multiset<std::string>{"f"}));   // "-!" k
    EXPECT_TRUE(game.findReactionResult(cc).names.empty());                            // "-?" k

    Recorder recorder({"e_group_opened"});
    game.applyReaction(sources({"b", "b"}));   // opens k
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"e_group_opened:tools"}));
    EXPECT_TRUE(game.findReactionResult(aa).names.empty());
    EXPECT_EQ(game.findReactionResult(cc).names, (std::multiset<std::string>{"w"}));

    // k has count 1: the reaction that uses it closes it and its group
    game.applyReaction(sources({"b", "k"}));
    EXPECT_FALSE(game.isElementAvailable("k"));
    // Discovered and available part ways here: using up the last unit takes k out of the opened
    // views, but it remains discovered for good as far as the conditions are concerned.
    EXPECT_TRUE(game.isElementDiscovered("k"));
    EXPECT_EQ(game.findElement("k")->count, 0u);
    EXPECT_EQ(game.getOpenedGroups().count("tools"), 0u);
    EXPECT_EQ(game.getOpenedElementsByGroup().count("tools"), 0u);
    EXPECT_EQ(game.getOpenedElements().count("e"), 1u);
    std::vector<Game::ElementInfo*> listed;
    // Closed elements are asked for, yet the list is empty: a group whose last opened element is
    // used up is treated like one that was never opened.
    game.getGroupElements("tools", false, listed);
    EXPECT_TRUE(listed.empty());
    // "-?" stays, "-!" stays off
    EXPECT_EQ(game.findReactionResult(cc).names, (std::multiset<std::string>{"w"}));
    EXPECT_TRUE(game.findReactionResult(aa).names.empty());
}

TEST_F(GameFixture, ConsumableOfCountThreeStaysWithTwo) {
    game.applyReaction(sources({"a", "m"}));
    EXPECT_EQ(game.findElement("m")->count, 2u);
    EXPECT_TRUE(game.isElementAvailable("m"));
    EXPECT_EQ(game.getOpenedGroups().count("stock"), 1u);
    std::vector<Game::ElementInfo*> listed;
    game.getGroupElements("stock", true, listed);
    EXPECT_EQ(listed.size(), 2u);
    // non-consumable sources are never used up
    EXPECT_EQ(game.findElement("a")->count, 1u);
}

// Counts at their top (a save may hold any unsigned number) stay there: an element yielded
// again, a reaction done again, and a consumable listed once per use (up to a cap).
TEST_F(GameFixture, CountsAtTheirTopStayThere) {
    struct Case {
        uint32_t before, after;
    };
    const Case cases[] = {{0, 1}, {1, 2}, {UINT32_MAX - 1, UINT32_MAX}, {UINT32_MAX, UINT32_MAX}};
    for (const Case& c : cases) {
        // The count is written straight into the record, then openElement is asked to raise it. At
        // UINT32_MAX a plain increment would wrap to 0 and make an opened element look used up.
        game.findElement("a")->count = c.before;
        game.openElement("a", 0, true);
        EXPECT_EQ(game.findElement("a")->count, c.after) << c.before;
    }

    game.load("<Save save_version='2'><ElementList><Element name='m' count='4294967295'/></ElementList>"
              "<AllReactions><Reaction count='4294967295'><Source><Element name='a'/><Element name='b'/></Source>"
              "<Result><Element name='c'/><Element name='d'/></Result><Properties/></Reaction></AllReactions></Save>");
    ASSERT_EQ(game.getReactionsDone().size(), 1u);
    // Reaction counts have a lower top than element counts: the saved 4294967295 comes back as
    // INT32_MAX, 2147483647, and another increment must not go beyond it, as signed overflow is
    // undefined.
    EXPECT_EQ(game.getReactionsDone().begin()->count, INT32_MAX);
    game.applyReaction(sources({"a", "b"}));
    ASSERT_EQ(game.getReactionsDone().size(), 1u);
    EXPECT_EQ(game.getReactionsDone().begin()->count, INT32_MAX);

    EXPECT_EQ(game.findElement("m")->count, UINT32_MAX);
    std::vector<Game::ElementInfo*> listed;
    game.getGroupElements("stock", true, listed);
    // One entry per unit would mean over four billion pointers for this m, so the listing stops at
    // kMaxListedCopies while the count itself stays whole.
    EXPECT_EQ(listed.size(), Game::kMaxListedCopies);
}

TEST_F(GameFixture, TheSameReactionTwiceIsOneRecordOfCountTwo) {
    const ReactionSource am = sources({"a", "m"});
    // The lookup is built from the sources alone, so a caller can ask whether a reaction was done
    // without knowing its results.
    EXPECT_FALSE(game.isReactionDone(LogicReactionInfo::fromSources(am)));
    game.applyReaction(am);
    EXPECT_TRUE(game.isReactionDone(LogicReactionInfo::fromSources(am)));
    // Possible because m starts with three units: the first use leaves 2, the second 1, so it is
    // still available. Both runs yield e, which brings its count to 2.
    game.applyReaction(am);
    ASSERT_EQ(game.getReactionsDone().size(), 1u);
    EXPECT_EQ(game.getReactionsDone().begin()->count, 2);
    EXPECT_EQ(game.findElement("e")->count, 2u);
    EXPECT_EQ(game.getLastReactions().size(), 1u);   // the same sources are not repeated
    EXPECT_EQ(game.getLastReactions().back().getTime(), fixedClock());
}

TEST_F(GameFixture, UnknownOrUnavailableReactionsChangeNothing) {
    const size_t before = game.getAllOpenedElements().size();
    // Four ways to have no reaction: q is not an element of the fixture, c is not open yet, there
    // are no sources at all, and a, b, m are all open but do not react as three.
    for (auto s : {sources({"a", "q"}), sources({"c", "c"}), sources({}), sources({"a", "b", "m"})}) {
        game.applyReaction(s);
    }
    EXPECT_EQ(game.getAllOpenedElements().size(), before);
    EXPECT_TRUE(game.getReactionsDone().empty());
    EXPECT_TRUE(game.getLastReactions().empty());
    // The single steps accept unknown names and the empty name too, and do nothing with them.
    game.openElement("nothing", 0, true);
    game.useUpSource("nothing");
    game.useUpSource("");
    game.releaseGhost("nothing");
    EXPECT_EQ(game.getAllOpenedElements().size(), before);
}

TEST_F(GameFixture, LastReactionsKeepAtMostAHundredWithoutConsecutiveRepeats) {
    LogicReactionInfo one = LogicReactionInfo::fromSources(sources({"a", "b"}));
    LogicReactionInfo two = LogicReactionInfo::fromSources(sources({"a", "m"}));
    // The 260 calls alternate in pairs, so 130 entries survive the repeat check and the oldest 30
    // are dropped to keep 100. The last index, 129, is odd, so the newest entry is two.
    for (int i = 0; i < 130; ++i) {
        game.addLastReaction(i % 2 ? two : one);
        game.addLastReaction(i % 2 ? two : one);   // repeat: dropped
    }
    const auto& list = game.getLastReactions();
    ASSERT_EQ(list.size(), 100u);
    for (size_t i = 1; i < list.size(); ++i) EXPECT_NE(list[i].sources.names, list[i - 1].sources.names);
    EXPECT_EQ(list.back().sources.names, two.sources.names);   // the newest stays
}

TEST_F(GameFixture, RememberedElementFollowsTheMark) {
    EXPECT_EQ(game.getRememberedElement(), "");
    game.applyReaction(sources({"a", "b"}));
    // Needs the a+b before it, which opens c and d. Their reaction yields r, and that is the name
    // remembered afterwards.
    game.applyReaction(sources({"c", "d"}));
    EXPECT_EQ(game.getRememberedElement(), "r");
}

TEST_F(GameFixture, FlagsMarkFinalAndPairedElements) {
    game.applyReaction(sources({"a", "b"}));
    // c: c+c needs k discovered (no), c+d gives r -> not final, has a pair with d
    EXPECT_FALSE(game.findElement("c")->isFinal);
    EXPECT_TRUE(game.findElement("c")->hasPair);
    game.applyReaction(sources({"c", "d"}));
    // Nothing in the fixture uses r as a source, so it is final and has no partner. The flags of c
    // differ because c+d still leads somewhere.
    EXPECT_TRUE(game.findElement("r")->isFinal);
    EXPECT_FALSE(game.findElement("r")->hasPair);
}

TEST_F(GameFixture, HintSearchIsRepeatableWithASeededGenerator) {
    auto run = [this](unsigned seed) {
        // Each run has a new game, since a game remembers the hints it gave and a second run on
        // the same one would start with a different memory. The seed is set after reset, right
        // before the picks.
        Game fresh;
        fresh.initFromLogic(*episode);
        fresh.reset(0);
        qzSrand(seed);
        std::vector<std::string> picks;
        for (int i = 0; i < 8; ++i) picks.push_back(fresh.findPossibleReaction().toString());
        return picks;
    };
    const auto first = run(7);
    EXPECT_EQ(first, run(7));
    // candidates now: a+b (c,d), a+m (e); a+z gives y, which is not RequiredForWin? it is.
    // a+a gives f; b+b gives k. Every pick is one of them, and once all were given the memory
    // empties and they are given again.
    std::set<std::string> distinct(first.begin(), first.end());
    EXPECT_EQ(distinct, (std::set<std::string>{"a,a = f", "a,b = c,d", "a,m = e", "a,z = y", "b,b = k"}));
    // With five candidates and no repeat until all were given, the first five of the eight picks
    // must all differ; the other three come from the second round.
    std::set<std::string> firstRound(first.begin(), first.begin() + 5);
    EXPECT_EQ(firstRound.size(), 5u);
}

TEST_F(GameFixture, HintSearchTestsAvailabilityAndTheWinMark) {
    game.applyReaction(sources({"a", "b"}));
    game.applyReaction(sources({"b", "b"}));
    // Yields e and uses up k, which stays discovered. That keeps c+c = w possible and a+a = f off,
    // and a+m is no longer a hint for anything new because e is open.
    game.applyReaction(sources({"b", "k"}));
    // c,c gives w (not RequiredForWin): never a possible-reaction hint, but a new-element one
    std::set<std::string> possible, anyNew;
    qzSrand(1);
    // Twenty picks are ample: a hint is not repeated until every candidate was given, and few are
    // left at this point.
    for (int i = 0; i < 20; ++i) possible.insert(game.findPossibleReaction().toString());
    for (int i = 0; i < 20; ++i) anyNew.insert(game.findReactionForNewElement().toString());
    EXPECT_EQ(possible.count("c,c = w"), 0u);
    EXPECT_EQ(anyNew.count("c,c = w"), 1u);
    EXPECT_EQ(possible.count("c,d = r"), 1u);

    // nothing left to find: the empty reaction
    LogicEpisode done("done");
    readElementsText("<Elements><Element group=\"g\">a</Element></Elements>", done.elements, "x");
    done.startElements = {"a"};
    Game empty;
    empty.initFromLogic(done);
    empty.reset(0);
    EXPECT_TRUE(empty.findPossibleReaction().sources.names.empty());
    EXPECT_TRUE(empty.findReactionForNewElement().sources.names.empty());
}

TEST_F(GameFixture, InheritedGhostsWaitUntilTheUpdateReleasesThem) {
    Game source;
    source.initFromLogic(*episode);
    source.reset(0);
    source.applyReaction(sources({"a", "b"}));
    // Both games share one episode, but each has its own element records, so the ghost times are
    // set in the source only and reach the other game by inheriting.
    source.findElement("c")->ghostTime = 1700000000;
    source.findElement("d")->ghostTime = 1700000001;

    Recorder recorder({"event_element_opened"});
    inheritOpenedElements(&source, &game);
    EXPECT_TRUE(recorder.seen.empty() == false);
    recorder.seen.clear();
    EXPECT_EQ(game.findElement("c")->ghostTime, 1700000000);
    EXPECT_FALSE(game.isElementAvailable("c"));
    EXPECT_EQ(game.getOpenedElements().count("c"), 1u);   // shown, not usable
    // The reaction is still found with ghosts as sources, so a result alone does not mean the
    // sources can be used; isElementAvailable tells that.
    EXPECT_TRUE(game.findReactionResult(sources({"c", "d"})).names.size() == 1);
    EXPECT_EQ(game.getGhosts().size(), 2u);

    game.releaseGhost("d");   // one at once, without an event
    EXPECT_TRUE(game.isElementAvailable("d"));
    EXPECT_TRUE(recorder.seen.empty());

    double elapsed = 16;
    game.update(elapsed);
    EXPECT_TRUE(game.isElementAvailable("c"));
    EXPECT_TRUE(game.getGhosts().empty());
    // d was released already: its entry is dropped without a second announcement
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"event_element_opened:c"}));
    // The ghost list is empty by now, so further updates announce nothing.
    game.update(elapsed);
    EXPECT_EQ(recorder.seen.size(), 1u);
}

TEST_F(GameFixture, CompletionPostsItsEvents) {
    Recorder recorder({"event_check_achievement", "event_game_complete"});
    // The achievement check is posted before the completion event. Taking the mark back below
    // posts neither.
    game.setComplete(true);
    EXPECT_TRUE(game.isCompleted());
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"event_check_achievement", "event_game_complete"}));
    recorder.seen.clear();
    game.setComplete(false);
    EXPECT_FALSE(game.isCompleted());
    EXPECT_TRUE(recorder.seen.empty());
}

TEST_F(GameFixture, LightAndRefusals) {
    EXPECT_TRUE(game.spendsLight());
    // The game type is read from the episode at each call, so the change shows at once. A quest
    // spends no light unless the episode sets allowWasteLightLeft.
    episode->gameType = "quest";
    EXPECT_FALSE(game.spendsLight());
    episode->set("allowWasteLightLeft", "1");
    EXPECT_TRUE(game.spendsLight());
    EXPECT_TRUE(game.hasLightForReaction());
    EXPECT_TRUE(game.hasEnoughElements(sources({"a", "b"})));
    EXPECT_TRUE(game.hasFreeSlot(sources({"a", "b"}), ReactionResult(), 10));
}

TEST(GameRecords, PrivateElementTables) {
    std::map<std::string, LogicElementInfo> definitions;
    // The map key does not fill in the name, so the definition has to be given it separately.
    definitions["x"].name = "x";
    definitions["x"].count = 4;
    definitions["y"].name = "y";
    Game::ElementTable table = makeElementRecordTable(definitions);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table["x"]->count, 4u);
    EXPECT_EQ(table["x"]->ghostTime, 0);
    // The index holds plain pointers to the records owned by the table, so it must not be used
    // after the table is gone.
    Game::ElementIndex index = makeElementRecordIndex(table);
    EXPECT_EQ(index["y"], table["y"].get());
}
