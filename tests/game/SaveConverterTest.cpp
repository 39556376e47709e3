// The sibling-title save converters over a small package list and fixture files of the older
// releases in a temporary writable folder, under a device that answers the sibling title:
// the old configuration is recognised while the store loads, the main chain, the quests, the
// mini-game saves, the options and the commodities are rebuilt from it, the old text saves are
// read defensively, and nothing is converted twice.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SaveConverterTestData.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/MusicManager.h"
#include "app/SoundTable.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/Notifications.h"
#include "game/OldTextSaves.h"
#include "game/SaveConverter.h"
#include "game/SaveConverterCommon.h"
#include "title/TitleRegistry.h"
#include "core/CommandHandler.h"
#include "core/FactoryObject.h"
#include "desktop/SteamDevice.h"
#include "screens/TutorialCondition.h"
#include "game/GameRegistry.h"

namespace {

using convtest::FixtureTutorial;

const char* const kZorvan = "TesselZorvan";
const char* const kMirrak = "TesselMirrak";

// The store device of this program with another title's game id.
class TitleDevice : public SteamDevice {
public:
    std::string title = kZorvan;
    std::string getGameID() override { return title; }
};

// A release-1.6 configuration of "TesselZorvan".
const char* const kZorvanConfig =
    "sound 0\nvoice 1\nmusic 0\npin_code 1234\nkids_safe 1\ntap_points 7\nextra_hints 7\n"
    "max_episode 3\nepisode 2\nhas_save_princess 1\npassed_save_princess 0\nhas_games 1\nhas_fan_pass 1\n";

class SaveConverterTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerGameClasses();
        registerConditionClasses();
        registerCommodityClasses();
        convtest::registerFixtureTutorial();
        dir.write("data/keep.txt", "");
        convtest::writeGameData(dir.file("data"));
        app.setResourceRoot(dir.file("data"));
        app.setDocumentRoot(dir.file("temp"));
        dir.write("temp/keep.txt", "");
        app.setMusicManager(&music);
        Application::setInstance(&app);
        Device::setInstance(&device);
        NotificationMng::setInstance(&notifications);
        Config::setOlderReleaseDetector(&detectSiblingConfig);
    }
    void TearDown() override {
        flow.reset();
        GameFlow::setInstance(nullptr);
        Commodities::setInstance(nullptr);
        registry.reset();
        Config::setOlderReleaseDetector(nullptr);
        NotificationMng::setInstance(nullptr);
        Device::setInstance(nullptr);
        app.setMusicManager(nullptr);
        Application::setInstance(nullptr);
    }

    // One start of the program as far as the conversion: the settings read (the writable
    // file through the detector), the commodities and the games made, then the conversions
    // in the order the application runs them.
    bool start() {
        flow.reset();
        GameFlow::setInstance(nullptr);
        Commodities::setInstance(nullptr);
        std::unique_ptr<Config> store(new Config());
        store->setDefaults("3.1.60", device.title);
        store->setWritablePath(app.documentPath("config.txt"));
        store->load();
        app.setConfig(std::move(store));
        registry.reset(new Commodities());
        registry->loadText("<Commodities><Commodity name='mana'/><Commodity name='hint1'/>"
                           "<Commodity name='hint2'/></Commodities>",
                           "test");
        Commodities::setInstance(registry.get());
        flow.reset(new GameFlow());
        GameFlow::setInstance(flow.get());
        flow->init(dir.file("data/tessel_zorvan.xml"));
        for (const char* name : {"mana", "hint1", "hint2"}) goodsBefore[name] = registry->get(name)->getFreeAmount();
        const bool converted = runSiblingSaveConverter(device.title, config());
        upgradeGameSaves(device.title);
        return converted;
    }
    Config* config() { return app.getConfig(); }
    Game* game(const std::string& name) { return flow->getGame(name); }
    // What the conversion of the last start added to the free amount.
    uint32_t freeAdded(const char* name) { return registry->get(name)->getFreeAmount() - goodsBefore[name]; }
    uint32_t freeAmount(const char* name) { return registry->get(name)->getFreeAmount(); }
    bool opened(const std::string& gameName, const std::string& element) {
        return game(gameName)->getAllOpenedElements().count(element) != 0;
    }
    Command* command(const std::string& gameName, const std::string& condition, size_t index) {
        return &game(gameName)->getEpisode()->actions.at(condition)->commands.at(index);
    }
    TutorialCondition* tutorial(const std::string& gameName) {
        return dynamic_cast<TutorialCondition*>(game(gameName)->getEpisode()->actions.at("tutorial").get());
    }
    // What the player has: per game the completed and unlocked flags, the opened elements,
    // the properties, the done marks and the tutorial states; and the stored settings.
    std::string snapshot() {
        std::string text;
        for (const std::string& name : flow->getPackageList().copyNames()) {
            Game* g = game(name);
            text += name + (g->isCompleted() ? " completed" : "") + (g->isUnlocked() ? " unlocked" : "") + ":";
            for (const auto& element : g->getAllOpenedElements()) text += " " + element.first;
            for (const auto& property : g->properties()) text += " " + property.first + "=" + property.second;
            for (const auto& action : g->getEpisode()->actions) {
                text += " " + action.first + "[";
                for (const Command& c : action.second->commands) text += c.completed ? "1" : "0";
                if (auto* t = dynamic_cast<TutorialCondition*>(action.second.get())) text += std::to_string(t->getState());
                text += "]";
            }
            text += "\n";
        }
        for (const auto& value : config()->storedValues()) text += value.first + " " + value.second + "\n";
        return text;
    }

    TempDir dir;
    Application app;
    TitleDevice device;
    MusicManager music;
    NotificationMng notifications;
    std::unique_ptr<Commodities> registry;
    std::unique_ptr<GameFlow> flow;
    std::map<std::string, uint32_t> goodsBefore;
};

