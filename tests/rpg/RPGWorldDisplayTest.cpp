// The mini game's world end to end under X, with real input: the program started as the
// README says, Play, the play menu's mini games, "Adventure": the forest strips are on the
// screen with the hero standing idle at his place; Escape goes back and the folder holds the
// mini game's save naming the forest, with the hero and his logic idle. A second start shows
// him there again and saves him again. A start whose configuration switches the level at every
// entry (in the folder where the forest was played and saved) shows the cave strips and saves
// the cave. The narrower landscape window shows the
// forest as well, and a portrait window shows it in its middle.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <csignal>
#include <memory>
#include <string>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "PixelColour.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "WidgetTree.h"

namespace {

// The strips' colours (tools/art/make_rpg_art.py): the lower band of the sky, the hills (or
// cave wall) and the ground's fill.
struct RPGWorldStripColours {
    Rgb sky, hills, ground;
};
const RPGWorldStripColours kForest{{150, 200, 240}, {60, 135, 70}, {125, 90, 55}};
const RPGWorldStripColours kCave{{55, 45, 75}, {95, 80, 110}, {80, 70, 65}};

class RPGWorldRun : public ReagentSession {
public:
    RPGWorldRun(ReagentFolder& folder, const std::string& name, int width = 1366)
        : ReagentSession(folder, name, width, 768), middle_(width / 2) {}

