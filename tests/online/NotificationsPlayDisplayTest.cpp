// Notifications end to end under X with real input: the options page's bonus-notice switch
// asks first ("no" leaves it, "yes" switches it, read from the program's widget listing); in a
// developer build the panel code delivers the demo notifications, which come one per page
// change: the reminder (nothing to see), the news box, whose button leads to the shop (the log
// names the page), and the reward box of the bonus. The switch is played in every window shape.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "WidgetTree.h"

namespace {

// The message of the box on screen ("" when none is seen).
std::string notifyBoxMessage(const WidgetTree& t) {
    const int field = t.find("message_field");
    if (field < 0 || !t.nodes[static_cast<size_t>(field)].seen()) return std::string();
    const int message = t.find("message", field);
    return message < 0 ? std::string() : t.nodes[static_cast<size_t>(message)].text;
}

bool notifySeen(const WidgetTree& t, const std::string& name) {
    const int at = t.find(name);
    return at >= 0 && t.nodes[static_cast<size_t>(at)].seen();
}

// Whether a text widget shows the text.
bool notifyTextSeen(const WidgetTree& t, const std::string& text) {
    for (const TreeNode& node : t.nodes)
        if (node.text == text && node.seen()) return true;
    return false;
}

// Clicks the named button of the box on screen and waits until the box has gone.
::testing::AssertionResult answerNotifyBox(ReagentSession& session, const std::string& button) {
    const WidgetTree t = session.treeWhen([](const WidgetTree& tree) { return !notifyBoxMessage(tree).empty(); });
    const int field = t.find("message_field");
    if (field < 0) return ::testing::AssertionFailure() << "no box";
    const int found = t.find(button, t.nodes[static_cast<size_t>(field)].parent);
    if (found < 0) return ::testing::AssertionFailure() << "no button " << button;
    pauseMs(800);
    session.click(t.nodes[static_cast<size_t>(found)]);
    const WidgetTree after = session.treeWhen([](const WidgetTree& tree) { return notifyBoxMessage(tree).empty(); });
    if (!notifyBoxMessage(after).empty()) return ::testing::AssertionFailure() << "the box stayed";
    return ::testing::AssertionSuccess();
}

// The switch the page shows now: "bonus_on" or "bonus_off" ("" when neither).
std::string bonusSwitch(ReagentSession& session) {
    const WidgetTree t = session.treeWhen(
        [](const WidgetTree& tree) { return notifySeen(tree, "bonus_on") || notifySeen(tree, "bonus_off"); });
    return notifySeen(t, "bonus_on") ? "bonus_on" : (notifySeen(t, "bonus_off") ? "bonus_off" : "");
}

void openOptions(ReagentSession& session, int visit) {
    ASSERT_TRUE(pressOnMainMenu(session.id(), "to_options"));
    ASSERT_TRUE(session.waitForPage("Options", visit)) << session.log();
    pauseMs(1500);
}

}  // namespace

// The question box on screen is saved to <QZ_NOTIFY_SHOTS>/<shape>_<what>.png when that
// variable names a folder.
void notifyShot(ReagentSession& session, const std::string& shape, const std::string& what) {
    if (const char* folder = std::getenv("QZ_NOTIFY_SHOTS"))
        FreeImage_Unload(grabWindow(session.id(), std::string(folder) + "/" + shape + "_" + what + ".png"));
}

class NotificationsSwitchPlay : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(NotificationsSwitchPlay, TheBonusSwitchAsksAndOnlyYesChangesIt) {
    const int width = GetParam().first, height = GetParam().second;
    const std::string shape = std::to_string(width) + "x" + std::to_string(height);
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    ReagentSession session(folder, "switch", width, height);
    ASSERT_TRUE(session.open());
    pauseMs(1500);
    openOptions(session, 1);
    // the desktop device's flag is on and the settings have no choice yet: on
    ASSERT_EQ(bonusSwitch(session), "bonus_on") << session.log();
    notifyShot(session, shape, "options");

