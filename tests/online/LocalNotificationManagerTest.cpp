// Local reminders with a recording device, a fake clock and a fake time zone: quiet hours
// (also across a change of the zone's offset), texts filled by substitution, the candidates of
// the demo game, one scheduling per departure through the application's focus handling, and
// the hint reminders.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "game/Commodities.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameModule.h"
#include "online/LocalNotificationManager.h"
#include "online/NotificationServicesModule.h"
#include "utils/Utf8.h"

namespace {

// Checks when and with which texts local reminders are handed to the device. The fixture sets up
// an application whose clock, time zone and device are replaced, so each reminder lands in a list
// with a known delay. Tests write a notifications file through makeManager() and then either call
// the manager directly or let the application lose and regain focus. Losing focus schedules and
// disarms the manager; gaining it cancels and arms again. The clock and the zone function are
// shared globals that SetUp() resets.
const int64_t kLocalDay = 1699920000;  // a midnight, UTC
int64_t g_localNow = kLocalDay + 13 * 3600;
int64_t localNow() { return g_localNow; }

// The zone's offset: one hour until kLocalDay + 21:00 UTC, two hours from then on.
bool shiftingZone(int64_t seconds, std::tm& out) {
    // Adds the offset and splits the sum as UTC, which gives the zone's wall clock whatever zone
    // the machine is in. 20:00 UTC reads as 21:00, but 21:00 UTC reads as 23:00.
    const std::time_t shifted = static_cast<std::time_t>(seconds + (seconds < kLocalDay + 21 * 3600 ? 3600 : 7200));
    return gmtime_r(&shifted, &out) != nullptr;
}
bool utcZone(int64_t seconds, std::tm& out) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    return gmtime_r(&t, &out) != nullptr;
}

struct LocalScheduled {
    std::string action;
    std::string text;
    int32_t delay;
};

class LocalDevice : public Device {
public:
    bool hasLocalNotifications() override { return true; }
    void scheduleLocalNotification(const std::string& text, const std::string& action, int32_t delay) override {
        // The record holds the action before the text, while the call passes the text first, so
        // the two are swapped on purpose here.
        scheduled.push_back({action, text, delay});
    }
    void cancelLocalNotifications() override { ++cancels; }
    bool writeFile(const std::string& path, const std::string& text) override {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        return static_cast<bool>(out);
    }
    std::vector<LocalScheduled> scheduled;
    // Cancelling is counted but does not empty the scheduled list, so tests clear the list
    // themselves or compare running totals.
    int cancels = 0;
};

// Builds the application by hand, with its resources and writable files in a temporary folder.
class LocalNotificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_localNow = kLocalDay + 13 * 3600;
        LocalNotificationManager::setLocalTimeFunction(&utcZone);
        Device::setInstance(&device);
        // Writing a file creates the temp folder, which becomes the document root and the place of
        // the configuration file.
        dir.write("temp/.keep", "");
        app.setDocumentRoot(dir.file("temp"));
        app.setResourceRoot(dir.path());
        app.setSecondsClock(&localNow);
        std::unique_ptr<Config> config(new Config());
        config->setDefaults("1.0", "test");
        config->setWritablePath(dir.file("temp/config.txt"));
        app.setConfig(std::move(config));
        app.setLoaded(true);
        Application::setInstance(&app);
        // Text keys are a prefix from the notifications file plus a number, here 1. The bars in
        // "F|ire" and "Cl|oud" do not appear in a filled text. FILL_1 mixes known places with
        // "{9}" and an unclosed brace, to show what is left alone.
        dir.write("texts/EN/interface.xml",
                  "<Localization>"
                  "<String name='GENERAL_1'>General {1} and {2}</String>"
                  "<String name='OK_GENERAL_1'>Go</String>"
                  "<String name='MAIN_1'>Main {1}</String>"
                  "<String name='OK_MAIN_1'>Play</String>"
                  "<String name='FILL_1'>{1}+{2}={res}; {3} {5} {9} {re</String>"
                  "<String name='OK_FILL_1'>Yes</String>"
                  "<String name='NOACTION_1'>Lonely</String>"
                  "<String name='fire'>F|ire</String>"
                  "<String name='water'>Water {2}</String>"
                  "<String name='steam'>Steam</String>"
                  "<String name='cloud'>Cl|oud</String>"
                  "<String name='NOTIFY_HINT_1_a'>Hint one</String>"
                  "<String name='CONFIRM_NOTIFY_HINT_1_a'>Take it</String>"
                  "</Localization>");
        localization.reset(new Localization(dir.file("texts"), "EN"));
        utf8::CharacterSet characters;
        localization->setLanguage("EN", characters);
        Localization::setInstance(localization.get());
    }
    void TearDown() override {
        // The globals point at members of this fixture, so they are cleared before those members
        // are destroyed.
        Localization::setInstance(nullptr);
        Application::setInstance(nullptr);
        Device::setInstance(nullptr);
        LocalNotificationManager::setLocalTimeFunction(nullptr);
    }
    NotificationServicesModule& services() { return *NotificationServicesModule::find(app); }
    // The manager as loading makes it, from the given notifications file.
    LocalNotificationManager& makeManager(const std::string& file) {
        // The folder is also the resource root, so this is the file the module finds when it
        // creates the manager.
        dir.write("data/notifications.xml", file);
        services().createLocalNotifications(app);
        return *services().getLocalNotifications();
    }
    void loadDemoGame() {
        // Reads the demo game from the source tree, so tests that use it depend on its package
        // names and its elements.
        GameModule::of(app).getGameFlow().init(std::string(QZ_SOURCE_DIR) + "/data/tessel_zorvan.xml");
    }

    TempDir dir;
    LocalDevice device;
    std::unique_ptr<Localization> localization;
    Application app;
};