    // Play, the play menu, its mini games and the entry "Adventure": the world's page.
    ::testing::AssertionResult enterWorld() {
        if (!pressOnMainMenu(id(), "to_play_menu")) return ::testing::AssertionFailure() << "no play-menu button";
        if (!waitForPage("PlayMenu", 1)) return ::testing::AssertionFailure() << "no play menu\n" << log();
        if (!clickWhenShown("", "item_MiniGamesMenu")) return ::testing::AssertionFailure() << "no mini games\n" << log();
        if (!clickUntilPage("", "play_rpg", "", "RPGGame"))
            return ::testing::AssertionFailure() << "no entry into the world\n" << log();
        WidgetTree t;
        if (waitSteady(t, "RPGGame", "ground") < 0) return ::testing::AssertionFailure() << "no ground strip\n" << log();
        pauseMs(500);
        return ::testing::AssertionSuccess();
    }
    Rgb pixel(int x, int y) {
        FIBITMAP* shot = grabWindow(id(), folder().dir.file(std::string("world_shot.png")));
        if (!shot) return Rgb{-1, -1, -1};
        const Rgb colour = pixelAt(shot, x, y);
        FreeImage_Unload(shot);
        return colour;
    }
    // The sky and the ground show the level's colours at the middle of the window, the hills along
// their row.
    void expectStrips(const RPGWorldStripColours& level, const std::string& what) {
        expectColourNear(pixel(middle_, 200), level.sky, 12, middle_, 200, what + " sky");
        // scenery stands in front of the hills: they show somewhere along the row
        FIBITMAP* shot = grabWindow(id(), folder().dir.file(std::string("world_shot.png")));
        ASSERT_NE(shot, nullptr);
        int hillsAt = -1;
        for (int x = 0; x < 2 * middle_ && hillsAt < 0; x += 4)
            if (nearColour(pixelAt(shot, x, 455), level.hills, 12)) hillsAt = x;
        FreeImage_Unload(shot);
        EXPECT_GE(hillsAt, 0) << what << " hills along row 455";
        expectColourNear(pixel(middle_, 720), level.ground, 12, middle_, 720, what + " ground");
    }

private:
    int middle_;
};

std::string rpgWorldSavePath(ReagentFolder& folder) { return folder.dir.file("temp/default/rpg_save.xml"); }

std::string rpgWorldDecodedSave(ReagentFolder& folder) {
    return runCommand("base64 -d '" + rpgWorldSavePath(folder) + "' 2>/dev/null");
}

// The state of the hero's logic in the decoded save, kept once in the main object's
// "heroLogic" ("" without one or without the hero's element).
std::string rpgWorldHeroLogicState(const std::string& save) {
    if (save.find("<hero ") == std::string::npos) return std::string();
    const std::size_t logic = save.find("<heroLogic state=\"");
    if (logic == std::string::npos) return std::string();
    const std::size_t from = logic + std::string("<heroLogic state=\"").size();
    return save.substr(from, save.find('"', from) - from);
}

// The hero's skeleton (tools/art/make_rpg_skeletons.py): his cloth armour on the torso and his
// blue legs, at his place on the road (x 3/10 of the window, feet at y 620).
struct RPGWorldHeroProbe {
    int dx, dy;
    Rgb colour;
    const char* what;
};
const RPGWorldHeroProbe kHeroProbes[] = {{0, -85, {110, 90, 160}, "armour"}, {-7, -25, {40, 60, 200}, "left leg"}};

void rpgWorldExpectHero(RPGWorldRun& run, int width, const std::string& when) {
    for (const RPGWorldHeroProbe& probe : kHeroProbes) {
        const int x = width * 3 / 10 + probe.dx, y = 620 + probe.dy;
        expectColourNear(run.pixel(x, y), probe.colour, 20, x, y, when + " " + probe.what);
    }
}

// The folder of the idle hero's test once it has passed: the forest played and saved there, as
// the level switch's test needs it before its own start (which then plays the forest no more;
// run alone, that test plays it itself). The folder keeps the settings' file named while it lives.
std::unique_ptr<ReagentFolder> g_rpgWorldForestPlayed;

TEST(RPGWorldEndToEnd, TheHeroStandsIdleAndComesBackAfterARestart) {
    auto owned = std::make_unique<ReagentFolder>("1");
    ReagentFolder& folder = *owned;
    ASSERT_TRUE(folder.ok);
    for (const char* name : {"first", "again"}) {
        SCOPED_TRACE(name);
        RPGWorldRun run(folder, name);
        ASSERT_TRUE(run.open());
        ASSERT_TRUE(run.enterWorld());
        run.expectStrips(kForest, "forest");
        // idle: he stands and breathes at his place, now and a moment later
        rpgWorldExpectHero(run, 1366, "at once");
        pauseMs(900);
        rpgWorldExpectHero(run, 1366, "a moment later");
        const std::size_t before = run.logSize();
        run.key("Escape");
        ASSERT_TRUE(run.waitForPageAfter("PlayMenu", before)) << run.log();
        pauseMs(500);
        const std::string save = rpgWorldDecodedSave(folder);
        EXPECT_NE(save.find("lvl=\"/rpg/lvl_forest_01.xml\""), std::string::npos) << save;
        for (const char* part : {"<seed>", "<game>", "<layers>"}) EXPECT_NE(save.find(part), std::string::npos) << part;
        EXPECT_EQ(rpgWorldHeroLogicState(save), "1") << save;
    }
    if (!HasFailure()) g_rpgWorldForestPlayed = std::move(owned);
}

TEST(RPGWorldEndToEnd, TheLevelSwitchesToTheCave) {
    std::unique_ptr<ReagentFolder> owned = std::move(g_rpgWorldForestPlayed);
    const bool forestPlayed = owned != nullptr;
    if (!owned) owned = std::make_unique<ReagentFolder>("1");
    ReagentFolder& folder = *owned;
    ASSERT_TRUE(folder.ok);
    if (!forestPlayed) {
        RPGWorldRun run(folder, "first");
        ASSERT_TRUE(run.open());
        ASSERT_TRUE(run.enterWorld());
        run.expectStrips(kForest, "forest");
        const std::size_t before = run.logSize();
        run.key("Escape");
        ASSERT_TRUE(run.waitForPageAfter("PlayMenu", before)) << run.log();
        pauseMs(500);
    }
    // the level switches at every entry from now on
    const std::string config = folder.dir.file("temp/default/config.txt");
    runCommand("{ base64 -d '" + config + "'; printf '\\ntime_level_change_delay 0\\ntime_level_change_duration 0\\n'; } | "
               "base64 -w0 > '" + config + ".new' && mv '" + config + ".new' '" + config + "'");
    {
        RPGWorldRun run(folder, "second");
        ASSERT_TRUE(run.open());
        ASSERT_TRUE(run.enterWorld());
        run.expectStrips(kCave, "cave");
        rpgWorldExpectHero(run, 1366, "in the cave");
        const std::size_t before = run.logSize();
        run.key("Escape");
        ASSERT_TRUE(run.waitForPageAfter("PlayMenu", before)) << run.log();
        pauseMs(500);
    }
    const std::string save = rpgWorldDecodedSave(folder);
    EXPECT_NE(save.find("lvl=\"/rpg/lvl_cave_01.xml\""), std::string::npos) << save;
    EXPECT_EQ(rpgWorldHeroLogicState(save), "1") << save;
}

TEST(RPGWorldEndToEnd, TheForestOpensInTheNarrowLandscapeWindowToo) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    RPGWorldRun run(folder, "narrow", 1024);
    ASSERT_TRUE(run.open());
    ASSERT_TRUE(run.enterWorld());
    run.expectStrips(kForest, "forest");
    rpgWorldExpectHero(run, 1024, "narrow");
    const std::size_t before = run.logSize();
    run.key("Escape");
    ASSERT_TRUE(run.waitForPageAfter("PlayMenu", before)) << run.log();
}

