// The demo puzzle end to end in a landscape window: the program started as the README says,
// real X input from the main menu through the play menu's puzzles to the page "Puzzle"; the
// solution made by dragging elements from the left pane onto the right one; the win box once
// after the result page; undo plays the undo page and the result page and takes the win back,
// the winning reaction wins again; a second start of the program resumes the puzzle where it
// was left. Menu and Escape after an undo, and Menu after a win with an undo earlier in the
// visit, lead to the play menu in both landscape shapes.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "TempDir.h"
#include "WidgetTree.h"
#include "XDriver.h"

namespace {

using std::chrono::seconds;

// One run of the program in the folder, in a landscape window (1366 x 768 unless given).
class PuzzleSession : public ReagentSession {
public:
    PuzzleSession(ReagentFolder& folder, const std::string& name, int width = 1366, int height = 768)
        : ReagentSession(folder, name, width, height) {}

    // The first picture of the element that the pane shows, once steady; -1 when none comes.
    int picture(WidgetTree& t, const std::string& element, const std::string& pane) {
        int last = -1, lastX = -1, lastY = -1;
        for (int look = 0; look < 40; ++look) {
            t = tree();
            int found = -1;
            for (size_t i = 0; i < t.nodes.size() && found < 0; ++i)
                if (elementOfPictureName(t.nodes[i].name) == element && t.nodes[i].seen() &&
                    t.isUnder(static_cast<int>(i), t.find(pane)))
                    found = static_cast<int>(i);
            if (t.page == "Puzzle" && found >= 0) {
                const TreeNode& n = t.nodes[static_cast<size_t>(found)];
                if (found == last && n.x == lastX && n.y == lastY) return found;
                last = found;
                lastX = n.x;
                lastY = n.y;
            }
            pauseMs(250);
        }
        return -1;
    }
    // Drags a picture of the element of the left pane onto one of the right pane.
    bool dragElement(const std::string& from, const std::string& to) {
        WidgetTree t;
        if (picture(t, to, "right") < 0) return false;
        const int a = picture(t, from, "left");
        int b = -1;
        for (size_t i = 0; a >= 0 && i < t.nodes.size() && b < 0; ++i)
            if (elementOfPictureName(t.nodes[i].name) == to && t.nodes[i].seen() &&
                t.isUnder(static_cast<int>(i), t.find("right")))
                b = static_cast<int>(i);
        if (a < 0 || b < 0) return false;
        const TreeNode& p = t.nodes[static_cast<size_t>(a)];
        const TreeNode& q = t.nodes[static_cast<size_t>(b)];
        pointerTo(id(), p.centreX(), p.centreY());
        xdriver::buttonDown(1);
        pauseMs(200);
        for (int i = 1; i <= 10; ++i) {
            pointerTo(id(), p.centreX() + (q.centreX() - p.centreX()) * i / 10,
                      p.centreY() + (q.centreY() - p.centreY()) * i / 10);
            pauseMs(50);
        }
        pauseMs(200);
        xdriver::buttonUp(1);
        return true;
    }
    // The win boxes on screen now.
    int winBoxes() {
        const WidgetTree t = tree();
        int boxes = 0;
        for (int node : t.ofClass("JMessageBox"))
            if (t.nodes[static_cast<size_t>(node)].seen() && t.find("icon", node) >= 0) ++boxes;
        return boxes;
    }
};

::testing::AssertionResult openPuzzle(PuzzleSession& s) {
    if (!pressOnMainMenu(s.id(), "to_play_menu")) return ::testing::AssertionFailure() << "no play-menu button";
    if (!s.waitForPage("PlayMenu", 1, seconds(30))) return ::testing::AssertionFailure() << "no play menu\n" << s.log();
    if (!s.clickWhenShown("PlayMenu", "item_PuzzlesMenu")) return ::testing::AssertionFailure() << "no puzzles item\n" << s.log();
    if (!s.clickWhenShown("PlayMenu", "play", "puzzle_snow")) return ::testing::AssertionFailure() << "no puzzle entry\n" << s.log();
    if (!s.waitForPage("Puzzle", 1, seconds(30))) return ::testing::AssertionFailure() << "no puzzle page\n" << s.log();
    return ::testing::AssertionSuccess();
}

// Opens the groups on the two panes when needed and drags a picture of one element onto one of
// the other; then from the result page back to the puzzle.
::testing::AssertionResult react(PuzzleSession& s, const std::string& leftGroup, const std::string& left,
                                 const std::string& rightGroup, const std::string& right) {
    const std::size_t before = s.logSize();
    WidgetTree t = s.tree();
    bool shown = false;
    for (size_t i = 0; i < t.nodes.size() && !shown; ++i)
        shown = elementOfPictureName(t.nodes[i].name) == left && t.nodes[i].seen() &&
                t.isUnder(static_cast<int>(i), t.find("left"));
    if (!shown) {
        const int back = t.find("back", t.find("toolbar"));
        if (back >= 0 && t.nodes[static_cast<size_t>(back)].seen()) {
            s.clickWhenShown("Puzzle", "back", "toolbar");
            pauseMs(800);
        }
        if (!s.clickWhenShown("Puzzle", leftGroup, "left")) return ::testing::AssertionFailure() << "no group " << leftGroup;
        pauseMs(800);
        if (!s.clickWhenShown("Puzzle", rightGroup, "right")) return ::testing::AssertionFailure() << "no group " << rightGroup;
        pauseMs(800);
    }
    if (!s.dragElement(left, right)) return ::testing::AssertionFailure() << "cannot drag " << left << " onto " << right;
    if (!s.waitForPageAfter("ReactionResult", before, seconds(30)))
        return ::testing::AssertionFailure() << "no result page\n" << s.log();
    pauseMs(2000);
    if (!s.clickUntilPage("ReactionResult", "back", "", "Puzzle"))
        return ::testing::AssertionFailure() << "not back on the puzzle\n" << s.log();
    pauseMs(1500);
    return ::testing::AssertionSuccess();
}

TEST(ReagentPuzzle, TheSolutionWinsOnceUndoTakesItBackAndASecondStartResumes) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    {
        PuzzleSession s(folder, "run");
        ASSERT_TRUE(s.open());
        ASSERT_TRUE(openPuzzle(s));
        EXPECT_EQ(s.winBoxes(), 0);
        ASSERT_TRUE(react(s, "basics", "air", "basics", "water"));
        ASSERT_TRUE(react(s, "weather", "cloud", "basics", "water"));
        EXPECT_EQ(s.winBoxes(), 0);
        ASSERT_TRUE(react(s, "weather", "rain", "basics", "air"));
        EXPECT_EQ(s.winBoxes(), 1) << "the win box after the result page";
        ASSERT_TRUE(s.clickWhenShown("Puzzle", "middle"));
        pauseMs(1000);
        EXPECT_EQ(s.winBoxes(), 0);

        // undo: the undo page, then the result page, then the puzzle without its win
        ASSERT_TRUE(s.clickWhenShown("Puzzle", "undo", "toolbar"));
        ASSERT_TRUE(s.waitForPage("UndoLayout", 1, seconds(30))) << s.log();
        ASSERT_TRUE(s.waitForPage("ReactionResult", 4, seconds(30))) << s.log();
        pauseMs(2000);
        ASSERT_TRUE(s.clickWhenShown("ReactionResult", "back"));
        ASSERT_TRUE(s.waitForPage("Puzzle", 5, seconds(30))) << s.log();
        pauseMs(1500);
        EXPECT_EQ(s.winBoxes(), 0);
        // the progress dropped: the status bar's progress pane shows less than all
        ASSERT_TRUE(s.clickWhenShown("Puzzle", "switch"));
        WidgetTree t;
        const int value = s.waitSteady(t, "Puzzle", "value", "progress");
        ASSERT_GE(value, 0);
        EXPECT_EQ(t.nodes[static_cast<size_t>(value)].text.find("100"), std::string::npos)
            << t.nodes[static_cast<size_t>(value)].text;

        // the winning reaction wins again, and its box shows again
        ASSERT_TRUE(react(s, "weather", "rain", "basics", "air"));
        EXPECT_EQ(s.winBoxes(), 1);
        ASSERT_TRUE(s.clickWhenShown("Puzzle", "middle"));
        pauseMs(1000);
        // taken back once more, so the next start finds rain and air in hand
        ASSERT_TRUE(s.clickWhenShown("Puzzle", "undo", "toolbar"));
        ASSERT_TRUE(s.waitForPage("ReactionResult", 6, seconds(30))) << s.log();
        pauseMs(2000);
        ASSERT_TRUE(s.clickWhenShown("ReactionResult", "back"));
        ASSERT_TRUE(s.waitForPage("Puzzle", 7, seconds(30))) << s.log();
    }
    // a second start resumes the puzzle: rain is in hand, the undo button shows
    PuzzleSession s(folder, "run2");
    ASSERT_TRUE(s.open());
    ASSERT_TRUE(openPuzzle(s));
    WidgetTree t;
    EXPECT_GE(s.waitSteady(t, "Puzzle", "undo", "toolbar"), 0) << "the last reactions are kept";
    ASSERT_TRUE(s.clickWhenShown("Puzzle", "weather", "left"));
    EXPECT_GE(s.waitSteady(t, "Puzzle", "rain0", "left"), 0);
    EXPECT_LT(t.find("cloud0", t.find("left")), 0) << "the cloud was used up";
}

