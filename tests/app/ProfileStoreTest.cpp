// The user list: its life cycle in a temporary writable root, names from the file that would
// leave the root, the settings moving with the active user, the start-up wiring, and a save
// killed at any moment.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ScopedScreen.h"
#include "OddFiles.h"
#include "TempDir.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/ProfileStore.h"
#include "app/SoundTable.h"
#include "core/CommandHandler.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "desktop/SteamDevice.h"
#include "utils/ResourceAccess.h"
#include "utils/json/JsonDocument.h"


namespace {

namespace fs = std::filesystem;

struct ChangeRecorder : EventListener {
    ChangeRecorder() { EventDispatcher::instance().addListener(ProfileStore::kChangeEvent, this); }
    ~ChangeRecorder() override { stopListening(); }
    bool onEvent(Event* event) override {
        const std::string* name = event->text();
        heard.push_back(name ? *name : std::string("?"));
        return false;
    }
    std::vector<std::string> heard;
};

// The users and the active one as "profile.json" holds them ("active|a,b,c").
std::string fileState(const std::string& path) {
    std::string text;
    if (!resource_access::readFileFromDisk(path, text)) return "<missing>";
    JsonDocument document(text);
    std::string state = document.getMember("active").asString() + "|";
    JsonValue users = document.getMember("users");
    for (JsonValue entry = users.firstChild(); !entry.isAbsent(); entry = entry.nextSibling())
        state += entry.asString() + (entry.nextSibling().isAbsent() ? "" : ",");
    return state;
}

void splitNames(const std::string& text, std::vector<std::string>& out) {
    std::string name;
    for (char c : text + ",") {
        if (c != ',') {
            name += c;
        } else if (!name.empty()) {
            out.push_back(name);
            name.clear();
        }
    }
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
    return text;
}

class ProfileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir.file("temp");
        fs::create_directories(root);
        app.setDocumentRoot(root);
    }
    std::unique_ptr<ProfileStore> start() {
        app.setDocumentRoot(root);
        std::unique_ptr<ProfileStore> store(new ProfileStore(app));
        store->load();
        return store;
    }
    std::string profileFile() const { return root + "/profile.json"; }

    TempDir dir;
    std::string root;
    Application app;
};

TEST_F(ProfileStoreTest, LifeCycleSurvivesARestart) {
    ChangeRecorder changes;
    auto store = start();
    // first start: "default" made, active, and written down
    EXPECT_EQ(joined(store->userNames()), "default");
    EXPECT_EQ(store->activeName(), "default");
    EXPECT_EQ(app.getDocumentRoot(), root + "/default");
    EXPECT_TRUE(fs::is_directory(root + "/default"));
    EXPECT_EQ(fileState(profileFile()), "default|default");
    EXPECT_TRUE(store->needsFirstUser());

    ASSERT_TRUE(store->addUser("alice"));
    EXPECT_FALSE(store->addUser("alice"));
    store->setActive("alice");
    store->save();
    EXPECT_EQ(app.getDocumentRoot(), root + "/alice");
    EXPECT_FALSE(store->needsFirstUser());
    ASSERT_TRUE(store->addUser("Bob7"));
    store->setActive("Bob7");
    store->save();
    dir.write("temp/Bob7/main_save.xml", "<Save/>");
    EXPECT_EQ(changes.heard, (std::vector<std::string>{"default", "alice", "Bob7"}));

    // the active user removed: no user active, the root is writable again, the list written
    store->removeUser("Bob7");
    EXPECT_EQ(store->getActive(), nullptr);
    EXPECT_EQ(app.getDocumentRoot(), root);
    EXPECT_FALSE(fs::exists(root + "/Bob7"));
    EXPECT_EQ(fileState(profileFile()), "|default,alice");
    store->setActive("alice");
    store->save();

    store.reset();
    auto again = start();
    EXPECT_EQ(joined(again->userNames()), "default,alice");
    EXPECT_EQ(again->activeName(), "alice");
    EXPECT_EQ(app.getDocumentRoot(), root + "/alice");
    EXPECT_FALSE(fs::exists(root + "/Bob7"));
}

