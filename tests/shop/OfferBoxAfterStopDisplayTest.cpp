// A timed offer whose box waited for the main menu when the program was stopped, end to end
// under X with real input: the timed offers switched on, the player buys 3000 mana in the bank,
// so the offer of players with at least 2500 mana opens while the bank is on screen and its box
// waits for the main menu; the program is stopped (SIGTERM) there. Started again, with the
// offer still running, the main menu shows the box.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <fstream>
#include <string>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "WidgetTree.h"

namespace {

// The shown node of that name in the listing; -1 when it is not shown.
int stopShownNode(const WidgetTree& t, const std::string& name) {
    const int node = t.find(name);
    return node >= 0 && t.nodes[static_cast<size_t>(node)].seen() ? node : -1;
}

// Presses the left answer of the box whose question is `question`, once it is seen.
void stopAnswerYes(ReagentSession& session, const std::string& question) {
    int yes = -1;
    const WidgetTree asked = session.treeWhen([&yes, &question](const WidgetTree& t) {
        const int message = t.find("message");
        if (message < 0 || t.nodes[static_cast<size_t>(message)].text != question) return false;
        const int field = t.nodes[static_cast<size_t>(message)].parent;
        const int box = field < 0 ? -1 : t.nodes[static_cast<size_t>(field)].parent;
        yes = box < 0 ? -1 : t.find("left", box);
        return yes >= 0 && t.nodes[static_cast<size_t>(yes)].seen();
    });
    ASSERT_GE(yes, 0) << question << "\n" << session.log();
    pauseMs(600);
    session.click(asked.nodes[static_cast<size_t>(yes)]);
}

}  // namespace

TEST(OfferBoxAfterStop, TheBoxThatWaitedWhenTheProgramStoppedShowsOnTheNextMainMenu) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    // the timed offers on, with the doubled 3000 mana; the player starts with the usual mana
    {
        std::ofstream settings(folder.dir.file("data/config.txt"), std::ios::app);
        settings << "auto_offers_enabled 1\ninapp_mulx2_bonuses_enabled 1\n"
                    "inapp4_x2 {\"id\":\"mana3000_x2\", \"what\":\"x2_mana3000\"}\n";
        ASSERT_TRUE(settings.good());
    }
    const std::string state = folder.dir.file("temp/default/auto_offers.xml");
    {
        ReagentSession session(folder, "first", 1366, 768);
        ASSERT_TRUE(session.open());
        ASSERT_TRUE(pressOnMainMenu(session.id(), "to_shop"));
        ASSERT_TRUE(session.waitForPage("Shop", 1)) << session.log();
        ASSERT_TRUE(session.clickUntilPage("Shop", "to_bank", "", "ShopMoney")) << session.log();
        ASSERT_TRUE(session.clickWhenShown("ShopMoney", "buy_btn", "inapp4")) << session.log();
        stopAnswerYes(session, "Buy 3000 mana for 9.99 USD?");
        stopAnswerYes(session, "This store is emulated. Buy the product?");
        // the offer opens at its next check, while the bank is on screen
        std::string saved;
        for (int wait = 0; wait < 300 && saved.find("id=\"auto_offer_gt_2500_mp\"") == std::string::npos; ++wait) {
            pauseMs(100);
            saved = readWholeFile(state);
        }
        ASSERT_NE(saved.find("id=\"auto_offer_gt_2500_mp\""), std::string::npos) << saved << "\n" << session.log();
        const WidgetTree t = session.tree();
        ASSERT_EQ(t.page, "ShopMoney");
        ASSERT_LT(stopShownNode(t, "new_price"), 0) << "the box showed over the bank";
        EXPECT_EQ(session.signalAndWait(SIGTERM), 0) << session.log();
    }
    ReagentSession session(folder, "second", 1366, 768);
    ASSERT_TRUE(session.open());
    ASSERT_TRUE(session.waitForPage("MainMenu", 1)) << session.log();
    const WidgetTree box = session.treeWhen(
        [](const WidgetTree& t) { return stopShownNode(t, "new_price") >= 0; }, std::chrono::seconds(30));
    const int price = stopShownNode(box, "new_price");
    ASSERT_GE(price, 0) << "no double-bonus box on the main menu\n" << readWholeFile(state) << "\n" << session.log();
    EXPECT_EQ(box.nodes[static_cast<size_t>(price)].text, "6000");
    EXPECT_EQ(box.page, "MainMenu");
}
