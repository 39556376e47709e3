// Fights end to end under X, with real input. The boosted hero meets the first enemy: a cloud
// of dust covers the fight and clears when it is over, and the hero walks on; the save then
// holds the experience he won. On a data base whose only encounter is a boss (with gold
// enough for sure hits), the timing bar shows at the boss, taps on its sure-hit button win the
// fight blow by blow, the bar goes and the hero walks on with more experience. A player's save
// taken in the middle of a boss fight (after a kill -9) opens in a fight that goes on: the
// sword sweeps, the attack buttons take taps bout after bout, after leaving and entering again
// and after another kill in the fight.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
#include "XDriver.h"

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

// The mini game's save of a player killed (kill -9) in the middle of a boss fight, after a
// purchase in the armoury: the hero fights the troll, which the save holds at rest
// (tests/fixtures/rpg/boss_fight_midway.xml), with a Russian player's settings. The hero's
// health (23 of 50) is made 400 here: a missed bout costs him 12, and the test plays several.
void rpgFightMidwaySave(ReagentFolder& folder) {
    std::filesystem::create_directories(folder.dir.file("temp/default"));
    std::ofstream(folder.dir.file("temp/default/config.txt")) << "options_language RU\n";
    std::ifstream in(std::string(QZ_SOURCE_DIR) + "/tests/fixtures/rpg/boss_fight_midway.xml");
    std::string save((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string health = "<val>23.000000</val>\n\t\t\t\t<max>50.000000</max>\n\t\t\t\t<modMax>50.000000</modMax>";
    const std::size_t at = save.find(health);
    if (at == std::string::npos) {
        ADD_FAILURE() << "the fixture's hero health is not where the test looks";
        folder.ok = false;
        return;
    }
    save.replace(at, health.size(), "<val>400.000000</val><max>400.000000</max><modMax>400.000000</modMax>");
    const std::string plain = folder.dir.file("rpg_save.plain");
    std::ofstream(plain, std::ios::binary) << save;
    runCommand("base64 -w0 '" + plain + "' > '" + folder.dir.file("temp/default/rpg_save.xml") + "'");
}

// The world from the main menu of the portrait window.
::testing::AssertionResult rpgFightEnterWorld(ReagentSession& run) {
    if (!pressOnMainMenu(run.id(), "to_play_menu")) return ::testing::AssertionFailure() << "no play-menu button";
    if (!run.waitForPage("PlayMenu", 1)) return ::testing::AssertionFailure() << "no play menu\n" << run.log();
    if (!run.clickUntilPage("PlayMenu", "minigames", "", "MiniGamesMenu"))
        return ::testing::AssertionFailure() << "no mini games";
    if (!run.clickUntilPage("", "play_rpg", "", "RPGGame")) return ::testing::AssertionFailure() << "no world";
    return ::testing::AssertionSuccess();
}

// Bouts that can be played: in each the bar is on show with both attack buttons taking taps,
// the sword moves between two frames, and a tap on the plain attack that misses ends the bout
// (the buttons take no tap); then the boss strikes and the next one comes. The program is held (`hold`) from the
// listings of a bout to the one after the tap, so a loaded machine loses no bout.
::testing::AssertionResult rpgFightBoutsGoOn(ReagentSession& run, const std::string& hold) {
    const auto node = [](const WidgetTree& t, const char* name) { return t.find(name, t.find("boss_bar")); };
    // the page wholly entered (the world goes on once its entrance is over)
    const auto playable = [&](const WidgetTree& t) {
        const int bar = t.find("boss_bar"), red = node(t, "red_attack"), sure = node(t, "hit_accurate");
        return t.page == "RPGGame" && bar >= 0 && t.nodes[static_cast<std::size_t>(bar)].seen() &&
               t.nodes[static_cast<std::size_t>(bar)].alpha > 0.99f && red >= 0 &&
               sure >= 0 && t.nodes[static_cast<std::size_t>(red)].enabled &&
               t.nodes[static_cast<std::size_t>(sure)].enabled;
    };
    const auto swordClear = [&](const WidgetTree& t) {
        const int sword = node(t, "sword"), zone = node(t, "zone");
        if (sword < 0 || zone < 0) return false;
        const TreeNode& s = t.nodes[static_cast<std::size_t>(sword)];
        const TreeNode& z = t.nodes[static_cast<std::size_t>(zone)];
        return s.x + s.w + 24 < z.x || z.x + z.w + 24 < s.x;
    };
    // the program runs by itself again however this ends
    struct Released {
        ReagentSession& run;
        const std::string& hold;
        ~Released() { run.release(hold); }
    } released{run, hold};
    int played = 0;
    for (int attempt = 0; attempt < 10 && played < 2; ++attempt) {
        run.release(hold);
        if (!playable(run.treeWhen(playable, std::chrono::seconds(30))))
            return ::testing::AssertionFailure() << "bout " << played << " takes no tap\n" << run.log();
        // three frames apart: the sword sweeps to and fro, and two listings may catch it at
        // the same place on either side of an end of the bar, never three
        const WidgetTree first = run.heldTree(hold);
        const WidgetTree middle = run.heldTree(hold);
        const WidgetTree second = run.heldTree(hold);
        // a bout that ended between the listings is not judged here
        if (!playable(first) || !playable(middle) || !playable(second)) continue;
        const int x0 = first.nodes[static_cast<std::size_t>(node(first, "sword"))].x;
        const int x1 = middle.nodes[static_cast<std::size_t>(node(middle, "sword"))].x;
        const int x2 = second.nodes[static_cast<std::size_t>(node(second, "sword"))].x;
        if (x0 == x1 && x1 == x2)
            return ::testing::AssertionFailure() << "the sword stands still at " << x0 << "\n" << run.log();
        // a miss: the tap comes while the sword is clear of the zone by more than a frame's
        // sweep, so the boss must answer with his blow and the next bout (a hit could end a
        // fight with a boss at rest at once, as a win)
        WidgetTree aim = second;
        for (int look = 0; look < 12 && playable(aim) && !swordClear(aim); ++look) aim = run.heldTree(hold);
        if (!playable(aim) || !swordClear(aim)) continue;
        // the pointer's move and press reach the held program together, at its next frame
        const TreeNode& red = aim.nodes[static_cast<std::size_t>(node(aim, "red_attack"))];
        xdriver::pointerTo(run.id(), red.centreX(), red.centreY());
        xdriver::click(1);
        bool judged = false;
        for (int look = 0; look < 4 && !judged; ++look) judged = !playable(run.heldTree(hold));
        if (!judged)
            return ::testing::AssertionFailure() << "the tap of bout " << played << " was not judged\n" << run.log();
        ++played;
    }
    if (played < 2) return ::testing::AssertionFailure() << played << " bouts played\n" << run.log();
    return ::testing::AssertionSuccess();
}

TEST(RPGFightEndToEnd, ABossFightSavedMidwayGoesOnAfterARestartALeaveAndAKill) {
    ScopedEnvironment date("QZ_TEST_DATE", "1798785200");
    // the player's step: a bout is 30 frames, the sword crosses the bar in 18
    ScopedEnvironment step("QZ_TEST_CLOCK", "50");
    ReagentFolder folder("1", ReagentFolder::kWithoutOffers, ReagentFolder::kWithMiniGameTutorial);
    ASSERT_TRUE(folder.ok);
    rpgFightMidwaySave(folder);
    ASSERT_TRUE(folder.ok);
    const std::string hold = folder.dir.file("hold.txt");
    ScopedEnvironment stepped("QZ_TEST_CLOCK_HOLD", hold);
    {
        ReagentSession run(folder, "boss_midway", 432, 768);
        ASSERT_TRUE(run.open());
        ASSERT_TRUE(rpgFightEnterWorld(run));
        ASSERT_TRUE(rpgFightBoutsGoOn(run, hold)) << "entered from the save";
        // Back in the middle of the fight and in again: the fight is taken up again
        run.key("Escape");
        ASSERT_TRUE(run.clickUntilPage("", "play_rpg", "", "RPGGame")) << run.log();
        ASSERT_TRUE(rpgFightBoutsGoOn(run, hold)) << "entered again";
        ASSERT_EQ(run.signalAndWait(SIGKILL), 128 + SIGKILL);
    }
    ReagentSession again(folder, "boss_midway_again", 432, 768);
    ASSERT_TRUE(again.open());
    ASSERT_TRUE(rpgFightEnterWorld(again));
    const WidgetTree t = again.treeWhen([](const WidgetTree& tree) { return tree.page == "RPGGame"; });
    const int hero = t.find("hero_health");
    ASSERT_GE(hero, 0);
    EXPECT_GT(t.nodes[static_cast<std::size_t>(hero)].w, 0) << "the hero lies beaten by a fight he did not play";
    ASSERT_TRUE(rpgFightBoutsGoOn(again, hold)) << "after the kill";
}

}  // namespace