// --- ways out of the puzzle page after an undo ---------------------------------------------

bool seenIn(const WidgetTree& t, const std::string& name, const std::string& under) {
    const int node = t.find(name, t.find(under));
    return node >= 0 && t.nodes[static_cast<size_t>(node)].seen();
}

// The pages the log names after its first `offset` bytes, in order, joined by ", ".
std::string pagesAfter(const ReagentSession& s, std::size_t offset) {
    const std::string text = s.log();
    const std::string mark = "reagent: page ";
    std::string pages;
    for (std::string::size_type at = text.find(mark, offset); at != std::string::npos; at = text.find(mark, at + 1)) {
        const std::string::size_type end = text.find('\n', at);
        pages += (pages.empty() ? "" : ", ") + text.substr(at + mark.size(), end - at - mark.size());
    }
    return pages;
}

// The puzzle again from the play menu that the page left for (its puzzles list opened first
// when the menu shows another list).
::testing::AssertionResult backToPuzzle(PuzzleSession& s) {
    const WidgetTree t = s.treeWhen([](const WidgetTree& tree) {
        return tree.page == "PlayMenu" && (seenIn(tree, "play", "puzzle_snow") || seenIn(tree, "item_PuzzlesMenu", ""));
    });
    if (!seenIn(t, "play", "puzzle_snow") && !s.clickWhenShown("PlayMenu", "item_PuzzlesMenu"))
        return ::testing::AssertionFailure() << "no puzzles item\n" << s.log();
    if (!s.clickUntilPage("PlayMenu", "play", "puzzle_snow", "Puzzle"))
        return ::testing::AssertionFailure() << "no way back to the puzzle\n" << s.log();
    return ::testing::AssertionSuccess();
}

