// The mini game's main object: entry preparation, the worn items' properties, the hero's
// speed, the boss reminder, conditions, commands, statistics, and the save file's "game"
// element with the files that must never be overwritten.
#include "rpg/RPGGame.h"

#include <gtest/gtest.h>

#include "OddFiles.h"
#include <tinyxml.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "GameWorld.h"
#include "game/GameRegistry.h"
#include "ScopedScreen.h"
#include "SourcePaths.h"
#include "gui/Layout.h"
#include "gui/LayoutManager.h"
#include "app/Localization.h"
#include "rpg/RPGDatabase.h"
#include "utils/Utf8.h"
#include "rpg/RPGEntityLogic.h"
#include "rpg/RPGObjectInfo.h"
#include "rpg/RPGObjectSet.h"
#include "rpg/RPGItemBottle.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGQuestBoard.h"
#include "rpg/RPGSaveInfo.h"
#include "rpg/RpgRegistry.h"
#include "rpg/TesselHalvern.h"
#include "utils/Base64.h"

namespace {

using namespace rpg;

// Stands in for the platform's device and keeps each notification as "text|action|delay", so a
// test compares one string instead of three values. File access is inherited unchanged, which the
// save tests rely on.
class GameTestNotifyingDevice : public SteamDevice {
public:
    void scheduleLocalNotification(const std::string& text, const std::string& action, int32_t delay) override {
        scheduled.push_back(text + "|" + action + "|" + std::to_string(delay));
    }
    std::vector<std::string> scheduled;
};

// Each test gets a fresh world in a temporary folder that serves as the resource root, a recording
// device and an empty object database. The condition and RPG classes are registered before any
// test reads XML or JSON naming them.
class RPGGameFixture : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        setUpWorld(nullptr);
        registerConditionClasses();
        registerRpgClasses();
        app.setResourceRoot(dir.path());
        Device::setInstance(&notifying);
        // Loading an empty database here means that a test which needs no objects still starts
        // from known content rather than from what an earlier test loaded.
        writeDatabase("");
    }
    void TearDown() override {
        // The game and the database are process-wide singletons, so both are dropped here, before
        // the base class takes down the world they were used in. Otherwise bottles, inventory or
        // conditions would leak into the next test.
        RPGGame::resetForTests();
        RPGDatabase::resetForTests();
        gametest::GameWorldTest::TearDown();
    }
    // Writes the file again and loads it at once, so a test may call this after SetUp to put its
    // own content in place of the empty database. The sets go beside the Objects element, not
    // inside it.
    void writeDatabase(const std::string& objects, const std::string& sets = std::string()) {
        dir.write("rpg/database.xml", "<Database><Objects>" + objects + "</Objects>" + sets + "</Database>");
        RPGDatabase::instance().load(dir.file("rpg/database.xml"));
    }
    // A shop item of its own group (slot), with that "property".
    static std::string item(const std::string& id, const std::string& property) {
        // The trailing comma lets records be joined by plain concatenation; writeShopItems adds an
        // empty record to close the list.
        return "{\"id\": \"" + id + "\", \"group\": \"" + id + "\", \"property\": " + property + "}, ";
    }
    void writeShopItems(const std::string& records) {
        // The final {} takes up the comma left by the last item: two items give [A, B, {}], which
        // is valid JSON. The empty record has no id, group or property.
        writeDatabase("<RPGObjectInfo id='shopItems'><Info>{\"info\": {\"shopItems\": [" + records +
                      "{}]}}</Info></RPGObjectInfo>");
    }
    // The save file as the device keeps it (Base64).
    void writeSave(const std::string& xml) { gametest::writeFile(RPGSaveInfo::path(), base64Encode(xml)); }
    // Reading through the device's own override gives back the decoded XML, so the result can be
    // parsed or compared with what was passed to writeSave. Tests that need the stored bytes call
    // WinDevice::readFile instead.
    std::string readSave() {
        std::string text;
        notifying.readFile(RPGSaveInfo::path(), text);
        return text;
    }
    GameTestNotifyingDevice notifying;
};

// The bottles do not exist until the first prepareEntry, which gives bottle 1 a value of 1 and
// bottle 2 a value of 0. Later calls put these values back whatever was loaded in between.
TEST_F(RPGGameFixture, EveryEntryStartsFromANewGamesBottles) {
    RPGGame& game = RPGGame::instance();
    EXPECT_EQ(game.getBottle(1), nullptr);
    game.prepareEntry();
    EXPECT_DOUBLE_EQ(game.getBottle(1)->getValue(), 1.0);
    EXPECT_DOUBLE_EQ(game.getBottle(2)->getValue(), 0.0);
    TiXmlDocument document;
    // Types 1 and 2 match the two bottles. The item of type 3 and the one without a type must
    // leave both alone, so 9 may not turn up in either.
    document.Parse("<game><items><item val='5' type='1'/><item val='7' type='2'/><item val='9' type='3'/>"
                   "<item val='9'/></items></game>");
    game.deserialize(document.RootElement());
    EXPECT_DOUBLE_EQ(game.getBottle(1)->getValue(), 5.0);
    EXPECT_DOUBLE_EQ(game.getBottle(2)->getValue(), 7.0);
    // The pointer is kept to show that a second prepareEntry resets the same bottle object, so
    // pointers held elsewhere stay good across entries.
    RPGItemBottle* mana = game.getBottle(1);
    game.prepareEntry();
    EXPECT_EQ(game.getBottle(1), mana);
    EXPECT_DOUBLE_EQ(mana->getValue(), 1.0);
    EXPECT_DOUBLE_EQ(game.getBottle(2)->getValue(), 0.0);
}