TEST(RPGWorldEndToEnd, APortraitWindowShowsTheWorldInItsMiddle) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    ReagentSession run(folder, "portrait", 432, 768);
    ASSERT_TRUE(run.open());
    ASSERT_TRUE(pressOnMainMenu(run.id(), "to_play_menu"));
    ASSERT_TRUE(run.waitForPage("PlayMenu", 1)) << run.log();
    ASSERT_TRUE(run.clickUntilPage("", "minigames", "", "MiniGamesMenu")) << run.log();
    ASSERT_TRUE(run.clickUntilPage("", "play_rpg", "", "RPGGame")) << run.log();
    WidgetTree t;
    ASSERT_GE(run.waitSteady(t, "RPGGame", "ground"), 0) << run.log();
    pauseMs(500);
    // the landscape world's rows 200, 455 and 720 lie 299 rows down the portrait design
    const DesignFit fit = fitDesign(run.id(), 768, 1366, 768);
    FIBITMAP* shot = grabWindow(run.id(), folder.dir.file("world_shot.png"));
    ASSERT_NE(shot, nullptr);
    const int x = fit.x(384);
    expectColourNear(pixelAt(shot, x, fit.y(499)), kForest.sky, 12, x, fit.y(499), "sky");
    // scenery stands in front of the hills: they show somewhere along their row
    int hillsAt = -1;
    for (int hx = fit.x(0); hx < fit.x(768) && hillsAt < 0; hx += 2)
        if (nearColour(pixelAt(shot, hx, fit.y(754)), kForest.hills, 12)) hillsAt = hx;
    EXPECT_GE(hillsAt, 0) << "hills along row " << fit.y(754);
    expectColourNear(pixelAt(shot, x, fit.y(1019)), kForest.ground, 12, x, fit.y(1019), "ground");
    // the hero stands at 3/10 of the portrait design's width (230)
    for (const RPGWorldHeroProbe& probe : kHeroProbes) {
        const int hx = fit.x(230 + probe.dx), hy = fit.y(299 + 620 + probe.dy);
        expectColourNear(pixelAt(shot, hx, hy), probe.colour, 24, hx, hy, std::string("portrait ") + probe.what);
    }
    FreeImage_Unload(shot);
    const std::size_t before = run.logSize();
    run.key("Escape");
    EXPECT_TRUE(run.waitForPageAfter("MiniGamesMenu", before)) << run.log();
}

}  // namespace

namespace {

// Stopped from outside (a session's end, a service manager) in the world, the program closes
// at its next frame as the window's close does: it ends with status 0 and the mini game's
// progress is in the folder.
TEST(RPGWorldEndToEnd, TermAndHangUpCloseTheProgramWithTheSaveWritten) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        ReagentFolder folder("1");
        ASSERT_TRUE(folder.ok);
        RPGWorldRun run(folder, "stopped");
        ASSERT_TRUE(run.open());
        ASSERT_TRUE(run.enterWorld());
        EXPECT_EQ(run.signalAndWait(signal), 0) << run.log();
        EXPECT_NE(run.log().find("stop signal: closing"), std::string::npos) << run.log();
        const std::string save = rpgWorldDecodedSave(folder);
        EXPECT_NE(save.find("lvl=\"/rpg/lvl_forest_01.xml\""), std::string::npos) << save;
        for (const char* part : {"<seed>", "<game>", "<heroLogic", "<hero "})
            EXPECT_NE(save.find(part), std::string::npos) << part << "\n" << save;
    }
}

}  // namespace
