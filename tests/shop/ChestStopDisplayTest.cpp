// The day's chest when the program is stopped while its video runs, end to end under X with
// real input: in a working folder of its own the chest on the main menu is pressed, its video
// asked for ("continue") and, while the demo advertisement counts down, the program is killed
// (SIGKILL), started again and the same done with SIGTERM. After each stop the mana is what it
// was and the next start, within the chest's five minutes, offers the chest again; watched to
// the end it then pays its first-time bonus once and goes.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include "ChildProcess.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "WidgetTree.h"
#include "utils/Base64.h"

namespace {

// A setting of the player's configuration file (Base64 of "key value" lines); the fallback
// when the file does not hold it.
std::string chestStopSetting(const std::string& path, const std::string& key, const std::string& fallback) {
    std::istringstream in(base64DecodeLines(readWholeFile(path)));
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, key.size() + 1, key + " ") == 0) return line.substr(key.size() + 1);
    return fallback;
}

bool chestStopSeen(const WidgetTree& t, const std::string& name) {
    const int at = t.find(name);
    return at >= 0 && t.nodes[static_cast<size_t>(at)].seen();
}

// The chest pressed on the main menu and its video asked for: true once the demo
// advertisement shows.
::testing::AssertionResult chestStopStartVideo(ReagentSession& session) {
    if (!session.clickWhenShown("MainMenu", "chest")) return ::testing::AssertionFailure() << "no chest offered";
    int go = -1;
    const WidgetTree box = session.treeWhen(
        [&](const WidgetTree& t) {
            const int at = t.find("chest_message");
            if (at < 0 || !t.nodes[static_cast<size_t>(at)].seen()) return false;
            go = t.find("continue", t.nodes[static_cast<size_t>(at)].parent);
            return go >= 0 && t.nodes[static_cast<size_t>(go)].seen();
        },
        std::chrono::seconds(10));
    if (go < 0) return ::testing::AssertionFailure() << "no chest box";
    pauseMs(600);
    session.click(box.nodes[static_cast<size_t>(go)]);
    const WidgetTree ad =
        session.treeWhen([](const WidgetTree& t) { return chestStopSeen(t, "ad_title") && chestStopSeen(t, "countdown"); });
    if (!chestStopSeen(ad, "countdown")) return ::testing::AssertionFailure() << "no video";
    return ::testing::AssertionSuccess();
}

// The folder's settings (its own copy of the demo's) with the video's length in seconds (the
// first start keeps it among the player's settings).
void chestStopAdSeconds(ReagentFolder& folder, int seconds) {
    std::ofstream(folder.dir.file("data/config.txt"), std::ios::app) << "demo_ad_seconds " << seconds << "\n";
}

}  // namespace

TEST(ChestStopPlay, AStopDuringTheVideoKeepsTheChestAndTheWholeVideoPaysOnce) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    const std::string settings = folder.dir.file("temp/default/config.txt");
    // a video of a minute of the game's time, so that the stop surely comes while it runs
    chestStopAdSeconds(folder, 60);
    struct Stop {
        int signal;
        const char* name;
        int status;
    };
    for (const Stop& stop : {Stop{SIGKILL, "killed", 128 + SIGKILL}, Stop{SIGTERM, "terminated", 0}}) {
        SCOPED_TRACE(stop.name);
        ReagentSession session(folder, stop.name, 683, 384);
        ASSERT_TRUE(session.open(std::chrono::milliseconds(1500)));
        ASSERT_TRUE(chestStopStartVideo(session)) << session.log();
        EXPECT_EQ(session.signalAndWait(stop.signal), stop.status) << session.log();
        EXPECT_EQ(chestStopSetting(settings, "initgame_params_mana", "1000"), "1000");
        EXPECT_EQ(chestStopSetting(settings, "chest_first_time_open", "1"), "1");
    }
    ReagentSession session(folder, "watched", 683, 384);
    ASSERT_TRUE(session.open(std::chrono::milliseconds(1500)));
    ASSERT_TRUE(chestStopStartVideo(session)) << "the chest is lost after the stops\n" << session.log();
    WidgetTree tree;
    int ok = -1;
    tree = session.treeWhen(
        [&](const WidgetTree& t) {
            const int at = t.find("success_title");
            if (at < 0 || !t.nodes[static_cast<size_t>(at)].seen()) return false;
            ok = t.find("ok", t.nodes[static_cast<size_t>(at)].parent);
            return ok >= 0 && t.nodes[static_cast<size_t>(ok)].seen();
        },
        std::chrono::seconds(90));
    ASSERT_GE(ok, 0) << session.log();
    EXPECT_EQ(tree.nodes[static_cast<size_t>(tree.find("amount"))].text, "100");
    pauseMs(600);
    session.click(tree.nodes[static_cast<size_t>(ok)]);
    // the chest is gone from the main menu and has paid once
    const WidgetTree after = session.treeWhen([](const WidgetTree& t) {
        return t.page == "MainMenu" && !chestStopSeen(t, "success_title") && !chestStopSeen(t, "chest");
    });
    EXPECT_FALSE(chestStopSeen(after, "chest")) << session.log();
    pauseMs(1500);
    EXPECT_EQ(chestStopSetting(settings, "initgame_params_mana", "1000"), "1100");
    EXPECT_EQ(chestStopSetting(settings, "chest_first_time_open", "1"), "0");
}
