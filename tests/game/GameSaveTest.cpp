// The game's save document: its text for a fixture game against a golden file, the Base64
// form the device stores, the round trip, the stored save version, the episode upgrade, ghosts
// restored from a save, the reaction history across a kids-safe reload, what happens to a
// save that cannot be used or cannot be written, and what the player is told then.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "GameTestData.h"
#include "OddFiles.h"
#include "TempDir.h"
#include "app/Application.h"
#include "app/Localization.h"
#include "game/Game.h"
#include "gui/DialogManager.h"
#include "gui/JMessageBox.h"
#include "title/TitleRegistry.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "desktop/SteamDevice.h"
#include "utils/Base64.h"
#include "game/GameRegistry.h"

using namespace gametest;

namespace {

const std::string kGolden = std::string(QZ_SOURCE_DIR) + "/tests/game/data/fixture_save.xml";

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::vector<std::string> names(const Game::ElementIndex& index) {
    std::vector<std::string> out;
    for (const auto& entry : index) out.push_back(entry.first);
    return out;
}

class OpenedRecorder : public EventListener {
public:
    OpenedRecorder() { EventDispatcher::instance().addListener("event_element_opened", this); }
    bool onEvent(Event* event) override {
        seen.push_back(event->record<Game::ElementInfo>()->name);
        return false;
    }
    std::vector<std::string> seen;
};

// The message texts of the boxes waiting in the application's queue (taken out of it).
std::vector<std::string> waitingMessages(Application& app) {
    double frame = 16;
    app.update(frame);  // the main-thread steps that queue them
    std::vector<std::string> out;
    while (DialogEntry* entry = app.getDialogManager().takeNext()) {
        auto* box = dynamic_cast<JMessageBox*>(entry->dialog.get());
        const auto& texts = box ? box->getTexts() : std::map<int, std::string>();
        auto message = texts.find(JMessageBox::TextMessage);
        out.push_back(message == texts.end() ? std::string("?") : message->second);
        delete entry;
    }
    return out;
}

bool hasTemporaryFiles(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp") != std::string::npos) return true;
    return false;
}

class GameSave : public ::testing::Test {
protected:
    void SetUp() override {
        registerConditionClasses();
        Game::setClock(&fixedClock);
        app.setDocumentRoot(dir.path());
        Application::setInstance(&app);
        Device::setInstance(&device);
        episode = makeEpisode();
        episode->saveName = "episode1_save.xml";   // one of the names the device encodes
        episode->set("gameName", "FIXTURE");
    }
    void TearDown() override {
        Device::setInstance(nullptr);
        Application::setInstance(nullptr);
        Game::setClock(nullptr);
    }

    std::unique_ptr<Game> newGame() {
        std::unique_ptr<Game> game(new Game);
        game->initFromLogic(*episode);
        game->reset(0);
        return game;
    }

    // A game with something of everything in its save.
    std::unique_ptr<Game> playedGame() {
        auto game = newGame();
        game->applyReaction(sources({"a", "b"}));
        game->applyReaction(sources({"a", "b"}));
        game->applyReaction(sources({"b", "b"}));
        game->applyReaction(sources({"b", "k"}));   // k used up: discovered, count 0
        game->applyReaction(sources({"c", "d"}));   // r is remembered
        game->applyReaction(sources({"a", "m"}));
        game->set("userData", "score=12");
        game->setOpenable(true);
        game->unlock();
        return game;
    }

    std::string savePath() const { return dir.file("episode1_save.xml"); }
    std::string storedText() {
        std::string text;
        EXPECT_TRUE(device.readFile(savePath(), text));
        return text;
    }

    TempDir dir;
    Application app;
    SteamDevice device;
    std::unique_ptr<LogicEpisode> episode;
};

}  // namespace

TEST_F(GameSave, TextMatchesTheGoldenFileAndIsStoredAsBase64) {
    auto game = playedGame();
    const std::string text = storedText();
    if (std::getenv("QZ_UPDATE_GOLDEN")) std::ofstream(kGolden, std::ios::binary) << text;
    EXPECT_EQ(text, readText(kGolden)) << text;
    // on disk: the Base64 form of that text
    const std::string raw = readText(savePath());
    EXPECT_EQ(raw.find("<Save"), std::string::npos);
    EXPECT_EQ(base64DecodeLines(raw), text);
    EXPECT_EQ(game->saveText(), text);   // every change was written at once
}

