// The whole mini game end to end under X, with real input, on a fresh folder with the demo's
// tutorial: Play, the mini games, "Adventure"; an arrow at the boost goes with its click and the
// world moves; the first fight rises under the dust and pays a "+N!"; a dropped potion adds to
// a bottle count; the first chest a tap reaches stops the world under an arrow until its tap
// adds to the gold; the shop sells a helmet the hero then wears; the board's hunt is accepted
// and won until its completion dialog shows the rewards. Started again, the hero still wears
// the helmet, gold, experience and level are kept, no arrow points at the boost, and the
// decoded save holds the inventory, the quest and the tutorial's steps.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "GameClock.h"
#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "PixelColour.h"
#include "ReagentFolder.h"
#include "RPGTutorialArrows.h"
#include "ReagentSession.h"
#include "ScopedEnvironment.h"
#include "WidgetTree.h"

namespace {


int wholeGameFind(const WidgetTree& t, const std::string& owner, const std::string& name) {
    if (owner.empty()) return t.find(name);
    const int at = t.find(owner);
    return at < 0 ? -1 : t.find(name, at);
}

bool wholeGameSeen(const WidgetTree& t, const std::string& owner, const std::string& name) {
    const int i = wholeGameFind(t, owner, name);
    return i >= 0 && t.nodes[static_cast<std::size_t>(i)].seen();
}

std::string wholeGameText(const WidgetTree& t, const std::string& owner, const std::string& name) {
    const int i = wholeGameFind(t, owner, name);
    return i < 0 ? std::string("?") : t.nodes[static_cast<std::size_t>(i)].text;
}

// The head-up display's numbers of one listing.
struct WholeGameHud {
    int gold = -1, level = -1, experience = -1, health = -1, mana = -1;
    bool read = false;
};

WholeGameHud wholeGameHud(const WidgetTree& t) {
    WholeGameHud hud;
    hud.gold = firstNumberIn(wholeGameText(t, "purse", "text"));
    hud.level = firstNumberIn(wholeGameText(t, "level", "text"));
    hud.experience = firstNumberIn(wholeGameText(t, "experience", "exp"));
    hud.health = firstNumberIn(wholeGameText(t, "health_count", "text"));
    hud.mana = firstNumberIn(wholeGameText(t, "mana_count", "text"));
    hud.read = t.page == "RPGGame" && hud.gold >= 0 && hud.level >= 0 && hud.experience >= 0 && hud.health >= 0 &&
               hud.mana >= 0;
    return hud;
}

bool wholeGameArrowAtBoost(const WidgetTree& t) { return rpgTutorialArrow(t, "arrow_boost") >= 0; }

void wholeGameShot(ReagentSession& run, const std::string& name) {
    if (FIBITMAP* shot = grabWindow(run.id(), run.folder().dir.file(name))) FreeImage_Unload(shot);
}

// The ground right of the hero as colours (window pixels of the 1366 x 768 window).
std::vector<Rgb> wholeGameGround(ReagentSession& run) {
    std::vector<Rgb> band;
    FIBITMAP* shot = grabWindow(run.id(), run.folder().dir.file("whole_ground.png"));
    if (!shot) return band;
    for (int y = 440; y < 618; y += 4)
        for (int x = 760; x < 1366; x += 4) band.push_back(pixelAt(shot, x, y));
    FreeImage_Unload(shot);
    return band;
}

bool wholeGameGroundMoves(ReagentSession& run, std::chrono::seconds limit) {
    const std::vector<Rgb> before = wholeGameGround(run);
    GameDeadline until(limit);
    while (!before.empty() && !until.passed()) {
        pauseMs(400);
        const std::vector<Rgb> now = wholeGameGround(run);
        if (now.size() != before.size()) continue;
        std::size_t same = 0;
        for (std::size_t i = 0; i < now.size(); ++i)
            same += (now[i].r == before[i].r && now[i].g == before[i].g && now[i].b == before[i].b) ? 1 : 0;
        if (same * 100 < now.size() * 95) return true;
    }
    return false;
}

// The bought helmet's grey steel (tools/art/make_rpg_skeletons.py).
bool wholeGameSteel(const Rgb& c) { return nearColour(c, {160, 165, 180}, 24); }

// The most steel pixels at the hero's head (the top third of his body) over a few looks (he
// walks and bobs); -1 without a hero. Each look's listing and picture are of one held frame.
int wholeGameSteelAtHead(ReagentSession& run, const std::string& shotName) {
    int best = -1;
    for (int look = 0; look < 4; ++look) {
        FIBITMAP* shot = nullptr;
        const WidgetTree t = run.heldShot(run.folder().dir.file(shotName), shot);
        if (!shot) continue;
        const auto heroes = t.ofClass("rpg::RPGPlayer");
        if (heroes.empty()) {
            FreeImage_Unload(shot);
            continue;
        }
        const int body = t.find("body", heroes.front());
        const TreeNode& box = t.nodes[static_cast<std::size_t>(body >= 0 ? body : heroes.front())];
        int found = 0;
        for (int y = box.y - 10; y < box.y + box.h / 3; ++y)
            for (int x = box.x - 10; x < box.x + box.w + 10; ++x) found += wholeGameSteel(pixelAt(shot, x, y)) ? 1 : 0;
        FreeImage_Unload(shot);
        best = std::max(best, found);
    }
    return best;
}

// The chest under the tutorial's arrow of the listing: the world stands; a tap (repeated when
// a loaded machine lost it) adds to the gold, and the arrow goes.
::testing::AssertionResult wholeGameOpenChestUnderArrow(ReagentSession& run, const WidgetTree& t) {
    const int arrow = rpgTutorialChestArrow(t);
    if (arrow < 0) return ::testing::AssertionFailure() << "no chest arrow";
    const TreeNode arrowNode = t.nodes[static_cast<std::size_t>(arrow)];
    const int body = rpgTutorialChestNear(t, arrowNode);
    if (body < 0) return ::testing::AssertionFailure() << "an arrow without a chest";
    const TreeNode chestNode = t.nodes[static_cast<std::size_t>(body)];
    EXPECT_NEAR(arrowNode.centreX(), chestNode.centreX(), chestNode.w) << "the arrow is at the chest";
    wholeGameShot(run, "whole_chest.png");
    EXPECT_FALSE(wholeGameGroundMoves(run, std::chrono::seconds(2))) << "the world stands at the chest";
    const int goldBefore = firstNumberIn(wholeGameText(run.tree(), "purse", "text"));
    bool opened = false;
    for (int attempt = 0; attempt < 6 && !opened; ++attempt) {
        const WidgetTree now = run.tree();
        const int target = rpgTutorialChestNear(now, arrowNode);
        if (target < 0) break;
        run.click(now.nodes[static_cast<std::size_t>(target)]);
        const WidgetTree after = run.treeWhen(
            [&](const WidgetTree& tree) { return firstNumberIn(wholeGameText(tree, "purse", "text")) > goldBefore; },
            std::chrono::seconds(5));
        opened = firstNumberIn(wholeGameText(after, "purse", "text")) > goldBefore;
    }
    if (!opened) return ::testing::AssertionFailure() << "the gold stays at " << goldBefore;
    const WidgetTree after =
        run.treeWhen([](const WidgetTree& tree) { return rpgTutorialChestArrow(tree) < 0; }, std::chrono::seconds(10));
    if (rpgTutorialChestArrow(after) >= 0) return ::testing::AssertionFailure() << "the arrow stays after the tap";
    return ::testing::AssertionSuccess();
}

// Play, the play menu's mini games, "Adventure", and the display standing.
::testing::AssertionResult wholeGameEnter(ReagentSession& run) {
    if (!pressOnMainMenu(run.id(), "to_play_menu")) return ::testing::AssertionFailure() << "no play-menu button";
    if (!run.waitForPage("PlayMenu", 1, std::chrono::seconds(40)))
        return ::testing::AssertionFailure() << "no play menu\n" << run.log();
    if (!run.clickWhenShown("", "item_MiniGamesMenu")) return ::testing::AssertionFailure() << "no mini games\n" << run.log();
    if (!run.clickUntilPage("", "play_rpg", "", "RPGGame")) return ::testing::AssertionFailure() << "no world\n" << run.log();
    WidgetTree t;
    if (run.waitSteady(t, "RPGGame", "btn", "boost") < 0) return ::testing::AssertionFailure() << "no boost\n" << run.log();
    t = run.treeWhen([](const WidgetTree& tree) { return wholeGameHud(tree).read; }, std::chrono::seconds(30));
    if (!wholeGameHud(t).read) return ::testing::AssertionFailure() << "no display values\n" << run.log();
    return ::testing::AssertionSuccess();
}

bool wholeGameLeave(ReagentSession& run) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::size_t before = run.logSize();
        run.key("Escape");
        if (run.waitForPageAfter("PlayMenu", before, std::chrono::seconds(15))) {
            pauseMs(800);
            return true;
        }
    }
    return false;
}