TEST_F(SaveConverterTest, ARelease16ConfigurationRebuildsTheChainQuestsMiniGamesAndOptions) {
    device.writeFile(dir.file("temp/config.txt"), kZorvanConfig);
    // "zz" is no element; a name cut short at the end of the list is skipped the same way
    dir.write("temp/found_elements_save.txt", "c\r\nd\n\nzz\rd");
    dir.write("temp/found_elements_save_q1.txt", "a\nb\nc\nd\ne\n");
    dir.write("temp/found_elements_save_q3.txt", "");
    dir.write("temp/tetrix_save.txt", "formatVersion = 3;\r\ncurLevel = 5;scores = 120;");
    dir.write("temp/match_save.txt", "level = 2;\r\nlives=1;");
    music.setAppEnabled(true);

    ASSERT_TRUE(start());
    EXPECT_TRUE(config()->getPendingConversionText().empty());

    // options and the running switches
    const std::map<std::string, std::string> options = {
        {"options_sound", "0"},     {"options_voice", "1"},     {"options_music", "0"},
        {"options_pin_code", "1234"}, {"options_kids_safe", "1"}, {"tap_points", "7"}};
    for (const auto& option : options) EXPECT_EQ(config()->getString(option.first), option.second) << option.first;
    EXPECT_FALSE(app.getSoundTable()->soundsEnabled);
    EXPECT_TRUE(app.getSoundTable()->voicesEnabled);
    EXPECT_FALSE(music.appEnableFlag());
    // 7 extra hints: 3 to each kind; the fan pass: 500 mana
    EXPECT_EQ(freeAdded("hint1"), 3u);
    EXPECT_EQ(freeAdded("hint2"), 3u);
    EXPECT_EQ(freeAdded("mana"), 500u);

    // max episode 3, episode 2: the first is completed, the second in play, the third only
    // unlocked; the puzzle between them does not count, the fourth is not touched
    EXPECT_TRUE(game("main_1")->isCompleted());
    EXPECT_TRUE(opened("main_1", "e"));
    EXPECT_TRUE(command("main_1", "check_finish", 0)->completed);
    EXPECT_TRUE(game("quest_2")->isUnlocked());  // unlocked by check_finish
    EXPECT_TRUE(game("main_2")->isUnlocked());
    EXPECT_FALSE(game("main_2")->isCompleted());
    EXPECT_TRUE(opened("main_2", "c"));
    EXPECT_TRUE(opened("main_2", "d"));
    EXPECT_FALSE(opened("main_2", "e"));
    EXPECT_TRUE(game("main_3")->isUnlocked());
    EXPECT_FALSE(game("main_3")->isCompleted());
    EXPECT_FALSE(opened("main_3", "c"));
    EXPECT_TRUE(command("main_3", "intro", 0)->completed);
    EXPECT_FALSE(game("side")->isUnlocked());
    EXPECT_FALSE(command("side", "intro", 0)->completed);
    EXPECT_FALSE(game("main_4")->isUnlocked());
    EXPECT_FALSE(command("main_4", "intro", 0)->completed);
    // the introductions of the episodes played are skipped
    for (const char* name : {"main_1", "main_2"}) {
        EXPECT_TRUE(command(name, "intro", 0)->completed) << name;  // show_teaser
        EXPECT_TRUE(command(name, "intro", 1)->completed) << name;  // open_element c
        EXPECT_TRUE(command(name, "intro", 2)->completed) << name;  // show_layout
        EXPECT_EQ(tutorial(name)->getState(), TutorialCondition::kFinished) << name;
    }

    // quests: a full list completes its quest; a missing or empty list leaves it alone
    EXPECT_TRUE(game("quest_1")->isUnlocked());
    EXPECT_TRUE(game("quest_1")->isCompleted());
    EXPECT_EQ(tutorial("quest_1")->getState(), TutorialCondition::kFinished);
    EXPECT_TRUE(command("quest_1", "intro", 0)->completed);
    EXPECT_FALSE(command("quest_2", "intro", 0)->completed);
    EXPECT_FALSE(game("quest_3")->isUnlocked());
    EXPECT_EQ(tutorial("quest_3")->getState(), 0u);

    // mini games: the line-break pairs removed, the old keys of the first kept beside the new
    EXPECT_TRUE(game("matchtrix")->isUnlocked());
    EXPECT_EQ(game("matchtrix")->getOr("userData", ""),
              "curLevel = 5;formatVersion = 3;level = 5;score = 120;scores = 120;version = 3;");
    EXPECT_EQ(game("matchtrix")->getOr("converter", ""), "1.0");
    EXPECT_EQ(game("bejoined")->getOr("userData", ""), "level = 2;lives=1;");
    EXPECT_EQ(game("bejoined")->getOr("converter", ""), "1.0");
}