// Multipliers of worn items are added, not multiplied: 0.5 and 1.5 give 2.0. An item without the
// property adds nothing, which is why gold stays 2 with "half" and "more". A sum of zero, from no
// items or from 1 and -1, counts as 1.0. Immortality needs a JSON true; the text "true" and the
// number 1 do not count.
TEST_F(RPGGameFixture, WornItemsGiveMultipliersAndImmortality) {
    writeShopItems(item("half", R"({"xpMult": 0.5, "goldMult": 2})") + item("more", R"({"xpMult": 1.5})") +
                  item("plus", R"({"xpMult": 1})") + item("minus", R"({"xpMult": -1})") +
                  item("text", R"({"immortal": "true"})") + item("one", R"({"immortal": 1})") +
                  item("yes", R"({"immortal": true})") + item("plain", "{}"));
    struct Case {
        std::vector<const char*> items;
        double xp;
        double gold;
        bool immortal;
    } cases[] = {{{}, 1.0, 1.0, false},
                 {{"half", "more"}, 2.0, 2.0, false},
                 {{"plain"}, 1.0, 1.0, false},
                 {{"plus", "minus"}, 1.0, 1.0, false},
                 {{"text", "one"}, 1.0, 1.0, false},
                 {{"one", "yes"}, 1.0, 1.0, true}};
    for (const Case& c : cases) {
        // The inventory lives in the game object, so without a new one the items of the previous
        // case would still be worn and add to this sum.
        RPGGame::resetForTests();
        RPGGame& game = RPGGame::instance();
        for (const char* id : c.items) {
            game.inventory.markBought(id);
            // Group and id are the same string for these items, so each has a slot of its own and
            // a case can wear several at once.
            game.inventory.dress(id, id);
        }
        EXPECT_DOUBLE_EQ(game.getXpMultiplier(), c.xp) << c.items.size();
        EXPECT_DOUBLE_EQ(game.getGoldMultiplier(), c.gold) << c.items.size();
        EXPECT_EQ(game.isImmortal(), c.immortal) << c.items.size();
    }
}

// The speed depends on the state first and on running second: state 2 gives 40, doubled to 80 when
// running, and state 256 gives 160. States 1 and 8 give 0, and running does not change that for
// state 1.
TEST_F(RPGGameFixture, HeroSpeedPerState) {
    struct Case {
        int state;
        bool running;
        float speed;
    } cases[] = {{2, false, 40}, {2, true, 80}, {256, false, 160}, {1, true, 0}, {8, false, 0}};
    // One hero serves all cases, so every case sets both the state and the running flag rather
    // than relying on what the last one left.
    RPGPlayerLogic& hero = RPGGame::instance().getHeroLogic();
    for (const Case& c : cases) {
        hero.changeState(c.state);
        hero.setRunning(c.running);
        EXPECT_FLOAT_EQ(RPGGame::instance().getHeroSpeed(), c.speed) << c.state << " " << c.running;
    }
}

// A reminder is scheduled when some object of the "bosses" set has a level the hero has reached.
// Level 3 is below both bosses and gives none; level 5 equals the first; level 12 is past both and
// still gives a single reminder, not one per boss.
TEST_F(RPGGameFixture, ClosingTheApplicationRemindsOfABossOfTheHerosLevel) {
    writeDatabase("<RPGObjectInfo id='b5'><Info>{\"info\": {\"level\": 5}}</Info></RPGObjectInfo>"
                  "<RPGObjectInfo id='b10'><Info>{\"info\": {\"level\": 10.7}}</Info></RPGObjectInfo>",
                  "<Set><Set id='bosses'><Object id='b5'/><Object id='b10'/></Set></Set>");
    for (int level : {3, 5, 12}) {
        // The device outlives the loop's passes, so the list is emptied to count just the
        // reminders of this level.
        notifying.scheduled.clear();
        RPGGame::instance().getHeroLogic().getLevel().setValue(level);
        EventDispatcher::instance().post("event_application_close", nullptr);
        // With no Localization set, the text is the key itself, which makes the expected string
        // exact. The empty part between the bars is the missing action text, and 7200 is the
        // delay.
        const std::vector<std::string> expected =
            level < 5 ? std::vector<std::string>{} : std::vector<std::string>{"RPG_NOTIF_BOSS2||7200"};
        EXPECT_EQ(notifying.scheduled, expected) << level;
    }
    // with the texts loaded, one of the reminders in the language
    Localization localization(std::string(QZ_SOURCE_DIR) + "/data/localization", "EN");
    utf8::CharacterSet characters;
    localization.setLanguage("EN", characters);
    Localization::setInstance(&localization);
    notifying.scheduled.clear();
    EventDispatcher::instance().post("event_application_close", nullptr);
    // The instance points at a local object, so it is cleared before the ASSERT below, which could
    // leave the test early and keep a pointer to a destroyed Localization.
    Localization::setInstance(nullptr);
    ASSERT_EQ(notifying.scheduled.size(), 1u);
    // the reminder's text first, no action text
    EXPECT_EQ(notifying.scheduled[0].find("RPG_NOTIF_BOSS2"), std::string::npos) << "a text, not the key";
    // "||7200" is six characters long, so finding it at size minus 6 means the string ends with
    // it. A text of 10 characters gives a length of 16 and a match at 10.
    EXPECT_EQ(notifying.scheduled[0].find("||7200"), notifying.scheduled[0].size() - 6) << notifying.scheduled[0];
}

