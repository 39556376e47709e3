// The mini game's tutorial end to end under X, with real input, on a fresh folder holding the
// demo's tutorial: Play, the mini games, "Adventure": an arrow points at the boost button in
// every window shape; a click on the boost takes it away and the hero walks, until the first
// chest that comes to the middle stops the world under an arrow (none goes past it before, be
// it on the screen at the entry or come later). In the landscape window a tap opens that chest
// (the gold grows) and the world moves on. Left and entered again, the save holds the
// steps' states and no arrow points at the boost any more. With the inventory's step started
// in the save, an arrow points at the world's inventory button, and its click leads to the
// inventory's page, where an arrow points at the attack's "+" only once the hero has a skill
// point to spend.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "GameClock.h"
#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "PixelColour.h"
#include "ReagentFolder.h"
#include "RPGTutorialArrows.h"
#include "ReagentSession.h"
#include "WidgetTree.h"
#include "utils/Base64.h"

namespace {

std::string rpgTutorialText(const WidgetTree& t, const std::string& owner, const std::string& label) {
    const int at = t.find(owner);
    const int text = at < 0 ? -1 : t.find(label, at);
    return text < 0 ? std::string("?") : t.nodes[static_cast<std::size_t>(text)].text;
}

// Play, the play menu's mini games (the portrait play menu names its button "minigames"),
// "Adventure", and the boost button standing.
::testing::AssertionResult rpgTutorialEnter(ReagentSession& run, bool portrait) {
    if (!pressOnMainMenu(run.id(), "to_play_menu")) return ::testing::AssertionFailure() << "no play-menu button";
    if (!run.waitForPage("PlayMenu", 1)) return ::testing::AssertionFailure() << "no play menu\n" << run.log();
    if (portrait) {
        if (!run.clickUntilPage("", "minigames", "", "MiniGamesMenu"))
            return ::testing::AssertionFailure() << "no mini games\n" << run.log();
    } else if (!run.clickWhenShown("", "item_MiniGamesMenu")) {
        return ::testing::AssertionFailure() << "no mini games\n" << run.log();
    }
    if (!run.clickUntilPage("", "play_rpg", "", "RPGGame")) return ::testing::AssertionFailure() << "no world";
    WidgetTree t;
    if (run.waitSteady(t, "RPGGame", "btn", "boost") < 0) return ::testing::AssertionFailure() << "no boost\n" << run.log();
    return ::testing::AssertionSuccess();
}

// The arrow at the boost: shown beside the button, gone after a click on it (clicked again
// when a click is lost on a loaded machine).
void rpgTutorialBoostArrow(ReagentSession& run, ReagentFolder& folder, const std::string& shape) {
    WidgetTree t = run.treeWhen([](const WidgetTree& tree) { return rpgTutorialArrow(tree, "arrow_boost") >= 0; },
                                std::chrono::seconds(20));
    const int arrow = rpgTutorialArrow(t, "arrow_boost");
    ASSERT_GE(arrow, 0) << shape << ": no arrow at the boost\n" << run.log();
    const int boost = t.find("boost");
    ASSERT_GE(boost, 0);
    const TreeNode& a = t.nodes[static_cast<std::size_t>(arrow)];
    const TreeNode& b = t.nodes[static_cast<std::size_t>(boost)];
    EXPECT_NEAR(a.centreX(), b.centreX(), b.w) << shape << ": the arrow stands by the boost";
    EXPECT_LT(std::abs(a.centreY() - b.centreY()), b.h + a.h) << shape << ": the arrow stands by the boost";
    FIBITMAP* shot = grabWindow(run.id(), folder.dir.file("tutorial_boost_" + shape + ".png"));
    if (shot) FreeImage_Unload(shot);
    bool gone = false;
    for (int attempt = 0; attempt < 4 && !gone; ++attempt) {
        ASSERT_TRUE(run.clickWhenShown("RPGGame", "btn", "boost")) << run.log();
        gone = rpgTutorialArrow(run.treeWhen(
                                    [](const WidgetTree& tree) { return rpgTutorialArrow(tree, "arrow_boost") < 0; },
                                    std::chrono::seconds(4)),
                                "arrow_boost") < 0;
    }
    EXPECT_TRUE(gone) << shape << ": the arrow stays after the boost\n" << run.log();
}

// The ground's rows beside the hero (the world's design rows 600 to 618 right of a chest at the middle, in
// window pixels), as colours: they change while the hero walks.
std::vector<Rgb> rpgTutorialRoad(ReagentSession& run, ReagentFolder& folder, const DesignFit& fit, bool portrait) {
    std::vector<Rgb> road;
    FIBITMAP* shot = grabWindow(run.id(), folder.dir.file("tutorial_road.png"));
    if (!shot) return road;
    const int top = portrait ? 299 : 0;
    const int right = portrait ? 768 : 1366;
    for (int y = 600; y < 618; y += 3)
        for (int x = portrait ? 450 : 760; x < right; x += 3) road.push_back(pixelAt(shot, fit.x(x), fit.y(top + y)));
    FreeImage_Unload(shot);
    return road;
}

bool rpgTutorialSameRoad(const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
    if (a.size() != b.size()) return false;
    std::size_t same = 0;
    for (std::size_t i = 0; i < a.size(); ++i) same += (a[i].r == b[i].r && a[i].g == b[i].g && a[i].b == b[i].b) ? 1 : 0;
    return same * 100 >= a.size() * 97;
}

// Whether the road changes within the time (looked at every half second).
bool rpgTutorialRoadMoves(ReagentSession& run, ReagentFolder& folder, bool portrait, std::chrono::seconds limit) {
    const DesignFit fit = portrait ? fitDesign(run.id(), 768, 1366, 768) : fitDesign(run.id(), 1366, 768, 768);
    const std::vector<Rgb> before = rpgTutorialRoad(run, folder, fit, portrait);
    GameDeadline until(limit);
    while (!until.passed()) {
        pauseMs(500);
        if (!rpgTutorialSameRoad(before, rpgTutorialRoad(run, folder, fit, portrait))) return true;
    }
    return false;
}

// A picture of the window in the folder, to look at.
void rpgTutorialShot(ReagentSession& run, ReagentFolder& folder, const std::string& name) {
    if (FIBITMAP* shot = grabWindow(run.id(), folder.dir.file(name))) FreeImage_Unload(shot);
}

struct RPGTutorialShape {
    const char* name;
    int width;
    bool portrait;
    int designWidth;  // the page's width in design units (the world spans it)
};

class RPGTutorialShapes : public ::testing::TestWithParam<RPGTutorialShape> {};

// The centres of the chests' bodies (or of the chests) of a listing, in window pixels from the
// world's resting place: the world's shake in a fight (which moves it as a whole) left out.
std::vector<int> rpgTutorialChestCentres(const WidgetTree& t) {
    std::vector<int> centres;
    const int world = t.ofClass("rpg::RPGWorld").empty() ? -1 : t.ofClass("rpg::RPGWorld").front();
    const int shake = world < 0 ? 0 : t.nodes[static_cast<std::size_t>(world)].x;
    for (int chest : t.ofClass("rpg::RPGItemChest")) {
        const int body = t.find("body", chest);
        centres.push_back(t.nodes[static_cast<std::size_t>(body >= 0 ? body : chest)].centreX() - shake);
    }
    return centres;
}

// After the boost the hero walks, and the chests come towards the middle: the first of them to
// come there stops the world under the arrow, whether it was on the screen at the entry or
// came later. No chest goes past the middle before (chests only move leftwards, so the number
// of chests left of the middle grows only when one goes past it).
TEST_P(RPGTutorialShapes, AnArrowPointsAtTheBoostUntilItIsClickedThenTheFirstChestStopsTheWorld) {
    const RPGTutorialShape& shape = GetParam();
    ReagentFolder folder("1", ReagentFolder::kWithoutOffers, ReagentFolder::kWithMiniGameTutorial);
    ASSERT_TRUE(folder.ok);
    ReagentSession run(folder, std::string("tutorial_") + shape.name, shape.width, 768);
    ASSERT_TRUE(run.open());
    ASSERT_TRUE(rpgTutorialEnter(run, shape.portrait));
    int w = 0, h = 0;
    ASSERT_TRUE(readWindowSize(run.id(), w, h));
    const int middle = w / 2;
    // the arrow's window of 20 units, and as much again for a shake of the world
    const int slack = 40 * w / shape.designWidth;
    const auto leftOfMiddle = [&](const std::vector<int>& centres) {
        return static_cast<int>(std::count_if(centres.begin(), centres.end(), [&](int x) { return x < middle - slack; }));
    };
    std::vector<int> last = rpgTutorialChestCentres(run.tree());
    int passed = leftOfMiddle(last);
    rpgTutorialBoostArrow(run, folder, shape.name);
    bool moved = false;
    int arrow = -1;
    WidgetTree t;
    GameDeadline until(std::chrono::seconds(240));
    while (arrow < 0 && !until.passed()) {
        t = run.tree();
        const std::vector<int> now = rpgTutorialChestCentres(t);
        moved = moved || now != last;
        const int left = leftOfMiddle(now);
        ASSERT_LE(left, passed) << "a chest went past the middle and the world walked on\n" << run.log();
        passed = left;
        last = now;
        arrow = rpgTutorialChestArrow(t);
    }
    EXPECT_TRUE(moved) << "the world stands after the boost";
    ASSERT_GE(arrow, 0) << "no chest stopped the world\n" << run.log();
    const TreeNode arrowNode = t.nodes[static_cast<std::size_t>(arrow)];
    const int chest = rpgTutorialChestNear(t, arrowNode);
    ASSERT_GE(chest, 0) << "an arrow without a chest";
    EXPECT_NEAR(t.nodes[static_cast<std::size_t>(chest)].centreX(), middle, 2 * slack) << "the chest stands at the middle";
    rpgTutorialShot(run, folder, std::string("tutorial_chest_") + shape.name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Windows, RPGTutorialShapes,
                         ::testing::Values(RPGTutorialShape{"landscape", 1366, false, 1366},
                                           RPGTutorialShape{"narrow", 1024, false, 1024},
                                           RPGTutorialShape{"portrait", 432, true, 768}),
                         [](const ::testing::TestParamInfo<RPGTutorialShape>& info) { return info.param.name; });

TEST(RPGTutorialEndToEnd, TheFirstChestStopsTheWorldUntilItIsTappedAndTheStepsAreSaved) {
    ReagentFolder folder("1", ReagentFolder::kWithoutOffers, ReagentFolder::kWithMiniGameTutorial);
    ASSERT_TRUE(folder.ok);
    {
        ReagentSession run(folder, "tutorial_chest");
        ASSERT_TRUE(run.open());
        ASSERT_TRUE(rpgTutorialEnter(run, false));
        rpgTutorialBoostArrow(run, folder, "chest_run");
        // fights come and go; the first chest that reaches the middle stops the world
        WidgetTree t = run.treeWhen([](const WidgetTree& tree) { return rpgTutorialChestArrow(tree) >= 0; },
                                    std::chrono::seconds(240));
        const int arrow = rpgTutorialChestArrow(t);
        ASSERT_GE(arrow, 0) << "no chest stopped the world\n" << run.log();
        const TreeNode arrowNode = t.nodes[static_cast<std::size_t>(arrow)];
        const int chest = rpgTutorialChestNear(t, arrowNode);
        ASSERT_GE(chest, 0) << "an arrow without a chest";
        const TreeNode chestNode = t.nodes[static_cast<std::size_t>(chest)];
        EXPECT_NEAR(chestNode.centreX(), 683, 90) << "the chest stands near the middle";
        EXPECT_NEAR(arrowNode.centreX(), chestNode.centreX(), chestNode.w) << "the arrow is at the chest";
        FIBITMAP* shot = grabWindow(run.id(), folder.dir.file("tutorial_chest.png"));
        if (shot) FreeImage_Unload(shot);
        EXPECT_FALSE(rpgTutorialRoadMoves(run, folder, false, std::chrono::seconds(2))) << "the world stands";
        t = run.tree();
        const int still = rpgTutorialChestNear(t, arrowNode);
        ASSERT_GE(still, 0);
        EXPECT_EQ(t.nodes[static_cast<std::size_t>(still)].x, chestNode.x) << "the world stands";
        EXPECT_GE(rpgTutorialChestArrow(t), 0) << "the arrow stays until the tap";

        // a tap opens it: the gold grows, the arrow goes, the world moves on
        const std::string gold = rpgTutorialText(t, "purse", "text");
        bool opened = false;
        for (int attempt = 0; attempt < 4 && !opened; ++attempt) {
            const WidgetTree now = run.tree();
            const int target = rpgTutorialChestNear(now, arrowNode);
            if (target < 0) break;
            run.click(now.nodes[static_cast<std::size_t>(target)]);
            opened = rpgTutorialText(run.treeWhen(
                                         [&](const WidgetTree& tree) {
                                             return rpgTutorialText(tree, "purse", "text") != gold;
                                         },
                                         std::chrono::seconds(4)),
                                     "purse", "text") != gold;
        }
        ASSERT_TRUE(opened) << "the chest never opened\n" << run.log();
        EXPECT_GT(firstNumberIn(rpgTutorialText(run.tree(), "purse", "text")), firstNumberIn(gold));
        t = run.treeWhen([](const WidgetTree& tree) { return rpgTutorialChestArrow(tree) < 0; }, std::chrono::seconds(5));
        EXPECT_LT(rpgTutorialChestArrow(t), 0) << "the arrow stays after the tap";
        EXPECT_TRUE(rpgTutorialRoadMoves(run, folder, false, std::chrono::seconds(10))) << "the world moves on";
        const std::size_t mark = run.logSize();
        run.key("Escape");
        ASSERT_TRUE(run.waitForPageAfter("PlayMenu", mark))
            << run.log();
        pauseMs(500);
    }
    const std::string save = runCommand("base64 -d '" + folder.dir.file("temp/default/rpg_save.xml") + "' 2>/dev/null");
    for (const char* step : {"rpg_tut_01_boost", "rpg_tut_09_chest"})
        EXPECT_NE(save.find(std::string("<Condition id=\"") + step + "\" state=\"999\""), std::string::npos)
            << step << "\n" << save;
    {
        ReagentSession run(folder, "tutorial_again");
        ASSERT_TRUE(run.open());
        ASSERT_TRUE(rpgTutorialEnter(run, false));
        pauseMs(1500);
        EXPECT_LT(rpgTutorialArrow(run.tree(), "arrow_boost"), 0) << "the boost's arrow comes back";
    }
}

// The save's state of a step, replaced.
bool rpgTutorialSetState(std::string& save, const std::string& step, const std::string& state) {
    const std::string key = "<Condition id=\"" + step + "\" state=\"";
    const std::size_t at = save.find(key);
    if (at == std::string::npos) return false;
    const std::size_t from = at + key.size();
    save.replace(from, save.find('"', from) - from, state);
    return true;
}

TEST(RPGTutorialEndToEnd, TheInventoryChainLeadsFromTheWorldsButtonToTheAttacksPlus) {
    ReagentFolder folder("1", ReagentFolder::kWithoutOffers, ReagentFolder::kWithMiniGameTutorial);
    ASSERT_TRUE(folder.ok);
    {
        ReagentSession run(folder, "inventory_first");
        ASSERT_TRUE(run.open());
        ASSERT_TRUE(rpgTutorialEnter(run, false));
        rpgTutorialBoostArrow(run, folder, "inventory_run");
        const std::size_t mark = run.logSize();
        run.key("Escape");
        ASSERT_TRUE(run.waitForPageAfter("PlayMenu", mark)) << run.log();
        pauseMs(500);
    }
    // the bottle's step over, the inventory's started (as a level up starts it)
    const std::string path = folder.dir.file("temp/default/rpg_save.xml");
    std::string save = runCommand("base64 -d '" + path + "' 2>/dev/null");
    ASSERT_TRUE(rpgTutorialSetState(save, "rpg_tut_02_bottle", "999")) << save;
    ASSERT_TRUE(rpgTutorialSetState(save, "rpg_tut_04_inventory", "3")) << save;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << base64Encode(save);

    ReagentSession run(folder, "inventory_again");
    ASSERT_TRUE(run.open());
    ASSERT_TRUE(rpgTutorialEnter(run, false));
    WidgetTree t = run.treeWhen([](const WidgetTree& tree) { return rpgTutorialArrow(tree, "arrow_inventory") >= 0; },
                                std::chrono::seconds(20));
    const int arrow = rpgTutorialArrow(t, "arrow_inventory");
    ASSERT_GE(arrow, 0) << "no arrow at the inventory's button\n" << run.log();
    const int button = t.find("inventory");
    ASSERT_GE(button, 0);
    EXPECT_LT(std::abs(t.nodes[static_cast<std::size_t>(arrow)].centreX() - t.nodes[static_cast<std::size_t>(button)].centreX()),
              t.nodes[static_cast<std::size_t>(button)].w)
        << "the arrow stands by the button";
    rpgTutorialShot(run, folder, "tutorial_inventory_button.png");
    ASSERT_TRUE(run.clickUntilPage("RPGGame", "inventory", "", "RPGInventory")) << run.log();
    // no skill point yet: the "+" is grey and no tip asks to spend one
    WidgetTree steady;
    ASSERT_GE(run.waitSteady(steady, "RPGInventory", "inc_attack"), 0) << run.log();
    EXPECT_FALSE(steady.nodes[static_cast<std::size_t>(steady.find("inc_attack"))].enabled);
    pauseMs(3000);
    t = run.tree();
    EXPECT_LT(rpgTutorialArrow(t, "arrow_inc_attack"), 0) << "a tip at a grey plus";
    EXPECT_LT(rpgTutorialArrow(t, "arrow_inventory"), 0) << "the inventory's arrow went with its step";
    rpgTutorialShot(run, folder, "tutorial_inventory_no_point.png");
    run.close();

    // a level up's skill point in the save: the tip at the attack's "+" comes
    save = runCommand("base64 -d '" + path + "' 2>/dev/null");
    const std::string none = "<skillPoint val=\"0\"";
    const std::size_t at = save.find(none, save.find("<heroLogic"));
    ASSERT_NE(at, std::string::npos) << save;
    save.replace(at, none.size(), "<skillPoint val=\"1\"");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << base64Encode(save);
    ReagentSession point(folder, "inventory_point");
    ASSERT_TRUE(point.open());
    ASSERT_TRUE(rpgTutorialEnter(point, false));
    ASSERT_TRUE(point.clickUntilPage("RPGGame", "inventory", "", "RPGInventory")) << point.log();
    t = point.treeWhen([](const WidgetTree& tree) { return rpgTutorialArrow(tree, "arrow_inc_attack") >= 0; },
                       std::chrono::seconds(20));
    const int plus = rpgTutorialArrow(t, "arrow_inc_attack");
    ASSERT_GE(plus, 0) << "no arrow at the attack's plus\n" << point.log();
    const int target = t.find("inc_attack");
    ASSERT_GE(target, 0);
    EXPECT_TRUE(t.nodes[static_cast<std::size_t>(target)].enabled);
    EXPECT_LT(std::abs(t.nodes[static_cast<std::size_t>(plus)].centreX() - t.nodes[static_cast<std::size_t>(target)].centreX()),
              3 * t.nodes[static_cast<std::size_t>(target)].w)
        << "the arrow stands by the plus";
    point.waitSteady(steady, "RPGInventory", "inc_attack");
    rpgTutorialShot(point, folder, "tutorial_inventory_plus.png");
}

}  // namespace
