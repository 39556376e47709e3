// The mini game's head-up display end to end under X, with real input: on entry it shows the
// hero's level, the gold held and the bottles; after the first won fight a "+N!" message
// slides in on its panel and the experience changes; a click on the hero brings up his speech
// bubble, which goes again; an opened chest changes the gold, whose label flashes. A bottle
// bought on its button is kept when the program is killed right after.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "PixelColour.h"
#include "GameClock.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "ScopedEnvironment.h"
#include "WidgetTree.h"
#include "XDriver.h"

namespace {

// The text of the label `label` below the widget `owner` of the listing; "?" without one.
std::string rpgHudText(const WidgetTree& t, const std::string& owner, const std::string& label) {
    const int at = t.find(owner);
    const int text = at < 0 ? -1 : t.find(label, at);
    return text < 0 ? std::string("?") : t.nodes[static_cast<std::size_t>(text)].text;
}

bool rpgHudSeen(const WidgetTree& t, const std::string& name) {
    const int i = t.find(name);
    return t.page == "RPGGame" && i >= 0 && t.nodes[static_cast<std::size_t>(i)].seen();
}

// The speech bubble is a skeleton: its box is the pose's, empty while hidden; shown is enough.
bool rpgHudSpeaking(const WidgetTree& t) {
    const int i = t.find("speech");
    return t.page == "RPGGame" && i >= 0 && t.nodes[static_cast<std::size_t>(i)].shown;
}

::testing::AssertionResult rpgHudEnter(ReagentSession& run) {
    if (!pressOnMainMenu(run.id(), "to_play_menu")) return ::testing::AssertionFailure() << "no play-menu button";
    if (!run.waitForPage("PlayMenu", 1)) return ::testing::AssertionFailure() << "no play menu\n" << run.log();
    if (!run.clickWhenShown("", "item_MiniGamesMenu")) return ::testing::AssertionFailure() << "no mini games";
    if (!run.clickUntilPage("", "play_rpg", "", "RPGGame")) return ::testing::AssertionFailure() << "no world";
    WidgetTree t;
    if (run.waitSteady(t, "RPGGame", "btn", "boost") < 0) return ::testing::AssertionFailure() << "no boost\n" << run.log();
    pauseMs(800);
    return ::testing::AssertionSuccess();
}

// The message panel's fill (tools/art/make_rpg_art.py) over the dark or the world behind it.
bool rpgHudIsPanel(const Rgb& c) { return c.b >= 55 && c.b <= 95 && c.r <= 70 && c.g <= 60 && c.b > c.r + 20; }

// Panel pixels along the message box's left and right margins (beside the icon and text).
int rpgHudPanelPixels(ReagentSession& run, ReagentFolder& folder, const TreeNode& box) {
    FIBITMAP* shot = grabWindow(run.id(), folder.dir.file("hud_message.png"));
    if (!shot) return -1;
    int found = 0;
    for (int y = box.y + 6; y < box.y + box.h - 6; y += 2) {
        found += rpgHudIsPanel(pixelAt(shot, box.x + 8, y)) ? 1 : 0;
        found += rpgHudIsPanel(pixelAt(shot, box.x + box.w - 8, y)) ? 1 : 0;
    }
    FreeImage_Unload(shot);
    return found;
}

// Pixels of the flash's green in the purse's label.
int rpgHudGreenInPurse(ReagentSession& run, ReagentFolder& folder, const TreeNode& label) {
    FIBITMAP* shot = grabWindow(run.id(), folder.dir.file("hud_purse.png"));
    if (!shot) return -1;
    int green = 0;
    for (int y = label.y; y < label.y + label.h; ++y)
        for (int x = label.x; x < label.x + label.w; ++x) {
            const Rgb c = pixelAt(shot, x, y);
            green += (c.g > 120 && c.g > c.r + 40 && c.b < 80) ? 1 : 0;
        }
    FreeImage_Unload(shot);
    return green;
}

TEST(RPGHudEndToEnd, TheDisplayFollowsFightsTheHerosWordsAndAChest) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    {
        std::ofstream config(folder.dir.file("data/config.txt"), std::ios::app);
        config << "\ninitgame_params_gold 120\n";
    }
    // the frames are stepped by the test while it taps a chest (below)
    const std::string hold = folder.dir.file("hold.txt");
    ScopedEnvironment stepped("QZ_TEST_CLOCK_HOLD", hold);
    ReagentSession run(folder, "hud");
    ASSERT_TRUE(run.open());
    ASSERT_TRUE(rpgHudEnter(run));
    WidgetTree t = run.treeWhen([](const WidgetTree& tree) { return rpgHudText(tree, "purse", "text") == "120"; });
    EXPECT_EQ(rpgHudText(t, "level", "text"), "0");
    EXPECT_EQ(rpgHudText(t, "purse", "text"), "120") << "the gold the player holds";
    EXPECT_EQ(rpgHudText(t, "mana_count", "text"), "1");
    EXPECT_EQ(rpgHudText(t, "health_count", "text"), "0");
    const std::string experience = rpgHudText(t, "experience", "exp");
    EXPECT_EQ(experience, "0/100");
    EXPECT_FALSE(rpgHudSeen(t, "message_box"));
    EXPECT_FALSE(rpgHudSpeaking(t));

