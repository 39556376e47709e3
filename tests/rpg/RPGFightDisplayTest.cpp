// Fights end to end under X, with real input. The boosted hero meets the first enemy: a cloud
// of dust covers the fight and clears when it is over, and the hero walks on; the save then
// holds the experience he won. On a data base whose only encounter is a boss (with gold
// enough for sure hits), the timing bar shows at the boss, taps on its sure-hit button win the
// fight blow by blow, the bar goes and the hero walks on with more experience.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "PixelColour.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "ScopedEnvironment.h"
#include "WidgetTree.h"

namespace {

// The dust's colour (tools/art/make_rpg_fight_art.py), shaded down to three quarters at the
// puffs' rims.
bool rpgFightIsDust(const Rgb& c) {
    const double k = c.b / 150.0;
    if (k < 0.7 || k > 1.02) return false;
    return std::abs(c.r - 214 * k) <= 8 && std::abs(c.g - 196 * k) <= 8;
}

// Dust pixels in the box around the hero (window pixels of a 1366 x 768 window).
int rpgFightDustAround(ReagentSession& run, ReagentFolder& folder) {
    FIBITMAP* shot = grabWindow(run.id(), folder.dir.file("fight_shot.png"));
    if (!shot) return -1;
    int dust = 0;
    for (int y = 420; y < 680; y += 2)
        for (int x = 250; x < 620; x += 2) dust += rpgFightIsDust(pixelAt(shot, x, y)) ? 1 : 0;
    FreeImage_Unload(shot);
    return dust;
}

// The ground beside the hero, to see the world move.
std::vector<Rgb> rpgFightGround(ReagentSession& run, ReagentFolder& folder) {
    std::vector<Rgb> band;
    FIBITMAP* shot = grabWindow(run.id(), folder.dir.file("fight_ground.png"));
    if (!shot) return band;
    for (int y = 440; y < 600; y += 4)
        for (int x = 700; x < 1366; x += 4) band.push_back(pixelAt(shot, x, y));
    FreeImage_Unload(shot);
    return band;
}

bool rpgFightMoved(const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
    if (a.empty() || a.size() != b.size()) return false;
    std::size_t same = 0;
    for (std::size_t i = 0; i < a.size(); ++i) same += (a[i].r == b[i].r && a[i].g == b[i].g && a[i].b == b[i].b);
    return same < a.size() * 95 / 100;
}

::testing::AssertionResult rpgFightEnter(ReagentSession& run) {
    if (!pressOnMainMenu(run.id(), "to_play_menu")) return ::testing::AssertionFailure() << "no play-menu button";
    if (!run.waitForPage("PlayMenu", 1)) return ::testing::AssertionFailure() << "no play menu\n" << run.log();
    if (!run.clickWhenShown("", "item_MiniGamesMenu")) return ::testing::AssertionFailure() << "no mini games";
    if (!run.clickUntilPage("", "play_rpg", "", "RPGGame")) return ::testing::AssertionFailure() << "no world";
    WidgetTree t;
    if (run.waitSteady(t, "RPGGame", "btn", "boost") < 0) return ::testing::AssertionFailure() << "no boost\n" << run.log();
    pauseMs(800);
    return ::testing::AssertionSuccess();
}

// Whether the named widget of the page is seen in a listing, polled until `done` answers
// `seen` or the time is up.
bool rpgFightWaitSeen(ReagentSession& run, const std::string& name, bool seen, std::chrono::seconds limit) {
    const WidgetTree t = run.treeWhen(
        [&](const WidgetTree& tree) {
            const int i = tree.find(name);
            return tree.page == "RPGGame" && (i >= 0 && tree.nodes[static_cast<std::size_t>(i)].seen()) == seen;
        },
        limit);
    const int i = t.find(name);
    return t.page == "RPGGame" && (i >= 0 && t.nodes[static_cast<std::size_t>(i)].seen()) == seen;
}

// The hero's experience in the folder's mini-game save; -1 without one.
int rpgFightSavedExperience(ReagentFolder& folder) {
    const std::string save = runCommand("base64 -d '" + folder.dir.file("temp/default/rpg_save.xml") + "' 2>/dev/null");
    const std::size_t hero = save.find("<heroLogic");
    const std::string mark = "<experience val=\"";
    const std::size_t at = hero == std::string::npos ? hero : save.find(mark, hero);
    if (at == std::string::npos) return -1;
    return std::atoi(save.c_str() + at + mark.size());
}

// Leaves the world with Escape; false when the play menu does not come.
bool rpgFightLeave(ReagentSession& run) {
    const std::size_t before = run.logSize();
    run.key("Escape");
    const bool left = run.waitForPageAfter("PlayMenu", before);
    pauseMs(500);
    return left;
}

TEST(RPGFightEndToEnd, TheDustCoversTheFirstFightAndTheHeroWalksOnRicher) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    ReagentSession run(folder, "fight");
    ASSERT_TRUE(run.open());
    ASSERT_TRUE(rpgFightEnter(run));
    EXPECT_LT(rpgFightDustAround(run, folder), 100) << "no dust before a fight";
    ASSERT_TRUE(run.clickWhenShown("RPGGame", "btn", "boost")) << run.log();
    // an enemy comes within 4 to 7 walking seconds; the dust rises over the fight
    ASSERT_TRUE(rpgFightWaitSeen(run, "dust", true, std::chrono::seconds(90))) << "no dust over a fight\n" << run.log();
    int most = 0;
    for (int i = 0; i < 6 && most < 3000; ++i) most = std::max(most, rpgFightDustAround(run, folder));
    EXPECT_GE(most, 3000) << "the cloud covers the fighters";
    // the hero wins against the first enemy within seconds; the dust settles and he walks on
    ASSERT_TRUE(rpgFightWaitSeen(run, "dust", false, std::chrono::seconds(60))) << "the dust stays\n" << run.log();
    // the next enemy may be close behind: the least of a few quick looks
    int least = rpgFightDustAround(run, folder);
    for (int i = 0; i < 2 && least >= 100; ++i) least = std::min(least, rpgFightDustAround(run, folder));
    EXPECT_LT(least, 100) << "the dust has cleared";
    bool moved = false;
    std::vector<Rgb> last = rpgFightGround(run, folder);
    for (int i = 0; i < 10 && !moved; ++i) {
        pauseMs(400);
        std::vector<Rgb> now = rpgFightGround(run, folder);
        moved = rpgFightMoved(last, now);
        last.swap(now);
    }
    EXPECT_TRUE(moved) << "the hero walks on";
    ASSERT_TRUE(rpgFightLeave(run)) << run.log();
    EXPECT_GT(rpgFightSavedExperience(folder), 0) << "the victory paid experience";
}

