// Ways out of pages end to end: on the main menu Escape asks whether to quit, and its "yes"
// ends the program cleanly (exit code 0) after a walk over other pages, in a landscape and in
// the portrait window; the portrait play page's log button opens the log page; the portrait
// gallery's captions stay inside the window.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ReagentSession.h"

namespace {

void quitThroughTheBox(int width, int height) {
    OwnedReagentSession session("1", "quit", width, height);
    ASSERT_TRUE(session.open());
    ASSERT_TRUE(session.waitForPage("MainMenu", 1));
    // pages visited first, each left by Escape, as a player looks round before quitting
    const char* const visits[][2] = {{"to_shop", "Shop"}, {"to_achievements", "Achievements"},
                                     {"to_encyclopedia", "Encyclopedia"}};
    for (const auto& visit : visits) {
        const std::size_t shown = session.logSize();
        ASSERT_TRUE(pressOnMainMenu(session.id(), visit[0]));
        ASSERT_TRUE(session.waitForPageAfter(visit[1], shown)) << visit[1];
        pauseMs(1500);
        const std::size_t before = session.logSize();
        session.key("Escape");
        ASSERT_TRUE(session.waitForPageAfter("MainMenu", before)) << "back from " << visit[1];
        pauseMs(1500);
    }
    const auto boxShown = [](const WidgetTree& t) {
        const int overlay = t.find("overlay");
        const int yes = overlay >= 0 ? t.find("left", overlay) : -1;
        return yes >= 0 && t.nodes[static_cast<size_t>(yes)].seen();
    };
    // (an Escape that comes while the menu still takes its place is repeated)
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        session.key("Escape");
        shown = boxShown(session.treeWhen(boxShown, std::chrono::seconds(4)));
    }
    ASSERT_TRUE(shown) << "Escape on the main menu shows no quit box";
    ASSERT_TRUE(session.clickWhenShown("MainMenu", "left", "overlay"));
    EXPECT_EQ(session.exitCode(std::chrono::seconds(30)), 0) << session.log();
}

}  // namespace

TEST(QuitBox, YesEndsTheProgramCleanly) {
    quitThroughTheBox(1366, 768);
    quitThroughTheBox(432, 768);
}

// The portrait play page's log button opens the log page, and its back leads to the play page.
TEST(PortraitLog, TheLogButtonOpensTheLogAndBackReturns) {
    OwnedReagentSession session("1", "log", 432, 768);
    ASSERT_TRUE(session.open());
    ASSERT_TRUE(pressOnMainMenu(session.id(), "continue"));
    ASSERT_TRUE(session.waitForPage("Groups", 1)) << session.log();
    ASSERT_TRUE(session.clickUntilPage("Groups", "log", "toolbar", "ReactionLog")) << session.log();
    pauseMs(1000);
    ASSERT_TRUE(session.running()) << "exit code " << session.exitCode(std::chrono::seconds(5)) << "\n"
                                   << session.log();
    const std::size_t before = session.logSize();
    session.key("Escape");
    EXPECT_TRUE(session.waitForPageAfter("Groups", before)) << session.log();
    EXPECT_TRUE(session.running());
}

// The portrait main menu's gallery: the cards beside the front one peek in at the window's
// edges with their captions whole, not cut by the window.
TEST(PortraitGallery, TheSideCardsCaptionsStayInsideTheWindow) {
    OwnedReagentSession session("1", "gallery", 432, 768);
    ASSERT_TRUE(session.open());
    ASSERT_TRUE(session.waitForPage("MainMenu", 1));
    WidgetTree t;
    ASSERT_GE(session.waitSteady(t, "MainMenu", "card_elements", "gallery"), 0);
    int captions = 0;
    for (size_t i = 0; i < t.nodes.size(); ++i) {
        const TreeNode& n = t.nodes[i];
        // (a card wholly beyond the window's edge, or faded out, shows nothing to cut)
        if (n.name != "caption" || !n.seen() || n.text.empty() || n.alpha < 0.5f) continue;
        if (n.x >= 432 || n.x + n.w <= 0) continue;
        ++captions;
        EXPECT_TRUE(n.x >= -1 && n.x + n.w <= 433) << n.text << " at " << n.x << " width " << n.w;
    }
    EXPECT_GE(captions, 2) << "the front card and one beside it";
}
