// An achievement earned in play is announced where the player is, end to end under X with real
// input: four new elements in a row already counted, the fifth (fire dragged onto water gives
// steam) earns "Lucky streak", and the result page that follows shows its pop-up, clear of the
// result's title; once shown it is not announced again on the play page, nor, when the player
// went on before it was gone, on the next result page.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "GameClock.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "WidgetTree.h"

namespace {

using std::chrono::seconds;

// The streak of new elements stands at four when the program starts.
void playNoticePrepare(ReagentFolder& folder) {
    std::ofstream config(folder.dir.file("data/config.txt"), std::ios::app);
    config << "\ninitgame_params_consequent_discoveries 4\n";
}

// The pop-up's text as the listing shows it while the pop-up is seen; empty otherwise.
std::string seenNotice(const WidgetTree& t) {
    const int widget = t.find("notification");
    const int popup = widget < 0 ? -1 : t.find("popup", widget);
    const int msg = popup < 0 ? -1 : t.find("msg", popup);
    if (msg < 0 || !t.nodes[static_cast<size_t>(popup)].seen()) return std::string();
    return t.nodes[static_cast<size_t>(msg)].text;
}

TEST(ReagentPlayNotice, AnAchievementEarnedByAReactionIsAnnouncedOnTheResultPage) {
    OwnedReagentSession session("1", "run", 1366, 768, &playNoticePrepare);
    ASSERT_TRUE(session.open(std::chrono::milliseconds(1500)));
    ASSERT_TRUE(pressOnMainMenu(session.id(), "continue"));
    ASSERT_TRUE(session.waitForPage("Groups", 1)) << session.log();
    ASSERT_TRUE(session.clickWhenShown("Groups", "basics", "left")) << session.log();
    ASSERT_TRUE(session.clickWhenShown("Groups", "basics", "right")) << session.log();
    WidgetTree t;
    const int fire = session.waitSteady(t, "Groups", "fire2", "left");
    ASSERT_GE(fire, 0) << session.log();
    const TreeNode from = t.nodes[static_cast<size_t>(fire)];
    const int water = session.waitSteady(t, "Groups", "water3", "right");
    ASSERT_GE(water, 0) << session.log();
    const TreeNode to = t.nodes[static_cast<size_t>(water)];
    // nothing to announce yet
    EXPECT_EQ(seenNotice(t), "");
    session.drag(from, to);
    ASSERT_TRUE(session.waitForPage("ReactionResult", 1)) << session.log();

    const WidgetTree shown = session.treeWhen(
        [](const WidgetTree& listing) { return listing.page == "ReactionResult" && !seenNotice(listing).empty(); },
        seconds(15));
    ASSERT_EQ(seenNotice(shown), "Lucky streak") << session.log();
    const int popup = shown.find("popup", shown.find("notification"));
    const int title = shown.find("title_element");
    ASSERT_GE(title, 0);
    EXPECT_EQ(shown.nodes[static_cast<size_t>(title)].text, "Steam");
    EXPECT_FALSE(shown.nodes[static_cast<size_t>(popup)].overlaps(shown.nodes[static_cast<size_t>(title)]))
        << "the pop-up covers the result's title";

    // the pop-up goes by itself; back on the play page it is not announced again
    session.treeWhen([](const WidgetTree& listing) { return seenNotice(listing).empty(); }, seconds(15));
    session.key("Escape");
    ASSERT_TRUE(session.waitForPage("Groups", 2)) << session.log();
    pauseMs(2000);
    EXPECT_EQ(seenNotice(session.tree()), "");
}

// The player goes on while the pop-up is still up: the next result page (the same page, kept
// for the next reaction) does not show it again.
TEST(ReagentPlayNotice, APopUpThePlayerWentOnFromIsNotOnTheNextResultPage) {
    OwnedReagentSession session("1", "goon", 1366, 768, &playNoticePrepare);
    ASSERT_TRUE(session.open(std::chrono::milliseconds(1500)));
    ASSERT_TRUE(pressOnMainMenu(session.id(), "continue"));
    ASSERT_TRUE(session.waitForPage("Groups", 1)) << session.log();
    ASSERT_TRUE(session.clickWhenShown("Groups", "basics", "left")) << session.log();
    ASSERT_TRUE(session.clickWhenShown("Groups", "basics", "right")) << session.log();
    const auto react = [&session](const std::string& left, const std::string& right, int resultPages) {
        WidgetTree t;
        const int from = session.waitSteady(t, "Groups", left, "left");
        if (from < 0) return ::testing::AssertionFailure() << "no " << left << "\n" << session.log();
        const TreeNode source = t.nodes[static_cast<size_t>(from)];
        const int to = session.waitSteady(t, "Groups", right, "right");
        if (to < 0) return ::testing::AssertionFailure() << "no " << right << "\n" << session.log();
        session.drag(source, t.nodes[static_cast<size_t>(to)]);
        if (!session.waitForPage("ReactionResult", resultPages))
            return ::testing::AssertionFailure() << "no result page\n" << session.log();
        return ::testing::AssertionSuccess();
    };
    ASSERT_TRUE(react("fire2", "water3", 1));
    const WidgetTree shown = session.treeWhen(
        [](const WidgetTree& listing) { return listing.page == "ReactionResult" && !seenNotice(listing).empty(); },
        seconds(15));
    ASSERT_EQ(seenNotice(shown), "Lucky streak") << session.log();
    // on at once, while the pop-up is up
    session.key("Escape");
    ASSERT_TRUE(session.waitForPage("Groups", 2)) << session.log();

    // the panes show the new element's group: back to the closed groups, basics on both sides
    ASSERT_TRUE(session.clickUntilShown("Groups", "back", "toolbar", "pause")) << session.log();
    ASSERT_TRUE(session.clickWhenShown("Groups", "basics", "left")) << session.log();
    ASSERT_TRUE(session.clickWhenShown("Groups", "basics", "right")) << session.log();
    ASSERT_TRUE(react("air0", "water3", 2));
    const auto titled = [](const WidgetTree& listing) {
        const int title = listing.find("title_element");
        return listing.page == "ReactionResult" && title >= 0 &&
               listing.nodes[static_cast<size_t>(title)].text == "Cloud";
    };
    const WidgetTree second = session.treeWhen(titled, seconds(15));
    ASSERT_TRUE(titled(second)) << session.log();
    EXPECT_EQ(seenNotice(second), "") << "the pop-up shown once is on the next result page";
    // nor later on that page (the page allows pop-ups half a second after it came)
    for (int look = 0; look < 4; ++look) {
        pauseMs(500);
        const WidgetTree later = session.tree();
        ASSERT_EQ(later.page, "ReactionResult");
        EXPECT_EQ(seenNotice(later), "") << "look " << look;
    }
}

}  // namespace