// Settings and saves written before there were players belong to the first player.
TEST_F(ProfileStoreTest, TheFirstStartTakesEarlierFilesIntoTheDefaultFolder) {
    dir.write("temp/config.txt", "options_sound=0");
    dir.write("temp/main_save.xml", "<Save/>");
    dir.write("temp/default/opened.xml", "<new/>");
    dir.write("temp/opened.xml", "<old/>");       // the folder's own copy wins; this one stays
    dir.write("temp/main_save.xml.tmpAB12", "x");  // half-written: stays
    dir.write("temp/logs/today.txt", "x");         // folders stay
    dir.write("temp/registry.txt", "K\tkey\n");    // the window settings and their lock stay
    dir.write("temp/registry.txt.lock", "");
    dir.write("temp/other.lock", "");
    dir.write("temp/reagent.log", "x");
    ProfileStore::keepAtRoot(root + "/registry.txt");
    ProfileStore::keepAtRoot(root + "/reagent.log");
    auto store = start();
    for (const char* kept : {"registry.txt", "registry.txt.lock", "other.lock", "reagent.log"}) {
        EXPECT_TRUE(fs::exists(root + "/" + kept)) << kept;
        EXPECT_FALSE(fs::exists(root + "/default/" + kept)) << kept;
    }
    EXPECT_EQ(app.getDocumentRoot(), root + "/default");
    EXPECT_TRUE(fs::exists(root + "/default/config.txt"));
    EXPECT_TRUE(fs::exists(root + "/default/main_save.xml"));
    EXPECT_FALSE(fs::exists(root + "/config.txt"));
    EXPECT_TRUE(fs::exists(root + "/opened.xml"));
    EXPECT_TRUE(fs::exists(root + "/main_save.xml.tmpAB12"));
    EXPECT_TRUE(fs::exists(root + "/logs/today.txt"));
    EXPECT_TRUE(fs::exists(profileFile()));
    // with the list written, later starts move nothing
    dir.write("temp/late.txt", "x");
    store.reset();
    auto again = start();
    EXPECT_TRUE(fs::exists(root + "/late.txt"));
    EXPECT_FALSE(fs::exists(root + "/default/late.txt"));
}

TEST_F(ProfileStoreTest, RemovingAnotherUserKeepsTheActiveFolderAndIsWrittenAtOnce) {
    dir.write("temp/profile.json", "{\"active\":\"alice\",\"users\":[\"default\",\"alice\",\"bob\"]}");
    dir.write("temp/bob/main_save.xml", "<Save/>");
    auto store = start();
    ASSERT_EQ(store->activeName(), "alice");
    store->removeUser("bob");
    EXPECT_EQ(app.getDocumentRoot(), root + "/alice");
    EXPECT_EQ(store->activeName(), "alice");
    EXPECT_FALSE(fs::exists(root + "/bob"));
    EXPECT_EQ(fileState(profileFile()), "alice|default,alice");
    // a restart does not bring the removed user back
    store.reset();
    EXPECT_EQ(joined(start()->userNames()), "default,alice");
    // unknown and empty names change nothing
    auto last = start();
    last->removeUser("nobody");
    last->removeUser("");
    EXPECT_EQ(joined(last->userNames()), "default,alice");
}