// An unnamed condition gets "_" and its position in the file, with named ones counted too: the
// third entry becomes "_2", not "_1". The collection is ordered by id, not by file order, so "b"
// comes last.
TEST_F(RPGGameFixture, ConditionsAreReadOnceWithUnnamedOnesNumbered) {
    dir.write("rpg/conditions.xml",
              "<Root><Conditions><Condition class='initial' cmd='a'/><Condition class='initial' id='b' cmd='b'/>"
              "<Condition class='initial' cmd='c'/></Conditions></Root>");
    RPGGame& game = RPGGame::instance();
    game.prepareEntry();
    std::vector<std::string> ids;
    for (const auto& entry : game.getConditions()) ids.push_back(entry.first);
    EXPECT_EQ(ids, (std::vector<std::string>{"_0", "_2", "b"}));
    // The second prepareEntry must not read this new file, so the count stays at 3. The file also
    // has Conditions as its root element, a form the later reload has to accept.
    dir.write("rpg/conditions.xml", "<Conditions><Condition class='initial' id='z' cmd='z'/></Conditions>");
    game.prepareEntry();
    EXPECT_EQ(game.getConditions().size(), 3u);
    Command* next = game.nextConditionCommand();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->name, "a");
    // Completing "a" moves the search on to the next id in order, "_2", whose command is "c",
    // although "b" stands before it in the file.
    next->completed = true;
    EXPECT_EQ(game.nextConditionCommand()->name, "c");
    // Replacing the save makes the game read the conditions again. The new "z" joins the three
    // already held instead of replacing them, hence 4.
    EventDispatcher::instance().post("event_save_replaced", nullptr);
    EXPECT_EQ(game.getConditions().size(), 4u);
}

// Unknown commands are reported as not handled. The quest board is made by the first quest_dialog
// and reused by the next, until a change of aspect drops it.
TEST_F(RPGGameFixture, CommandsAndStatistics) {
    RPGGame& game = RPGGame::instance();
    EXPECT_FALSE(CommandHandler::dispatch(Command("other", {}, "RPGGame")));
    EXPECT_EQ(game.getQuestBoard(), nullptr);
    EXPECT_TRUE(CommandHandler::dispatch(Command("quest_dialog", {}, "RPGGame")));
    RPGQuestBoard* board = game.getQuestBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(CommandHandler::dispatch(Command("quest_dialog", {}, "RPGGame")));
    EXPECT_EQ(game.getQuestBoard(), board);
    EventDispatcher::instance().post("system_aspect_changing_event", nullptr);
    EXPECT_EQ(game.getQuestBoard(), nullptr);

    // The event's sender pointer carries the statistic's name as a C string. It is copied into a
    // std::string at once, so the record does not depend on how long the sender's text lives.
    struct StatRecorder : EventListener {
        StatRecorder() { EventDispatcher::instance().addListener("event_common_send_stat_cstring", this); }
        // Leaves the dispatcher before the object dies; a listener still registered would be
        // called through a dangling pointer by later events.
        ~StatRecorder() override { stopListening(); }
        bool onEvent(Event* event) override {
            names.push_back(static_cast<const char*>(event->sender()));
            return false;
        }
        std::vector<std::string> names;
    } stats;
    EventDispatcher::instance().post("e_minigame_button_press", nullptr);
    EXPECT_EQ(stats.names, std::vector<std::string>{"STAT_RPG_ENTER"});

    // The cheat event has an effect in developer builds alone; in the others the same event must
    // leave the experience at 0, so both outcomes are checked by the one post.
    EventDispatcher::instance().post("e_cheat_rpg_add_xp", nullptr);
#if defined(QZ_DEVELOPER)
    EXPECT_EQ(game.getHeroLogic().getExperience().getValue(), 999999);
#else
    EXPECT_EQ(game.getHeroLogic().getExperience().getValue(), 0);
#endif
}