TEST_F(GameSave, RoundTripRestoresTheState) {
    auto saved = playedGame();
    saved->setComplete(true);
    auto loaded = newGame();

    EXPECT_TRUE(loaded->isCompleted());
    EXPECT_TRUE(loaded->isUnlocked());
    EXPECT_TRUE(loaded->isOpenable());
    EXPECT_EQ(loaded->getRememberedElement(), "r");
    EXPECT_EQ(loaded->get("userData"), "score=12");
    EXPECT_EQ(loaded->get("new"), "1");
    ASSERT_EQ(loaded->getElements().size(), saved->getElements().size());
    for (const auto& entry : saved->getElements()) {
        const Game::ElementInfo& a = *entry.second;
        const Game::ElementInfo& b = *loaded->findElement(entry.first);
        SCOPED_TRACE(entry.first);
        EXPECT_EQ(a.count, b.count);
        EXPECT_EQ(a.discovered, b.discovered);
        EXPECT_EQ(a.initial, b.initial);
        ASSERT_EQ(saved->getAllOpenedElements().count(entry.first), loaded->getAllOpenedElements().count(entry.first));
        if (saved->getAllOpenedElements().count(entry.first)) {   // the flags of opened elements
            EXPECT_EQ(a.isFinal, b.isFinal);
            EXPECT_EQ(a.hasPair, b.hasPair);
        }
    }
    // k: count 0 and discovered: closed, but discovered
    EXPECT_FALSE(loaded->isElementAvailable("k"));
    EXPECT_TRUE(loaded->isElementDiscovered("k"));
    EXPECT_EQ(loaded->getOpenedGroups().count("tools"), 0u);

    ASSERT_EQ(loaded->getReactionsDone().size(), saved->getReactionsDone().size());
    auto a = saved->getReactionsDone().begin();
    for (const auto& b : loaded->getReactionsDone()) {
        EXPECT_EQ(a->toString(), b.toString());
        EXPECT_EQ(a->count, b.count);
        ++a;
    }
    ASSERT_EQ(loaded->getLastReactions().size(), saved->getLastReactions().size());
    for (size_t i = 0; i < saved->getLastReactions().size(); ++i) {
        EXPECT_EQ(loaded->getLastReactions()[i].toString(), saved->getLastReactions()[i].toString());
        EXPECT_EQ(loaded->getLastReactions()[i].getTime(), fixedClock());
        EXPECT_EQ(loaded->getLastReactions()[i].properties.size(), saved->getLastReactions()[i].properties.size());
    }
}

namespace {
int64_t g_saveClock = 0;
int64_t saveClock() { return g_saveClock; }
}  // namespace

// The time of a reaction is saved whole and read back as the same second, past 2^31 s (2038)
// and past 2^32 s (2106) too; a time as an older release wrote it (signed 32 bits) reads as
// that number.
TEST_F(GameSave, AReactionsTimeReadsBackAsTheSameSecond) {
    for (const int64_t when : {int64_t(1700000000), int64_t(INT32_MAX) + 1, (int64_t(1) << 32) + 5}) {
        g_saveClock = when;
        Game::setClock(&saveClock);
        std::filesystem::remove(savePath());
        auto saved = newGame();
        saved->applyReaction(sources({"a", "b"}));
        auto loaded = newGame();
        ASSERT_EQ(loaded->getLastReactions().size(), 1u);
        EXPECT_EQ(loaded->getLastReactions()[0].getTime(), when);
    }
    Game::setClock(&fixedClock);
    std::filesystem::remove(savePath());
    auto game = newGame();
    game->applyReaction(sources({"a", "b"}));
    std::string text = game->saveText();
    const std::string stamp = "<Time>" + std::to_string(fixedClock()) + "</Time>";
    ASSERT_NE(text.find(stamp), std::string::npos) << text;
    text.replace(text.find(stamp), stamp.size(), "<Time>-2147483000</Time>");
    ASSERT_TRUE(device.writeFile(savePath(), text));
    auto older = newGame();
    ASSERT_EQ(older->getLastReactions().size(), 1u);
    EXPECT_EQ(older->getLastReactions()[0].getTime(), -2147483000);
}

