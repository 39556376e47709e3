// The replay of the time away end to end under X, with real input: the hero is set walking
// and the window closed (the world saves); with the end of that use moved an hour back, the
// next entry into the mini game shows the summary box over a world that stands still;
// continue lets the hero walk on, and the save written on leaving holds more experience than
// before the absence. With the demo's tutorial and a boss as the road's only encounter, the
// boss the replay asks for is the first one fought in play: the tip points at the timing bar's
// zone while its bouts run, and goes when the untouched fight ends. A stop under the summary
// box keeps the summary for the next entry.
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "PixelColour.h"
#include "RPGTutorialArrows.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "WidgetTree.h"

namespace {

// The portrait play menu offers the mini games through its button "minigames".
::testing::AssertionResult rpgAwayEnter(ReagentSession& run, bool portrait = false) {
    if (!pressOnMainMenu(run.id(), "to_play_menu")) return ::testing::AssertionFailure() << "no play-menu button";
    if (!run.waitForPage("PlayMenu", 1)) return ::testing::AssertionFailure() << "no play menu\n" << run.log();
    if (portrait ? !run.clickUntilPage("", "minigames", "", "MiniGamesMenu") : !run.clickWhenShown("", "item_MiniGamesMenu"))
        return ::testing::AssertionFailure() << "no mini games\n" << run.log();
    if (!run.clickUntilPage("", "play_rpg", "", "RPGGame")) return ::testing::AssertionFailure() << "no world";
    return ::testing::AssertionSuccess();
}

std::string rpgAwaySave(ReagentFolder& folder) {
    return runCommand("base64 -d '" + folder.dir.file("temp/default/rpg_save.xml") + "' 2>/dev/null");
}

std::string rpgAwayConfig(ReagentFolder& folder) {
    return runCommand("base64 -d '" + folder.dir.file("temp/default/config.txt") + "' 2>/dev/null");
}

// The hero logic's experience and state in the save's "game" element; -1 when missing.
int rpgAwaySaved(const std::string& save, const char* what) {
    const std::size_t logic = save.find("<heroLogic");
    if (logic == std::string::npos) return -1;
    std::smatch m;
    const std::string rest = save.substr(logic);
    const std::regex pattern(std::string(what) == "state" ? "^<heroLogic state=\"([0-9]+)\"" : "<experience val=\"([0-9]+)\"");
    if (!std::regex_search(rest, m, pattern)) return -1;
    return std::atoi(m[1].str().c_str());
}

// The hills and the ground (rows 300 to 618) as colours, without the columns from skipFrom
// to skipTo (the box, or the hero).
std::vector<Rgb> rpgAwayGround(ReagentSession& run, ReagentFolder& folder, const std::string& name, int skipFrom,
                               int skipTo) {
    std::vector<Rgb> band;
    FIBITMAP* shot = grabWindow(run.id(), folder.dir.file(name));
    if (!shot) return band;
    for (int y = 300; y < 618; y += 2)
        for (int x = 0; x < 1366; x += 2)
            if (x < skipFrom || x >= skipTo) band.push_back(pixelAt(shot, x, y));
    FreeImage_Unload(shot);
    return band;
}

double rpgAwaySameShare(const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
    if (a.empty() || a.size() != b.size()) return 0;
    std::size_t same = 0;
    for (std::size_t i = 0; i < a.size(); ++i) same += (a[i].r == b[i].r && a[i].g == b[i].g && a[i].b == b[i].b) ? 1 : 0;
    return static_cast<double>(same) / static_cast<double>(a.size());
}

// The summary box's text node, once it is seen; -1 otherwise.
int rpgAwayBoxText(const WidgetTree& t) {
    const int field = t.find("message_field");
    const int text = field < 0 ? -1 : t.find("message", field);
    if (text < 0 || !t.nodes[static_cast<std::size_t>(text)].seen()) return -1;
    return t.nodes[static_cast<std::size_t>(text)].text.find("Metres walked:") == std::string::npos ? -1 : text;
}

// The summary's figures by their labels ("Metres walked: 80 Enemies defeated: 7 ..." gives
// "Metres walked" 80, "Enemies defeated" 7, ...).
std::map<std::string, long> rpgAwayFigures(const std::string& summary) {
    std::map<std::string, long> figures;
    static const std::regex figure("([^:0-9]+): ([0-9]+)");
    for (std::sregex_iterator it(summary.begin(), summary.end(), figure), end; it != end; ++it) {
        std::string label = (*it)[1].str();
        label.erase(0, label.find_first_not_of(" \n"));
        label.erase(label.find_last_not_of(" \n") + 1);
        figures[label] = std::stol((*it)[2].str());
    }
    return figures;
}

// Clicks the box's button until the box goes (a click lost in the box's entrance is repeated);
// whether it went.
bool rpgAwayCloseBox(ReagentSession& run, const TreeNode& button) {
    for (int i = 0; i < 6; ++i) {
        run.click(button);
        if (rpgAwayBoxText(run.treeWhen([](const WidgetTree& tree) { return rpgAwayBoxText(tree) < 0; },
                                        std::chrono::seconds(4))) < 0)
            return true;
    }
    return false;
}

// A new folder whose hero was set walking when the window was closed, an hour ago (the end of
// the use and the time the save is current to both moved back; the replay cut to 300 s: a new
// hero of the demo meets only goblins in its first minutes, and the cut asks for a boss, which a
// hero of level 0 meets as one more goblin); the experience saved then, -1 when something
// failed (with a test failure).
int rpgAwayWalkAndClose(ReagentFolder& folder) {
    {
        std::ofstream config(folder.dir.file("data/config.txt"), std::ios::app);
        config << "\nsocial_net_meeting_gen_max_delay 300\n";
    }
    {
        ReagentSession run(folder, "walk");
        if (!run.open() || !rpgAwayEnter(run) || !run.clickWhenShown("RPGGame", "btn", "boost")) {
            ADD_FAILURE() << "no walking hero\n" << run.log();
            return -1;
        }
        pauseMs(1500);
        sendWindowCloseRequest(run.id());
        // the close saves the world and the end of the use
        bool saved = false;
        for (int i = 0; i < 100 && !saved; ++i) {
            pauseMs(200);
            const int state = rpgAwaySaved(rpgAwaySave(folder), "state");
            saved = (state == 2 || state == 8) && rpgAwayConfig(folder).find("social_net_session_end ") != std::string::npos;
        }
        if (!saved) {
            ADD_FAILURE() << "not saved walking\n" << rpgAwaySave(folder) << "\n" << run.log();
            return -1;
        }
        pauseMs(500);
    }
    const int before = rpgAwaySaved(rpgAwaySave(folder), "experience");
    // the last use ended an hour earlier
    const std::string config = folder.dir.file("temp/default/config.txt");
    std::smatch m;
    const std::string text = rpgAwayConfig(folder);
    if (!std::regex_search(text, m, std::regex("social_net_session_end ([0-9]+)"))) {
        ADD_FAILURE() << "no end of the use\n" << text;
        return -1;
    }
    const long long end = std::atoll(m[1].str().c_str());
    // edited as docs/settings.md says: the game's first and last lines (its checks) off
    const std::string lines = std::regex_replace(text, std::regex("(^|\n)#(checked|end)[^\n]*\n"), "$1");
    std::ofstream(config + ".plain", std::ios::binary)
        << std::regex_replace(lines, std::regex("social_net_session_end [0-9]+"),
                              "social_net_session_end " + std::to_string(end - 3600));
    runCommand("base64 -w0 '" + config + ".plain' > '" + config + "' && rm '" + config + ".plain'");
    // and the save, current up to the close, as well
    const std::string savePath = folder.dir.file("temp/default/rpg_save.xml");
    const std::string save = rpgAwaySave(folder);
    if (!std::regex_search(save, m, std::regex(" time=\"([0-9]+)\""))) {
        ADD_FAILURE() << "the save tells no time\n" << save;
        return -1;
    }
    const long long savedAt = std::atoll(m[1].str().c_str());
    std::ofstream(savePath + ".plain", std::ios::binary)
        << std::regex_replace(save, std::regex(" time=\"[0-9]+\""), " time=\"" + std::to_string(savedAt - 3600) + "\"");
    runCommand("base64 -w0 '" + savePath + ".plain' > '" + savePath + "' && rm '" + savePath + ".plain'");
    return before;
}

TEST(RPGBackgroundEndToEnd, TheTimeAwayIsSummedUpWhileTheWorldWaitsAndTheHeroWalksOnAfterContinue) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    const int before = rpgAwayWalkAndClose(folder);
    ASSERT_GE(before, 0);

