// The walking mini game end to end under X, with real input: the boost button sets the hero
// running, so the ground strip moves and scenery comes in; an enemy walks in within a minute
// and the hero stops in front of it (his logic saved fighting); the save holds the sectors
// with their objects and the enemy layer's delay; entering again shows the road's objects
// where they stood beside the hero (the scenery behind the road gets new heights when it is
// read back, so only the road's row is compared).
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "PixelColour.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "WidgetTree.h"

namespace {

// One band of the window as colours, row by row.
std::vector<Rgb> rpgWalkBand(ReagentSession& run, ReagentFolder& folder, int y0, int y1, int skipFrom, int skipTo) {
    std::vector<Rgb> band;
    FIBITMAP* shot = grabWindow(run.id(), folder.dir.file("walk_shot.png"));
    if (!shot) return band;
    for (int y = y0; y < y1; y += 2)
        for (int x = 0; x < 1366; x += 2)
            if (x < skipFrom || x >= skipTo) band.push_back(pixelAt(shot, x, y));
    FreeImage_Unload(shot);
    return band;
}

double rpgWalkSameShare(const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
    if (a.empty() || a.size() != b.size()) return 0;
    std::size_t same = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        same += (a[i].r == b[i].r && a[i].g == b[i].g && a[i].b == b[i].b) ? 1 : 0;
    return static_cast<double>(same) / static_cast<double>(a.size());
}

::testing::AssertionResult rpgWalkEnter(ReagentSession& run) {
    if (!pressOnMainMenu(run.id(), "to_play_menu")) return ::testing::AssertionFailure() << "no play-menu button";
    if (!run.waitForPage("PlayMenu", 1)) return ::testing::AssertionFailure() << "no play menu\n" << run.log();
    if (!run.clickWhenShown("", "item_MiniGamesMenu")) return ::testing::AssertionFailure() << "no mini games";
    if (!run.clickUntilPage("", "play_rpg", "", "RPGGame")) return ::testing::AssertionFailure() << "no world";
    WidgetTree t;
    if (run.waitSteady(t, "RPGGame", "btn", "boost") < 0) return ::testing::AssertionFailure() << "no boost\n" << run.log();
    pauseMs(800);
    return ::testing::AssertionSuccess();
}

std::string rpgWalkDecodedSave(ReagentFolder& folder) {
    return runCommand("base64 -d '" + folder.dir.file("temp/default/rpg_save.xml") + "' 2>/dev/null");
}

TEST(RPGWalkEndToEnd, TheBoostedHeroWalksIntoAnEnemyAndTheRoadComesBack) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    std::vector<Rgb> road;
    {
        ReagentSession run(folder, "walk");
        ASSERT_TRUE(run.open());
        ASSERT_TRUE(rpgWalkEnter(run));
        // the ground strip with the scenery on it (rows 440..618, beside the hero) before and
        // after the boost
        const std::vector<Rgb> ground = rpgWalkBand(run, folder, 440, 618, 300, 620);
        ASSERT_TRUE(run.clickWhenShown("RPGGame", "btn", "boost")) << run.log();
        pauseMs(1500);
        EXPECT_LT(rpgWalkSameShare(ground, rpgWalkBand(run, folder, 440, 618, 300, 620)), 0.95) << "the world moves";
        // an enemy comes within 4 to 7 walking seconds and walks up to the hero: he then
        // stands fighting, and the world stands with him
        bool still = false;
        int stillLooks = 0;
        std::vector<Rgb> last = rpgWalkBand(run, folder, 600, 618, 300, 620);
        for (int i = 0; i < 60 && !still; ++i) {
            pauseMs(1000);
            std::vector<Rgb> now = rpgWalkBand(run, folder, 600, 618, 300, 620);
            // standing for two looks in a row (a frame stalled on a loaded machine is not a stop)
            stillLooks = rpgWalkSameShare(last, now) > 0.98 && i > 3 ? stillLooks + 1 : 0;
            still = stillLooks >= 2;
            last.swap(now);
        }
        EXPECT_TRUE(still) << "the world never stood still";
        road = last;
        const std::size_t before = run.logSize();
        run.key("Escape");
        ASSERT_TRUE(run.waitForPageAfter("PlayMenu", before)) << run.log();
        pauseMs(500);
    }
    const std::string save = rpgWalkDecodedSave(folder);
    EXPECT_NE(save.find("<logic state=\"8\""), std::string::npos) << "the hero stopped to fight\n" << save;
    EXPECT_NE(save.find("<object id="), std::string::npos) << "sectors with objects\n" << save;
    EXPECT_NE(save.find("<layer id=\"enemies\" delay=\""), std::string::npos) << save;
    EXPECT_NE(save.find("<enemy id="), std::string::npos) << save;
    {
        ReagentSession run(folder, "again");
        ASSERT_TRUE(run.open());
        ASSERT_TRUE(rpgWalkEnter(run));
        // the best of a few looks, and a coarse share: enemies still walking up when the game
        // was left walk on after the return, and the layer may bring another meanwhile
        double best = 0;
        for (int i = 0; i < 4 && best <= 0.95; ++i) {
            if (i > 0) pauseMs(700);
            best = std::max(best, rpgWalkSameShare(road, rpgWalkBand(run, folder, 600, 618, 300, 620)));
        }
        EXPECT_GT(best, 0.85) << "the road's objects stand where they stood beside the hero";
    }
}

}  // namespace
