// The demo puzzle end to end in a landscape window: the program started as the README says,
// real X input from the main menu through the play menu's puzzles to the page "Puzzle"; the
// solution made by dragging elements from the left pane onto the right one; the win box once
// after the result page; undo plays the undo page and the result page and takes the win back,
// the winning reaction wins again; a second start of the program resumes the puzzle where it
// was left.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "TempDir.h"
#include "WidgetTree.h"
#include "XDriver.h"

namespace {

using std::chrono::seconds;

// One run of the program in the folder, in a 1366 x 768 window.
class PuzzleSession : public ReagentSession {
public:
    PuzzleSession(ReagentFolder& folder, const std::string& name) : ReagentSession(folder, name) {}

    // Drags the element picture of the left pane onto the one of the right pane.
    bool dragElement(const std::string& from, const std::string& to) {
        WidgetTree t;
        const int a = waitSteady(t, "Puzzle", from, "left");
        const int b = a < 0 ? -1 : t.find(to, t.find("right"));
        if (a < 0 || b < 0 || !t.nodes[static_cast<size_t>(b)].seen()) return false;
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

// Opens the groups on the two panes when needed and drags one element onto the other; then
// from the result page back to the puzzle (its `n`th showing).
::testing::AssertionResult react(PuzzleSession& s, const std::string& leftGroup, const std::string& left,
                                 const std::string& rightGroup, const std::string& right, int n) {
    WidgetTree t = s.tree();
    const int shown = t.find(left, t.find("left"));
    if (shown < 0 || !t.nodes[static_cast<size_t>(shown)].seen()) {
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
    if (!s.waitForPage("ReactionResult", n, seconds(30))) return ::testing::AssertionFailure() << "no result page\n" << s.log();
    pauseMs(2000);
    if (!s.clickWhenShown("ReactionResult", "back")) return ::testing::AssertionFailure() << "no way back";
    if (!s.waitForPage("Puzzle", n + 1, seconds(30))) return ::testing::AssertionFailure() << "not back on the puzzle\n" << s.log();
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
        ASSERT_TRUE(react(s, "basics", "air0", "basics", "water4", 1));
        ASSERT_TRUE(react(s, "weather", "cloud0", "basics", "water3", 2));
        EXPECT_EQ(s.winBoxes(), 0);
        ASSERT_TRUE(react(s, "weather", "rain0", "basics", "air0", 3));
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
        ASSERT_TRUE(react(s, "weather", "rain0", "basics", "air0", 5));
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

}  // namespace