    {
        ReagentSession run(folder, "back");
        ASSERT_TRUE(run.open());
        ASSERT_TRUE(rpgAwayEnter(run));
        WidgetTree t = run.treeWhen([](const WidgetTree& tree) { return rpgAwayBoxText(tree) >= 0; },
                                    std::chrono::seconds(30));
        const int boxText = rpgAwayBoxText(t);
        ASSERT_GE(boxText, 0) << "no summary box\n" << run.log();
        EXPECT_TRUE(std::regex_search(t.nodes[static_cast<std::size_t>(boxText)].text,
                                      std::regex("^Metres walked: [1-9][0-9]*\\s+Enemies defeated: [1-9]")))
            << t.nodes[static_cast<std::size_t>(boxText)].text;
        // the box's panel in the middle of the window, above and below its text
        const int middle = run.waitSteady(t, "RPGGame", "middle");
        ASSERT_GE(middle, 0) << run.log();
        const TreeNode button = t.nodes[static_cast<std::size_t>(middle)];
        const int dialog = t.nodes[static_cast<std::size_t>(middle)].parent;
        ASSERT_GE(dialog, 0);
        const TreeNode box = t.nodes[static_cast<std::size_t>(dialog)];
        EXPECT_GE(box.w, 700);
        FIBITMAP* shot = grabWindow(run.id(), folder.dir.file("away_box.png"));
        ASSERT_NE(shot, nullptr);
        const Rgb inside = pixelAt(shot, box.x + 20, box.y + box.h / 2);
        const Rgb corner = pixelAt(shot, box.x + box.w - 20, box.y + 20);
        const Rgb outside = pixelAt(shot, box.x - 40, box.y + box.h / 2);
        FreeImage_Unload(shot);
        EXPECT_TRUE(nearColour(inside, corner, 12)) << "one panel: " << colourText(inside) << " " << colourText(corner);
        EXPECT_FALSE(nearColour(inside, outside, 12)) << "the panel stands out: " << colourText(outside);

        // the world stands still beside the box
        const int left = box.x - 10, right = box.x + box.w + 10;
        const std::vector<Rgb> still = rpgAwayGround(run, folder, "away_still1.png", left, right);
        pauseMs(1500);
        EXPECT_GT(rpgAwaySameShare(still, rpgAwayGround(run, folder, "away_still2.png", left, right)), 0.99);

        // continue: the box goes and the hero walks on (a click lost in the box's entrance
        // is repeated)
        const bool gone = rpgAwayCloseBox(run, button);
        ASSERT_TRUE(gone) << "the box stays\n" << run.log();
        pauseMs(800);
        double share = 1;
        for (int i = 0; i < 6 && share > 0.95; ++i) {
            const std::vector<Rgb> first = rpgAwayGround(run, folder, "away_walk1.png", 200, 660);
            pauseMs(1000);
            share = rpgAwaySameShare(first, rpgAwayGround(run, folder, "away_walk2.png", 200, 660));
        }
        EXPECT_LT(share, 0.95) << "the world moves";
        const std::size_t at = run.logSize();
        run.key("Escape");
        ASSERT_TRUE(run.waitForPageAfter("PlayMenu", at)) << run.log();
        pauseMs(500);
    }
    const std::string save = rpgAwaySave(folder);
    EXPECT_GT(rpgAwaySaved(save, "experience"), before) << save;
    EXPECT_NE(rpgAwayConfig(folder).find("last_generation_session "), std::string::npos);
}

}  // namespace