TEST_F(SaveConverterTest, TheNextStartFindsEverythingAsConvertedAndConvertsNothingAgain) {
    device.writeFile(dir.file("temp/config.txt"), kZorvanConfig);
    dir.write("temp/found_elements_save.txt", "c\nd\n");
    dir.write("temp/found_elements_save_q1.txt", "a\nb\nc\nd\ne\n");
    dir.write("temp/tetrix_save.txt", "scores = 120;");
    ASSERT_TRUE(start());
    const std::string before = snapshot();
    const uint32_t mana = freeAmount("mana"), hints = freeAmount("hint1");
    EXPECT_TRUE(config()->hasKey("version"));

    // the old files are still there, but the written settings hold "version"
    EXPECT_FALSE(start());
    EXPECT_TRUE(config()->getPendingConversionText().empty());
    EXPECT_EQ(freeAmount("mana"), mana);
    EXPECT_EQ(freeAmount("hint1"), hints);
    // the games, their skipped tutorials and introductions were kept with the saves
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(game("main_1")->isCompleted());
    EXPECT_TRUE(game("quest_1")->isCompleted());
    EXPECT_EQ(tutorial("quest_1")->getState(), TutorialCondition::kFinished);

    // a mini-game save imported once is never imported again, even from other text
    dir.write("temp/tetrix_save.txt", "scores = 999;");
    EXPECT_FALSE(oldsaves::importMiniGameSave(*flow, "tetrix_save.txt", "1.0", "matchtrix"));
    EXPECT_EQ(game("matchtrix")->getOr("userData", ""), "score = 120;scores = 120;");
}