// saveToFile edits the save that is already there: it swaps the game element for a new one at the
// end, brings the version up to 1.0 and leaves the level path and the other elements as they were.
TEST_F(RPGGameFixture, SaveToFileReplacesOnlyTheGameAndPutsItLast) {
    RPGGame& game = RPGGame::instance();
    game.prepareEntry();
    // The old game element stands between seed and layers on purpose, so the expected order seed,
    // layers, hero, game shows that it was removed from there and a new one appended.
    writeSave("<root version='0.9' lvl='/rpg/lvl_cave_01.xml'><seed>12</seed><game><old/></game>"
              "<layers><layer id='a'/></layers><hero/></root>");
    ASSERT_TRUE(game.saveToFile());
    TiXmlDocument document;
    ASSERT_TRUE(document.Parse(readSave().c_str()) && document.RootElement());
    std::vector<std::string> children;
    for (TiXmlElement* child = document.RootElement()->FirstChildElement(); child; child = child->NextSiblingElement())
        children.push_back(child->ValueStr());
    EXPECT_EQ(children, (std::vector<std::string>{"seed", "layers", "hero", "game"}));
    EXPECT_STREQ(document.RootElement()->Attribute("version"), "1.0");
    EXPECT_STREQ(document.RootElement()->Attribute("lvl"), "/rpg/lvl_cave_01.xml");
    TiXmlElement* saved = document.RootElement()->FirstChildElement("game");
    std::vector<std::string> parts;
    for (TiXmlElement* child = saved->FirstChildElement(); child; child = child->NextSiblingElement())
        parts.push_back(child->ValueStr());
    EXPECT_EQ(parts, (std::vector<std::string>{"purse", "levelXP", "inventory", "quests", "items", "heroLogic",
                                               "states"}));
    // written through the atomic helper: no temporary file stays behind
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);

    gametest::EventCounter deserialized({"e_rpg_deserialize"});
    // The value in memory is made to differ from the saved one. Bottle 1 was saved with the 1.0
    // from prepareEntry, so reading 1.0 after the load shows that it came from the file.
    game.getBottle(1)->setValue(9);
    ASSERT_TRUE(game.loadFromFile());
    EXPECT_DOUBLE_EQ(game.getBottle(1)->getValue(), 1.0);
    EXPECT_EQ(deserialized.counts["e_rpg_deserialize"], 1);
}

// Four kinds of unreadable content are tried: nothing at all, bytes that are no save, XML with
// mismatched tags, and text without a root element. In each case load and save both refuse, no
// deserialize event is sent, and the stored bytes stay as they are with a copy beside them.
TEST_F(RPGGameFixture, AFileThatCannotBeReadIsKeptAsideAndNeverOverwritten) {
    struct Case {
        const char* what;
        std::string stored;  // as the device keeps it
    } cases[] = {{"empty", ""},
                 {"not Base64 of XML", "%%%% not base64"},
                 {"malformed", base64Encode("<root><game></root>")},
                 {"no root", base64Encode("just text")}};
    RPGGame& game = RPGGame::instance();
    game.prepareEntry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying the folder removes the previous case's ".bad" copy, so the checks on ".bad" and
        // ".bad.1" speak of this case alone.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        gametest::writeFile(RPGSaveInfo::path(), c.stored);
        gametest::EventCounter deserialized({"e_rpg_deserialize"});
        EXPECT_FALSE(game.loadFromFile());
        EXPECT_FALSE(game.saveToFile());
        EXPECT_EQ(deserialized.counts["e_rpg_deserialize"], 0);
        std::string now;
        // The qualified call skips the override that decodes, since here the raw bytes on disk
        // must equal what was stored.
        notifying.WinDevice::readFile(RPGSaveInfo::path(), now);
        EXPECT_EQ(now, c.stored);
        EXPECT_TRUE(std::filesystem::exists(RPGSaveInfo::path() + ".bad"));
        // The content is unchanged since the first refusal, so this load must recognise the
        // existing copy and not pile up another at every attempt.
        EXPECT_FALSE(game.loadFromFile());
        EXPECT_FALSE(std::filesystem::exists(RPGSaveInfo::path() + ".bad.1"));  // one copy of the same file
        // the world's full write replaces it only because the copy exists
        RPGSaveInfo world;
        world.clear();
        EXPECT_TRUE(world.save());
    }
    // a missing file: nothing to keep, nothing written
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    // saveToFile updates an existing save and does not create one; making a whole file is the job
    // of RPGSaveInfo::save.
    EXPECT_FALSE(game.saveToFile());
    EXPECT_FALSE(std::filesystem::exists(RPGSaveInfo::path()));
}