namespace {

// Stopped (SIGTERM) while the summary is up, the program keeps what the replay gave; the next
// start's entry shows that summary again, with what its own replay adds (the game time spent in
// the menus before the entry, more of it on a loaded machine: each figure kept comes back at
// least as high).
TEST(RPGBackgroundEndToEnd, ASummaryNotClosedBeforeAStopComesBackAtTheNextEntry) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    const int before = rpgAwayWalkAndClose(folder);
    ASSERT_GE(before, 0);
    std::string summary;
    {
        ReagentSession run(folder, "stopped");
        ASSERT_TRUE(run.open());
        ASSERT_TRUE(rpgAwayEnter(run));
        const WidgetTree t = run.treeWhen([](const WidgetTree& tree) { return rpgAwayBoxText(tree) >= 0; },
                                          std::chrono::seconds(30));
        const int text = rpgAwayBoxText(t);
        ASSERT_GE(text, 0) << "no summary box\n" << run.log();
        summary = t.nodes[static_cast<std::size_t>(text)].text;
        EXPECT_EQ(run.signalAndWait(SIGTERM), 0) << run.log();
    }
    EXPECT_GT(rpgAwaySaved(rpgAwaySave(folder), "experience"), before) << "the gains are kept";
    ReagentSession run(folder, "again");
    ASSERT_TRUE(run.open());
    ASSERT_TRUE(rpgAwayEnter(run));
    const WidgetTree t = run.treeWhen([](const WidgetTree& tree) { return rpgAwayBoxText(tree) >= 0; },
                                      std::chrono::seconds(30));
    const int text = rpgAwayBoxText(t);
    ASSERT_GE(text, 0) << "the summary is lost\n" << run.log();
    const std::string shown = t.nodes[static_cast<std::size_t>(text)].text;
    const std::map<std::string, long> kept = rpgAwayFigures(summary), again = rpgAwayFigures(shown);
    ASSERT_GE(kept.size(), 3u) << summary;
    for (const auto& [label, figure] : kept) {
        const auto it = again.find(label);
        ASSERT_NE(it, again.end()) << label << " is missing: " << shown << "\nafter: " << summary;
        EXPECT_GE(it->second, figure) << label << ": " << shown << "\nafter: " << summary;
    }
}