TEST_F(GameSave, StoredSaveVersion) {
    struct Case {
        const char* text;
        int version;
    } cases[] = {
        {"<Save save_version=\"2\"/>", 2},
        {"<Save/>", 0},                          // converted later by the save converter
        {"<Save save_version=\"-1\"/>", -1},     // a new game written before its version was known
        {"<Other save_version=\"1\"/>", 2},
        {"not xml <", 2},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(device.writeFile(savePath(), c.text));
        Game game;
        game.initFromLogic(*episode);
        EXPECT_EQ(game.getSaveVersion(), c.version) << c.text;
        ASSERT_TRUE(device.writeFile(savePath(), "<Save save_version=\"7\"/>"));
        EXPECT_EQ(game.getSaveVersion(), c.version) << "read once: " << c.text;
    }
    // a new game is written with -1
    device.deleteFile(savePath());
    auto game = newGame();
    EXPECT_NE(storedText().find("save_version=\"-1\""), std::string::npos);
}

TEST_F(GameSave, OlderEpisodeVersionOpensEveryStartElement) {
    ASSERT_TRUE(device.writeFile(savePath(),
                                 "<Save save_version=\"2\" episode_version=\"1\"><ElementList>"
                                 "<Element name=\"c\" count=\"1\" discovered=\"1\" initial=\"0\"/>"
                                 "<Element name=\"m\" count=\"2\" discovered=\"1\" initial=\"0\"/>"
                                 "</ElementList><Unlocked value=\"1\"/></Save>"));
    auto game = newGame();
    EXPECT_EQ(game->getEpisodeVersion(), 2);
    for (const char* name : {"a", "b", "m", "z"}) {
        EXPECT_EQ(game->findElement(name)->initial, 1) << name;
        EXPECT_TRUE(game->isElementAvailable(name)) << name;
    }
    EXPECT_EQ(game->findElement("m")->count, 2u);   // opened already: its count stays
    EXPECT_TRUE(game->isElementAvailable("c"));
    EXPECT_EQ(game->findElement("c")->initial, 0);
    EXPECT_NE(storedText().find("episode_version=\"2\""), std::string::npos);
}

TEST_F(GameSave, GhostsFromASaveAreReleasedByTheUpdateAndSaved) {
    ASSERT_TRUE(device.writeFile(savePath(),
                                 "<Save save_version=\"2\" episode_version=\"2\"><ElementList>"
                                 "<Element name=\"a\" count=\"1\" discovered=\"1\" initial=\"1\"/>"
                                 "<Element name=\"b\" count=\"1\" discovered=\"1\" initial=\"1\"/>"
                                 "<Element name=\"m\" count=\"3\" discovered=\"1\" initial=\"1\"/>"
                                 "<Element name=\"z\" count=\"1\" discovered=\"1\" initial=\"1\"/>"
                                 "<Element name=\"c\" count=\"1\" discovered=\"1\" ghost_time=\"1800000000\"/>"
                                 "<Element name=\"d\" count=\"1\" discovered=\"1\" ghost_time=\"-5\"/>"
                                 "<Element name=\"e\" count=\"1\" discovered=\"1\" ghost_time=\"12x\"/>"
                                 "</ElementList></Save>"));
    auto game = newGame();
    EXPECT_EQ(game->findElement("c")->ghostTime, 1800000000);
    EXPECT_FALSE(game->isElementAvailable("c"));
    EXPECT_EQ(game->findElement("d")->ghostTime, 0);   // not an unsigned number: no ghost
    EXPECT_EQ(game->findElement("e")->ghostTime, 0);
    EXPECT_EQ(game->getGhosts().size(), 1u);

    OpenedRecorder recorder;
    double elapsed = 16;
    game->update(elapsed);
    EXPECT_EQ(recorder.seen, std::vector<std::string>{"c"});
    EXPECT_TRUE(game->isElementAvailable("c"));
    EXPECT_NE(storedText().find("ghost_time=\"0\" count=\"1\" initial=\"0\" discovered=\"1\" name=\"c\""),
              std::string::npos);
}

