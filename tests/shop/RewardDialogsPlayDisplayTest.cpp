// The chest and the wheel of fortune end to end under X, with real input: the program started
// in a working folder of its own; the chest on the main menu pressed, "continue" pressed, the
// demo advertisement left to run out: the success box shows and the mana grows by the
// first-time bonus. Then the shop, its wheel button and the free spin: once the wheel has
// stopped the spin is counted and the countdown to the next free spin shows; after a new
// start the countdown goes on. (Screenshots go to the folder QZ_REWARD_SHOTS names, when set.)
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "WidgetTree.h"
#include "utils/Base64.h"

namespace {

// A setting of the player's configuration file (Base64 of "key value" lines); the fallback
// when the file does not hold it.
std::string rewardSetting(const std::string& path, const std::string& key, const std::string& fallback) {
    std::istringstream in(base64Decode(readWholeFile(path)));
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, key.size() + 1, key + " ") == 0) return line.substr(key.size() + 1);
    return fallback;
}

void rewardShot(const ReagentSession& session, const std::string& name) {
    if (const char* folder = std::getenv("QZ_REWARD_SHOTS"))
        FreeImage_Unload(grabWindow(session.id(), std::string(folder) + "/" + name + ".png"));
}

// The node named `name` inside the dialog holding `marker`, once that is seen; -1 otherwise.
int rewardBoxButton(ReagentSession& session, WidgetTree& tree, const std::string& marker, const std::string& name,
                    std::chrono::milliseconds timeout) {
    int found = -1;
    tree = session.treeWhen(
        [&](const WidgetTree& t) {
            const int at = t.find(marker);
            if (at < 0 || !t.nodes[static_cast<size_t>(at)].seen()) return false;
            found = t.find(name, t.nodes[static_cast<size_t>(at)].parent);
            return found >= 0 && t.nodes[static_cast<size_t>(found)].seen();
        },
        timeout);
    return found;
}

// From the main menu through the shop onto the wheel.
::testing::AssertionResult openWheel(ReagentSession& session, int visit) {
    if (!pressOnMainMenu(session.id(), "to_shop")) return ::testing::AssertionFailure() << "no shop button";
    if (!session.waitForPage("Shop", visit)) return ::testing::AssertionFailure() << "no shop";
    if (!session.clickUntilPage("Shop", "to_fortune", "", "Fortune")) return ::testing::AssertionFailure() << "no wheel";
    return ::testing::AssertionSuccess();
}

TEST(RewardDialogsPlay, TheChestsVideoGivesManaAndTheFreeSpinsCountdownGoesOnAfterANewStart) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    const std::string settings = folder.dir.file("temp/default/config.txt");
    {
        ReagentSession session(folder, "first", 1366, 768);
        ASSERT_TRUE(session.open(std::chrono::milliseconds(1500)));
        ASSERT_TRUE(session.clickWhenShown("MainMenu", "chest")) << session.log();
        WidgetTree tree;
        const int go = rewardBoxButton(session, tree, "chest_message", "continue", std::chrono::seconds(10));
        ASSERT_GE(go, 0) << session.log();
        rewardShot(session, "chest_box");
        pauseMs(600);
        session.click(tree.nodes[static_cast<size_t>(go)]);
        // the demo advertisement runs out, then the success box shows what the chest gave
        WidgetTree ad = session.treeWhen([](const WidgetTree& t) {
            const int at = t.find("ad_title");
            return at >= 0 && t.nodes[static_cast<size_t>(at)].seen();
        });
        ASSERT_GE(ad.find("countdown"), 0) << session.log();
        rewardShot(session, "demo_ad");
        const int ok = rewardBoxButton(session, tree, "success_title", "ok", std::chrono::seconds(30));
        ASSERT_GE(ok, 0) << session.log();
        EXPECT_EQ(tree.nodes[static_cast<size_t>(tree.find("amount"))].text, "100");
        rewardShot(session, "chest_success");
        pauseMs(600);
        session.click(tree.nodes[static_cast<size_t>(ok)]);
        pauseMs(1500);
        EXPECT_EQ(rewardSetting(settings, "initgame_params_mana", "1000"), "1100");
        EXPECT_EQ(rewardSetting(settings, "chest_first_time_open", "1"), "0");

        ASSERT_TRUE(openWheel(session, 1)) << session.log();
        ASSERT_TRUE(session.clickWhenShown("Fortune", "spin_free")) << session.log();
        pauseMs(1500);
        rewardShot(session, "wheel_turning");
        // the wheel stops, the spin is counted and the paid spin with the countdown shows
        const WidgetTree stopped = session.treeWhen(
            [](const WidgetTree& t) {
                const int spin = t.find("spin");
                const int countdown = t.find("countdown");
                return spin >= 0 && countdown >= 0 && t.nodes[static_cast<size_t>(spin)].seen() &&
                       t.nodes[static_cast<size_t>(countdown)].seen();
            },
            std::chrono::seconds(90));
        ASSERT_GE(stopped.find("countdown"), 0) << session.log();
        EXPECT_NE(stopped.nodes[static_cast<size_t>(stopped.find("countdown"))].text.find("Free spin in"), std::string::npos);
        rewardShot(session, "wheel_stopped");
        pauseMs(1000);
        EXPECT_EQ(rewardSetting(settings, "fortune_spin_count", "0"), "1");
        EXPECT_NE(rewardSetting(settings, "fortune_last_free_spin_time", "0"), "0");
    }
    {
        ReagentSession session(folder, "second", 1366, 768);
        ASSERT_TRUE(session.open(std::chrono::milliseconds(1500)));
        ASSERT_TRUE(openWheel(session, 1)) << session.log();
        const WidgetTree again = session.treeWhen([](const WidgetTree& t) {
            const int countdown = t.find("countdown");
            return countdown >= 0 && t.nodes[static_cast<size_t>(countdown)].seen();
        });
        const int free = again.find("spin_free");
        ASSERT_GE(free, 0) << session.log();
        EXPECT_FALSE(again.nodes[static_cast<size_t>(free)].seen());
        rewardShot(session, "wheel_again");
    }
}

}  // namespace