TEST(RPGBackgroundEndToEnd, TheSummaryBoxFitsTheNarrowAndThePortraitWindow) {
    struct Shape {
        const char* name;
        int width, height;
    } shapes[] = {{"narrow", 1024, 768}, {"portrait", 432, 768}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        ReagentFolder folder("1");
        ASSERT_TRUE(folder.ok);
        const int before = rpgAwayWalkAndClose(folder);
        ASSERT_GE(before, 0);
        ReagentSession run(folder, shape.name, shape.width, shape.height);
        ASSERT_TRUE(run.open());
        ASSERT_TRUE(rpgAwayEnter(run, shape.width < shape.height));
        WidgetTree t = run.treeWhen([](const WidgetTree& tree) { return rpgAwayBoxText(tree) >= 0; },
                                    std::chrono::seconds(30));
        ASSERT_GE(rpgAwayBoxText(t), 0) << "no summary box\n" << run.log();
        const int middle = run.waitSteady(t, "RPGGame", "middle");
        ASSERT_GE(middle, 0) << run.log();
        const TreeNode button = t.nodes[static_cast<std::size_t>(middle)];
        const TreeNode box = t.nodes[static_cast<std::size_t>(button.parent)];
        const TreeNode text = t.nodes[static_cast<std::size_t>(rpgAwayBoxText(t))];
        int w = 0, h = 0;
        ASSERT_TRUE(readWindowSize(run.id(), w, h));
        EXPECT_TRUE(box.x >= 0 && box.y >= 0 && box.x + box.w <= w && box.y + box.h <= h)
            << "the box inside the window: " << box.x << "," << box.y << " " << box.w << "x" << box.h;
        EXPECT_TRUE(text.x >= box.x && text.x + text.w <= box.x + box.w) << "the text inside the box";
        const bool gone = rpgAwayCloseBox(run, button);
        EXPECT_TRUE(gone) << "the box stays\n" << run.log();
        const std::size_t at = run.logSize();
        run.key("Escape");
        ASSERT_TRUE(run.waitForPageAfter(shape.width < shape.height ? "MiniGamesMenu" : "PlayMenu", at)) << run.log();
        pauseMs(500);
        EXPECT_GT(rpgAwaySaved(rpgAwaySave(folder), "experience"), before);
    }
}

}  // namespace

