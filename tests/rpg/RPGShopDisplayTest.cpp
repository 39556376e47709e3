// The mini game's shop and inventory end to end under X, with real input: from the world the
// shop lists the helmets; buying the first one the player can pay (yes in the box that shows
// its price) wears it on the card and takes the gold; back in the world the hero's head shows
// the new helmet; the inventory's health row shows its bonus; and after a restart he still
// wears it and the gold stays spent. The other window shapes open both pages.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "HarnessProbe.h"
#include "PixelColour.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "WidgetTree.h"

namespace {

// The text of the label `label` below the widget `owner`; "?" without one.
std::string rpgShopE2eText(const WidgetTree& t, const std::string& owner, const std::string& label) {
    const int at = t.find(owner);
    const int text = at < 0 ? -1 : t.find(label, at);
    return text < 0 ? std::string("?") : t.nodes[static_cast<std::size_t>(text)].text;
}

bool rpgShopE2eSeen(const WidgetTree& t, const std::string& page, const std::string& name, const std::string& under = "") {
    const int owner = under.empty() ? -1 : t.find(under);
    if (!under.empty() && owner < 0) return false;
    const int i = t.find(name, owner);
    return t.page == page && i >= 0 && t.nodes[static_cast<std::size_t>(i)].seen();
}

// A screenshot kept in the folder (and, when QZ_SHOP_SHOTS names a folder, there too).
void rpgShopE2eShot(ReagentSession& run, ReagentFolder& folder, const std::string& name) {
    const char* keep = std::getenv("QZ_SHOP_SHOTS");
    FIBITMAP* shot = grabWindow(run.id(), keep && *keep ? std::string(keep) + "/" + name : folder.dir.file(name));
    if (shot) FreeImage_Unload(shot);
}

// Play, the play menu (its portrait form has a button of its own for the mini games), the
// entry "Adventure": the world's page.
::testing::AssertionResult rpgShopE2eEnter(ReagentSession& run, bool portrait = false) {
    if (!pressOnMainMenu(run.id(), "to_play_menu")) return ::testing::AssertionFailure() << "no play-menu button";
    if (!run.waitForPage("PlayMenu", 1)) return ::testing::AssertionFailure() << "no play menu\n" << run.log();
    const bool games = portrait ? run.clickUntilPage("", "minigames", "", "MiniGamesMenu")
                                : run.clickWhenShown("", "item_MiniGamesMenu");
    if (!games) return ::testing::AssertionFailure() << "no mini games\n" << run.log();
    if (!run.clickUntilPage("", "play_rpg", "", "RPGGame")) return ::testing::AssertionFailure() << "no world";
    WidgetTree t;
    if (run.waitSteady(t, "RPGGame", "shop") < 0) return ::testing::AssertionFailure() << "no shop button\n" << run.log();
    return ::testing::AssertionSuccess();
}

// The new helmet's grey steel (tools/art/make_rpg_skeletons.py) in the top part of the hero.
bool rpgShopE2eSteel(const Rgb& c) {
    return std::abs(c.r - 160) <= 24 && std::abs(c.g - 165) <= 24 && std::abs(c.b - 180) <= 24;
}

// Pixels of steel at the hero's head (the top third of his body); -1 without a hero.
// The listing and the picture are of one held frame: the hero is in the picture where the
// listing puts him.
int rpgShopE2eSteelAtHead(ReagentSession& run, ReagentFolder& folder, const std::string& shotName) {
    FIBITMAP* shot = nullptr;
    const WidgetTree t = run.heldShot(folder.dir.file(shotName), shot);
    if (!shot) return -1;
    const auto heroes = t.ofClass("rpg::RPGPlayer");
    if (heroes.empty()) {
        FreeImage_Unload(shot);
        return -1;
    }
    const int body = t.find("body", heroes.front());
    const TreeNode& box = t.nodes[static_cast<std::size_t>(body >= 0 ? body : heroes.front())];
    int found = 0;
    for (int y = box.y - 10; y < box.y + box.h / 3; ++y)
        for (int x = box.x - 10; x < box.x + box.w + 10; ++x) found += rpgShopE2eSteel(pixelAt(shot, x, y)) ? 1 : 0;
    FreeImage_Unload(shot);
    return found;
}

// Waits for the hero to stand in the world and probes his head a few times (he walks and
// bobs); the largest count.
int rpgShopE2eHead(ReagentSession& run, ReagentFolder& folder, const std::string& shotName) {
    WidgetTree t = run.treeWhen([](const WidgetTree& tree) {
        return tree.page == "RPGGame" && !tree.ofClass("rpg::RPGPlayer").empty();
    }, std::chrono::seconds(20));
    pauseMs(1500);
    int best = -1;
    for (int i = 0; i < 4; ++i) best = std::max(best, rpgShopE2eSteelAtHead(run, folder, shotName));
    return best;
}

TEST(RPGShopEndToEnd, ABoughtHelmetIsWornOnTheCardInTheWorldAndAfterARestart) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    {
        std::ofstream config(folder.dir.file("data/config.txt"), std::ios::app);
        config << "\ninitgame_params_gold 500\n";
    }
    int steelBefore = -1;
    std::string goldAfter;
    {
        ReagentSession run(folder, "shop");
        ASSERT_TRUE(run.open());
        ASSERT_TRUE(rpgShopE2eEnter(run));
        steelBefore = rpgShopE2eHead(run, folder, "before.png");
        ASSERT_GE(steelBefore, 0) << "no hero in the world\n" << run.log();

        ASSERT_TRUE(run.clickUntilPage("RPGGame", "shop", "", "RPGShop")) << run.log();
        WidgetTree t;
        ASSERT_GE(run.waitSteady(t, "RPGShop", "helmet_iron"), 0) << "the helmets are listed\n" << run.log();
        t = run.treeWhen([](const WidgetTree& tree) { return rpgShopE2eText(tree, "purse", "text") == "500"; });
        EXPECT_TRUE(rpgShopE2eSeen(t, "RPGShop", "helmet_cap"));
        EXPECT_EQ(rpgShopE2eText(t, "purse", "text"), "500");
        EXPECT_EQ(rpgShopE2eText(t, "helmet_iron", "button_text"), "120");
        rpgShopE2eShot(run, folder, "shop_helmets.png");

        // the first helmet the player can pay: the question shows its price
        ASSERT_TRUE(run.clickUntilShown("RPGShop", "button", "helmet_iron", "left")) << run.log();
        // the price tag draws its text itself: it is on screen (shop_question.png shows "120")
        t = run.treeWhen([](const WidgetTree& tree) { return rpgShopE2eSeen(tree, "RPGShop", "price"); });
        EXPECT_TRUE(rpgShopE2eSeen(t, "RPGShop", "price"));
        rpgShopE2eShot(run, folder, "shop_question.png");
        ASSERT_TRUE(run.clickWhenShown("RPGShop", "left")) << run.log();
        t = run.treeWhen([](const WidgetTree& tree) {
            return rpgShopE2eText(tree, "purse", "text") == "380" && !rpgShopE2eSeen(tree, "RPGShop", "button", "helmet_iron");
        }, std::chrono::seconds(20));
        goldAfter = rpgShopE2eText(t, "purse", "text");
        EXPECT_EQ(goldAfter, "380") << "the gold label dropped";
        EXPECT_FALSE(rpgShopE2eSeen(t, "RPGShop", "button", "helmet_iron")) << "a worn item has no button";
        EXPECT_TRUE(rpgShopE2eSeen(t, "RPGShop", "button", "helmet_cap")) << "the old helmet can be worn again";
        rpgShopE2eShot(run, folder, "shop_bought.png");

        // back in the world he wears it
        ASSERT_TRUE(run.clickUntilPage("RPGShop", "back", "", "RPGGame")) << run.log();
        const int steelAfter = rpgShopE2eHead(run, folder, "after.png");
        EXPECT_GT(steelAfter, steelBefore + 10) << "the steel helmet on his head";

        // the inventory's health row shows the helmet's bonus
        ASSERT_TRUE(run.clickUntilPage("RPGGame", "inventory", "", "RPGInventory")) << run.log();
        t = run.treeWhen([](const WidgetTree& tree) {
            const std::string text = rpgShopE2eText(tree, "health", "text");
            return text.size() > 5 && text.compare(text.size() - 5, 5, " + 15") == 0;
        });
        const std::string health = rpgShopE2eText(t, "health", "text");
        EXPECT_TRUE(health.size() > 5 && health.compare(health.size() - 5, 5, " + 15") == 0) << health;
        run.waitSteady(t, "RPGInventory", "dummy");
        pauseMs(1000);
        rpgShopE2eShot(run, folder, "inventory.png");
        run.close();
    }
    {
        ReagentSession again(folder, "again");
        ASSERT_TRUE(again.open());
        ASSERT_TRUE(rpgShopE2eEnter(again));
        WidgetTree t = again.treeWhen([&](const WidgetTree& tree) { return rpgShopE2eText(tree, "purse", "text") == goldAfter; });
        EXPECT_EQ(rpgShopE2eText(t, "purse", "text"), goldAfter) << "the gold stays spent";
        EXPECT_GT(rpgShopE2eHead(again, folder, "restart.png"), steelBefore + 10) << "he still wears the helmet";
    }
}