    ASSERT_TRUE(session.clickUntilShown("Options", "bonus_on", "", "message_field"))
        << readWholeFile(folder.dir.file("switch_tree.txt"));
    EXPECT_EQ(notifyBoxMessage(session.tree()), "Stop notices about bonuses and news?");
    notifyShot(session, shape, "question");
    ASSERT_TRUE(answerNotifyBox(session, "right"));
    EXPECT_EQ(bonusSwitch(session), "bonus_on") << "no leaves the switch";

    ASSERT_TRUE(session.clickUntilShown("Options", "bonus_on", "", "message_field")) << session.log();
    ASSERT_TRUE(answerNotifyBox(session, "left"));
    session.treeWhen([](const WidgetTree& t) { return notifySeen(t, "bonus_off"); });
    EXPECT_EQ(bonusSwitch(session), "bonus_off") << "yes switches it off";

    ASSERT_TRUE(session.clickUntilShown("Options", "bonus_off", "", "message_field")) << session.log();
    EXPECT_EQ(notifyBoxMessage(session.tree()), "Receive notices about bonuses and news?");
    ASSERT_TRUE(answerNotifyBox(session, "left"));
    session.treeWhen([](const WidgetTree& t) { return notifySeen(t, "bonus_on"); });
    EXPECT_EQ(bonusSwitch(session), "bonus_on") << "yes switches it on";
    notifyShot(session, shape, "switched");
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, NotificationsSwitchPlay,
                         ::testing::Values(std::make_pair(1366, 768), std::make_pair(1024, 768),
                                           std::make_pair(432, 768)));

TEST(NotificationsPlay, ThePanelCodeDeliversTheDemoNotificationsOnePerPageChange) {
    const std::string program = std::string(QZ_BINARY_DIR) + "/reagent";
    if (runCommand("nm -C '" + program + "' 2>/dev/null | grep -c DebugCheats").find_first_not_of("0\n") ==
        std::string::npos)
        GTEST_SKIP() << "not a developer build: the program holds no code panel";
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    ReagentSession session(folder, "panel", 1366, 768);
    ASSERT_TRUE(session.open());
    pauseMs(1500);
    openOptions(session, 1);

    // the code 1, 0, 1, 0: sound presses counted between four music presses
    int soundX = 0, soundY = 0, musicX = 0, musicY = 0;
    const WidgetTree t = session.tree();
    for (const char* name : {"sound_on", "sound_off"})
        if (notifySeen(t, name)) session.settledCentre("Options", name, "", soundX, soundY);
    for (const char* name : {"music_on", "music_off"})
        if (notifySeen(t, name)) session.settledCentre("Options", name, "", musicX, musicY);
    ASSERT_GT(soundX, 0);
    ASSERT_GT(musicX, 0);
    for (bool sound : {true, false, false, true, false, false}) {
        session.click(sound ? soundX : musicX, sound ? soundY : musicY);
        pauseMs(500);
    }
    // the next page change shows the reminder (nothing to see), the one after the news box
    ASSERT_TRUE(session.clickUntilPage("Options", "back", "", "MainMenu")) << session.log();
    pauseMs(1500);
    EXPECT_TRUE(notifyBoxMessage(session.tree()).empty()) << "the reminder shows nothing";
    openOptions(session, 2);
    const WidgetTree news = session.treeWhen([](const WidgetTree& tree) { return !notifyBoxMessage(tree).empty(); });
    notifyShot(session, "1366x768", "news");
    const std::string message = notifyBoxMessage(news);
    EXPECT_TRUE(message == "The shop has new goods for you." || message == "Fresh goods arrived in the shop.")
        << message;
    ASSERT_TRUE(answerNotifyBox(session, "left"));
    ASSERT_TRUE(session.waitForPage("Shop", 1)) << session.log();
    // the shop's arrival was the next page change: the bonus's reward box
    const std::string gift = "A gift from the laboratory!";
    const WidgetTree reward =
        session.treeWhen([&gift](const WidgetTree& tree) { return notifyTextSeen(tree, gift); }, std::chrono::seconds(15));
    EXPECT_TRUE(notifyTextSeen(reward, gift)) << session.log();
    notifyShot(session, "1366x768", "gift");
}
