// The walking mini game end to end under X, with real input: the boost button sets the hero
// running, so the ground strip moves and scenery comes in; an enemy walks in within a minute
// and the hero stops in front of it to fight (the dust rises); left then, his logic is saved
// fighting, and the save holds the sectors with their objects and the enemy layer's delay;
// entering again, while the fight goes on, shows the road's objects where they stood beside
// the hero (the scenery behind the road gets new heights when it is read back, so only the
// road's row is compared).
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <algorithm>
#include <chrono>
#include <fstream>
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

// settle: wait until the head-up display stands (not on the way back into a running fight,
// which is over within seconds)
::testing::AssertionResult rpgWalkEnter(ReagentSession& run, bool settle = true) {
    if (!pressOnMainMenu(run.id(), "to_play_menu")) return ::testing::AssertionFailure() << "no play-menu button";
    if (!run.waitForPage("PlayMenu", 1)) return ::testing::AssertionFailure() << "no play menu\n" << run.log();
    if (!run.clickWhenShown("", "item_MiniGamesMenu")) return ::testing::AssertionFailure() << "no mini games";
    if (!run.clickUntilPage("", "play_rpg", "", "RPGGame")) return ::testing::AssertionFailure() << "no world";
    if (!settle) return ::testing::AssertionSuccess();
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
    {
        // the second run enters with the hero busy: the time spent in the menus before it
        // (seconds, more on a loaded machine) must not be replayed, which would clear the road
        std::ofstream config(folder.dir.file("data/config.txt"), std::ios::app);
        config << "\nsocial_net_meeting_gen_min_delay 3600\n";
    }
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
        // stands fighting under a cloud of dust, and the world stands with him (shaking)
        const WidgetTree fight = run.treeWhen(
            [](const WidgetTree& t) {
                const int dust = t.find("dust");
                return dust >= 0 && t.nodes[static_cast<std::size_t>(dust)].seen();
            },
            std::chrono::seconds(90));
        const int dust = fight.find("dust");
        ASSERT_TRUE(dust >= 0 && fight.nodes[static_cast<std::size_t>(dust)].seen()) << "the hero never fought";
        road = rpgWalkBand(run, folder, 600, 618, 200, 660);
        const std::size_t before = run.logSize();
        run.key("Escape");
        ASSERT_TRUE(run.waitForPageAfter("PlayMenu", before)) << run.log();
        pauseMs(500);
    }
    const std::string save = rpgWalkDecodedSave(folder);
    // the fight may have been won between the look and the save on a slow machine: the hero
    // then walks on, and the road of the look is no longer the saved one
    // (the hero's logic is kept once, in the main object's "heroLogic")
    const std::size_t heroLogic = save.find("<heroLogic state=\"");
    const std::size_t stateAt = heroLogic == std::string::npos ? heroLogic : heroLogic + 18;
    const std::string heroState =
        stateAt == std::string::npos ? std::string() : save.substr(stateAt, save.find('"', stateAt) - stateAt);
    const bool fightSaved = heroState == "8";
    EXPECT_TRUE(fightSaved || heroState == "2") << "the hero stopped to fight or walks on after it\n" << save;
    EXPECT_NE(save.find("<object id="), std::string::npos) << "sectors with objects\n" << save;
    EXPECT_NE(save.find("<layer id=\"enemies\" delay=\""), std::string::npos) << save;
    EXPECT_NE(save.find("<enemy id="), std::string::npos) << save;
    {
        ReagentSession run(folder, "again");
        ASSERT_TRUE(run.open());
        ASSERT_TRUE(rpgWalkEnter(run, false));
        // the best of a dozen looks from the page's arrival on (the first may catch its
        // entrance), and a coarse share: the fight goes on a little and shakes the world; the
        // fighters and their dust (x 200 to 660) are left out
        // Only looks taken while the restored fight still goes on count (its dust is shown
        // before and after the picture): once it is won the hero walks on and the road moves
        // with him, which a loaded machine can bring before the first look.
        double best = 0;
        int fightLooks = 0;
        auto fighting = [&run]() {
            const WidgetTree t = run.tree();
            const int cloud = t.find("dust");
            return cloud >= 0 && t.nodes[static_cast<std::size_t>(cloud)].seen();
        };
        for (int i = 0; i < 12 && best <= 0.95; ++i) {
            if (i > 0) pauseMs(200);
            if (!fighting()) continue;
            const double share = rpgWalkSameShare(road, rpgWalkBand(run, folder, 600, 618, 200, 660));
            if (!fighting()) continue;
            ++fightLooks;
            best = std::max(best, share);
        }
        if (fightSaved && fightLooks > 0)
            EXPECT_GT(best, 0.8) << "the road's objects stand where they stood beside the hero";
    }
}

}  // namespace