// Leaves the puzzle page as a player does: "Back" (or Escape) while a group's elements show
// closes them, then "Menu" (or Escape) leaves. The player arrives at the play menu, and no
// undo or result page comes between.
::testing::AssertionResult leavePuzzle(PuzzleSession& s, bool escape) {
    const auto groupsClosed = [](const WidgetTree& t) { return t.page == "Puzzle" && seenIn(t, "pause", "toolbar"); };
    for (int attempt = 0; attempt < 3; ++attempt) {
        const WidgetTree t = s.tree();
        if (groupsClosed(t)) break;
        if (escape)
            s.key("Escape");
        else if (seenIn(t, "back", "toolbar"))
            s.clickWhenShown("Puzzle", "back", "toolbar");
        s.treeWhen(groupsClosed, seconds(8));
    }
    if (!groupsClosed(s.tree())) return ::testing::AssertionFailure() << "the groups do not close";
    const std::size_t before = s.logSize();
    // (a key or click that comes while the page still takes its place is repeated)
    for (int attempt = 0; attempt < 3 && pagesAfter(s, before).empty(); ++attempt) {
        if (escape)
            s.key("Escape");
        else
            s.clickWhenShown("Puzzle", "pause", "toolbar");
        s.treeWhen([&](const WidgetTree&) { return !pagesAfter(s, before).empty(); }, seconds(8));
    }
    const bool arrived = s.waitForPageAfter("PlayMenu", before, seconds(30));
    const std::string pages = pagesAfter(s, before);
    if (!arrived || pages != "PlayMenu")
        return ::testing::AssertionFailure() << (escape ? "Escape" : "Menu") << " led to the pages: " << pages;
    return ::testing::AssertionSuccess();
}

