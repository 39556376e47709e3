// The mini game's tutorial end to end under X, with real input, on a fresh folder holding the
// demo's tutorial: Play, the mini games, "Adventure". In every window shape the world stops
// under an arrow at the first chest a tap reaches: at once for one on the screen beside the
// hero at the entry (before the boost's arrow), else, after the boost's arrow went with its
// click and the hero walked, at the first chest that comes to the middle (none a tap reached
// goes by before); a tap on any chest ends the step. In the landscape window a tap opens that
// chest (the gold grows), the boost's arrow follows and the world moves on. Left and entered
// again, the save holds the steps' states and no arrow points at the boost any more. With the
// inventory's step started in the save, an arrow points at the world's inventory button, and
// its click leads to the inventory's page, where an arrow points at the attack's "+" only once
// the hero has a skill point to spend.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "GameClock.h"
#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "PixelColour.h"
#include "ReagentFolder.h"
#include "RPGTutorialArrows.h"
#include "ReagentSession.h"
#include "TipJudge.h"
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

// The first arrow of a new player's entry: the chest's, when a chest a tap reaches stands on
// the screen beside the hero, is taken away by a tap on that chest (repeated when a loaded
// machine lost it); the boost's then follows.
void rpgTutorialChestAtEntry(ReagentSession& run) {
    WidgetTree t = run.treeWhen(
        [](const WidgetTree& tree) { return rpgTutorialChestArrow(tree) >= 0 || rpgTutorialArrow(tree, "arrow_boost") >= 0; },
        std::chrono::seconds(20));
    const int arrow = rpgTutorialChestArrow(t);
    if (arrow < 0) return;
    const TreeNode arrowNode = t.nodes[static_cast<std::size_t>(arrow)];
    bool gone = false;
    for (int attempt = 0; attempt < 4 && !gone; ++attempt) {
        const WidgetTree now = run.tree();
        const int chest = rpgTutorialChestNear(now, arrowNode);
        ASSERT_GE(chest, 0) << "an arrow without a chest";
        run.click(now.nodes[static_cast<std::size_t>(chest)]);
        gone = rpgTutorialChestArrow(run.treeWhen([](const WidgetTree& tree) { return rpgTutorialChestArrow(tree) < 0; },
                                                  std::chrono::seconds(4))) < 0;
    }
    ASSERT_TRUE(gone) << "the chest's arrow stays after its tap\n" << run.log();
}

// The listing for which `done` holds, polled until the limit; a box over the world on the way
// (the summary of the time away: a loaded machine's slower steps may let the seconds it needs
// go by between two runs) is closed with its button.
WidgetTree rpgTutorialTreePastBoxes(ReagentSession& run, const std::function<bool(const WidgetTree&)>& done,
                                    std::chrono::seconds limit) {
    GameDeadline until(limit);
    WidgetTree t;
    do {
        t = run.treeWhen([&](const WidgetTree& tree) { return done(tree) || rpgBoxOverWorldButton(tree) >= 0; }, limit);
        if (done(t)) return t;
        const int button = rpgBoxOverWorldButton(t);
        if (button >= 0) {
            run.click(t.nodes[static_cast<std::size_t>(button)]);
            run.treeWhen([](const WidgetTree& tree) { return rpgBoxOverWorldButton(tree) < 0; }, std::chrono::seconds(8));
        }
    } while (!until.passed());
    return t;
}

// The world's button clicked until the page comes, a box over the world closed first whenever
// one stands there.
bool rpgTutorialClickUntilPagePastBoxes(ReagentSession& run, const std::string& button, const std::string& page) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const WidgetTree t = run.tree();
        const int box = rpgBoxOverWorldButton(t);
        if (box >= 0) {
            run.click(t.nodes[static_cast<std::size_t>(box)]);
            run.treeWhen([](const WidgetTree& tree) { return rpgBoxOverWorldButton(tree) < 0; }, std::chrono::seconds(8));
            continue;
        }
        if (run.clickUntilPage("RPGGame", button, "", page)) return true;
    }
    return false;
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