TEST_F(ProfileStoreTest, NamesThatWouldLeaveTheRootAreRefused) {
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {
        {"alice", true}, {"Bob7", true}, {"0", true}, {"abcdefghijkl", true},
        {"", false}, {".", false}, {"..", false}, {"a/b", false}, {"/tmp", false}, {"a\\b", false},
        {"../x", false}, {"a b", false}, {"abcdefghijklm", false}, {"caf\xC3\xA9", false}, {"a\nb", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ProfileStore::isValidName(c.name), c.valid) << c.name;

    // a file naming folders outside the root: nothing outside is created, activated or deleted
    dir.write("victim/keep.txt", "precious");
    dir.write("temp/profile.json",
              "{\"active\":\"../victim\",\"users\":[\"..\",\"../victim\",\"a/b\",\"" + dir.file("victim") +
                  "\",\"\",5,\"ok1\",\"abcdefghijklm\"]}");
    auto store = start();
    EXPECT_EQ(joined(store->userNames()), "ok1");
    // the only valid user is active in place of the one outside
    EXPECT_EQ(store->activeName(), "ok1");
    EXPECT_EQ(app.getDocumentRoot(), root + "/ok1");
    for (const char* bad : {"..", "../victim", "a/b", "/tmp", ""}) {
        EXPECT_FALSE(store->addUser(bad)) << bad;
        store->removeUser(bad);
        store->setActive(bad);
    }
    store->removeUser(dir.file("victim"));
    EXPECT_EQ(dir.read("victim/keep.txt"), "precious");
    EXPECT_FALSE(fs::exists(root + "/a"));
    EXPECT_EQ(app.getDocumentRoot(), root + "/ok1");
}

// A named pipe in the list's place is never waited on, and a file over the bound is never read
// nor copied: both are moved aside whole and the list is rebuilt from the players' folders.
TEST_F(ProfileStoreTest, APipeOrAHugeListIsMovedAsideAndRebuilt) {
    const struct {
        const char* what;
        bool pipe;
    } cases[] = {{"a named pipe", true}, {"a huge sparse file", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root);
        fs::create_directories(root);
        dir.write("temp/bob/config.txt", "mine");
        ASSERT_TRUE(c.pipe ? oddfiles::makePipe(profileFile()) : oddfiles::makeSparse(profileFile(), 256ull << 20));
        const std::uint64_t inode = oddfiles::inodeOf(profileFile());
        std::unique_ptr<ProfileStore> store;
        {
            oddfiles::PipeUnblocker unblock(profileFile());
            store = start();
        }
        EXPECT_EQ(joined(store->userNames()), "bob");
        EXPECT_EQ(oddfiles::inodeOf(profileFile() + ".bad"), inode) << "moved, not copied";
        EXPECT_TRUE(oddfiles::isRegular(profileFile()));
    }
}

// A list that cannot be used is kept aside (its copy named in a log line) and rebuilt from the
// players' folders; without any, "default" is made. Some player is always active afterwards.
TEST_F(ProfileStoreTest, ADamagedListIsKeptAsideAndRebuiltFromThePlayersFolders) {
    struct Case {
        const char* text;     // profile.json
        const char* folders;  // player folders present ("a,b")
        const char* users;    // the list afterwards
        const char* active;
    } cases[] = {
        {"{\"active\":\"bob\",\"users\":[\"default\",\"al", "default,bob", "default,bob", "default"},  // truncated
        {"", "bob,alice", "alice,bob", "alice"},                                     // empty file
        {"[1,2", "", "default", "default"},                                          // does not parse
        {"[\"default\"]", "zed", "zed", "zed"},                                      // not an object
        {"{}", "bob", "bob", "bob"},                                                 // lists no users
        {"{\"active\":7,\"users\":\"x\"}", "carol,default", "default,carol", "default"},  // wrong kinds
        {"{\"users\":[\"..\",\"a/b\",\"\"]}", "dave", "dave", "dave"},               // no valid name
        {"\xEF\xBB\xBF\x01garbage", "Bob7", "Bob7", "Bob7"},                        // binary
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fs::remove_all(root);
        fs::create_directories(root);
        std::vector<std::string> folders;
        splitNames(c.folders, folders);
        for (const std::string& name : folders) dir.write("temp/" + name + "/config.txt", "mine");
        dir.write("temp/profile.json", c.text);
        testing::internal::CaptureStderr();
        auto store = start();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(joined(store->userNames()), c.users);
        EXPECT_EQ(store->activeName(), c.active);
        EXPECT_EQ(app.getDocumentRoot(), root + "/" + c.active);
        // the damaged list is kept as it was, and the line says where
        EXPECT_EQ(dir.read("temp/profile.json.bad"), c.text);
        EXPECT_NE(log.find("kept it as " + root + "/profile.json.bad"), std::string::npos) << log;
        EXPECT_EQ(fileState(profileFile()), std::string(c.active) + "|" + c.users);
        // every player keeps their files
        for (const std::string& name : folders) EXPECT_EQ(dir.read("temp/" + name + "/config.txt"), "mine") << name;
    }
}

// "active" naming no listed player: a listed player becomes active, never none (the game
// would write its files loose into the root).
TEST_F(ProfileStoreTest, AnActivePlayerThatIsNotListedFallsBackToAListedOne) {
    struct Case {
        const char* text;
        const char* users;
        const char* active;
        bool fellBack;  // a log line, and the list written with the new active player
    } cases[] = {
        {"{\"active\":\"ghost\",\"users\":[\"alice\",\"bob\"]}", "alice,bob", "alice", true},
        {"{\"active\":\"../alice\",\"users\":[\"bob\",\"alice\"]}", "bob,alice", "bob", true},
        {"{\"active\":\"\",\"users\":[\"alice\"]}", "alice", "alice", true},
        {"{\"users\":[\"alice\",\"bob\"]}", "alice,bob", "alice", true},         // missing, no "default" listed
        {"{\"users\":[\"bob\",\"default\"]}", "bob,default", "default", false},  // missing: "default"
        {"{\"active\":\"bob\",\"users\":[\"alice\",\"bob\"]}", "alice,bob", "bob", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fs::remove_all(root);
        fs::create_directories(root);
        dir.write("temp/profile.json", c.text);
        testing::internal::CaptureStderr();
        auto store = start();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(joined(store->userNames()), c.users);
        EXPECT_EQ(store->activeName(), c.active);
        EXPECT_EQ(app.getDocumentRoot(), root + "/" + c.active);
        EXPECT_FALSE(fs::exists(root + "/profile.json.bad"));
        const bool said = log.find("names no listed player as active; " + std::string(c.active) + " is made active") !=
                          std::string::npos;
        EXPECT_EQ(said, c.fellBack) << log;
        if (c.fellBack) {
            EXPECT_EQ(fileState(profileFile()), std::string(c.active) + "|" + c.users);
        }
        // nothing outside the root
        EXPECT_FALSE(fs::exists(dir.file("alice")));
    }
}

// Temporary files of writes cut short are removed at the start from every player's folder,
// not only from the one playing.
TEST_F(ProfileStoreTest, StaleTemporaryFilesGoFromEveryPlayersFolderAtTheStart) {
    dir.write("temp/profile.json", "{\"active\":\"alice\",\"users\":[\"alice\",\"bob\"]}");
    dir.write("temp/bob/main_save.xml.tmpAB12cd", "half");
    dir.write("temp/alice/config.txt.tmpZZ9911", "half");
    dir.write("temp/profile.json.tmpQQ1234", "half");
    dir.write("temp/bob/main_save.xml", "whole");
    auto store = start();
    EXPECT_FALSE(fs::exists(root + "/bob/main_save.xml.tmpAB12cd"));
    EXPECT_FALSE(fs::exists(root + "/alice/config.txt.tmpZZ9911"));
    EXPECT_FALSE(fs::exists(root + "/profile.json.tmpQQ1234"));
    EXPECT_EQ(dir.read("temp/bob/main_save.xml"), "whole");
}

TEST_F(ProfileStoreTest, SwitchingUsersMovesTheSettingsAndTheirOptions) {
    dir.write("temp/profile.json", "{\"active\":\"alice\",\"users\":[\"alice\",\"bob\"]}");
    dir.write("temp/alice/config.txt", "options_sound 0\noptions_voice 1\nnotify_first_run_time 111\n");
    dir.write("temp/bob/config.txt", "options_sound 1\noptions_voice 0\n");
    auto store = start();
    std::unique_ptr<Config> config(new Config());
    config->setWritablePath(app.documentPath("config.txt"));
    config->load();
    app.setConfig(std::move(config));
    Config& settings = *app.getConfig();
    EXPECT_EQ(settings.getString("notify_first_run_time"), "111");

    ChangeRecorder changes;
    settings.setString("unsaved_in_alice", "1");  // not yet saved by the frame
    store->setActive("bob");
    EXPECT_EQ(settings.currentWritablePath(), root + "/bob/config.txt");
    EXPECT_TRUE(settings.getBool("options_sound"));
    EXPECT_FALSE(settings.getBool("options_voice"));
    EXPECT_TRUE(app.getSoundTable()->soundsEnabled);
    EXPECT_FALSE(app.getSoundTable()->voicesEnabled);
    EXPECT_FALSE(settings.hasKey("unsaved_in_alice"));
    EXPECT_FALSE(settings.getString("notify_first_run_time").empty());  // set for the new user
    EXPECT_NE(settings.getString("notify_first_run_time"), "111");
    EXPECT_TRUE(settings.hasKey("Windowed"));
    EXPECT_EQ(changes.heard, std::vector<std::string>{"bob"});

    store->setActive("alice");
    EXPECT_FALSE(app.getSoundTable()->soundsEnabled);
    EXPECT_EQ(settings.getString("notify_first_run_time"), "111");
    // the leaving user's unsaved value went into that user's own file
    EXPECT_EQ(settings.getString("unsaved_in_alice"), "1");
    EXPECT_EQ(dir.read("temp/bob/config.txt").find("unsaved_in_alice"), std::string::npos);
    // activating the active user again runs nothing
    store->setActive("alice");
    EXPECT_EQ(changes.heard, (std::vector<std::string>{"bob", "alice"}));
}

// The start-up: the users come before the settings, which then live in the user's folder.
TEST(ProfileStartup, FirstStartMakesTheDefaultUserAndItsSettingsFolder) {
    TempDir dir;
    ScopedScreen screen{1366, 768};
    dir.write("aspect/1366x768/layouts.xml", "<Layouts/>");
    dir.write("resolution/1366x768/keep.txt", "x");
    Application app;
    app.setResourceRoot(dir.path());
    app.setDocumentRoot(dir.file("temp"));
    Application::setInstance(&app);
    app.setup();
    ASSERT_NE(app.getProfileStore(), nullptr);
    EXPECT_EQ(app.getProfileStore()->activeName(), "default");
    EXPECT_EQ(app.getDocumentRoot(), dir.file("temp/default"));
    EXPECT_EQ(fileState(dir.file("temp/profile.json")), "default|default");
    EXPECT_EQ(app.getConfig()->currentWritablePath(), dir.file("temp/default/config.txt"));
    ASSERT_TRUE(app.getConfig()->save());
    EXPECT_TRUE(fs::exists(dir.file("temp/default/config.txt")));
    // a second set-up keeps the store it made
    ProfileStore* first = app.getProfileStore();
    app.setup();
    EXPECT_EQ(app.getProfileStore(), first);
    EXPECT_EQ(app.getDocumentRoot(), dir.file("temp/default"));
    CommandHandler::unregister("", &app);
    Application::setInstance(nullptr);
}

// A saver killed at any moment leaves the whole old or the whole new list.
TEST(ProfileStoreCrash, KilledSavesLeaveAWholeList) {
    const std::string saver = std::string(QZ_BINARY_DIR) + "/tests/qz_profile_saver";
    ASSERT_TRUE(fs::exists(saver)) << saver;
    TempDir dir;
    std::string base = "{\"active\":\"u00\",\"users\":[";
    for (int i = 0; i < 40; ++i) base += std::string(i ? "," : "") + "\"u" + (i < 10 ? "0" : "") + std::to_string(i) + "\"";
    dir.write("profile.json", base + "]}");

    for (int round = 0; round < 60; ++round) {
        char* argv[] = {const_cast<char*>(saver.c_str()), const_cast<char*>(dir.path().c_str()), nullptr};
        int out[2];
        ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, saver.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ASSERT_EQ(rc, 0);
        pollfd ready{out[0], POLLIN, 0};
        char byte = 0;
        const bool saving = ::poll(&ready, 1, 30000) == 1 && ::read(out[0], &byte, 1) == 1;
        ::close(out[0]);
        std::this_thread::sleep_for(std::chrono::microseconds((round * 1733) % 15000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(saving) << "round " << round << ": the saver never saved";

        SteamDevice device;
        std::string text;
        ASSERT_TRUE(device.readFile(dir.file("profile.json"), text));
        JsonDocument document(text);
        ASSERT_EQ(document.getRoot().getType(), JSON_OBJECT) << "round " << round << ": " << text;
        EXPECT_EQ(document.getMember("active").asString(), "u00");
        const int count = document.getMember("users").childCount();
        ASSERT_TRUE(count == 40 || count == 41) << "round " << round << ": " << text;
    }
}

}  // namespace