    // the first won fight: "+N!" slides in and the experience moves
    ASSERT_TRUE(run.clickWhenShown("RPGGame", "btn", "boost")) << run.log();
    t = run.treeWhen(
        [](const WidgetTree& tree) {
            return rpgHudSeen(tree, "message_box") && std::regex_match(rpgHudText(tree, "message_box", "message"), std::regex("\\+[0-9]+!"));
        },
        std::chrono::seconds(120));
    ASSERT_TRUE(rpgHudSeen(t, "message_box")) << "no message after the fight\n" << run.log();
    // the panel holds a second and a half: each frame from the listing that showed it on is
    // looked at, the program held while the window is grabbed (a listing taken during the
    // slide names another place: the next message is looked at then)
    int panel = 0;
    int messages = 0;
    for (; messages < 3 && panel < 20; ++messages) {
        const WidgetTree now = messages == 0 ? t : run.treeWhen([](const WidgetTree& tree) { return rpgHudSeen(tree, "message_box"); },
                                                                std::chrono::seconds(60));
        const int box = now.find("message_box");
        if (box < 0 || !now.nodes[static_cast<std::size_t>(box)].seen()) continue;
        const TreeNode node = now.nodes[static_cast<std::size_t>(box)];
        run.lookAtEachFrame(2000 / gameclock::kStepMs, [&] {
            panel = std::max(panel, rpgHudPanelPixels(run, folder, node));
            return panel >= 20;
        });
    }
    EXPECT_GE(panel, 20) << "the message's panel is on screen (" << panel << " panel pixels at its margins over "
                         << messages << " messages)";
    t = run.treeWhen([&](const WidgetTree& tree) { return rpgHudText(tree, "experience", "exp") != experience; },
                     std::chrono::seconds(20));
    EXPECT_NE(rpgHudText(t, "experience", "exp"), experience);

    // the hero speaks when clicked, and falls silent again
    bool spoke = false;
    for (int attempt = 0; attempt < 4 && !spoke; ++attempt) {
        const WidgetTree now = run.tree();
        const auto heroes = now.ofClass("rpg::RPGPlayer");
        if (heroes.empty()) break;
        // the middle of his body takes the tap
        const int body = now.find("body", heroes.front());
        run.click(now.nodes[static_cast<std::size_t>(body >= 0 ? body : heroes.front())]);
        spoke = rpgHudSpeaking(run.treeWhen([](const WidgetTree& tree) { return rpgHudSpeaking(tree); },
                                            std::chrono::seconds(4)));
    }
    ASSERT_TRUE(spoke) << "no speech bubble over the hero\n" << run.log();
    EXPECT_FALSE(rpgHudSpeaking(run.treeWhen([](const WidgetTree& tree) { return !rpgHudSpeaking(tree); },
                                             std::chrono::seconds(20))))
        << "the bubble stays";