// One interval of two hours, the general texts under the name "0", texts for one game, and an
// entry without a name that has to be skipped.
const char* const kDemoFile =
    "<Notifications><Interval value='7200'/>"
    "<Episode name='0'><Notification text='GENERAL_' action='OK_GENERAL_'/></Episode>"
    "<Episode name='main_game_1'><Notification text='MAIN_' action='OK_MAIN_'/></Episode>"
    "<Episode name=''><Notification text='X' action='Y'/></Episode>"
    "</Notifications>";

}  // namespace

// A reminder may fall from 12:00 up to, but not including, 22:00 local time; any other moves
// forward to the next 12:00. From 20:00 a delay of 3.5 hours would end at 23:30, so it becomes 16
// hours.
TEST_F(LocalNotificationTest, DueTimesMoveOutOfTheNightByTheLocalTimeOfTheDueMoment) {
    LocalNotificationManager& manager = makeManager("<Notifications/>");
    const struct {
        const char* what;
        bool shifting;
        int64_t nowUtc;  // seconds after kLocalDay
        int64_t delay;
        int64_t expected;
    } cases[] = {
        {"23:30 to 12:00 the next day", false, 20 * 3600, 3 * 3600 + 1800, 16 * 3600},
        {"07:15 to 12:00", false, 20 * 3600, 11 * 3600 + 900, 16 * 3600},
        {"21:59 stays", false, 20 * 3600, 3600 + 59 * 60, 3600 + 59 * 60},
        {"12:00 stays", false, 20 * 3600, 16 * 3600, 16 * 3600},
        {"11:59:59 to 12:00", false, 0, 12 * 3600 - 1, 12 * 3600},
        {"22:00 to 12:00 the next day", false, 0, 22 * 3600, 36 * 3600},
        // local 20:00 at +1; due 2 h later, when the zone is at +2 (23:00): 12:00 of the next
        // day at +2 is 10:00 UTC, 15 hours on
        {"summer time begins on the way", true, 19 * 3600, 2 * 3600, 15 * 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The zone is changed after the manager was made, so the manager has to ask for it at each
        // scheduling.
        LocalNotificationManager::setLocalTimeFunction(c.shifting ? &shiftingZone : &utcZone);
        g_localNow = kLocalDay + c.nowUtc;
        device.scheduled.clear();
        manager.scheduleLocalNotification(c.delay, "text", "action");
        ASSERT_EQ(device.scheduled.size(), 1u);
        EXPECT_EQ(device.scheduled[0].delay, c.expected);
        EXPECT_EQ(device.scheduled[0].action, "action") << "the text goes first, the action second";
        EXPECT_EQ(device.scheduled[0].text, "text");
    }
}

// The values run through the names in order, and {res} joins the results from the third on:
// "Steam, Cloud". A known place without a value, like {5}, becomes empty, while {9} and the
// unclosed "{re" are copied as they are. Filled-in text is not searched again, so the "{2}" that
// comes with Water stays.
TEST_F(LocalNotificationTest, TextsAreFilledBySubstitutionOnly) {
    LocalNotificationManager& manager = makeManager(
        "<Notifications><Episode name='e'><Notification text='FILL_' action='OK_FILL_'/></Episode>"
        "<Episode name='quiet'><Notification text='NOACTION_' action='NO_SUCH_'/></Episode></Notifications>");
    std::string text, action;
    // two sources, two results; a translation holding "{2}" stays as it is
    ASSERT_TRUE(manager.buildTexts({"fire", "water", "steam", "cloud"}, "e", text, action));
    EXPECT_EQ(text, "Fire+Water {2}=Steam, Cloud; Steam  {9} {re");
    EXPECT_EQ(action, "Yes");
    ASSERT_TRUE(manager.buildTexts({"fire"}, "e", text, action));
    EXPECT_EQ(text, "Fire+=;   {9} {re") << "missing values give nothing";
    ASSERT_TRUE(manager.buildTexts({}, "quiet", text, action));
    EXPECT_EQ(text, "Lonely");
    EXPECT_EQ(action, "NO_SUCH_") << "an action without a translation falls back to its prefix";
    // An unknown episode fails and also empties both strings, which still held the texts of the
    // call before.
    EXPECT_FALSE(manager.buildTexts({}, "none", text, action));
    EXPECT_TRUE(text.empty() && action.empty());
}

TEST_F(LocalNotificationTest, TheFirstGameEarlyUsesTheGeneralTextsAndLaterItsOwn) {
    loadDemoGame();
    LocalNotificationManager& manager = makeManager(kDemoFile);
    EXPECT_EQ(manager.getNotifications().count(""), 0u) << "an entry without a name is skipped";
    ASSERT_TRUE(manager.isArmed());
    EXPECT_EQ(device.cancels, 1) << "loading cancels what the device held";
    Game* first = GameModule::of(app).getGameFlow().getGame("main_game_1");
    ASSERT_NE(first, nullptr);
    // The general texts are used while at most five elements are found, so the demo game has to
    // start within that limit for this test to mean anything.
    ASSERT_LE(first->getProgress(false, false, false).first, 5);

    app.onFocusLost();
    // the interval's reminder and the game in progress's, both from the general texts, the
    // element names of a reaction the player can make filled in
    ASSERT_EQ(device.scheduled.size(), 2u);
    for (const LocalScheduled& s : device.scheduled) {
        EXPECT_EQ(s.text.rfind("General ", 0), 0u) << s.text;
        EXPECT_EQ(s.text.find("{1}"), std::string::npos) << s.text;
        EXPECT_EQ(s.action, "Go");
    }
    // The interval's reminder comes first. Two hours from 13:00 is 15:00, inside the allowed
    // hours, so its delay is not moved.
    EXPECT_EQ(device.scheduled[0].delay, 7200);
    EXPECT_GE(device.scheduled[1].delay, LocalNotificationManager::kMinDelay);

    // more than five elements found: the game's own texts for the interval
    for (const auto& entry : first->getElements()) {
        // The count is read again before each opening, so the loop stops as soon as the sixth
        // element is found.
        if (first->getProgress(false, false, false).first > 5) break;
        first->openElement(entry.first, 0, false);
    }
    // Guards against a demo game with too few elements, where the checks below would test the
    // wrong texts.
    ASSERT_GT(first->getProgress(false, false, false).first, 5);
    // Arms the manager again; without it the second loss of focus would schedule nothing. The list
    // is cleared afterwards so that it holds just the second departure.
    app.onFocusGained();
    device.scheduled.clear();
    app.onFocusLost();
    ASSERT_EQ(device.scheduled.size(), 2u);
    EXPECT_EQ(device.scheduled[0].text.rfind("Main ", 0), 0u) << device.scheduled[0].text;
    EXPECT_EQ(device.scheduled[1].text.rfind("General ", 0), 0u) << "the extra reminder uses the general texts";
}

TEST_F(LocalNotificationTest, OneSchedulingPerDepartureAndNoneWithTheSwitchOff) {
    loadDemoGame();
    LocalNotificationManager& manager = makeManager(kDemoFile);
    // With the switch off the departure is passed over without using up the armed state. That is
    // why the next onFocusLost() schedules although focus was not regained in between.
    app.getConfig()->setBool("options_notifications", false);
    app.onFocusLost();
    EXPECT_TRUE(device.scheduled.empty());
    EXPECT_TRUE(manager.isArmed()) << "the switch off leaves the manager armed";

    app.getConfig()->setBool("options_notifications", true);
    app.onFocusLost();
    // Keeps the number found instead of a fixed one, as it depends on the demo game. The checks
    // below need just that number and its double.
    const std::size_t once = device.scheduled.size();
    EXPECT_GT(once, 0u);
    EXPECT_FALSE(manager.isArmed());
    app.onFocusLost();
    EXPECT_EQ(device.scheduled.size(), once) << "leaving twice schedules once";

    const int cancels = device.cancels;
    app.onFocusGained();
    EXPECT_EQ(device.cancels, cancels + 1);
    EXPECT_TRUE(manager.isArmed());
    app.onFocusLost();
    EXPECT_EQ(device.scheduled.size(), 2 * once);
}

// Of the three hints, the first recharges in half an hour, the second finished ten seconds ago and
// the third has no time set. One reminder is therefore due, at 13:30, which the quiet hours leave
// alone.
TEST_F(LocalNotificationTest, HintRemindersOnlyForHintsRechargingInTheFuture) {
    Commodities& registry = GameModule::of(app).getCommodities();
    registry.loadText("<Commodities><Commodity name='hint1'/><Commodity name='hint2'/><Commodity name='hint3'/>"
                      "</Commodities>",
                      "test");
    Config& config = *app.getConfig();
    config.setUInt("commodity_hint1_reload_time_freeorblitz", 3600);
    config.setUInt("hint1_timeout", uint32_t(g_localNow + 1800));
    config.setUInt("hint2_timeout", uint32_t(g_localNow - 10));
    config.setUInt("hint3_timeout", 0);
    // The file has no intervals or episodes, so whatever is scheduled comes from the hints.
    makeManager("<Notifications/>");
    app.onFocusLost();
    ASSERT_EQ(device.scheduled.size(), 1u);
    EXPECT_EQ(device.scheduled[0].text, "Hint one");
    EXPECT_EQ(device.scheduled[0].action, "Take it") << "the action shares the text key's ending";
    EXPECT_EQ(device.scheduled[0].delay, 1800);

    // the clock set back a year after the recharge began: reminded one recharge from now
    config.setUInt("hint1_timeout", uint32_t(g_localNow + 365 * 86400 + 1800));
    app.onFocusGained();
    app.onFocusLost();
    ASSERT_EQ(device.scheduled.size(), 2u);
    EXPECT_EQ(device.scheduled[1].delay, 3600);
}

TEST_F(LocalNotificationTest, ABrokenOrMissingFileLeavesOnlyTheHints) {
    // An empty text, a wrong root, an unclosed root with a number followed by a letter, and a
    // well-formed file with unusable values: a negative interval, one too large for 32 bits and a
    // notification without a text.
    const char* const files[] = {"", "<Other><Interval value='5'/></Other>", "<Notifications><Interval value='5x'/>",
                                 ("<Notifications><Interval value='-5'/><Interval value='99999999999'/>"
                                  "<Episode name='a'><Notification text='' action='b'/></Episode></Notifications>")};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        // A fresh manager for each text, so nothing read from one case can hide a failure in the
        // next.
        LocalNotificationManager manager(app);
        manager.loadText(file, "test");
        EXPECT_TRUE(manager.getIntervals().empty());
        // An episode may still be listed after a bad entry, but it must hold no notification.
        for (const auto& entry : manager.getNotifications()) EXPECT_TRUE(entry.second.empty());
    }
}