// The chests a tap reaches (their bodies, or the chests): seen, their middle inside the window
// and under no control of the page (the world's round quest button covers the road's left end).
std::vector<int> rpgTutorialTappableChests(const WidgetTree& t, int width) {
    std::vector<int> controls;
    for (std::size_t i = 0; i < t.nodes.size(); ++i) {
        const TreeNode& n = t.nodes[i];
        if (n.seen() && n.className.find("Button") != std::string::npos &&
            t.ancestorOfClass(static_cast<int>(i), "rpg::RPGWorld") < 0)
            controls.push_back(static_cast<int>(i));
    }
    std::vector<int> chests;
    for (int chest : t.ofClass("rpg::RPGItemChest")) {
        const int body = t.find("body", chest);
        const int at = body >= 0 ? body : chest;
        const TreeNode& n = t.nodes[static_cast<std::size_t>(at)];
        if (!n.seen() || n.centreX() < 0 || n.centreX() >= width) continue;
        const bool covered = std::any_of(controls.begin(), controls.end(), [&](int c) {
            const TreeNode& b = t.nodes[static_cast<std::size_t>(c)];
            return n.centreX() >= b.x && n.centreX() < b.x + b.w && n.centreY() >= b.y && n.centreY() < b.y + b.h;
        });
        if (!covered) chests.push_back(at);
    }
    return chests;
}

// What the listing shows of the chests, for a failure's message.
std::string rpgTutorialChestsSeen(const WidgetTree& t, int width) {
    std::string text = "page " + t.page + "; chests:";
    const std::vector<int> tappable = rpgTutorialTappableChests(t, width);
    for (int chest : t.ofClass("rpg::RPGItemChest")) {
        const int body = t.find("body", chest);
        const TreeNode& n = t.nodes[static_cast<std::size_t>(body >= 0 ? body : chest)];
        const bool tap = std::find(tappable.begin(), tappable.end(), body >= 0 ? body : chest) != tappable.end();
        text += " @" + std::to_string(n.centreX()) + "," +
                std::to_string(n.centreY()) + (tap ? "" : "(no tap)");
    }
    return text + "; chest arrow " + (rpgTutorialChestArrow(t) >= 0 ? "shown" : "none") + ", boost arrow " +
           (rpgTutorialArrow(t, "arrow_boost") >= 0 ? "shown" : "none");
}