// A folder whose data base has the boss as its only encounter, and gold for sure hits.
void rpgFightBossOnlyData(ReagentFolder& folder) {
    if (!folder.writeMiniGameDataBase("--boss-only")) return;
    std::ofstream config(folder.dir.file("data/config.txt"), std::ios::app);
    config << "\ninitgame_params_gold 5000\n";
}

int rpgFightSavedGold(ReagentFolder& folder) {
    // the configuration is stored in Base64
    const std::string text = runCommand("base64 -d '" + folder.dir.file("temp/default/config.txt") + "' 2>/dev/null");
    std::smatch m;
    if (!std::regex_search(text, m, std::regex("initgame_params_gold ([0-9]+)"))) return -1;
    return std::atoi(m[1].str().c_str());
}

TEST(RPGFightEndToEnd, SureHitsOnTheTimingBarWinTheBossFight) {
    // a bout is 7 or 8 frames at 200 ms a frame, 5 at 300: the listing that shows the sure hit
    // taking taps again and the click after it take up to four
    ScopedEnvironment step("QZ_TEST_CLOCK", "200");
    ReagentFolder folder("1");
    rpgFightBossOnlyData(folder);
    ASSERT_TRUE(folder.ok);
    ReagentSession run(folder, "boss");
    ASSERT_TRUE(run.open());
    ASSERT_TRUE(rpgFightEnter(run));
    ASSERT_TRUE(run.clickWhenShown("RPGGame", "btn", "boost")) << run.log();
    ASSERT_TRUE(rpgFightWaitSeen(run, "boss_bar", true, std::chrono::seconds(60))) << "no bar at the boss\n" << run.log();
    // one sure hit per bout: the bar's sure-hit button takes a tap only between the start of a
    // bout and the blow that ends it, and a bout lasts a second and a half of the game's time,
    // so each tap waits for the button to take taps again and then comes at once
    bool won = false;
    int taps = 0;
    const auto barGone = [](const WidgetTree& t) {
        const int bar = t.find("boss_bar");
        return t.page != "RPGGame" || bar < 0 || !t.nodes[static_cast<std::size_t>(bar)].seen();
    };
    const auto sureHit = [](const WidgetTree& t) { return t.find("hit_accurate", t.find("boss_bar")); };
    for (; taps < 40 && !won; ++taps) {
        WidgetTree t = run.treeWhen(
            [&](const WidgetTree& now) {
                const int sure = sureHit(now);
                return barGone(now) || (sure >= 0 && now.nodes[static_cast<std::size_t>(sure)].enabled);
            },
            std::chrono::seconds(20));
        if (barGone(t)) {
            won = true;
            break;
        }
        const int sure = sureHit(t);
        ASSERT_GE(sure, 0);
        ASSERT_TRUE(t.nodes[static_cast<std::size_t>(sure)].enabled) << "the sure hit takes no tap\n" << run.log();
        run.click(t.nodes[static_cast<std::size_t>(sure)]);
        // the blow: the button takes no tap until the next bout
        run.treeWhen(
            [&](const WidgetTree& now) {
                const int at = sureHit(now);
                return barGone(now) || at < 0 || !now.nodes[static_cast<std::size_t>(at)].enabled;
            },
            std::chrono::seconds(5));
    }
    if (!won) won = rpgFightWaitSeen(run, "boss_bar", false, std::chrono::seconds(10));
    ASSERT_TRUE(won) << "the boss still stands after " << taps << " taps\n" << run.log();
    EXPECT_GE(taps, 2) << "the boss took more than one blow";
    bool moved = false;
    std::vector<Rgb> last = rpgFightGround(run, folder);
    for (int i = 0; i < 10 && !moved; ++i) {
        pauseMs(400);
        std::vector<Rgb> now = rpgFightGround(run, folder);
        moved = rpgFightMoved(last, now);
        last.swap(now);
    }
    EXPECT_TRUE(moved) << "the hero walks on";
    ASSERT_TRUE(rpgFightLeave(run)) << run.log();
    EXPECT_GT(rpgFightSavedExperience(folder), 0) << "the boss's reward";
    const int gold = rpgFightSavedGold(folder);
    EXPECT_GE(gold, 0);
    EXPECT_LT(gold, 5000) << "the sure hits were paid";
}

}  // namespace