TEST_F(GameSave, KidsSafeReloadKeepsTheReactionHistory) {
    auto game = newGame();
    game->applyReaction(sources({"a", "z"}));   // an adult reaction
    game->applyReaction(sources({"a", "b"}));
    ASSERT_EQ(game->getReactionsDone().size(), 2u);

    game->setKidsSafe(true);
    game->reset(2);   // reload from the save while z and y are hidden
    EXPECT_EQ(game->getReactionsDone().size(), 2u);
    game->save();
    auto again = newGame();   // and the history is still in the file
    EXPECT_EQ(again->getReactionsDone().size(), 2u);

    // an entry whose sources the definition does not know is dropped
    std::string text = storedText();
    const std::string extra =
        "<AllReactions><Reaction count=\"4\"><Source><Element name=\"q\"/><Element name=\"a\"/></Source>"
        "<Result><Element name=\"c\"/></Result><Properties/></Reaction>";
    text.replace(text.find("<AllReactions>"), std::string("<AllReactions>").size(), extra);
    ASSERT_TRUE(device.writeFile(savePath(), text));
    auto third = newGame();
    EXPECT_EQ(third->getReactionsDone().size(), 2u);
}

TEST_F(GameSave, AnUnusableSaveIsKeptAsideAndTheGameStartsAfresh) {
    for (const char* bad : {"<Save><ElementList>", "\x01\x02 garbage", "<Other/>"}) {
        SCOPED_TRACE(bad);
        for (const std::string& name : {std::string("episode1_save.xml.bad"), std::string("episode1_save.xml.bad.1"),
                                         std::string("episode1_save.xml.bad.2")})
            ::remove(dir.file(name).c_str());
        ASSERT_TRUE(device.writeFile(savePath(), bad));
        const std::string raw = readText(savePath());
        auto game = newGame();
        EXPECT_EQ(names(game->getAllOpenedElements()), (std::vector<std::string>{"a", "b", "m", "z"}));
        // the bad file is kept as it was, and a fresh save took the live name
        EXPECT_EQ(readText(dir.file("episode1_save.xml.bad")), raw);
        EXPECT_EQ(storedText().find("<Save"), 0u);
        game->applyReaction(sources({"a", "b"}));
        EXPECT_EQ(readText(dir.file("episode1_save.xml.bad")), raw);
        EXPECT_EQ(storedText().find("<Save"), 0u);
    }
}

// A save that a text editor saved (the line break it adds, CR LF, wrapped lines) is still the
// player's game, not a save to keep aside and start afresh from.
TEST_F(GameSave, ASaveSavedByATextEditorIsStillThePlayersGame) {
    auto saved = playedGame();
    const std::string stored = readText(savePath());
    for (const auto& form : oddfiles::editedRecordForms(stored)) {
        SCOPED_TRACE(form.what);
        std::ofstream(savePath(), std::ios::binary | std::ios::trunc) << form.text;
        auto loaded = newGame();
        EXPECT_EQ(names(loaded->getAllOpenedElements()), names(saved->getAllOpenedElements()));
        EXPECT_EQ(loaded->getRememberedElement(), "r");
        EXPECT_EQ(loaded->get("userData"), "score=12");
        EXPECT_FALSE(std::filesystem::exists(savePath() + ".bad"));
    }
}