std::string wholeGameSave(ReagentFolder& folder) {
    return runCommand("base64 -d '" + folder.dir.file("temp/default/rpg_save.xml") + "' 2>/dev/null");
}

// The text of the first element of that path ("inventory", "dressed", ...) in the save.
std::string wholeGameSection(const std::string& save, const std::string& element) {
    const std::size_t from = save.find("<" + element + ">");
    if (from == std::string::npos) return std::string();
    const std::size_t to = save.find("</" + element + ">", from);
    return to == std::string::npos ? save.substr(from) : save.substr(from, to - from);
}

bool wholeGameStepDone(const std::string& save, const std::string& step) {
    return save.find("<Condition id=\"" + step + "\" state=\"999\"") != std::string::npos;
}

TEST(RPGWholeGameEndToEnd, ATutorialFightChestShopAndHuntAreAllKeptForTheNextStart) {
    // The road's encounters and chests follow the seed's draws, which a frame's step moves: with
    // this seed the hunt at 200 ms a frame ends in a quarter fewer frames than at 300 (42 against
    // 55 CPU seconds for the test).
    ScopedEnvironment step("QZ_TEST_CLOCK", "200");
    ReagentFolder folder("1", ReagentFolder::kWithoutOffers, ReagentFolder::kWithMiniGameTutorial);
    ASSERT_TRUE(folder.ok);
    {
        // gold enough for the helmet whatever the road's chests pay
        std::ofstream config(folder.dir.file("data/config.txt"), std::ios::app);
        config << "\ninitgame_params_gold 500\n";
    }
    WholeGameHud kept;
    int steelBefore = -1;
    {
        ReagentSession run(folder, "whole");
        ASSERT_TRUE(run.open());
        ASSERT_TRUE(wholeGameEnter(run));

        // a chest beside the hero at the entry: the world stands under its arrow first, until
        // its tap adds to the gold
        bool chest = false;
        WidgetTree t = run.treeWhen(
            [](const WidgetTree& tree) { return wholeGameArrowAtBoost(tree) || rpgTutorialChestArrow(tree) >= 0; },
            std::chrono::seconds(30));
        if (rpgTutorialChestArrow(t) >= 0) {
            ASSERT_TRUE(wholeGameOpenChestUnderArrow(run, t)) << "the chest never opened\n" << run.log();
            chest = true;
        }

        // the arrow at the boost, gone with its click; then the world moves
        t = run.treeWhen(wholeGameArrowAtBoost, std::chrono::seconds(30));
        ASSERT_TRUE(wholeGameArrowAtBoost(t)) << "no arrow at the boost\n" << run.log();
        const WholeGameHud start = wholeGameHud(t);
        steelBefore = wholeGameSteelAtHead(run, "whole_head_before.png");
        ASSERT_GE(steelBefore, 0) << "no hero\n" << run.log();
        wholeGameShot(run, "whole_boost_arrow.png");
        bool gone = false;
        for (int attempt = 0; attempt < 6 && !gone; ++attempt) {
            ASSERT_TRUE(run.clickWhenShown("RPGGame", "btn", "boost")) << run.log();
            gone = !wholeGameArrowAtBoost(run.treeWhen(
                [](const WidgetTree& tree) { return !wholeGameArrowAtBoost(tree); }, std::chrono::seconds(5)));
        }
        ASSERT_TRUE(gone) << "the arrow stays after the boost\n" << run.log();
        EXPECT_TRUE(wholeGameGroundMoves(run, std::chrono::seconds(20))) << "the world stands after the boost";

        // the road: the first fight under the dust and its "+N!", a potion picked up, the
        // first chest stopping the world until it is tapped
        bool dust = false, message = false, bottle = false;
        std::string messageText;
        GameDeadline limit(std::chrono::seconds(300));
        // a potion drops by chance: it is waited for this long, then the run goes on without it
        GameDeadline bottleLimit(std::chrono::seconds(180));
        while (!limit.passed()) {
            t = run.tree();
            if (t.page != "RPGGame") break;
            dust = dust || wholeGameSeen(t, "", "dust");
            if (!message && wholeGameSeen(t, "", "message_box")) {
                const std::string text = wholeGameText(t, "message_box", "message");
                if (std::regex_match(text, std::regex("\\+[0-9]+!"))) {
                    message = true;
                    messageText = text;
                    wholeGameShot(run, "whole_message.png");
                }
            }
            const WholeGameHud hud = wholeGameHud(t);
            if (!bottle && hud.read && (hud.health > start.health || hud.mana > start.mana)) {
                bottle = true;
                wholeGameShot(run, "whole_bottle.png");
            }
            if (!chest && rpgTutorialChestArrow(t) >= 0) {
                ASSERT_TRUE(wholeGameOpenChestUnderArrow(run, t)) << "the chest never opened\n" << run.log();
                chest = true;
                continue;
            }
            if (dust && message && chest && (bottle || bottleLimit.passed())) break;
            pauseMs(150);
        }
        ASSERT_TRUE(dust) << "no dust over a fight\n" << run.log();
        ASSERT_TRUE(message) << "no \"+N!\" after a fight\n" << run.log();
        ASSERT_TRUE(chest) << "no chest stopped the world\n" << run.log();
        if (!bottle) std::cout << "[ NOTE ] no potion was dropped on the hero's way within the run\n";

        // the shop: the steel helmet bought, worn on its card, then on the hero
        ASSERT_TRUE(run.clickUntilPage("RPGGame", "shop", "", "RPGShop")) << run.log();
        ASSERT_GE(run.waitSteady(t, "RPGShop", "helmet_iron"), 0) << run.log();
        t = run.treeWhen([](const WidgetTree& tree) { return firstNumberIn(wholeGameText(tree, "purse", "text")) >= 0; });
        const int goldInShop = firstNumberIn(wholeGameText(t, "purse", "text"));
        ASSERT_GE(goldInShop, 120) << "gold for the helmet";
        ASSERT_TRUE(run.clickUntilShown("RPGShop", "button", "helmet_iron", "left")) << run.log();
        ASSERT_TRUE(run.clickWhenShown("RPGShop", "left")) << run.log();
        t = run.treeWhen(
            [&](const WidgetTree& tree) {
                return firstNumberIn(wholeGameText(tree, "purse", "text")) == goldInShop - 120 &&
                       !wholeGameSeen(tree, "helmet_iron", "button");
            },
            std::chrono::seconds(20));
        EXPECT_EQ(firstNumberIn(wholeGameText(t, "purse", "text")), goldInShop - 120) << "the price was paid";
        EXPECT_FALSE(wholeGameSeen(t, "helmet_iron", "button")) << "a worn item has no button";
        wholeGameShot(run, "whole_shop.png");
        ASSERT_TRUE(run.clickUntilPage("RPGShop", "back", "", "RPGGame")) << run.log();
        // the world's page comes back with the hero dressed: his frames show the steel (looked
        // at until they do, however long a loaded machine takes to draw the page again). The
        // armoury's visit counts as time away once 10 s of the game's time went by there (a
        // loaded machine's slower steps may take them): its summary then stands over the world
        // until its button is pressed
        int steelAfter = -1;
        bool boxClosed = false;
        GameDeadline dressed(std::chrono::seconds(30));
        while (steelAfter <= steelBefore + 10 && !dressed.passed()) {
            const WidgetTree now = run.tree();
            const int box = rpgBoxOverWorldButton(now);
            if (box >= 0) {
                run.click(now.nodes[static_cast<std::size_t>(box)]);
                run.treeWhen([](const WidgetTree& tree) { return rpgBoxOverWorldButton(tree) < 0; }, std::chrono::seconds(8));
                boxClosed = true;
                continue;
            }
            steelAfter = std::max(steelAfter, wholeGameSteelAtHead(run, "whole_head_after.png"));
            if (steelAfter <= steelBefore + 10) pauseMs(300);
        }
        EXPECT_GT(steelAfter, steelBefore + 10) << "the hero wears the helmet (steel at his head " << steelAfter
                                                << ", before " << steelBefore << "; page " << run.tree().page
                                                << (boxClosed ? "; the time away's box closed" : "") << ")";
        // the board: the hunt accepted, fights until its completion dialog shows the rewards
        ASSERT_TRUE(run.clickUntilShown("RPGGame", "quest_button", "", "scroll_field")) << run.log();
        ASSERT_GE(run.waitSteady(t, "RPGGame", "hunt", "scroll_field"), 0) << run.log();
        ASSERT_TRUE(run.clickWhenShown("RPGGame", "button", "hunt")) << run.log();
        t = run.treeWhen([](const WidgetTree& tree) { return firstNumberIn(wholeGameText(tree, "hunt", "button_text")) > 0; });
        ASSERT_GT(firstNumberIn(wholeGameText(t, "hunt", "button_text")), 0) << "the hunt was not accepted\n" << run.log();
        ASSERT_TRUE(run.clickWhenShown("RPGGame", "close_button")) << run.log();
        t = run.treeWhen([](const WidgetTree& tree) {
            return !wholeGameSeen(tree, "", "scroll_field") && wholeGameSeen(tree, "quest_control", "quest_image");
        });
        ASSERT_TRUE(wholeGameSeen(t, "quest_control", "quest_image")) << run.log();
        bool done = false;
        GameDeadline huntLimit(std::chrono::seconds(300));
        while (!done && !huntLimit.passed()) {
            run.clickWhenShown("RPGGame", "btn", "boost");
            t = run.treeWhen([](const WidgetTree& tree) { return wholeGameSeen(tree, "", "xp_value"); },
                             std::chrono::seconds(8));
            done = wholeGameSeen(t, "", "xp_value");
        }
        ASSERT_TRUE(done) << "the hunt did not complete\n" << run.log();
        t = run.tree();
        wholeGameShot(run, "whole_hunt_done.png");
        EXPECT_GT(firstNumberIn(wholeGameText(t, "", "xp_value")), 0) << "the dialog shows the experience";
        int paid = 0;
        for (const auto& reward : {std::make_pair("money", "money_value"), std::make_pair("redbottle", "redbottle_value"),
                                   std::make_pair("bluebottle", "bluebottle_value")})
            if (wholeGameSeen(t, "", reward.first)) paid += std::max(0, firstNumberIn(wholeGameText(t, reward.first, reward.second)));
        EXPECT_GT(paid, 0) << "the dialog shows gold or bottles";
        ASSERT_TRUE(run.clickWhenShown("", "button", "")) << run.log();
        t = run.treeWhen([](const WidgetTree& tree) {
            return !wholeGameSeen(tree, "", "xp_value") && wholeGameSeen(tree, "scroll_field", "hunt");
        });
        ASSERT_FALSE(wholeGameSeen(t, "", "xp_value")) << "the dialog stays\n" << run.log();
        // the values are read while the board holds the world, then the world is left at once
        kept = wholeGameHud(t);
        ASSERT_TRUE(kept.read) << run.log();
        ASSERT_TRUE(run.clickWhenShown("RPGGame", "close_button")) << run.log();
        run.treeWhen([](const WidgetTree& tree) { return !wholeGameSeen(tree, "", "scroll_field"); });
        ASSERT_TRUE(wholeGameLeave(run)) << run.log();
    }

    const std::string save = wholeGameSave(folder);
    const std::string inventory = wholeGameSection(save, "inventory");
    EXPECT_NE(wholeGameSection(inventory, "bought").find("helmet_iron"), std::string::npos) << save;
    EXPECT_NE(wholeGameSection(inventory, "dressed").find("<helmet>helmet_iron</helmet>"), std::string::npos) << save;
    // the won hunt runs no more: the quests' section holds no running quest
    EXPECT_NE(save.find("<quests"), std::string::npos) << save;
    EXPECT_EQ(save.find("<Quest "), std::string::npos) << save;
    for (const char* step : {"rpg_tut_01_boost", "rpg_tut_09_chest"})
        EXPECT_TRUE(wholeGameStepDone(save, step)) << step << "\n" << save;

    ReagentSession again(folder, "whole_again");
    ASSERT_TRUE(again.open());
    ASSERT_TRUE(wholeGameEnter(again));
    const WidgetTree t = again.tree();
    const WholeGameHud now = wholeGameHud(t);
    ASSERT_TRUE(now.read) << again.log();
    // the hero may have walked a step since the last look before leaving: nothing is lost
    EXPECT_GE(now.level, kept.level) << "the level";
    if (now.level == kept.level) EXPECT_GE(now.experience, kept.experience) << "the experience";
    EXPECT_GE(now.gold, kept.gold) << "the gold";
    bool arrow = false;
    for (int look = 0; look < 4 && !arrow; ++look) {
        arrow = wholeGameArrowAtBoost(again.tree());
        pauseMs(500);
    }
    EXPECT_FALSE(arrow) << "the boost's arrow comes back";
    EXPECT_FALSE(wholeGameSeen(t, "", "quest_control")) << "no quest runs";
    EXPECT_GT(wholeGameSteelAtHead(again, "whole_head_again.png"), steelBefore + 10) << "he still wears the helmet";
}

}  // namespace