// When the copy cannot be made, even the world's full write must give up, because it would destroy
// the one remaining instance of the player's file.
TEST_F(RPGGameFixture, ABadFileThatCannotBeKeptAsideBlocksEveryWrite) {
    // a copy cannot be made in a folder without write permission
    const std::string folder = dir.file("locked");
    app.setDocumentRoot(folder);
    gametest::writeFile(RPGSaveInfo::path(), "garbage");
    // Read and execute rights still let the file be found and read, while no new entry, such as
    // the copy, can be created in the folder. The bad file therefore has to be written before this
    // line.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root is not bound by permission bits, so the copy would succeed and the test would prove
    // nothing. The rights are given back before skipping so that the folder can be cleaned up.
    if (::geteuid() == 0) {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        GTEST_SKIP() << "running as root: permissions do not hold";
    }
    RPGSaveInfo world;
    world.clear();
    EXPECT_FALSE(world.save());
    // The write above is checked with EXPECT, not ASSERT, so this line is reached even when the
    // check fails and the temporary folder can still be removed.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    std::string now;
    notifying.WinDevice::readFile(RPGSaveInfo::path(), now);
    EXPECT_EQ(now, "garbage");
}

// A save written by a newer version of the game is not read and never written over: it is
// kept aside and the player is told; older and equal versions load.
TEST_F(RPGGameFixture, ASaveOfANewerVersionIsKeptAsideAndThePlayerIsTold) {
    // The versions are measured against 1.0, the one saveToFile writes. An extra part counts as
    // newer, so 1.0.1 is refused, while 1.0 itself and 0.9 load.
    const struct {
        const char* version;
        bool newer;
    } cases[] = {{"2.0", true}, {"1.0.1", true}, {"1.10", true}, {"1.0", false}, {"0.9", false}};
    RPGGame& game = RPGGame::instance();
    game.prepareEntry();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        const std::string xml = std::string("<root version='") + c.version +
                                "' lvl='/rpg/lvl_cave_01.xml'><seed>12</seed><game><items/></game><hero/></root>";
        writeSave(xml);
        // Dialogs of earlier cases are still waiting, so the count is taken first and compared as
        // a difference. Load and save both refuse a newer file, yet the player must get one box,
        // not two.
        const std::size_t boxes = app.getDialogManager().waitingCount();
        EXPECT_EQ(game.loadFromFile(), !c.newer);
        EXPECT_EQ(game.saveToFile(), !c.newer);
        EXPECT_EQ(std::filesystem::exists(RPGSaveInfo::path() + ".bad"), c.newer);
        EXPECT_EQ(app.getDialogManager().waitingCount(), boxes + (c.newer ? 1 : 0));
        if (c.newer) EXPECT_EQ(readSave(), xml) << "left as it was";
        // the world's full write replaces it only once a copy exists
        RPGSaveInfo world;
        world.clear();
        EXPECT_TRUE(world.save());
    }
}

// A named pipe in the save's place is never waited on and a file over the bound is never read
// nor copied: both are moved aside whole, and the world's next full write makes a new save.
TEST_F(RPGGameFixture, APipeOrAHugeSaveIsMovedAsideAndNeverRead) {
    RPGGame& game = RPGGame::instance();
    game.prepareEntry();
    const struct {
        const char* what;
        bool pipe;
    } cases[] = {{"a named pipe", true}, {"a huge sparse file", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        const std::string path = RPGSaveInfo::path();
        // The sparse file claims 256 MiB, that is 256 shifted left by 20 bits or 268435456 bytes,
        // without filling the disk with them.
        ASSERT_TRUE(c.pipe ? oddfiles::makePipe(path) : oddfiles::makeSparse(path, 256ull << 20));
        // A rename keeps the inode while a copy gets a new one, so comparing it later tells a move
        // from a copy.
        const std::uint64_t inode = oddfiles::inodeOf(path);
        {
            // Opening a pipe for reading normally waits for a writer, so the guard is held during
            // the load and released at the end of this block, before the checks on the result.
            oddfiles::PipeUnblocker unblock(path);
            EXPECT_FALSE(game.loadFromFile());
        }
        EXPECT_EQ(oddfiles::inodeOf(path + ".bad"), inode) << "moved, not copied";
        RPGSaveInfo world;
        world.clear();
        EXPECT_TRUE(world.save());
        // The save path was vacated by the move, so the full write must have made an ordinary file
        // there and not written into a pipe.
        EXPECT_TRUE(oddfiles::isRegular(path));
    }
}

// One byte more than kMaxFileBytes is enough for the load to refuse the file and keep it under
// ".bad".
TEST_F(RPGGameFixture, AHugeFileIsNotRead) {
    RPGGame& game = RPGGame::instance();
    game.prepareEntry();
    gametest::writeFile(RPGSaveInfo::path(), std::string(RPGSaveInfo::kMaxFileBytes + 1, 'A'));
    EXPECT_FALSE(game.loadFromFile());
    EXPECT_TRUE(std::filesystem::exists(RPGSaveInfo::path() + ".bad"));
}

}  // namespace