// A named pipe in the save's place is never waited on, and a save over the bound is never read
// nor copied: both are moved aside whole and the game starts afresh with a new save.
TEST_F(GameSave, APipeOrAHugeSaveIsMovedAsideAndTheGameStartsAfresh) {
    const struct {
        const char* what;
        bool pipe;
    } cases[] = {{"a named pipe", true}, {"a huge sparse file", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::remove(savePath().c_str());
        ::remove((savePath() + ".bad").c_str());
        ASSERT_TRUE(c.pipe ? oddfiles::makePipe(savePath()) : oddfiles::makeSparse(savePath(), 256ull << 20));
        const std::uint64_t inode = oddfiles::inodeOf(savePath());
        std::unique_ptr<Game> game;
        {
            oddfiles::PipeUnblocker unblock(savePath());
            game = newGame();
        }
        EXPECT_EQ(names(game->getAllOpenedElements()), (std::vector<std::string>{"a", "b", "m", "z"}));
        EXPECT_EQ(oddfiles::inodeOf(savePath() + ".bad"), inode) << "moved, not copied";
        EXPECT_TRUE(oddfiles::isRegular(savePath()));
        EXPECT_EQ(storedText().find("<Save"), 0u);
    }
}

TEST_F(GameSave, APlayerIsToldOnceNamingTheGameWhenItsUnreadableSaveMadeItStartAgain) {
    Localization localization(std::string(QZ_SOURCE_DIR) + "/data/localization", "EN");
    Localization::setInstance(&localization);
    utf8::CharacterSet characters;
    localization.setLanguage("EN", characters);
    ASSERT_TRUE(device.writeFile(savePath(), "<Save><ElementList>"));
    auto game = newGame();
    game->reset(2);  // read again: the live name now holds a fresh save, nothing more to tell
    const std::vector<std::string> told = waitingMessages(app);
    Localization::setInstance(nullptr);
    ASSERT_EQ(told.size(), 1u);
    // the episode's title ("gameName"), translated when the texts know it
    EXPECT_NE(told[0].find("The saved progress of FIXTURE could not be read"), std::string::npos) << told[0];
    // a readable save tells nothing
    auto again = newGame();
    EXPECT_TRUE(waitingMessages(app).empty());
}

// A save read before the texts are loaded (the first game is made at the start): the box is
// worded when it is shown, with the game's name filled in.
TEST_F(GameSave, TheResetBoxNamesTheGameAlsoWhenTheSaveWasReadBeforeTheTexts) {
    ASSERT_TRUE(device.writeFile(savePath(), "<Save><ElementList>"));
    auto game = newGame();
    Localization localization(std::string(QZ_SOURCE_DIR) + "/data/localization", "EN");
    Localization::setInstance(&localization);
    utf8::CharacterSet characters;
    localization.setLanguage("EN", characters);
    const std::vector<std::string> told = waitingMessages(app);
    Localization::setInstance(nullptr);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("The saved progress of FIXTURE could not be read"), std::string::npos) << told[0];
    EXPECT_EQ(told[0].find("%s"), std::string::npos) << told[0];
}

// A write past the file-size limit fails as a write (the program ignores SIGXFSZ, as here):
// the old save stays whole, no temporary file is left, the player is told once, and a save
// that works again makes the next failure worth telling.
TEST_F(GameSave, ASaveThatCannotBeWrittenKeepsTheOldFileAndIsToldOnce) {
    auto game = newGame();
    game->applyReaction(sources({"a", "b"}));
    const std::string before = readText(savePath());
    ASSERT_GT(before.size(), 64u);
    waitingMessages(app);

    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit tight = saved;
    tight.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    game->applyReaction(sources({"b", "b"}));
    game->applyReaction(sources({"c", "d"}));
    const bool toldWhileFull = Game::saveFailureTold();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_TRUE(toldWhileFull);
    EXPECT_EQ(readText(savePath()), before);
    EXPECT_FALSE(hasTemporaryFiles(dir.path()));
    EXPECT_EQ(waitingMessages(app), std::vector<std::string>{"MSGBOX_SAVE_FAILED"});

    game->applyReaction(sources({"a", "m"}));
    EXPECT_FALSE(Game::saveFailureTold());
    EXPECT_NE(readText(savePath()), before);
}

