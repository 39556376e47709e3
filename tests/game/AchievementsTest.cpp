// The achievements manager with this title's rules: earning by events and checked texts,
// delays counted down by the timer, the notifications and the state file.
#include "game/Achievements.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TempDir.h"
#include "app/Application.h"
#include "app/Config.h"
#include "rpg/AchievementsCheckerTesselHalvern.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGGame.h"
#include "game/Notifications.h"
#include "title/TitleModules.h"
#include "title/TitleRegistry.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/SchedulerTime.h"
#include "desktop/SteamDevice.h"

namespace {

// Builds a manager over a temporary folder and watches what it announces, notifies and saves. The
// fixture turns these ids into a definitions file and installs the application, device and
// notifications as the shared instances. A test then calls start(), so files that the manager
// should read at construction must be written before that. Events reach it through the shared
// dispatcher and are handled before post() returns, so results are checked right after the call.
// Delays run down only through the scheduler or a direct onTimer call.
const char* kIds[] = {"701332", "801422", "801432", "801322", "801342", "801352", "801412", "801392", "801332",
                      "801302", "801402", "801292", "899252", "go_to_main_game_2"};

// Earned achievements in the order announced.
class Earned : public EventListener {
public:
    // Hears only what is posted after its construction: the first test makes it before start() to
    // catch the start's announcements, the others after it to leave those out.
    Earned() { EventDispatcher::instance().addListener("event_achievement", this); }
    // The dispatcher outlives a test, so the listener is taken off it before ids is destroyed.
    ~Earned() override { stopListening(); }
    bool onEvent(Event* event) override {
        // Quiet means that the record's name is empty at that moment, as during the manager's
        // start, giving "701332 (quiet)"; a normal announcement gives the bare id.
        if (Achievement* a = event->record<Achievement>()) ids.push_back(a->openfeintid + (a->name.empty() ? " (quiet)" : ""));
        return false;
    }
    std::vector<std::string> ids;
};

class Achievements : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllClasses();
        std::string xml = "<Achievements>";
        // Name and image come from the id, so 701332 gets "N701332" and "/a/701332.png", the
        // values the notification test expects.
        for (const char* id : kIds)
            xml += std::string("<Achievement openfeintid='") + id + "' points='5' name='N" + id + "' image='/a/" + id +
                   ".png'/>";
        xml += "</Achievements>";
        dir.write("res/achievements.xml", xml);
        ::mkdir(dir.file("doc").c_str(), 0755);
        app.setResourceRoot(dir.file("res"));
        app.setDocumentRoot(dir.file("doc"));
        std::unique_ptr<Config> config(new Config());
        config->setDefaults("1", "game");
        app.setConfig(std::move(config));
        Application::setInstance(&app);
        Device::setInstance(&device);
        NotificationMng::setInstance(&notifications);
    }
    void TearDown() override {
        // The manager goes first, while the scheduler and the shared instances are still there;
        // its destruction takes its timer out of the scheduler.
        manager.reset();
        NotificationMng::setInstance(nullptr);
        Device::setInstance(nullptr);
        Application::setInstance(nullptr);
    }
    // The new manager is constructed before reset() destroys the previous one, so two exist for a
    // moment; a test that needs the old one gone first calls manager.reset() itself.
    void start() { manager.reset(new AchievementsMng(&scheduler)); }
    // An unknown id gives false as well, because find() returns null for it.
    bool done(const std::string& id) { return manager->find(id) && manager->find(id)->done; }
    void post(const std::string& name) { EventDispatcher::instance().post(name, nullptr); }
    void check(const std::string& text) { EventDispatcher::instance().post("event_check_achievement", nullptr, &text); }
    // the state file as the device stores it (Base64) and as it reads it back
    std::string stateText() {
        std::string text;
        device.readFile(dir.file("doc/achievements_save.xml"), text);
        return text;
    }

    TempDir dir;
    Application app;
    SteamDevice device;
    NotificationMng notifications;
    SchedulerTime scheduler;
    // Null until start(). Declared after the scheduler it points to, so that it is also destroyed
    // before it.
    std::unique_ptr<AchievementsMng> manager;
};

TEST_F(Achievements, StartAnnouncesEveryAchievementQuietlyAndRunsATimer) {
    Earned earned;
    start();
    EXPECT_EQ(earned.ids.size(), sizeof kIds / sizeof kIds[0]);
    EXPECT_EQ(earned.ids.front(), "701332 (quiet)");
    EXPECT_EQ(manager->find("801422")->name, "N801422") << "the name is put back";
    EXPECT_TRUE(scheduler.hasTimer(manager.get()));
    manager.reset();
    EXPECT_TRUE(scheduler.timers().empty()) << "the timer goes with the manager";
}