namespace {

// A demo is played for half an hour or so: in that time the player meets a boss and reaches the
// cave. The demo's configuration and data base say so; the built-in defaults stay the long ones.
TEST_F(RPGGameFixture, TheDemoBringsABossAndTheCaveWithinHalfAnHourOfPlay) {
    // The configured delays are in seconds, so half an hour is 1800. The built-in switch delay and
    // duration add up to 10800 + 3600 = 14400 seconds, four hours, which the demo's values must
    // bring down to 1800 or less.
    const uint32_t halfAnHour = 30 * 60;
    Config builtIn;
    builtIn.setDefaults("1.0", "game");
    EXPECT_EQ(builtIn.getUInt("social_net_meeting_gen_max_delay"), 7200u);
    EXPECT_EQ(builtIn.getUInt("time_level_change_delay"), 10800u);
    EXPECT_EQ(builtIn.getUInt("time_level_change_duration"), 3600u);

    Config demo;
    // The defaults are set before the file is loaded, as in the built-in configuration above, so a
    // key absent from the demo's file would show its long default and fail the checks.
    demo.setDefaults("1.0", "game");
    demo.setResourcePath(std::string(QZ_SOURCE_DIR) + "/data/config.txt");
    demo.load();
    // a time away of this length ends its replay with a boss
    EXPECT_LT(demo.getUInt("social_net_meeting_gen_max_delay"), halfAnHour);
    // the level switches for certain at the first entry this long after the last switch
    EXPECT_LE(demo.getUInt("time_level_change_delay") + demo.getUInt("time_level_change_duration"), halfAnHour);

    // on the road: the bosses' set is drawn now and then, with a boss for a hero of level 1
    // (100 experience: the first minutes of play)
    ASSERT_TRUE(RPGDatabase::instance().load(std::string(QZ_SOURCE_DIR) + "/data/rpg/database.xml"));
    RPGObjectSet* bosses = RPGDatabase::instance().getObjectSet("bosses");
    ASSERT_NE(bosses, nullptr);
    EXPECT_GT(bosses->chance, 0.0f);
    // Starts far above the wanted level, so a set with no entries, or with none that has a
    // prototype, leaves 100 here and fails the last check instead of passing by accident.
    unsigned lowest = 100;
    for (const RPGObjectSet::Entry& entry : bosses->entries)
        if (entry.prototype) lowest = std::min(lowest, entry.prototype->level);
    EXPECT_LE(lowest, 1u);
}

// Runs the shipped data through the real loaders, so a change to the data files that breaks the
// hero's values or the tutorial's steps shows up here.
TEST_F(RPGGameFixture, TheDemoDataGivesTheHeroHisValues) {
    app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
    ASSERT_TRUE(RPGDatabase::instance().load(std::string(QZ_SOURCE_DIR) + "/data/rpg/database.xml"));
    RPGGame& game = RPGGame::instance();
    // The tutorial's classes have to be known before the conditions are loaded, since the file
    // names its condition classes.
    registerRpgTutorialClasses();
    game.loadConditions(std::string(QZ_SOURCE_DIR) + "/data/rpg/conditions.xml");
    // the tutorial's steps, each with a command (a step without one never runs)
    EXPECT_GE(game.getConditions().size(), 6u);
    for (const auto& entry : game.getConditions()) EXPECT_FALSE(entry.second->commands.empty()) << entry.first;

    RPGObjectInfo* hero = RPGDatabase::instance().getObject("hero");
    ASSERT_NE(hero, nullptr);
    RPGEntityLogic logic;
    logic.init(hero, nullptr);
    const JsonValue info = hero->getInfo();
    // Ids 0 and 1 are power and health, which have a value and a maximum; ids 2 and 3 in the next
    // loop are attack and defense, which have a value alone. The checks below use the same ids,
    // also for the inventory's bonuses.
    for (int id : {0, 1}) logic.addParameter(info.getMember(id ? "health" : "power"), new TPlayerParamValMax(id));
    for (int id : {2, 3}) logic.addParameter(info.getMember(id == 2 ? "attack" : "defense"), new TPlayerParamVal(id));
    ASSERT_EQ(logic.getParameters().size(), 4u);
    // the starter items' bonuses come on top of the prototype's maxima
    const double health = game.inventory.sumParamBonus(1, 0.0);
    const double attack = game.inventory.sumParamBonus(2, 0.0);
    EXPECT_GT(attack, 0.0) << "the starter sword";
    EXPECT_DOUBLE_EQ(logic.getParameter(1)->getMax(), info.getMember("health").getMember("max").asInt() + health);
    // One point on attack adds 2 to the prototype's 5, and the bonus of the starter items is added
    // after that: 5 + 1 * 2 + attack.
    logic.getParameter(2)->getSkillModifier().setPoints(1);
    EXPECT_DOUBLE_EQ(logic.getParameter(2)->getValue(), 7.0 + attack);  // 5 + 2 per point
    logic.changeState(2);
    EXPECT_FLOAT_EQ(logic.getSpeedFactor(), 1.0f);
    // Setting the experience is enough to raise the level and hand out the points. 300 passes two
    // levels in one step and must pay for both: 2 * 2 = 4.
    logic.getExperience().setValue(300);
    EXPECT_EQ(logic.getSkillPoints().getValue(), 4);  // two points per level
}

// qz_gamedump --rpg-experience writes the hero's experience and the level it gives into the
// save as the game reads it back, with or without a save before, and keeps the rest of one.
TEST_F(RPGGameFixture, TheSaveToolSetsTheHerosExperienceAndLevelAndKeepsTheRest) {
    const std::string tool = std::string(QZ_BINARY_DIR) + "/tools/gamedump/qz_gamedump";
    // Most values sit right at a threshold: 99 is still level 0 and 100 is level 1, 1099 is level
    // 3 and 1100 is level 4, and 4636599 and 4636600 part levels 20 and 21.
    const struct {
        int experience, level;
    } cases[] = {{0, 0}, {99, 0}, {100, 1}, {1099, 3}, {1100, 4}, {2865499, 19}, {4636599, 20}, {4636600, 21}};
    // The earlier save holds level 7 and 10000 experience, which match none of the cases, so a
    // value the tool failed to replace would be noticed. The purse, state, skill points and
    // parameter are there to be kept.
    const std::string earlier =
        "<root version='1.0' lvl='/rpg/lvl_cave_01.xml' time='1767225600'><seed>12</seed>"
        "<game><purse paid='40'/><heroLogic state='2'><level val='7'/><skillPoint val='3'/>"
        "<experience val='10000'/><parameter id='1' val='20' max='50'/></heroLogic></game>"
        "<layers><layer id='enemies' delay='4.5'/></layers><hero/></root>";
    for (const bool before : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.experience) + (before ? " over a save" : " without a save"));
            std::error_code gone;
            // The error code overload is used because on the first pass there is no save to
            // remove, and that must not throw.
            std::filesystem::remove(RPGSaveInfo::path(), gone);
            if (before) writeSave(earlier);
            const ToolRun run = runTool("'" + tool + "' --rpg-experience " + std::to_string(c.experience) +
                                        " --saves '" + dir.path() + "'");
            ASSERT_EQ(run.failure(), "");
            EXPECT_EQ(run.out, "{\"experience\": " + std::to_string(c.experience) + ", \"level\": " +
                               std::to_string(c.level) + ", \"written\": true}\n");
            // A new game object makes sure that the experience and level checked below come from
            // the file the tool wrote, not from the previous pass.
            RPGGame::resetForTests();
            RPGGame& game = RPGGame::instance();
            ASSERT_TRUE(game.loadFromFile());
            EXPECT_EQ(game.getHeroLogic().getExperience().getValue(), c.experience);
            EXPECT_EQ(game.getHeroLogic().getLevel().getValue(), c.level);
            TiXmlDocument document;
            ASSERT_TRUE(document.Parse(readSave().c_str()) && document.RootElement());
            const TiXmlElement* root = document.RootElement();
            if (!before) {
                // Without an earlier save the tool makes one that starts in the forest level;
                // there is nothing else to keep, so the remaining checks are skipped.
                EXPECT_STREQ(root->Attribute("lvl"), "/rpg/lvl_forest_01.xml");
                continue;
            }
            EXPECT_STREQ(root->Attribute("lvl"), "/rpg/lvl_cave_01.xml");
            EXPECT_STREQ(root->Attribute("time"), "1767225600");
            for (const char* kept : {"seed", "layers", "hero"}) EXPECT_NE(root->FirstChildElement(kept), nullptr) << kept;
            const TiXmlElement* saved = root->FirstChildElement("game");
            ASSERT_NE(saved, nullptr);
            const TiXmlElement* hero = saved->FirstChildElement("heroLogic");
            ASSERT_NE(hero, nullptr);
            EXPECT_STREQ(saved->FirstChildElement("purse")->Attribute("paid"), "40");
            EXPECT_STREQ(hero->Attribute("state"), "2");
            // The points stay at 3 although the level changes: the tool sets experience and level
            // and does not work out skill points anew.
            EXPECT_STREQ(hero->FirstChildElement("skillPoint")->Attribute("val"), "3");
            EXPECT_STREQ(hero->FirstChildElement("parameter")->Attribute("val"), "20");
        }
    }
    // no writable folder given, or no whole number of 0 or more: a bad command line
    for (const char* arguments : {"--rpg-experience 5", "--rpg-experience -1 --saves .", "--rpg-experience x --saves .",
                                  "--rpg-experience 99999999999 --saves ."}) {
        // Changing into the temporary folder makes "--saves ." point there and not at the
        // directory the tests run in. The output is discarded and the exit code echoed, so the
        // text compared is the code and a line break. 99999999999 does not fit a 32-bit integer
        // and must be refused, not cut short.
        const std::string rc = runCommand("cd '" + dir.path() + "' && '" + tool + "' " + arguments + " >/dev/null 2>&1; echo $?");
        EXPECT_EQ(rc, "2\n") << arguments;
    }
}

}  // namespace