TEST_F(GameSave, ElementEntriesReadEveryField) {
    TiXmlDocument document;
    document.Parse("<Element ghost_time=\"-7\" count=\"4\" initial=\"1\" discovered=\"1\" name=\"n\" tags=\"t\" "
                   "jsondata=\"{}\"><Final>1</Final><HasPair>0</HasPair><Consumable>1</Consumable><Adult>1</Adult>"
                   "<Quest>0</Quest><AsLast>1</AsLast><Group>g</Group></Element>");
    Game::ElementInfo info;
    info.load(document.RootElement());
    EXPECT_EQ(info.ghostTime, 0);   // never negative
    EXPECT_EQ(info.count, 4u);
    EXPECT_EQ(info.initial, 1);
    EXPECT_TRUE(info.discovered);
    EXPECT_EQ(info.name, "n");
    EXPECT_EQ(info.tags, "t");
    EXPECT_EQ(info.jsondata, "{}");
    EXPECT_TRUE(info.isFinal);
    EXPECT_FALSE(info.hasPair);
    EXPECT_TRUE(info.consumable);
    EXPECT_TRUE(info.requiredForWin);   // missing: 1
    EXPECT_TRUE(info.adult);
    EXPECT_TRUE(info.remember);
    EXPECT_EQ(info.group, "g");

    TiXmlElement out("Element");
    info.ghostTime = 1700000000;
    info.save(&out);
    Game::ElementInfo back;
    back.load(&out);
    EXPECT_EQ(back.ghostTime, 1700000000);
    EXPECT_EQ(back.name, "n");
    EXPECT_EQ(back.count, 4u);
}

namespace {

// Moves a state made for version 1 of the fixture on to version 2, opening "e" on the way.
class FixtureConverter : public EpisodeConverter {
public:
    void convert(Game& game) override {
        game.openElement("e", 0, false);
        game.setEpisodeVersion(2);
    }
};

// Leaves the version as it was: the upgrade must not loop for ever.
class StuckConverter : public EpisodeConverter {
public:
    void convert(Game&) override {}
};

}  // namespace

TEST_F(GameSave, RegisteredEpisodeConvertersAreUsedByPackageAndVersion) {
    const char* save = "<Save save_version=\"2\" episode_version=\"1\"><ElementList>"
                       "<Element name=\"a\" count=\"1\" discovered=\"1\" initial=\"1\"/></ElementList></Save>";
    im::FactoryObject::registerCreator("episode_converter_fixture_1") = &im::createInstance<FixtureConverter>;
    ASSERT_TRUE(device.writeFile(savePath(), save));
    auto game = newGame();
    EXPECT_TRUE(game->isElementAvailable("e"));
    EXPECT_EQ(game->getEpisodeVersion(), 2);
    // fewer elements than start elements: the start elements are opened after the upgrade
    EXPECT_TRUE(game->isElementAvailable("b"));
    EXPECT_EQ(game->findElement("e")->initial, 0);   // the registered converter does not mark it

    im::FactoryObject::registerCreator("episode_converter_fixture_1") = nullptr;
    im::FactoryObject::registerCreator("episode_converter_fixture") = &im::createInstance<StuckConverter>;
    ASSERT_TRUE(device.writeFile(savePath(), save));
    auto stuck = newGame();
    EXPECT_EQ(stuck->getEpisodeVersion(), 1);
    im::FactoryObject::registerCreator("episode_converter_fixture") = nullptr;
}

// Consumable start elements the player spent stay spent when the game is loaded again, also
// when fewer elements are open than the start list holds (the rule that reopens the start
// list is for a save that lacks it, not for one whose stock was used).
TEST_F(GameSave, SpentConsumableStartElementsStayClosedOverReloads) {
    for (const char* type : {"main", "quest"}) {
        SCOPED_TRACE(type);
        std::filesystem::remove(savePath());
        episode->gameType = type;
        episode->startElements = {"a", "b", "m", "z", "k"};
        {
            auto game = newGame();
            ASSERT_TRUE(game->isElementAvailable("k"));
            game->applyReaction(sources({"b", "k"}));   // k used up
            for (int i = 0; i < 3; ++i) game->applyReaction(sources({"a", "m"}));   // m's stock of 3
            ASSERT_FALSE(game->isElementAvailable("m"));
            ASSERT_FALSE(game->isElementAvailable("k"));
            ASSERT_EQ(names(game->getOpenedElements()), (std::vector<std::string>{"a", "b", "e", "z"}));
        }
        for (int reload = 1; reload <= 2; ++reload) {
            auto game = newGame();
            EXPECT_EQ(names(game->getOpenedElements()), (std::vector<std::string>{"a", "b", "e", "z"})) << reload;
            EXPECT_EQ(game->findElement("m")->count, 0u) << reload;
            EXPECT_EQ(game->findElement("k")->count, 0u) << reload;
            EXPECT_TRUE(game->isElementDiscovered("m")) << reload;
        }
    }
}