// A new player enters the world: the tutorial waits for the first chest a tap reaches. One on
// the screen left of the middle at the entry (it never comes to the middle) stops the world at
// once under the arrow, before the boost's arrow; otherwise the boost's arrow comes first, and
// after its click the hero walks until the first chest that comes to the middle stops the world.
// No chest a tap could reach leaves the screen before the arrow shows. A tap on any chest (one
// beside the arrow's when the player can reach one) opens it and ends the step: the arrow goes,
// and the boost's arrow comes back when its click is still to come.
TEST_P(RPGTutorialShapes, TheWorldStopsUnderTheArrowAtTheFirstChestATapReachesUntilAChestIsTapped) {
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

    // the chests at the entry: one a tap reaches left of the middle is the one to stop at (the
    // nearest to the middle)
    WidgetTree t = run.tree();
    int expectedX = -1;
    for (int chest : rpgTutorialTappableChests(t, w)) {
        const int x = t.nodes[static_cast<std::size_t>(chest)].centreX();
        if (x < middle - slack && x > expectedX) expectedX = x;
    }
    const std::string atEntry = rpgTutorialChestsSeen(t, w);
    rpgTutorialShot(run, folder, std::string("tutorial_entry_") + shape.name + ".png");
    if (expectedX < 0) rpgTutorialBoostArrow(run, folder, shape.name);

    // no chest a tap reached leaves the screen before the arrow shows: chests only move
    // leftwards, so one stays on the screen at or left of the leftmost reached
    int leftmost = -1;
    int arrow = -1;
    GameDeadline until(std::chrono::seconds(240));
    while (arrow < 0 && !until.passed()) {
        t = run.tree();
        ASSERT_EQ(t.page, "RPGGame") << run.log();
        arrow = rpgTutorialChestArrow(t);
        if (arrow >= 0) break;
        if (leftmost >= 0) {
            bool stays = false;
            for (int chest : t.ofClass("rpg::RPGItemChest")) {
                const int body = t.find("body", chest);
                const TreeNode& n = t.nodes[static_cast<std::size_t>(body >= 0 ? body : chest)];
                stays = stays || (n.seen() && n.centreX() >= 0 && n.centreX() <= leftmost + slack);
            }
            ASSERT_TRUE(stays) << "the chest at " << leftmost << " went by unopened; at the entry: " << atEntry
                               << "\nnow: " << rpgTutorialChestsSeen(t, w) << "\n" << run.log();
        }
        leftmost = -1;
        for (int chest : rpgTutorialTappableChests(t, w)) {
            const int x = t.nodes[static_cast<std::size_t>(chest)].centreX();
            if (leftmost < 0 || x < leftmost) leftmost = x;
        }
    }
    ASSERT_GE(arrow, 0) << "no chest stopped the world; at the entry: " << atEntry << "\n" << run.log();
    const TreeNode arrowNode = t.nodes[static_cast<std::size_t>(arrow)];
    const int chest = rpgTutorialChestNear(t, arrowNode);
    ASSERT_GE(chest, 0) << "an arrow without a chest";
    const TreeNode chestNode = t.nodes[static_cast<std::size_t>(chest)];
    EXPECT_NEAR(arrowNode.centreX(), chestNode.centreX(), chestNode.w) << "the arrow is at the chest";
    if (expectedX >= 0)
        EXPECT_NEAR(chestNode.centreX(), expectedX, slack) << "not the chest beside the hero; at the entry: " << atEntry;
    else
        EXPECT_NEAR(chestNode.centreX(), middle, 2 * slack) << "the chest stands at the middle";
    rpgTutorialShot(run, folder, std::string("tutorial_chest_") + shape.name + ".png");
    // while the world stands under it (the running quest's goal coming in below the chest), the
    // tip stands beside the chest, its plate and arrow off every text and picture
    for (int look = 0; look < 6; ++look) {
        pauseMs(500);
        const WidgetTree now = run.tree();
        if (rpgTutorialChestArrow(now) < 0) break;
        EXPECT_EQ(tipPlacementText(now), "") << "the chest's tip, " << (look + 1) * 500 << " ms after it showed";
    }
    pauseMs(1500);
    t = run.tree();
    const int still = rpgTutorialChestNear(t, arrowNode);
    ASSERT_GE(still, 0) << rpgTutorialChestsSeen(t, w);
    EXPECT_EQ(t.nodes[static_cast<std::size_t>(still)].x, chestNode.x) << "the world stands";
    ASSERT_GE(rpgTutorialChestArrow(t), 0) << "the arrow stays until a tap";

    // a tap on another chest a tap reaches, when there is one, else on the arrow's (the world
    // stands: a chest keeps its place)
    const int heldX = t.nodes[static_cast<std::size_t>(still)].centreX();
    int tappedX = heldX;
    for (int other : rpgTutorialTappableChests(t, w)) {
        const TreeNode& n = t.nodes[static_cast<std::size_t>(other)];
        if (std::abs(n.centreX() - heldX) > n.w) tappedX = n.centreX();
    }
    const std::string gold = rpgTutorialText(t, "purse", "text");
    bool gone = false;
    for (int attempt = 0; attempt < 4 && !gone; ++attempt) {
        const WidgetTree now = run.tree();
        int target = -1;
        for (int c : rpgTutorialTappableChests(now, w))
            if (std::abs(now.nodes[static_cast<std::size_t>(c)].centreX() - tappedX) <= slack) target = c;
        ASSERT_GE(target, 0) << "the chest at " << tappedX << " left: " << rpgTutorialChestsSeen(now, w);
        run.click(now.nodes[static_cast<std::size_t>(target)]);
        gone = rpgTutorialChestArrow(run.treeWhen([](const WidgetTree& tree) { return rpgTutorialChestArrow(tree) < 0; },
                                                  std::chrono::seconds(4))) < 0;
    }
    t = run.tree();
    EXPECT_TRUE(gone) << "the arrow stays after a tap on the chest at " << tappedX << " (the arrow's at " << heldX << "): "
                      << rpgTutorialChestsSeen(t, w) << "\n" << run.log();
    t = run.treeWhen([&](const WidgetTree& tree) { return rpgTutorialText(tree, "purse", "text") != gold; },
                     std::chrono::seconds(5));
    EXPECT_GT(firstNumberIn(rpgTutorialText(t, "purse", "text")), firstNumberIn(gold)) << "the tapped chest opened";
    if (expectedX >= 0) {
        // the boost's click is still to come: its arrow shows now
        t = run.treeWhen([](const WidgetTree& tree) { return rpgTutorialArrow(tree, "arrow_boost") >= 0; },
                         std::chrono::seconds(20));
        EXPECT_GE(rpgTutorialArrow(t, "arrow_boost"), 0) << "no boost arrow after the chest\n" << run.log();
    }
    pauseMs(1500);
    EXPECT_LT(rpgTutorialChestArrow(run.tree()), 0) << "a chest arrow again after the step";
    rpgTutorialShot(run, folder, std::string("tutorial_chest_tapped_") + shape.name + ".png");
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
        // the chest beside the hero at the entry stops the world under the arrow at once
        WidgetTree t = run.treeWhen([](const WidgetTree& tree) { return rpgTutorialChestArrow(tree) >= 0; },
                                    std::chrono::seconds(240));
        const int arrow = rpgTutorialChestArrow(t);
        ASSERT_GE(arrow, 0) << "no chest stopped the world\n" << run.log();
        const TreeNode arrowNode = t.nodes[static_cast<std::size_t>(arrow)];
        const int chest = rpgTutorialChestNear(t, arrowNode);
        ASSERT_GE(chest, 0) << "an arrow without a chest";
        const TreeNode chestNode = t.nodes[static_cast<std::size_t>(chest)];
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
        // then the boost's arrow, and its click sends the hero on
        rpgTutorialBoostArrow(run, folder, "chest_run");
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

// The bottle's tip follows the boost's: it points at the health bottle's button while the gold
// buys the bottle, and a purchase there ends it. The program killed right after the purchase
// (no close, no leaving) starts again with the bottle and without the tip.
TEST(RPGTutorialEndToEnd, ABottleBoughtUnderItsTipKeepsTheTipAwayAfterAKill) {
    ReagentFolder folder("1", ReagentFolder::kWithoutOffers, ReagentFolder::kWithMiniGameTutorial);
    ASSERT_TRUE(folder.ok);
    {
        ReagentSession run(folder, "bottle_tip");
        ASSERT_TRUE(run.open());
        ASSERT_TRUE(rpgTutorialEnter(run, false));
        rpgTutorialChestAtEntry(run);
        rpgTutorialBoostArrow(run, folder, "bottle_tip");
        WidgetTree t = run.treeWhen(
            [](const WidgetTree& tree) { return rpgTutorialArrow(tree, "arrow_bottle_health") >= 0; },
            std::chrono::seconds(20));
        ASSERT_GE(rpgTutorialArrow(t, "arrow_bottle_health"), 0) << "no tip at the bottle\n" << run.log();
        const std::string count = rpgTutorialText(t, "health_count", "text");
        bool bought = false;
        for (int attempt = 0; attempt < 4 && !bought; ++attempt) {
            ASSERT_TRUE(run.clickWhenShown("RPGGame", "btn", "bottle_health")) << run.log();
            t = run.treeWhen([&](const WidgetTree& tree) { return rpgTutorialText(tree, "health_count", "text") != count; },
                             std::chrono::seconds(4));
            bought = rpgTutorialText(t, "health_count", "text") != count;
        }
        ASSERT_TRUE(bought) << "the button bought nothing\n" << run.log();
        ASSERT_EQ(run.signalAndWait(SIGKILL), 128 + SIGKILL);
    }
    const std::string save = runCommand("base64 -d '" + folder.dir.file("temp/default/rpg_save.xml") + "' 2>/dev/null");
    EXPECT_EQ(save.find("<Condition id=\"rpg_tut_02_bottle\" state=\"1\""), std::string::npos)
        << "the save holds the bottle's step still active\n" << save;
    ReagentSession again(folder, "bottle_tip_again");
    ASSERT_TRUE(again.open());
    ASSERT_TRUE(rpgTutorialEnter(again, false));
    // the tip has the frames to come back in
    pauseMs(3000);
    const WidgetTree t = again.tree();
    EXPECT_LT(rpgTutorialArrow(t, "arrow_bottle_health"), 0) << "the bottle's tip came back after the kill";
    EXPECT_EQ(firstNumberIn(rpgTutorialText(t, "health_count", "text")), 1) << "the bottle is kept";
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
        rpgTutorialChestAtEntry(run);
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
    WidgetTree t = rpgTutorialTreePastBoxes(
        run, [](const WidgetTree& tree) { return rpgTutorialArrow(tree, "arrow_inventory") >= 0; }, std::chrono::seconds(20));
    const int arrow = rpgTutorialArrow(t, "arrow_inventory");
    ASSERT_GE(arrow, 0) << "no arrow at the inventory's button\n" << run.log();
    const int button = t.find("inventory");
    ASSERT_GE(button, 0);
    EXPECT_LT(std::abs(t.nodes[static_cast<std::size_t>(arrow)].centreX() - t.nodes[static_cast<std::size_t>(button)].centreX()),
              t.nodes[static_cast<std::size_t>(button)].w)
        << "the arrow stands by the button";
    rpgTutorialShot(run, folder, "tutorial_inventory_button.png");
    ASSERT_TRUE(rpgTutorialClickUntilPagePastBoxes(run, "inventory", "RPGInventory")) << run.log();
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
    ASSERT_TRUE(rpgTutorialClickUntilPagePastBoxes(point, "inventory", "RPGInventory")) << point.log();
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

// The hero page's tips in every window shape and both languages: with the inventory's step
// started and a skill point to spend, the tip at the world's inventory button, then on the hero
// page the tip at the attack's "+" and, after its press, the tip at the shop's button: each
// beside what it points at, its plate inside the window and beside its arrow, off every text,
// caption and picture.
TEST_P(RPGTutorialShapes, TheHeroPagesTipsStandBesideWhatTheyPointAt) {
    const RPGTutorialShape& shape = GetParam();
    for (const char* language : {"EN", "RU"}) {
        SCOPED_TRACE(std::string(language) + " " + shape.name);
        ReagentFolder folder("1", ReagentFolder::kWithoutOffers, ReagentFolder::kWithMiniGameTutorial);
        ASSERT_TRUE(folder.ok);
        if (std::string(language) == "RU") folder.writeSettings("options_language RU\n");
        {
            ReagentSession run(folder, std::string("hero_first_") + language + shape.name, shape.width, 768);
            ASSERT_TRUE(run.open());
            ASSERT_TRUE(rpgTutorialEnter(run, shape.portrait));
            rpgTutorialChestAtEntry(run);
            rpgTutorialBoostArrow(run, folder, shape.name);
            const std::size_t mark = run.logSize();
            run.key("Escape");
            // (the portrait world goes back to the mini games' menu)
            ASSERT_TRUE(run.waitForPageAfter(shape.portrait ? "MiniGamesMenu" : "PlayMenu", mark)) << run.log();
            pauseMs(500);
        }
        const std::string path = folder.dir.file("temp/default/rpg_save.xml");
        std::string save = runCommand("base64 -d '" + path + "' 2>/dev/null");
        ASSERT_TRUE(rpgTutorialSetState(save, "rpg_tut_02_bottle", "999")) << save;
        ASSERT_TRUE(rpgTutorialSetState(save, "rpg_tut_04_inventory", "3")) << save;
        const std::string none = "<skillPoint val=\"0\"";
        const std::size_t at = save.find(none, save.find("<heroLogic"));
        ASSERT_NE(at, std::string::npos) << save;
        save.replace(at, none.size(), "<skillPoint val=\"1\"");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << base64Encode(save);

        ReagentSession run(folder, std::string("hero_tips_") + language + shape.name, shape.width, 768);
        ASSERT_TRUE(run.open());
        ASSERT_TRUE(rpgTutorialEnter(run, shape.portrait));
        const auto inventoryOrChest = [](const WidgetTree& tree) {
            return rpgTutorialArrow(tree, "arrow_inventory") >= 0 || rpgTutorialChestArrow(tree) >= 0;
        };
        WidgetTree t = rpgTutorialTreePastBoxes(run, inventoryOrChest, std::chrono::seconds(20));
        if (rpgTutorialChestArrow(t) >= 0) {
            // a chest the world stops at first (in the portrait world, one beside the hero at the
            // entry): its tip too, then its tap
            pauseMs(1000);
            EXPECT_EQ(tipPlacementText(run.tree()), "") << "the chest's tip";
            rpgTutorialChestAtEntry(run);
            t = rpgTutorialTreePastBoxes(
                run, [](const WidgetTree& tree) { return rpgTutorialArrow(tree, "arrow_inventory") >= 0; },
                std::chrono::seconds(20));
        }
        std::string arrows;
        for (int i : t.ofClass("TutorialArrow"))
            arrows += t.nodes[static_cast<std::size_t>(i)].name + (t.nodes[static_cast<std::size_t>(i)].shown ? " shown " : " hidden ");
        ASSERT_GE(rpgTutorialArrow(t, "arrow_inventory"), 0)
            << "no arrow at the inventory's button (arrows: " << arrows << ")\n" << run.log();
        pauseMs(1000);
        EXPECT_EQ(tipPlacementText(run.tree()), "") << "the inventory button's tip";
        ASSERT_TRUE(rpgTutorialClickUntilPagePastBoxes(run, "inventory", "RPGInventory")) << run.log();
        t = run.treeWhen([](const WidgetTree& tree) { return rpgTutorialArrow(tree, "arrow_inc_attack") >= 0; },
                         std::chrono::seconds(20));
        ASSERT_GE(rpgTutorialArrow(t, "arrow_inc_attack"), 0) << "no arrow at the attack's plus\n" << run.log();
        pauseMs(1000);
        EXPECT_EQ(tipPlacementText(run.tree()), "") << "the attack plus's tip";
        rpgTutorialShot(run, folder, std::string("hero_plus_") + language + shape.name + ".png");
        bool next = false;
        for (int attempt = 0; attempt < 4 && !next; ++attempt) {
            ASSERT_TRUE(run.clickWhenShown("RPGInventory", "inc_attack")) << run.log();
            t = run.treeWhen([](const WidgetTree& tree) { return rpgTutorialArrow(tree, "arrow_shop") >= 0; },
                             std::chrono::seconds(5));
            next = rpgTutorialArrow(t, "arrow_shop") >= 0;
        }
        ASSERT_TRUE(next) << "no arrow at the shop's button after the plus\n" << run.log();
        pauseMs(1000);
        EXPECT_EQ(tipPlacementText(run.tree()), "") << "the shop button's tip";
        rpgTutorialShot(run, folder, std::string("hero_shop_") + language + shape.name + ".png");
    }
}

}  // namespace