// Both pages in the other window shapes: reached from the world, their parts on screen.
TEST(RPGShopEndToEnd, BothPagesOpenInTheOtherWindowShapes) {
    const struct {
        int w, h;
    } shapes[] = {{1024, 768}, {432, 768}};
    for (const auto& s : shapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        ReagentFolder folder("1");
        ASSERT_TRUE(folder.ok);
        ReagentSession run(folder, "shapes", s.w, s.h);
        ASSERT_TRUE(run.open());
        ASSERT_TRUE(rpgShopE2eEnter(run, s.h > s.w));
        pauseMs(1000);
        rpgShopE2eShot(run, folder, "world_" + std::to_string(s.w) + ".png");
        ASSERT_TRUE(run.clickUntilPage("RPGGame", "shop", "", "RPGShop")) << run.log();
        WidgetTree t;
        ASSERT_GE(run.waitSteady(t, "RPGShop", "helmet_cap"), 0) << run.log();
        for (const char* name : {"filter_helmet", "filter_sword", "back", "purse"})
            EXPECT_TRUE(rpgShopE2eSeen(t, "RPGShop", name)) << name;
        rpgShopE2eShot(run, folder, "shop_" + std::to_string(s.w) + ".png");
        ASSERT_TRUE(run.clickWhenShown("RPGShop", "filter_sword"));
        ASSERT_GE(run.waitSteady(t, "RPGShop", "sword_wood"), 0) << run.log();
        ASSERT_TRUE(run.clickUntilPage("RPGShop", "back", "", "RPGGame")) << run.log();
        ASSERT_TRUE(run.clickUntilPage("RPGGame", "inventory", "", "RPGInventory")) << run.log();
        ASSERT_GE(run.waitSteady(t, "RPGInventory", "inc_attack"), 0) << run.log();
        for (const char* name : {"power", "health", "attack", "shield", "shop", "back"})
            EXPECT_TRUE(rpgShopE2eSeen(t, "RPGInventory", name)) << name;
        rpgShopE2eShot(run, folder, "inventory_" + std::to_string(s.w) + ".png");
    }
}

}  // namespace