namespace {

// A page to queue dialogs on: the application's layouts hold one page, "Menu", made current.
class RPGGameQuestBoardFixture : public RPGGameFixture {
protected:
    // The order matters: the base class sets up the application, the layout files must exist
    // before loadLayouts, and the page is made current and given one frame before the test begins.
    void SetUp() override {
        RPGGameFixture::SetUp();
        dir.write("aspect/test/layouts.xml", "<Layouts><Layout name=\"Menu\" xml=\"menu.xml\"/></Layouts>");
        dir.write("aspect/test/menu.xml", "<Layout><Widget name=\"panel\" width=\"1366\" height=\"768\"/></Layout>");
        app.setAspectFolder("test");
        // The application answers commands that name no target; TearDown takes the entry out again
        // while the application still exists.
        CommandHandler::registerHandler("", &app);
        app.loadLayouts("layouts.xml");
        app.changeLayout("Menu", "");
        double ms = 16;
        app.update(ms);
    }
    void TearDown() override {
        CommandHandler::unregister("", &app);
        RPGGameFixture::TearDown();
    }
    ScopedScreen screen{1366, 768};
};

// Each command queues the board again, even when it is the same object. No frame is run in
// between, so nothing is shown and the waiting count simply grows.
TEST_F(RPGGameQuestBoardFixture, QuestDialogTwiceQueuesOneBoardTwiceOnTheCurrentPage) {
    ASSERT_EQ(app.getCurrentLayoutName(), "Menu");
    Layout* page = app.getLayoutManager()->findLayout("Menu");
    ASSERT_NE(page, nullptr);
    RPGGame& game = RPGGame::instance();
    EXPECT_TRUE(CommandHandler::dispatch(Command("quest_dialog", {}, "RPGGame")));
    EXPECT_TRUE(CommandHandler::dispatch(Command("quest_dialog", {}, "RPGGame")));
    EXPECT_EQ(page->getDialogManager().waitingCount(), 2u);
    EventDispatcher::instance().post("system_aspect_changing_event", nullptr);
    EXPECT_TRUE(CommandHandler::dispatch(Command("quest_dialog", {}, "RPGGame")));
    // The aspect change drops the game's board but does not shrink the queue: the two earlier
    // entries remain and the new board is the third.
    EXPECT_EQ(page->getDialogManager().waitingCount(), 3u);
    EXPECT_NE(game.getQuestBoard(), nullptr);
}

// Escape closes the quest board as it closes every other box: the page stays, the game goes on.
TEST_F(RPGGameQuestBoardFixture, EscapeClosesTheQuestBoardAndKeepsThePage) {
    // This test has to show the board, not just queue it, so its layout file is supplied before
    // the command is sent.
    dir.write("aspect/test/rpg/quest/quest_board.xml", "<Dialog width='900' height='600'/>");
    Layout* page = app.getLayoutManager()->findLayout("Menu");
    ASSERT_NE(page, nullptr);
    RPGGame& game = RPGGame::instance();
    ASSERT_TRUE(CommandHandler::dispatch(Command("quest_dialog", {}, "RPGGame")));
    // shown: the board has its queue
    for (int i = 0; i < 60 && !(game.getQuestBoard() && game.getQuestBoard()->getQueue()); ++i) {
        double ms = 16;
        app.update(ms);
    }
    // Asserted before going back, because closing proves nothing unless the board really is the
    // page's current dialog and belongs to that page's queue.
    ASSERT_EQ(page->getDialogManager().getCurrentDialog(), game.getQuestBoard());
    ASSERT_EQ(game.getQuestBoard()->getQueue(), &page->getDialogManager());
    EXPECT_TRUE(game.paused);
    // back() is the action behind Escape. With the board open it must close the board and end the
    // pause, not leave the page.
    app.back();
    // Thirty frames of 16 ms, about half a second, give the box time to close before the queue is
    // checked.
    for (int i = 0; i < 30; ++i) {
        double ms = 16;
        app.update(ms);
    }
    EXPECT_EQ(page->getDialogManager().getCurrent(), nullptr);
    EXPECT_FALSE(game.paused);
    EXPECT_EQ(app.getCurrentLayoutName(), "Menu");
}

}  // namespace

namespace {

// init may run on a loading thread, but the game object must be made later, during the
// application's update on the main thread.
TEST_F(RPGGameFixture, TheTitlesInitMakesTheMainObjectOnTheMainThread) {
    TesselHalvern title;
    std::thread loader([&title] { title.init(); });
    // Joining first means the loader has finished completely, so the check that follows cannot
    // race with it and the updates run with no other thread at work.
    loader.join();
    EXPECT_FALSE(RPGGame::exists());  // not on the loading thread
    // The creation may take a few frames; the loop stops as soon as the object exists and gives up
    // after 20, so a failure ends in the check below and not in a hang.
    for (int frame = 0; frame < 20 && !RPGGame::exists(); ++frame) {
        double ms = 16;
        app.update(ms);
    }
    EXPECT_TRUE(RPGGame::exists());
}

}  // namespace