TEST_F(SaveConverterTest, AConverterThatDoesNotRecogniseTheTextLeavesItPending) {
    device.title = kMirrak;
    device.writeFile(dir.file("temp/config.txt"), "max_episode 2\nsound 0\n");
    Config store;
    store.setWritablePath(app.documentPath("config.txt"));
    store.load();
    ASSERT_FALSE(store.getPendingConversionText().empty());
    EXPECT_FALSE(store.hasKey("sound"));
    // release 1.6 of the other sibling needs its own keys
    SaveConverterQZ16xTo2x other;
    EXPECT_FALSE(runSaveConverter(&store, other));
    EXPECT_FALSE(store.getPendingConversionText().empty());
    EXPECT_FALSE(store.hasKey("options_sound"));
    EXPECT_FALSE(runSaveConverter(nullptr, other));
    EXPECT_FALSE(runSiblingSaveConverter("TesselHalvern", &store));
    EXPECT_FALSE(store.getPendingConversionText().empty());
    SaveConverterQX14xTo2x own;
    EXPECT_TRUE(runSaveConverter(&store, own));
    EXPECT_TRUE(store.getPendingConversionText().empty());
    EXPECT_EQ(store.getString("options_sound"), "0");
    EXPECT_FALSE(runSaveConverter(&store, own));  // nothing pending any more
}

TEST_F(SaveConverterTest, ARelease14ConfigurationKeepsGoodsOptionsAndTheEpisodeName) {
    // episode 5 is beyond the episodes reached: the name becomes the chain's last game
    device.title = kMirrak;
    device.writeFile(dir.file("temp/config.txt"),
                     "max_episode 2\nepisode 5\nlanguage DE\ntap 4\nhint1 4\nhint3 2\nmoney 40\n"
                     "pentagram 80\npentatype 2\nsession_count 3\nhas_fan_pass 1\n");
    dir.write("temp/found_elements_save.txt", "c\n");
    ASSERT_TRUE(start());
    const std::map<std::string, std::string> values = {
        {"options_language", "DE"}, {"tap_points", "4"},  {"initgame_params_hint1", "4"},
        {"initgame_params_hint3", "2"}, {"initgame_params_light_power", "80"}, {"initgame_params_light_type", "2"},
        {"social_net_session_number", "3"}};
    for (const auto& value : values) EXPECT_EQ(config()->getString(value.first), value.second) << value.first;
    EXPECT_EQ(config()->getUInt("initgame_params_mana"), 540u);  // 40 old, 500 for the fan pass
    // both episodes reached lie before the one in play
    EXPECT_TRUE(game("main_1")->isCompleted());
    EXPECT_TRUE(game("main_2")->isCompleted());
    EXPECT_FALSE(game("main_3")->isUnlocked());
    EXPECT_FALSE(opened("main_4", "c"));  // no episode in play: the list is not imported
    EXPECT_EQ(game("main_1")->getOr("initgame_params_episode_name", ""), "main_4");

    // the store was written: the next start converts nothing and gives nothing twice
    EXPECT_FALSE(start());
    EXPECT_EQ(config()->getUInt("initgame_params_mana"), 540u);
    EXPECT_EQ(game("main_1")->getOr("initgame_params_episode_name", ""), "main_4");
}

TEST_F(SaveConverterTest, SessionCountsAreAddedAndStopAtTheLargestNumber) {
    device.title = kMirrak;
    const struct {
        const char* stored;
        const char* old;
        const char* expected;
    } cases[] = {{"2", "3", "5"}, {"", "3", "3"}, {"4294967290", "100", "4294967295"}, {"7", "x", "7"}};
    for (const auto& c : cases) {
        Config store;
        store.setWritablePath(app.documentPath("config.txt"));
        if (*c.stored) store.setString("social_net_session_number", c.stored);
        Config old;
        Config::parse(std::string("max_episode 0\nsession_count ") + c.old + "\n", old, true);
        SaveConverterQX14xTo2x converter;
        ASSERT_TRUE(converter.convert(&store, &old));
        EXPECT_EQ(store.getString("social_net_session_number"), c.expected) << c.stored << " + " << c.old;
    }
}

