// The timed offers end to end under X, with real input: the program started with the demo's
// own settings (offers on, a player with 3000 mana) shows the double-bonus box of
// "auto_offer_gt_2500_mp" within seconds of the main menu, with the doubled mana; its button
// opens the bank "ShopMoney". Started again, that offer (which does not repeat) stays away.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ChildProcess.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "WidgetTree.h"

namespace {

// The shown node of that name in the listing; -1 when it is not shown.
int offersShownNode(const WidgetTree& t, const std::string& name) {
    const int node = t.find(name);
    return node >= 0 && t.nodes[static_cast<size_t>(node)].seen() ? node : -1;
}

}  // namespace

TEST(ReagentOffers, TheDoubleBonusBoxShowsOnTheMainMenuLeadsToTheBankAndDoesNotComeBack) {
    ReagentFolder folder("1", ReagentFolder::kWithOffers);
    ASSERT_TRUE(folder.ok);
    {
        ReagentSession session(folder, "first", 1366, 768);
        ASSERT_TRUE(session.open());
        ASSERT_TRUE(session.waitForPage("MainMenu", 1)) << session.log();
        const WidgetTree box = session.treeWhen(
            [](const WidgetTree& t) { return offersShownNode(t, "new_price") >= 0; }, std::chrono::seconds(20));
        const int price = offersShownNode(box, "new_price");
        ASSERT_GE(price, 0) << "no double-bonus box\n" << session.log();
        EXPECT_EQ(box.nodes[static_cast<size_t>(price)].text, "6000");
        const int old = offersShownNode(box, "old_price");
        ASSERT_GE(old, 0);
        EXPECT_EQ(box.nodes[static_cast<size_t>(old)].text, "3000");
        const int sale = offersShownNode(box, "sale");
        ASSERT_GE(sale, 0);
        EXPECT_EQ(box.nodes[static_cast<size_t>(sale)].text, "Bonus 100%");

        // the box's own button (not one of the page's) opens the bank
        const int dialog = box.nodes[static_cast<size_t>(price)].parent;
        const int button = box.find("middle", dialog);
        ASSERT_GE(button, 0);
        pauseMs(800);
        const std::size_t before = session.logSize();
        bool bank = false;
        for (int attempt = 0; attempt < 5 && !bank; ++attempt) {
            session.click(box.nodes[static_cast<size_t>(button)]);
            bank = session.waitForPageAfter("ShopMoney", before, std::chrono::seconds(3));
        }
        EXPECT_TRUE(bank) << session.log();
        const std::string state = readWholeFile(folder.dir.file("temp/default/auto_offers.xml"));
        EXPECT_NE(state.find("id=\"auto_offer_gt_2500_mp\""), std::string::npos) << state;
    }
    {
        ReagentSession session(folder, "second", 1366, 768);
        ASSERT_TRUE(session.open());
        ASSERT_TRUE(session.waitForPage("MainMenu", 1)) << session.log();
        // two of the offers' five-second checks
        pauseMs(11000);
        const WidgetTree t = session.tree();
        EXPECT_EQ(t.page, "MainMenu");
        EXPECT_LT(offersShownNode(t, "new_price"), 0) << "the offer came back";
    }
}
