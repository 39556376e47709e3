// The lists of elements ever opened: what they record from the games' events, kids-safe,
// the "absolutely new" count, and their two files.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "GameTestData.h"
#include "TempDir.h"
#include "app/Application.h"
#include "app/Config.h"
#include "game/Game.h"
#include "game/OpenedElementsManager.h"
#include "title/TitleRegistry.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "desktop/SteamDevice.h"
#include "utils/Base64.h"
#include "game/GameRegistry.h"

using namespace gametest;

namespace {

// Binary mode keeps the bytes as they are on disk, which the comparisons with the ".bad" copy rely
// on. A file that cannot be opened gives "".
std::string rawText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

class NewCounter : public EventListener {
public:
    NewCounter() { EventDispatcher::instance().addListener("event_element_absolutely_new_discovered", this); }
    bool onEvent(Event* event) override {
        counts.push_back(static_cast<int>(event->integer()));
        return false;
    }
    // One entry per event received, so an empty vector means that no event was posted, not that a
    // count was zero.
    std::vector<int> counts;
};

// Names come out in the map's own order, and the tests expect that order to be alphabetical.
template <class Map>
std::vector<std::string> keys(const Map& map) {
    std::vector<std::string> out;
    for (const auto& entry : map) out.push_back(entry.first);
    return out;
}

class OpenedElements : public ::testing::Test {
protected:
    void SetUp() override {
        registerConditionClasses();
        // The manager's two files are looked up under this root, so each test starts with no saved
        // lists and leaves none behind.
        app.setDocumentRoot(dir.path());
        app.setConfig(std::unique_ptr<Config>(new Config()));
        // The global pointers refer to members of the fixture, so TearDown resets them before
        // those members are destroyed.
        Application::setInstance(&app);
        Device::setInstance(&device);
        main = makeEpisode("main_a");
        second = makeEpisode("main_b");
        quest = makeEpisode("quest_q");
        // The game type decides where elements are recorded: those of a quest go to a list of its
        // own under the episode's name, not to the main list.
        quest->gameType = "quest";
    }
    void TearDown() override {
        Device::setInstance(nullptr);
        Application::setInstance(nullptr);
    }
    // The start elements a, b, m and z are announced during this call, so a manager has to be
    // initialised before it to record them.
    std::unique_ptr<Game> game(LogicEpisode& episode) {
        std::unique_ptr<Game> g(new Game);
        g->initFromLogic(episode);
        g->reset(0);
        return g;
    }

    TempDir dir;
    Application app;
    SteamDevice device;
    std::unique_ptr<LogicEpisode> main, second, quest;
};

}  // namespace

TEST_F(OpenedElements, RecordsOpenedElementsOfUnlockedGamesOnce) {
    OpenedElementsManager manager;
    manager.init();
    // Set before the game is built, because the start elements are announced while building it.
    second->unlocked = false;
    auto locked = game(*second);
    EXPECT_TRUE(manager.getMainList().empty());   // a locked game records nothing
    locked->unlock();                                // announces its elements again
    EXPECT_EQ(keys(manager.getMainList()), (std::vector<std::string>{"a", "b", "m", "z"}));

    auto other = game(*main);   // the same elements in a second main game: still once
    other->applyReaction(sources({"a", "b"}));
    EXPECT_EQ(keys(manager.getMainList()), (std::vector<std::string>{"a", "b", "c", "d", "m", "z"}));
    EXPECT_TRUE(manager.getMainList().at("c")->hasPair);
    EXPECT_FALSE(manager.getMainList().at("c")->isFinal);

    auto questGame = game(*quest);
    questGame->applyReaction(sources({"b", "b"}));
    // Asserted first because at() throws on a missing key.
    ASSERT_EQ(manager.getQuestLists().count("quest_q"), 1u);
    EXPECT_EQ(manager.getQuestLists().at("quest_q").count("k"), 1u);
    EXPECT_EQ(manager.getMainList().count("k"), 0u);
}

TEST_F(OpenedElements, GhostsAreRecordedWhenReleased) {
    OpenedElementsManager manager;
    manager.init();
    auto source = game(*second);
    source->applyReaction(sources({"a", "b"}));
    // Marks c as a ghost in the source game, so the target inherits it as one, while d is
    // inherited as a normal element.
    source->findElement("c")->ghostTime = 1700000000;
    manager.clearMain();
    auto target = game(*main);
    // Building the target has just recorded its start elements. Clearing again leaves only what
    // the inheritance itself records.
    manager.clearMain();
    inheritOpenedElements(source.get(), target.get());
    EXPECT_EQ(manager.getMainList().count("c"), 0u);   // opened as a ghost
    EXPECT_EQ(manager.getMainList().count("d"), 1u);
    // One update is enough for c to stop being a ghost, as its ghost time lies in the past; only
    // then does it enter the list.
    double elapsed = 16;
    target->update(elapsed);
    EXPECT_EQ(manager.getMainList().count("c"), 1u);
}

TEST_F(OpenedElements, KidsSafeHidesAdultElementsFromTheVisibleList) {
    app.getConfig()->setBool("options_kids_safe", true);
    OpenedElementsManager manager;
    manager.init();
    auto g = game(*main);
    g->applyReaction(sources({"a", "z"}));   // y is adult too
    // The main list records adult elements even in kids-safe mode; only the visible list leaves
    // out y and z.
    EXPECT_EQ(keys(manager.getMainList()), (std::vector<std::string>{"a", "b", "m", "y", "z"}));
    EXPECT_EQ(keys(manager.getVisibleMainList()), (std::vector<std::string>{"a", "b", "m"}));
    app.getConfig()->setBool("options_kids_safe", false);
    // Nothing is opened between the two checks, so y and z return to the visible list from what
    // the main list already holds.
    manager.setKidsSafe();
    EXPECT_EQ(keys(manager.getVisibleMainList()), (std::vector<std::string>{"a", "b", "m", "y", "z"}));
}