TEST_F(SaveConverterTest, ExtraHintsGiveHalfToEachKindAtLeastOne) {
    const struct {
        const char* extra;
        uint32_t each;
    } cases[] = {{"1", 1}, {"7", 3}, {"0", 0}, {"-4", 1}, {"8", 4}, {"-2147483648", 1}, {"lots", 0}};
    for (const auto& c : cases) {
        Commodities goods;
        goods.loadText("<Commodities><Commodity name='hint1'/><Commodity name='hint2'/></Commodities>", "test");
        Commodities::setInstance(&goods);
        app.setConfig(std::unique_ptr<Config>(new Config()));
        config()->setWritablePath(app.documentPath("config.txt"));
        Config old;
        Config::parse(std::string("max_episode 1\nhas_save_princess 1\npassed_save_princess 1\nextra_hints ") +
                          c.extra + "\n",
                      old, true);
        SaveConverterQZ16xTo2x converter;
        ASSERT_TRUE(converter.convert(config(), &old));
        EXPECT_EQ(goods.get("hint1")->getFreeAmount(), c.each) << c.extra;
        EXPECT_EQ(goods.get("hint2")->getFreeAmount(), c.each) << c.extra;
        Commodities::setInstance(nullptr);
    }
}

TEST_F(SaveConverterTest, OnlyTheSiblingTitlesTakeAConfigurationWithoutVersionAside) {
    const std::string zorvan = "max_episode 2\nhas_save_princess 1\npassed_save_princess 1\nsound 0\n";
    const struct {
        const char* title;
        std::string text;
        bool older;
    } cases[] = {
        {"TesselHalvern", zorvan, false},
        {"", zorvan, false},
        {kZorvan, zorvan, true},
        {kZorvan, "max_episode 2\nhas_save_princess 1\nsound 0\n", false},
        {kZorvan, "version 2.0\n" + zorvan, false},
        {kMirrak, "max_episode 2\nsound 0\n", true},
        {kMirrak, "episode 2\nsound 0\n", false},
        {kMirrak, "version 1.0\nmax_episode 2\n", false},
    };
    for (const auto& c : cases) {
        device.title = c.title;
        device.writeFile(dir.file("temp/config.txt"), c.text);
        Config store;
        store.setWritablePath(app.documentPath("config.txt"));
        store.load();
        EXPECT_EQ(!store.getPendingConversionText().empty(), c.older) << c.title << ": " << c.text;
        // what is not taken aside is read as it stands
        EXPECT_EQ(store.hasKey("max_episode") || store.hasKey("episode"), !c.older) << c.title << ": " << c.text;
    }
}

TEST_F(SaveConverterTest, AWordAfterTheDigitsOfHasGamesImportsNoMiniGame) {
    device.writeFile(dir.file("temp/config.txt"),
                     "max_episode 1\nepisode 1\nhas_save_princess 1\npassed_save_princess 1\nhas_games 1x\n");
    dir.write("temp/tetrix_save.txt", "scores = 1;");
    dir.write("temp/match_save.txt", "scores = 1;");
    ASSERT_TRUE(start());
    EXPECT_FALSE(game("matchtrix")->has("userData"));
    EXPECT_FALSE(game("bejoined")->has("converter"));
    EXPECT_FALSE(game("matchtrix")->isUnlocked());
}