// The newest reaction taken back: the undo page, the result page, and the puzzle again.
::testing::AssertionResult undoOnce(PuzzleSession& s) {
    const std::size_t before = s.logSize();
    if (!s.clickUntilPage("Puzzle", "undo", "toolbar", "UndoLayout")) return ::testing::AssertionFailure() << "no undo page";
    if (!s.waitForPageAfter("ReactionResult", before, seconds(30)))
        return ::testing::AssertionFailure() << "no result page after the undo\n" << s.log();
    if (!s.clickUntilPage("ReactionResult", "back", "", "Puzzle"))
        return ::testing::AssertionFailure() << "not back on the puzzle\n" << s.log();
    return ::testing::AssertionSuccess();
}

class PuzzleExitsAfterUndo : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(PuzzleExitsAfterUndo, MenuAndEscapeLeadToThePlayMenuAlsoAfterAWinAfterAnUndo) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    PuzzleSession s(folder, "exits", GetParam().first, GetParam().second);
    ASSERT_TRUE(s.open());
    ASSERT_TRUE(openPuzzle(s));
    ASSERT_TRUE(react(s, "basics", "air", "basics", "water"));
    // without an undo Menu leaves
    ASSERT_TRUE(leavePuzzle(s, false));
    ASSERT_TRUE(backToPuzzle(s));
    // after an undo, Menu and Escape leave too
    ASSERT_TRUE(undoOnce(s));
    ASSERT_TRUE(leavePuzzle(s, false)) << "Menu after an undo";
    ASSERT_TRUE(backToPuzzle(s));
    ASSERT_TRUE(react(s, "basics", "air", "basics", "water"));
    ASSERT_TRUE(undoOnce(s));
    ASSERT_TRUE(leavePuzzle(s, true)) << "Escape after an undo";
    ASSERT_TRUE(backToPuzzle(s));
    // solved with an undo earlier in the visit: the win box, then Menu leaves
    ASSERT_TRUE(react(s, "basics", "air", "basics", "water"));
    ASSERT_TRUE(undoOnce(s));
    ASSERT_TRUE(react(s, "basics", "air", "basics", "water"));
    ASSERT_TRUE(react(s, "weather", "cloud", "basics", "water"));
    ASSERT_TRUE(react(s, "weather", "rain", "basics", "air"));
    ASSERT_EQ(s.winBoxes(), 1);
    ASSERT_TRUE(s.clickWhenShown("Puzzle", "middle"));
    s.treeWhen([&](const WidgetTree&) { return s.winBoxes() == 0; });
    ASSERT_TRUE(leavePuzzle(s, false)) << "Menu after a win with an undo";
}

INSTANTIATE_TEST_SUITE_P(LandscapeShapes, PuzzleExitsAfterUndo,
                         ::testing::Values(std::make_pair(1366, 768), std::make_pair(1024, 768)));

}  // namespace