TEST_F(OpenedElements, AbsolutelyNewCountsResultsNewToThePlayer) {
    OpenedElementsManager manager;
    manager.init();
    NewCounter counter;
    auto g = game(*main);
    g->applyReaction(sources({"a", "b"}));
    // c and d were recorded one by one as they opened: the reaction added nothing more
    EXPECT_TRUE(counter.counts.empty());

    // after a restart the same elements are not new
    g->reset(1);
    g->applyReaction(sources({"a", "b"}));
    EXPECT_TRUE(counter.counts.empty());

    // a reaction whose result was not announced: the count covers it
    LogicEpisode hidden("main_h");
    readElementsText(kElements, hidden.elements, "x");
    readReactionsCsvText(kReactions, hidden.reactions, "x");
    // y is left out of the start elements, so at this point the manager has not yet heard of it.
    hidden.startElements = {"a", "z"};
    hidden.unlocked = true;
    auto h = game(hidden);
    h->setKidsSafe(true);
    Game::ReactionInfo reaction;
    reaction.sources = sources({"a", "z"});
    reaction.result.add("y");
    h->openElement("y", 0, false);   // hidden: no opening event
    // The reaction event is posted by hand since applyReaction() is not used here. It is the
    // manager's first news of y, so exactly one event with the count 1 must follow.
    EventDispatcher::instance().post("event_element_reaction", h.get(), eventRecord(&reaction));
    EXPECT_EQ(counter.counts, std::vector<int>{1});
}

TEST_F(OpenedElements, FilesReadBackIntoTheSameLists) {
    {
        OpenedElementsManager manager;
        manager.init();
        auto g = game(*main);
        g->applyReaction(sources({"a", "b"}));
        auto q = game(*quest);
        q->applyReaction(sources({"b", "b"}));
        manager.save();
        EXPECT_FALSE(manager.isChanged());
    }
    // stored Base64-encoded; the plain text is the XML
    const std::string raw = rawText(dir.file(OpenedElementsManager::kMainFile));
    const std::string text = base64DecodeLines(raw);
    // Comparing the position with 0 requires the text to begin this way, which also fixes the
    // attribute order and puts a, the first name, in front.
    EXPECT_EQ(text.find("<Elements>\n\t<Element ghost_time=\"0\" count=\"1\" initial=\"1\" discovered=\"1\" name=\"a\""),
              0u)
        << text;
    EXPECT_EQ(base64DecodeLines(rawText(dir.file(OpenedElementsManager::kQuestFile))).find("<Quests>\n\t<Elements name=\"quest_q\">"),
              0u);

    OpenedElementsManager loaded;
    loaded.init();
    EXPECT_EQ(keys(loaded.getMainList()), (std::vector<std::string>{"a", "b", "c", "d", "m", "z"}));
    // The visible list is filled on loading as well. With kids-safe off it equals the main list,
    // although z is read back as adult.
    EXPECT_EQ(keys(loaded.getVisibleMainList()), keys(loaded.getMainList()));
    EXPECT_EQ(loaded.getMainList().at("m")->count, 3u);
    EXPECT_TRUE(loaded.getMainList().at("z")->adult);
    EXPECT_EQ(loaded.getMainList().at("a")->group, "basics");
    ASSERT_EQ(loaded.getQuestLists().count("quest_q"), 1u);
    // The quest list holds the start elements besides k, the result of b and b.
    EXPECT_EQ(keys(loaded.getQuestLists().at("quest_q")), (std::vector<std::string>{"a", "b", "k", "m", "z"}));
    // Reading the files does not count as a change that needs saving.
    EXPECT_FALSE(loaded.isChanged());
}

TEST_F(OpenedElements, AnUnusableFileIsKeptAsideAndTheOtherListStillReads) {
    {
        OpenedElementsManager manager;
        manager.init();
        auto q = game(*quest);
        auto g = game(*main);
        manager.save();
    }
    // Replaces the main file with text that breaks off inside a tag; the quest file stays as
    // saved.
    ASSERT_TRUE(device.writeFile(dir.file(OpenedElementsManager::kMainFile), "<Elements><Element"));
    // Read back from disk rather than taken from the literal, so the check compares the exact
    // bytes that init() found.
    const std::string bad = rawText(dir.file(OpenedElementsManager::kMainFile));
    OpenedElementsManager manager;
    manager.init();
    EXPECT_TRUE(manager.getMainList().empty());
    EXPECT_EQ(manager.getQuestLists().count("quest_q"), 1u);
    EXPECT_EQ(rawText(dir.file(std::string(OpenedElementsManager::kMainFile) + ".bad")), bad);
    auto g = game(*main);
    manager.save();
    // Saving writes a new main file but leaves the copy set aside untouched.
    EXPECT_EQ(rawText(dir.file(std::string(OpenedElementsManager::kMainFile) + ".bad")), bad);
    // The manager keeps working after the failed read: the new game's four start elements are
    // recorded into the emptied list.
    EXPECT_EQ(manager.getMainList().size(), 4u);
}