TEST_F(SaveConverterTest, OldListsAreReadDefensively) {
    start();
    const struct {
        const char* label;
        std::string content;  // "<missing>", "<folder>" or the bytes
        bool imported;
        std::vector<const char*> opens;
    } cases[] = {
        {"cut short", "c\nd\nzz\ne\nd", true, {"c", "d", "e"}},
        {"cut in a name", "c\r\ne\r\nd", true, {"c", "d", "e"}},
        {"no line break", "d", true, {"d"}},
        {"unknown names only", "\x01\xff\n<Element>\n../../x", true, {}},
        {"empty", "", false, {}},
        {"line breaks only", "\r\n\n\r", false, {}},
        {"missing", "<missing>", false, {}},
        {"a folder", "<folder>", false, {}},
        {"too large", std::string(oldsaves::kMaxOldSaveBytes + 1, 'c'), false, {}},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file("temp/found_elements_save_q2.txt");
        ::rmdir(path.c_str());
        std::remove(path.c_str());
        if (c.content == "<folder>")
            ::mkdir(path.c_str(), 0700);
        else if (c.content != "<missing>")
            dir.write("temp/found_elements_save_q2.txt", c.content);
        std::remove(dir.file("temp/q2_save.xml").c_str());
        flow->createGames();
        Game* quest = game("quest_2");
        const size_t before = quest->getAllOpenedElements().size();
        EXPECT_EQ(oldsaves::importFoundElements(*flow, "found_elements_save_q2.txt", "quest_2"), c.imported)
            << c.label;
        for (const char* name : c.opens) EXPECT_TRUE(opened("quest_2", name)) << c.label << " " << name;
        EXPECT_EQ(quest->getAllOpenedElements().size(), before + c.opens.size()) << c.label;
    }
    ::rmdir(dir.file("temp/found_elements_save_q2.txt").c_str());
    EXPECT_FALSE(oldsaves::importFoundElements(*flow, "found_elements_save_q2.txt", "no_such_game"));
    EXPECT_FALSE(oldsaves::importMiniGameSave(*flow, "match_save.txt", "1.0", "bejoined"));  // missing
}

TEST(OldTextSaves, ListsSplitAtEveryLineBreakAndMiniGameTextsLoseOnlyTheirPairs) {
    EXPECT_EQ(oldsaves::parseFoundElements("a\r\nb\n\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(oldsaves::parseFoundElements("  a b \n"), (std::vector<std::string>{"  a b "}));
    EXPECT_TRUE(oldsaves::parseFoundElements("\n\r\n").empty());
    EXPECT_EQ(oldsaves::removeLineBreakPairs("a=1;\r\nb=2;\n\rc\r\r\n"), "a=1;b=2;\n\rc\r");
}

// The whole start of the program under a sibling title: the store takes the old text aside in
// setup and the loading phase converts it.
TEST(SaveConverterAtStartup, TheLoadingPhaseConvertsTheOlderReleaseOfTheTitle) {
    registerGameClasses();
    registerConditionClasses();
    registerCommodityClasses();
    convtest::registerFixtureTutorial();
    TempDir dir;
    dir.write("data/keep.txt", "");
    convtest::writeGameData(dir.file("data"));
    dir.write("data/aspect/1366x768/layouts.xml", "<Layouts/>");
    dir.write("data/resolution/1366x768/keep.txt", "x");
    dir.write("data/shop/commodities.xml", "<Commodities><Commodity name='mana'/></Commodities>");
    dir.write("temp/found_elements_save.txt", "d\n");
    TitleDevice device;
    device.writeFile(dir.file("temp/config.txt"), kZorvanConfig);
    Device::setInstance(&device);
    ScopedScreen screen{1366, 768};
    {
        Application app;
        app.setResourceRoot(dir.file("data"));
        app.setDocumentRoot(dir.file("temp"));
        Application::setInstance(&app);
        app.setup();
        EXPECT_FALSE(app.getConfig()->getPendingConversionText().empty());
        std::thread loading([&app] { app.load(); });
        loading.join();
        EXPECT_TRUE(app.getConfig()->getPendingConversionText().empty());
        EXPECT_EQ(app.getConfig()->getString("options_pin_code"), "1234");
        GameFlow* games = GameFlow::instance();
        ASSERT_NE(games, nullptr);
        EXPECT_TRUE(games->getGame("main_1")->isCompleted());
        EXPECT_TRUE(games->getGame("main_2")->getAllOpenedElements().count("d"));
        CommandHandler::unregister("", &app);
        Application::setInstance(nullptr);
    }
    Config::setOlderReleaseDetector(nullptr);
    Device::setInstance(nullptr);
}

}  // namespace