namespace {

// The folder's data base replaced by the one whose only encounter is a weak boss that comes
// within seconds of walking (tools/gamedata/make_rpg_data.py --boss-only).
void rpgAwayBossOnlyData(ReagentFolder& folder) { folder.writeMiniGameDataBase("--boss-only"); }

bool rpgAwaySeen(const WidgetTree& t, const std::string& name, const std::string& under) {
    const int owner = t.find(under);
    const int i = owner < 0 ? -1 : t.find(name, owner);
    return i >= 0 && t.nodes[static_cast<std::size_t>(i)].seen();
}

TEST(RPGBackgroundEndToEnd, TheFirstBossAfterTheTimeAwayShowsTheTipAtTheTimingBar) {
    ReagentFolder folder("1", ReagentFolder::kWithoutOffers, ReagentFolder::kWithMiniGameTutorial);
    ASSERT_TRUE(folder.ok);
    rpgAwayBossOnlyData(folder);
    ASSERT_TRUE(folder.ok);
    ASSERT_GE(rpgAwayWalkAndClose(folder), 0);
    // the chest's step done: its arrow at the first chest on the road would hold the world
    // before the boss comes
    {
        const std::string path = folder.dir.file("temp/default/rpg_save.xml");
        const std::string save = rpgAwaySave(folder);
        const std::regex step("<Condition id=\"rpg_tut_09_chest\" state=\"[0-9]+\"");
        ASSERT_TRUE(std::regex_search(save, step)) << save;
        std::ofstream(path + ".plain", std::ios::binary)
            << std::regex_replace(save, step, "<Condition id=\"rpg_tut_09_chest\" state=\"999\"");
        runCommand("base64 -w0 '" + path + ".plain' > '" + path + "' && rm '" + path + ".plain'");
    }

    ReagentSession run(folder, "boss");
    ASSERT_TRUE(run.open());
    ASSERT_TRUE(rpgAwayEnter(run));
    // the first entry of the start sums the time away up
    WidgetTree t = run.treeWhen([](const WidgetTree& tree) { return rpgAwayBoxText(tree) >= 0; },
                                std::chrono::seconds(30));
    ASSERT_GE(rpgAwayBoxText(t), 0) << "no summary box\n" << run.log();
    const int middle = run.waitSteady(t, "RPGGame", "middle");
    ASSERT_GE(middle, 0) << run.log();
    const TreeNode button = t.nodes[static_cast<std::size_t>(middle)];
    const bool gone = rpgAwayCloseBox(run, button);
    ASSERT_TRUE(gone) << "the box stays\n" << run.log();
    // a replay without encounters leaves the hero standing: the boost sets him going
    ASSERT_TRUE(run.clickWhenShown("RPGGame", "btn", "boost")) << run.log();

    // the boss the replay asked for: the bar and the tip at its zone come together
    t = run.treeWhen(
        [](const WidgetTree& tree) {
            return rpgAwaySeen(tree, "zone", "boss_bar") && rpgTutorialArrow(tree, "arrow_zone") >= 0;
        },
        std::chrono::seconds(60));
    ASSERT_TRUE(rpgAwaySeen(t, "zone", "boss_bar")) << "no boss fight\n" << run.log();
    const int arrow = rpgTutorialArrow(t, "arrow_zone");
    ASSERT_GE(arrow, 0) << "no tip at the timing bar\n" << run.log();
    const TreeNode& a = t.nodes[static_cast<std::size_t>(arrow)];
    const TreeNode& zone = t.nodes[static_cast<std::size_t>(t.find("zone", t.find("boss_bar")))];
    EXPECT_NEAR(a.centreX(), zone.centreX(), zone.w) << "the arrow stands over the zone";
    EXPECT_LT(a.centreY(), zone.centreY()) << "the arrow points down at the zone";
    FIBITMAP* shot = grabWindow(run.id(), folder.dir.file("boss_tip.png"));
    if (shot) FreeImage_Unload(shot);

    // nobody taps: the boss wins bout after bout until the fight ends, and the tip goes with it
    t = run.treeWhen([](const WidgetTree& tree) { return !rpgAwaySeen(tree, "zone", "boss_bar"); },
                     std::chrono::seconds(180));
    ASSERT_FALSE(rpgAwaySeen(t, "zone", "boss_bar")) << "the fight does not end\n" << run.log();
    t = run.treeWhen([](const WidgetTree& tree) { return rpgTutorialArrow(tree, "arrow_zone") < 0; },
                     std::chrono::seconds(5));
    EXPECT_LT(rpgTutorialArrow(t, "arrow_zone"), 0) << "the tip stays after the fight";
    const std::size_t at = run.logSize();
    run.key("Escape");
    ASSERT_TRUE(run.waitForPageAfter("PlayMenu", at)) << run.log();
    pauseMs(500);
    EXPECT_NE(rpgAwaySave(folder).find("<Condition id=\"rpg_tut_08_boss\" state=\"999\""), std::string::npos)
        << "the step is kept done\n" << rpgAwaySave(folder);
}

}  // namespace