    // a chest: the gold changes and its label flashes green (the flash lasts a few frames:
    // each frame after the tap is looked at, the program held while the window is grabbed).
    // The chest moves with the world, a step each frame: the program is held from the listings
    // that show it to the tap, which it handles at the next frame, and the tap aims a step on
    // (the chest's move between the two listings, by their frames), however loaded the machine.
    std::string gold = rpgHudText(run.tree(), "purse", "text");
    bool opened = false;
    int green = 0;
    int chests = 0;
    GameDeadline until(std::chrono::seconds(150));
    while (green == 0 && chests < 3 && !until.passed()) {
        gameclock::Reading first, second;
        const WidgetTree before = run.heldTree(hold);
        const bool heldFirst = gameclock::read(first);
        const WidgetTree now = run.heldTree(hold);
        const bool heldSecond = gameclock::read(second) && heldFirst && second.frames > first.frames;
        const int purse = now.find("purse");
        const int label = purse < 0 ? -1 : now.find("text", purse);
        // gold that came without a tap (the hero walked into a chest): the next tap is
        // measured from there
        if (label >= 0) gold = now.nodes[static_cast<std::size_t>(label)].text;
        bool clicked = false;
        for (int chest : now.ofClass("rpg::RPGItemChest")) {
            // a tap on its picture opens it
            const int body = now.find("body", chest);
            if (body < 0 || label < 0 || !heldSecond) continue;
            const TreeNode& node = now.nodes[static_cast<std::size_t>(body)];
            if (!node.seen() || node.x < 0 || node.x + node.w > 1366) continue;
            // the same chest in the listing before: the nearest one on the same ground
            int step = 0;
            bool found = false;
            for (int other : before.ofClass("rpg::RPGItemChest")) {
                const int was = before.find("body", other);
                if (was < 0) continue;
                const TreeNode& then = before.nodes[static_cast<std::size_t>(was)];
                const int moved = node.x - then.x;
                if (std::abs(then.y - node.y) <= 4 && std::abs(moved) < 200 && (!found || std::abs(moved) < std::abs(step))) {
                    step = moved;
                    found = true;
                }
            }
            if (!found) continue;
            step /= static_cast<int>(second.frames - first.frames);
            xdriver::pointerTo(run.id(), node.centreX() + step, node.centreY());
            xdriver::click(1);
            run.release(hold);
            clicked = true;
            // the flash's 1.5 s and as much again
            run.lookAtEachFrame(3000 / gameclock::kStepMs, [&] {
                green = std::max(green, rpgHudGreenInPurse(run, folder, now.nodes[static_cast<std::size_t>(label)]));
                return green > 0;
            });
            const std::string after = rpgHudText(
                run.treeWhen([&](const WidgetTree& tree) { return rpgHudText(tree, "purse", "text") != gold; },
                             std::chrono::seconds(3)),
                "purse", "text");
            if (after != gold) {
                opened = true;
                ++chests;
                gold = after;
            }
            break;
        }
        if (!clicked) {
            run.release(hold);
            pauseMs(500);
        }
    }
    ASSERT_TRUE(opened) << "no chest opened\n" << run.log();
    EXPECT_GT(green, 0) << "the gold's label flashes: no green in it at any frame after the taps on " << chests
                        << " chests that paid";
}

// A health bottle bought with the button (8 gold) is in the save by the time the display
// shows it: the program killed then (no close, no leaving) starts again with the bottle and
// without the gold it cost.
TEST(RPGHudEndToEnd, ABottleBoughtOnTheButtonSurvivesAKill) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    {
        ReagentSession run(folder, "bottle_bought");
        ASSERT_TRUE(run.open());
        ASSERT_TRUE(rpgHudEnter(run));
        WidgetTree t = run.treeWhen([](const WidgetTree& tree) { return rpgHudText(tree, "purse", "text") == "100"; });
        ASSERT_EQ(rpgHudText(t, "purse", "text"), "100") << run.log();
        ASSERT_EQ(rpgHudText(t, "health_count", "text"), "0");
        bool bought = false;
        for (int attempt = 0; attempt < 4 && !bought; ++attempt) {
            ASSERT_TRUE(run.clickWhenShown("RPGGame", "btn", "bottle_health")) << run.log();
            t = run.treeWhen([](const WidgetTree& tree) { return rpgHudText(tree, "health_count", "text") == "1"; },
                             std::chrono::seconds(4));
            bought = rpgHudText(t, "health_count", "text") == "1";
        }
        ASSERT_TRUE(bought) << "the button bought nothing\n" << run.log();
        EXPECT_EQ(rpgHudText(t, "purse", "text"), "92");
        ASSERT_EQ(run.signalAndWait(SIGKILL), 128 + SIGKILL);
    }
    const std::string save =
        runCommand("base64 -d '" + folder.dir.file("temp/default/rpg_save.xml") + "' 2>/dev/null");
    EXPECT_NE(save.find("<item val=\"1\" type=\"2\""), std::string::npos) << save;
    ReagentSession again(folder, "bottle_kept");
    ASSERT_TRUE(again.open());
    ASSERT_TRUE(rpgHudEnter(again));
    const WidgetTree t = again.treeWhen([](const WidgetTree& tree) { return rpgHudText(tree, "health_count", "text") == "1"; });
    EXPECT_EQ(rpgHudText(t, "health_count", "text"), "1") << "the bottle is gone after the restart";
    EXPECT_EQ(rpgHudText(t, "purse", "text"), "92") << "the gold it cost came back";
}

}  // namespace