// The count is of discoveries in a row: four, then a failure back to zero, then four more make
// eight in total but a chain of four. The next one makes five and earns.
TEST_F(Achievements, FiveDiscoveriesInARowEarnTheChainAndAFailureStartsItAgain) {
    start();
    for (int i = 0; i < 4; ++i) post("event_element_discovered");
    post("event_element_reaction_failed");
    for (int i = 0; i < 4; ++i) post("event_element_discovered");
    EXPECT_FALSE(done("701332"));
    post("event_element_discovered");
    EXPECT_TRUE(done("701332"));
    EXPECT_TRUE(manager->find("701332")->animationComplete);
    // One entry also shows that the quiet announcements at the start put nothing in the
    // notification queue.
    ASSERT_EQ(notifications.getNotifications().size(), 1u);
    const NotificationInfo& note = *notifications.getNotifications()[0];
    EXPECT_EQ(note.msg, "N701332");
    EXPECT_EQ(note.icon, "/a/701332.png");
    EXPECT_EQ(note.clickCmd, "layout");
    EXPECT_EQ(note.clickParam, "Achievements");
}

// A text "new,old" gives a level after and before a change, and earns what lies between: "4,3"
// passes one mark, "21,1" passes five. The last case spans the whole int range, a difference of
// 4294967295 that a 32-bit subtraction could not hold. With an empty text the count of bought
// items decides: 5 earns one achievement, 14 earns two.
TEST_F(Achievements, CheckedTextsEarnByTheTitlesRules) {
    const struct {
        const char* text;
        unsigned items;
        std::set<std::string> earned;
    } cases[] = {
        {"4,3\n", 0, {"801352"}},
        {"11,9\n", 0, {"801412"}},
        {"21,1\n", 0, {"801342", "801352", "801412", "801392", "801332"}},
        {"3,4\n", 0, {}},  // a level going down passes nothing
        {"Mana,5", 0, {}},
        {"Follower", 0, {"801292"}},
        {"", 5, {"801302"}},
        {"", 14, {"801302", "801402"}},
        {"2147483647,-2147483648", 0, {"801342", "801352", "801412", "801392", "801332"}},
    };
    // the mini game's catalogue of 14 items, of which each case has bought the first ones
    std::string records;
    for (int i = 0; i < 14; ++i) records += std::string(i ? "," : "") + "{\"id\": \"item" + std::to_string(i) + "\", \"group\": \"helmet\"}";
    dir.write("res/rpg/database.xml", "<Database><Objects><RPGObjectInfo id='shopItems'><Info>{\"info\": "
                                      "{\"shopItems\": [" + records + "]}}</Info></RPGObjectInfo></Objects></Database>");
    ASSERT_TRUE(rpg::RPGDatabase::instance().load(dir.file("res/rpg/database.xml")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Empties the inventory, so that a case with 5 items does not add to what an earlier one
        // bought.
        rpg::RPGGame::resetForTests();
        for (unsigned i = 0; i < c.items; ++i) rpg::RPGGame::instance().inventory.markBought("item" + std::to_string(i));
        ASSERT_EQ(rpg::RPGGame::instance().getHeroItemsCount(), c.items);
        start();
        // The new manager reads the state the previous case saved; without this, "3,4" would still
        // show the five earned by "21,1".
        manager->resetAll();
        check(c.text);
        std::set<std::string> earned;
        for (const auto& entry : manager->getAchievements())
            if (entry.second->done) earned.insert(entry.first);
        EXPECT_EQ(earned, c.earned);
    }
    // The game and the database are shared by the whole process, so the made-up catalogue must not
    // stay for later tests.
    rpg::RPGGame::resetForTests();
    rpg::RPGDatabase::resetForTests();
}

// Calls the checker directly with the element names. Two of the three towns earn nothing; the call
// that also has "Town" completes the set.
TEST_F(Achievements, TheLastOfASetOfElementsEarnsOnTheNextCheck) {
    start();
    AchievementsCheckerTesselHalvern checker;
    checker.check(*manager, "", {"Elven town", "Dwarven town"}, {});
    EXPECT_FALSE(done("801432"));
    checker.check(*manager, "", {"Elven town", "Dwarven town", "Town"}, {});
    EXPECT_TRUE(done("801432"));
}

// Six steps of 5 s leave 30 of the 60 s, and the second review sets 60 again. Eleven more steps
// take 55 s and leave the 5 found in the file; the twelfth reaches zero and earns.
TEST_F(Achievements, AReviewIsEarnedByTheTimerAMinuteLater) {
    start();
    Earned earned;
    check("Reviewer");
    EXPECT_EQ(manager->find("899252")->delay, 60);
    for (int step = 0; step < 6; ++step) scheduler.update(5000);
    check("Reviewer");  // a second review before the first is earned starts the minute again
    EXPECT_EQ(manager->find("899252")->delay, 60);
    for (int step = 0; step < 11; ++step) scheduler.update(5000);
    EXPECT_FALSE(done("899252"));
    EXPECT_NE(stateText().find("dt=\"5\""), std::string::npos) << "the countdown is saved";
    scheduler.update(5000);
    EXPECT_TRUE(done("899252"));
    EXPECT_EQ(manager->find("899252")->delay, 0);
    EXPECT_EQ(earned.ids, std::vector<std::string>{"899252"});
}

// NaN, negative and infinite times leave the 10 s as they are. A finite 1e300 ms does count: it is
// far more than the time left, so it earns at once.
TEST_F(Achievements, ABrokenFrameTimeCountsNoSeconds) {
    start();
    manager->unlock("899252", 10);
    for (double ms : {std::numeric_limits<double>::quiet_NaN(), -1e300, std::numeric_limits<double>::infinity()}) {
        manager->onTimer(ms);
        EXPECT_EQ(manager->find("899252")->delay, 10);
    }
    double huge = 1e300;
    manager->onTimer(huge);
    EXPECT_TRUE(done("899252"));
}

// This id is announced but not marked done, so a second unlock is not dropped as a repeat.
TEST_F(Achievements, ArrivingInALaterBookIsAnnouncedEveryTimeAndStaysOpen) {
    start();
    Earned earned;
    for (int i = 0; i < 2; ++i) manager->unlock("go_to_main_game_2", 0);
    EXPECT_EQ(earned.ids.size(), 2u);
    EXPECT_EQ(notifications.getNotifications().size(), 2u);
    EXPECT_FALSE(done("go_to_main_game_2"));
    EXPECT_FALSE(manager->find("go_to_main_game_2")->animationComplete);
}

// Done without animationComplete means earned but not yet shown: the start notifies and writes the
// flag back as 1. The id without a definition is dropped from the saved file.
TEST_F(Achievements, AnEarnedButUnannouncedStateNotifiesOnceAndIsSavedAnnounced) {
    device.writeFile(dir.file("doc/achievements_save.xml"),
                     "<Achievements><Achievement done='1' animationComplete='0' openfeintid='801292' dt='0'/>"
                     "<Achievement done='1' openfeintid='unknown'/></Achievements>");
    start();
    EXPECT_TRUE(done("801292"));
    EXPECT_EQ(notifications.getNotifications().size(), 1u);
    const std::string saved = stateText();
    EXPECT_NE(saved.find("done=\"1\" animationComplete=\"1\" openfeintid=\"801292\" dt=\"0\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("unknown"), std::string::npos);
    EXPECT_NE(saved.find("\t<Achievement"), std::string::npos) << "printed with tabs";
    // Read past the device, which would decode it.
    const std::string raw = dir.read("doc/achievements_save.xml");
    EXPECT_EQ(raw.find("<Achievements"), std::string::npos) << "stored Base64-encoded";

    // The second manager finds animationComplete='1' in the file, so the queue stays at one.
    manager.reset();
    start();
    EXPECT_EQ(notifications.getNotifications().size(), 1u) << "announced once";
}

// The copy is compared before the unlock, while the original still holds the broken text; this
// also shows that the start has not overwritten it. The unlock then saves a readable state in its
// place.
TEST_F(Achievements, AnUnreadableStateIsKeptAsideBeforeItIsReplaced) {
    device.writeFile(dir.file("doc/achievements_save.xml"), "<Achievements><Achievement");
    start();
    EXPECT_EQ(dir.read("doc/achievements_save.xml.bad"), dir.read("doc/achievements_save.xml"));
    manager->unlock("801292", 0);
    EXPECT_NE(stateText().find("openfeintid=\"801292\""), std::string::npos);
}

// With an empty set, unlock() and a checked text must pass over ids they cannot find.
TEST_F(Achievements, WithoutDefinitionsNothingIsFoundOrEarned) {
    dir.write("res/achievements.xml", "not xml <<<");
    start();
    EXPECT_TRUE(manager->getAchievements().empty());
    manager->unlock("801292", 0);
    check("Follower");
    EXPECT_EQ(manager->find("801292"), nullptr);
}

// After a reset the same id can be earned again. announceDone() then posts just the done one,
// while reload() posts one event for each definition and takes the done state back from the file.
TEST_F(Achievements, ResetOpensEverythingAndReloadAnnouncesAgain) {
    start();
    manager->unlock("801292", 0);
    manager->resetAll();
    EXPECT_FALSE(done("801292"));
    manager->unlock("801292", 0);
    Earned earned;
    manager->announceDone();
    EXPECT_EQ(earned.ids, std::vector<std::string>{"801292"});
    earned.ids.clear();
    manager->reload();
    EXPECT_TRUE(done("801292"));
    EXPECT_EQ(earned.ids.size(), sizeof kIds / sizeof kIds[0]);
}

}  // namespace
