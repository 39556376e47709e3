// The demo game's tutorial played end to end on the landscape page with real X input: the
// arrows lead through fire with earth (both in "basics") to lava, point at the group of the
// new element, and go once the next event arrives, leaving "tutorial_complete" in the
// settings; a second start shows no arrow. Then the round hint button of the toolbar shows the
// hint panel in the right pane with the element the hint chose. The program's widget listing
// (--widget-tree, written on F12) says where arrows and targets are; a screenshot probes the
// hint panel. A program killed in the first reaction (while it plays, or on its result page)
// goes on with the tutorial at its next start: the arrow points at the group of the new
// element, which wears its "new" badge, and both stay once the page has come in.
// The reaction hint used before any group is opened: the arrows follow the groups it opens and
// the reaction it makes, frame by frame, in every window shape. The element tip and the hint tip
// (after three failed reactions) in both landscape shapes and both languages cover no text and
// are drawn over what they lie on.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "GameClock.h"
#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "ScopedEnvironment.h"
#include "TipJudge.h"
#include "WidgetTree.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

void pause(int ms) { waitGameMs(ms); }

// One start of the program in the folder, in a 1366 x 768 window.
class ProgramRun : public ReagentSession {
public:
    ProgramRun(ReagentFolder& folder, const std::string& name) : ReagentSession(folder, name) {}
    // Clicks and drags after a moment: a page still fading in drops input.
    void click(const TreeNode& n) {
        pause(800);
        ReagentSession::click(n);
    }
    void drag(const TreeNode& from, const TreeNode& to) {
        pause(800);
        ReagentSession::drag(from, to);
    }
    // Polls a little longer than the shared default: the arrows follow the flights of groups.
    WidgetTree treeWhen(const std::function<bool(const WidgetTree&)>& done) {
        return ReagentSession::treeWhen(done, seconds(15));
    }
};

// The index of the visible node of that name and class under the ancestor, or -1.
int visible(const WidgetTree& t, const std::string& name, const std::string& className, int ancestor = -1) {
    for (int i : t.ofClass(className, ancestor))
        if (t.nodes[static_cast<size_t>(i)].name == name && t.nodes[static_cast<size_t>(i)].seen()) return i;
    return -1;
}

// The picture of the shown arrow of that name, or -1 (the arrow itself has no size of its own,
// its box reaching only from its tip to its text).
int arrow(const WidgetTree& t, const std::string& name) {
    for (int i : t.ofClass("TutorialArrow")) {
        if (t.nodes[static_cast<size_t>(i)].name != name || !t.nodes[static_cast<size_t>(i)].shown) continue;
        const int picture = t.find("arrow", i);
        if (picture >= 0 && t.nodes[static_cast<size_t>(picture)].seen()) return picture;
    }
    return -1;
}

// The visible element picture of the element in the pane ("left"/"right").
int picture(const WidgetTree& t, const std::string& element, const std::string& pane) {
    const int under = t.find(pane, t.find("game"));
    for (int i : t.ofClass("ElementImage", under))
        if (t.nodes[static_cast<size_t>(i)].seen() && elementOfPictureName(t.nodes[static_cast<size_t>(i)].name) == element)
            return i;
    return -1;
}

// The picture's tip touches the target's side (within a few pixels of the wobble).
::testing::AssertionResult pointsAt(const WidgetTree& t, int arrowPicture, int target, const char* side) {
    if (arrowPicture < 0 || target < 0)
        return ::testing::AssertionFailure() << "arrow " << arrowPicture << ", target " << target;
    const TreeNode& a = t.nodes[static_cast<size_t>(arrowPicture)];
    const TreeNode& g = t.nodes[static_cast<size_t>(target)];
    const int slack = 12;
    bool ok = false;
    if (std::string(side) == "right")  // an arrow pointing left, right of the target
        ok = std::abs(a.x - (g.x + g.w)) <= g.w / 2 && a.centreY() >= g.y && a.centreY() <= g.y + g.h;
    if (std::string(side) == "left")  // an arrow pointing right, left of the target
        ok = std::abs(a.x + a.w - g.x) <= g.w / 2 && a.centreY() >= g.y && a.centreY() <= g.y + g.h;
    if (std::string(side) == "below")  // an arrow pointing up, below the target
        ok = std::abs(a.y - (g.y + g.h)) <= g.h / 2 + slack && a.centreX() >= g.x && a.centreX() <= g.x + g.w;
    if (std::string(side) == "above")  // an arrow pointing down, above the target
        ok = std::abs(a.y + a.h - g.y) <= g.h / 2 + slack && a.centreX() >= g.x && a.centreX() <= g.x + g.w;
    // a group's arrow keeps off the neighbouring groups' pictures: beside it where there is
    // room, else below it
    if (std::string(side) == "right or below" || std::string(side) == "left or below")
        return pointsAt(t, arrowPicture, target, std::string(side) == "right or below" ? "right" : "left")
                   ? ::testing::AssertionSuccess()
                   : pointsAt(t, arrowPicture, target, "below");
    // an element's arrow keeps clear of the caption under the element: below it or above it
    if (std::string(side) == "below or above")
        return pointsAt(t, arrowPicture, target, "below") ? pointsAt(t, arrowPicture, target, "below")
                                                          : pointsAt(t, arrowPicture, target, "above");
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "arrow at " << a.x << "," << a.y << " " << a.w << "x" << a.h << "; target "
                                         << g.name << " at " << g.x << "," << g.y << " " << g.w << "x" << g.h;
}

// No shown element picture has its centre under the element arrow's picture or its text.
::testing::AssertionResult coversNoElement(const WidgetTree& t) {
    int tip = -1;
    for (int i : t.ofClass("TutorialArrow"))
        if (t.nodes[static_cast<size_t>(i)].name == "arrow_element" && t.nodes[static_cast<size_t>(i)].shown) tip = i;
    if (tip < 0) return ::testing::AssertionFailure() << "no element arrow";
    for (int part = 0; part < static_cast<int>(t.nodes.size()); ++part) {
        if (part != tip && !t.isUnder(part, tip)) continue;
        const TreeNode& p = t.nodes[static_cast<size_t>(part)];
        if (!p.seen() || p.w <= 0 || p.h <= 0) continue;
        for (int e : t.ofClass("ElementImage")) {
            const TreeNode& g = t.nodes[static_cast<size_t>(e)];
            if (!g.seen()) continue;
            if (g.centreX() >= p.x && g.centreX() < p.x + p.w && g.centreY() >= p.y && g.centreY() < p.y + p.h)
                return ::testing::AssertionFailure() << p.name << " at " << p.x << "," << p.y << " " << p.w << "x" << p.h
                                                     << " covers " << g.name;
        }
    }
    return ::testing::AssertionSuccess();
}

int group(const WidgetTree& t, const std::string& name, const std::string& pane) {
    return visible(t, name, "GroupImage", t.find(pane, t.find("game")));
}

}  // namespace

TEST(ReagentTutorial, TheArrowsLeadToLavaAndThenTheHintPanelShowsItsElement) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    {
        ProgramRun run(folder, "first");
        ASSERT_TRUE(run.open());
        size_t mark = run.logSize();
        ASSERT_TRUE(pressOnMainMenu(run.id(), "continue"));
        ASSERT_TRUE(run.waitForPageAfter("Groups", mark)) << run.log();
        WidgetTree t;

        // both panes closed: the arrow points at the first group on the left
        t = run.treeWhen([](const WidgetTree& w) { return arrow(w, "arrow_group_expand") >= 0; });
        ASSERT_TRUE(pointsAt(t, arrow(t, "arrow_group_expand"), group(t, "basics", "left"), "right or below"));
        EXPECT_GE(arrow(t, "arrow_goal"), 0) << "the goal arrow at the elements counter";
        run.click(t.nodes[static_cast<size_t>(group(t, "basics", "left"))]);

        // the first group open on the left: the arrow points at the second one on the right
        t = run.treeWhen([](const WidgetTree& w) {
            const int a = arrow(w, "arrow_group_expand");
            return a >= 0 && w.nodes[static_cast<size_t>(a)].x > 683;
        });
        ASSERT_TRUE(pointsAt(t, arrow(t, "arrow_group_expand"), group(t, "basics", "right"), "left or below"));
        run.click(t.nodes[static_cast<size_t>(group(t, "basics", "right"))]);

        // both open: fire on the left, then, once it is selected, earth on the right
        t = run.treeWhen([](const WidgetTree& w) { return arrow(w, "arrow_element") >= 0; });
        ASSERT_TRUE(pointsAt(t, arrow(t, "arrow_element"), picture(t, "fire", "left"), "below or above"));
        EXPECT_TRUE(coversNoElement(t));
        run.click(t.nodes[static_cast<size_t>(picture(t, "fire", "left"))]);
        t = run.treeWhen([](const WidgetTree& w) {
            const int a = arrow(w, "arrow_element");
            return a >= 0 && w.nodes[static_cast<size_t>(a)].x > 683;
        });
        ASSERT_TRUE(pointsAt(t, arrow(t, "arrow_element"), picture(t, "earth", "right"), "below or above"));
        EXPECT_TRUE(coversNoElement(t));
        mark = run.logSize();
        run.drag(t.nodes[static_cast<size_t>(picture(t, "fire", "left"))],
                 t.nodes[static_cast<size_t>(picture(t, "earth", "right"))]);
        ASSERT_TRUE(run.waitForPageAfter("ReactionResult", mark)) << run.log();

        // past the result page the group of the reaction closes by itself (no Back pressed) and
        // the arrow points at the new group
        t = run.treeWhen([](const WidgetTree& w) { return w.page == "ReactionResult" && w.find("title_element") >= 0; });
        mark = run.logSize();
        for (int i = 0; i < 5 && !run.waitForPageAfter("Groups", mark); ++i) clickAt(run.id(), 683, 650);
        t = run.treeWhen([](const WidgetTree& w) { return arrow(w, "arrow_group_expand") >= 0; });
        ASSERT_TRUE(pointsAt(t, arrow(t, "arrow_group_expand"), group(t, "land", "left"), "right or below"));

        // the next event takes the arrows off and ends the tutorial
        run.click(t.nodes[static_cast<size_t>(group(t, "land", "left"))]);
        t = run.treeWhen([](const WidgetTree& w) { return w.ofClass("TutorialArrow").empty(); });
        EXPECT_TRUE(t.ofClass("TutorialArrow").empty());
        GameDeadline end(seconds(15));
        std::string settings;
        while (!end.passed()) {
            settings = runCommand("base64 -d '" + folder.dir.path() + "/temp/default/config.txt' 2>/dev/null");
            if (settings.find("tutorial_complete 1") != std::string::npos) break;
            pause(300);
        }
        EXPECT_NE(settings.find("tutorial_complete 1"), std::string::npos);
        EXPECT_NE(decodedMainSave(folder.dir).find("state=\"999\""), std::string::npos);
    }
    {
        ProgramRun run(folder, "second");
        ASSERT_TRUE(run.open());
        const size_t mark = run.logSize();
        ASSERT_TRUE(pressOnMainMenu(run.id(), "continue"));
        ASSERT_TRUE(run.waitForPageAfter("Groups", mark));
        WidgetTree t;
        pause(1500);
        t = run.tree();
        EXPECT_TRUE(t.ofClass("TutorialArrow").empty()) << "the tutorial is over";

        // the toolbar's first hint item: the right pane shows the hint panel with the chosen element
        int item = -1;
        for (int i : t.ofClass("HintItem"))
            if (t.nodes[static_cast<size_t>(i)].name == "1") item = i;
        ASSERT_GE(item, 0);
        const int button = visible(t, "use", "JButton", item);
        ASSERT_GE(button, 0);
        run.click(t.nodes[static_cast<size_t>(button)]);
        t = run.treeWhen([](const WidgetTree& w) { return visible(w, "whatif", "Label") >= 0; });
        const int whatif = visible(t, "whatif", "Label");
        ASSERT_GE(whatif, 0);
        const int result = t.find("result");
        ASSERT_GE(result, 0);
        const std::vector<int> shown = t.ofClass("ElementImage", result);
        ASSERT_EQ(shown.size(), 1u);
        const std::string element = elementOfPictureName(t.nodes[static_cast<size_t>(shown[0])].name);
        EXPECT_FALSE(element.empty());
        EXPECT_NE(t.nodes[static_cast<size_t>(whatif)].text.find("What if you made"), std::string::npos);
        // the panel's own background, where the right pane's game page is another colour
        const std::string shot = folder.dir.file("hint.png");
        FIBITMAP* image = grabWhenPixel(run.id(), shot, 1300, 650, Rgb{26, 34, 56}, 12);
        ASSERT_NE(image, nullptr);
        expectColourNear(pixelAt(image, 1300, 650), Rgb{26, 34, 56}, 12, 1300, 650, "hint panel");
        FreeImage_Unload(image);
    }
}

// Where in the first reaction the program is killed: as soon as the save holds the new element
// (the reaction still playing), or on the result page.
struct KillMoment {
    const char* name;
    const char* page;  // the page waited for before the save is looked at
};

// The "new" badge of a group picture is shown: its picture, a child image with a size.
bool showsBadge(const WidgetTree& t, int groupPicture) {
    if (groupPicture < 0) return false;
    for (int i : t.ofClass("JImage", groupPicture))
        if (t.nodes[static_cast<size_t>(i)].parent == groupPicture && t.nodes[static_cast<size_t>(i)].seen()) return true;
    return false;
}

// The program killed in the first reaction, once its save holds the new element: the next
// start goes on with the tutorial, whose arrow points at the group of the new element, and that
// group wears its "new" badge.
TEST(ReagentTutorialKilledInTheFirstReaction, TheNextStartPointsAtTheNewElementsGroup) {
    const KillMoment moments[] = {
        {"as the reaction plays", "Reaction"},
        {"on the result page", "ReactionResult"},
    };
    for (const KillMoment& moment : moments) {
        SCOPED_TRACE(moment.name);
        ReagentFolder folder("1");
        ASSERT_TRUE(folder.ok);
        {
            ProgramRun run(folder, "killed");
            ASSERT_TRUE(run.open());
            size_t mark = run.logSize();
            ASSERT_TRUE(pressOnMainMenu(run.id(), "continue"));
            ASSERT_TRUE(run.waitForPageAfter("Groups", mark)) << run.log();
            WidgetTree t = run.treeWhen([](const WidgetTree& w) { return arrow(w, "arrow_group_expand") >= 0; });
            ASSERT_GE(group(t, "basics", "left"), 0);
            run.click(t.nodes[static_cast<size_t>(group(t, "basics", "left"))]);
            t = run.treeWhen([](const WidgetTree& w) { return group(w, "basics", "right") >= 0 && picture(w, "fire", "left") >= 0; });
            ASSERT_GE(group(t, "basics", "right"), 0);
            run.click(t.nodes[static_cast<size_t>(group(t, "basics", "right"))]);
            t = run.treeWhen([](const WidgetTree& w) { return picture(w, "fire", "left") >= 0 && picture(w, "earth", "right") >= 0; });
            ASSERT_TRUE(picture(t, "fire", "left") >= 0 && picture(t, "earth", "right") >= 0) << "fire and earth are not shown";
            mark = run.logSize();
            run.drag(t.nodes[static_cast<size_t>(picture(t, "fire", "left"))],
                     t.nodes[static_cast<size_t>(picture(t, "earth", "right"))]);
            ASSERT_TRUE(run.waitForPageAfter(moment.page, mark)) << run.log();
            GameDeadline saved(seconds(10));
            while (decodedMainSave(folder.dir).find("name=\"lava\"") == std::string::npos && !saved.passed()) pause(200);
            ASSERT_NE(decodedMainSave(folder.dir).find("name=\"lava\""), std::string::npos) << "the reaction is not saved";
            ASSERT_EQ(run.signalAndWait(SIGKILL), 128 + SIGKILL);
        }
        ProgramRun run(folder, "after_kill");
        ASSERT_TRUE(run.open());
        const size_t mark = run.logSize();
        ASSERT_TRUE(pressOnMainMenu(run.id(), "continue"));
        ASSERT_TRUE(run.waitForPageAfter("Groups", mark)) << run.log();
        WidgetTree t = run.treeWhen([](const WidgetTree& w) {
            return arrow(w, "arrow_group_expand") >= 0 && showsBadge(w, group(w, "land", "left"));
        });
        EXPECT_TRUE(pointsAt(t, arrow(t, "arrow_group_expand"), group(t, "land", "left"), "right or below"))
            << "no arrow at the group of lava after the restart";
        EXPECT_TRUE(showsBadge(t, group(t, "land", "left"))) << "no new badge on the group of lava";
        // the page has come in: the note stays until the player acts
        pause(1500);
        t = run.tree();
        EXPECT_TRUE(pointsAt(t, arrow(t, "arrow_group_expand"), group(t, "land", "left"), "right or below"))
            << "the arrow went by itself";
        EXPECT_TRUE(showsBadge(t, group(t, "land", "left"))) << "the badge went by itself";
    }
}

namespace {

// The hint dialog's "use" button of the hint kind ("3": the reaction) while the dialog is seen
// and that kind can be used; -1 otherwise.
int hintUseButton(const WidgetTree& t, const std::string& kind) {
    for (int dialog : t.ofClass("HintDialog")) {
        if (!t.nodes[static_cast<size_t>(dialog)].seen()) continue;
        for (int item : t.ofClass("StaticHintItem", dialog)) {
            if (t.nodes[static_cast<size_t>(item)].name != kind) continue;
            const int use = t.find("use_enable", item);
            if (use >= 0 && t.nodes[static_cast<size_t>(use)].seen()) return use;
        }
    }
    return -1;
}

bool hintDialogSeen(const WidgetTree& t) {
    for (int dialog : t.ofClass("HintDialog"))
        if (t.nodes[static_cast<size_t>(dialog)].seen()) return true;
    return false;
}

// How many element pictures the play field shows (none while every group is closed).
int elementsShown(const WidgetTree& t) {
    int n = 0;
    for (int i : t.ofClass("ElementImage", t.find("game")))
        if (t.nodes[static_cast<size_t>(i)].seen()) ++n;
    return n;
}

// What is wrong with the tutorial's arrows in the listing, or empty: an arrow with more than
// one plate or a plate without its text, and, once element pictures are shown (a group is
// open), an arrow still asking to open a group that is already open.
std::string arrowFaults(const WidgetTree& t) {
    std::string faults;
    for (int a : t.ofClass("TutorialArrow")) {
        const TreeNode& node = t.nodes[static_cast<size_t>(a)];
        if (!node.shown) continue;
        int plates = 0;
        std::string text;
        for (int part = 0; part < static_cast<int>(t.nodes.size()); ++part) {
            if (!t.isUnder(part, a) || !t.nodes[static_cast<size_t>(part)].seen()) continue;
            if (t.nodes[static_cast<size_t>(part)].name == "plate") ++plates;
            if (t.nodes[static_cast<size_t>(part)].name == "text") {
                if (t.nodes[static_cast<size_t>(part)].text.empty()) faults += " " + node.name + ": a plate without text;";
                else text = t.nodes[static_cast<size_t>(part)].text;
            }
        }
        if (plates > 1) faults += " " + node.name + ": " + std::to_string(plates) + " plates;";
        if (text == "Open this group" && elementsShown(t) > 0) faults += " " + node.name + ": \"Open this group\" with the groups open;";
    }
    return faults;
}

// The shown tutorial arrow whose text is that, or -1.
int arrowWithText(const WidgetTree& t, const std::string& text) {
    for (int a : t.ofClass("TutorialArrow")) {
        if (!t.nodes[static_cast<size_t>(a)].shown) continue;
        const int label = t.find("text", a);
        if (label >= 0 && t.nodes[static_cast<size_t>(label)].text == text && t.nodes[static_cast<size_t>(label)].seen())
            return a;
    }
    return -1;
}

}  // namespace

// The reaction hint used in the first tutorial before any group is opened: it opens both
// groups and makes its reaction by itself. Each frame from the hint's choice to the reaction
// page, no arrow asks to open a group that is open and no arrow carries a second or empty
// plate; past the result page the tutorial notes the new element as after a reaction made by
// hand (the landscape page, wide and 4:3; the portrait page has no note in the demo, whose
// groups hold no "Fire").
TEST(ReagentTutorialReactionHint, TheTutorialFollowsTheGroupsAndTheReactionTheHintMade) {
    struct Shape {
        int width;
        bool note;
    };
    for (const Shape shape : {Shape{1366, true}, Shape{1024, true}, Shape{432, false}}) {
        SCOPED_TRACE("window " + std::to_string(shape.width) + "x768");
        ReagentFolder folder("1");
        ASSERT_TRUE(folder.ok);
        const std::string hold = folder.dir.file("hold.txt");
        ScopedEnvironment stepped("QZ_TEST_CLOCK_HOLD", hold);
        ReagentSession run(folder, "reaction_hint_" + std::to_string(shape.width), shape.width, 768);
        ASSERT_TRUE(run.open());
        size_t mark = run.logSize();
        ASSERT_TRUE(pressOnMainMenu(run.id(), "continue"));
        ASSERT_TRUE(run.waitForPageAfter("Groups", mark)) << run.log();
        WidgetTree t = run.treeWhen([](const WidgetTree& w) { return arrowWithText(w, "Open this group") >= 0; },
                                    seconds(15));
        ASSERT_GE(arrowWithText(t, "Open this group"), 0) << "the tutorial's first arrow";
        ASSERT_EQ(elementsShown(t), 0) << "every group closed";

        // the toolbar's hint button (a press that lands while the page still comes in is lost)
        for (int attempt = 0; attempt < 3 && hintUseButton(t, "3") < 0; ++attempt) {
            pause(800);
            if (!run.clickWhenShown("Groups", "hint", "toolbar")) ASSERT_TRUE(run.clickWhenShown("Groups", "hints", "toolbar"));
            t = run.treeWhen([](const WidgetTree& w) { return hintUseButton(w, "3") >= 0; }, seconds(8));
        }
        const int use = hintUseButton(t, "3");
        ASSERT_GE(use, 0) << "no reaction hint to use";
        pause(600);  // the box fades in and takes no touch before
        run.click(t.nodes[static_cast<size_t>(use)]);

        // every other frame from the hint's choice to the reaction page
        int looked = 0;
        for (int frame = 0; frame < 200; ++frame) {
            t = run.heldTree(hold);
            if (t.page != "Groups") break;
            if (hintDialogSeen(t)) continue;
            ++looked;
            const std::string faults = arrowFaults(t);
            EXPECT_TRUE(faults.empty()) << "frame " << run.heldFrame() << ":" << faults;
            if (!faults.empty()) break;
        }
        run.release(hold);
        EXPECT_GT(looked, 0) << "no frame of the hint's demonstration seen";
        mark = run.logSize();
        ASSERT_TRUE(run.waitForPageAfter("ReactionResult", mark)) << run.log();

        // past the result page: the note at the group of the new element
        t = run.treeWhen([](const WidgetTree& w) { return w.page == "ReactionResult" && w.find("title_element") >= 0; });
        mark = run.logSize();
        for (int i = 0; i < 5 && !run.waitForPageAfter("Groups", mark); ++i) clickAt(run.id(), shape.width / 2, 650);
        if (shape.note) {
            t = run.treeWhen([](const WidgetTree& w) { return arrowWithText(w, "Your new element is here") >= 0; });
            EXPECT_GE(arrowWithText(t, "Your new element is here"), 0) << "no note of the new element";
        } else {
            pause(1500);
            t = run.tree();
        }
        EXPECT_EQ(arrowFaults(t), "");
    }
}

namespace {

// Whether two boxes share more than two pixels each way (a neighbour's edge, a wobble's pixel).
bool share(int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh) {
    const int w = std::min(ax + aw, bx + bw) - std::max(ax, bx);
    const int h = std::min(ay + ah, by + bh) - std::max(ay, by);
    return w > 2 && h > 2;
}

// What is wrong with the shown tips of the listing, or empty: a text's drawn lines, an element
// picture's caption, a control or an element's or group's picture under a tip's plate; a text
// or caption under its arrow; anything that draws (a picture, a control, a text) listed after a
// tip's plate or arrow and over it, which is drawn over the tip.
std::string tipFaults(const WidgetTree& t) {
    std::string faults;
    for (int tip : t.ofClass("TutorialArrow")) {
        if (!t.nodes[static_cast<size_t>(tip)].shown) continue;
        for (const char* name : {"plate", "arrow"}) {
            const int part = t.find(name, tip);
            if (part < 0 || !t.nodes[static_cast<size_t>(part)].seen() || t.nodes[static_cast<size_t>(part)].alpha < 0.5f)
                continue;
            const TreeNode& p = t.nodes[static_cast<size_t>(part)];
            const bool plate = std::string(name) == "plate";
            for (size_t i = 0; i < t.nodes.size(); ++i) {
                const TreeNode& n = t.nodes[i];
                const int node = static_cast<int>(i);
                if (!n.seen() || n.alpha < 0.5f || t.ancestorOfClass(node, "TutorialArrow") >= 0 || t.isUnder(part, node))
                    continue;
                const std::string where = " " + t.nodes[static_cast<size_t>(tip)].name + "/" + name + " at " +
                                          std::to_string(p.x) + "," + std::to_string(p.y) + ";";
                const bool text = n.hasInk && !n.text.empty();
                if (text && share(p.x, p.y, p.w, p.h, n.inkX, n.inkY, n.inkW, n.inkH))
                    faults += " the text \"" + n.text + "\" under" + where;
                if (n.hasCaption && share(p.x, p.y, p.w, p.h, n.caption.x, n.caption.y, n.caption.w, n.caption.h))
                    faults += " the caption of " + n.name + " under" + where;
                const bool pressed = n.className.find("Button") != std::string::npos || n.className == "ElementImage" ||
                                     n.className == "GroupImage";
                if (plate && pressed && share(p.x, p.y, p.w, p.h, n.x, n.y, n.w, n.h))
                    faults += " " + n.name + " (" + n.className + ") under" + where;
                const bool draws = pressed || text || n.hasCaption || n.className.find("Image") != std::string::npos ||
                                   n.className.find("RectWidget") != std::string::npos;
                if (node > part && draws && share(p.x, p.y, p.w, p.h, n.x, n.y, n.w, n.h))
                    faults += " " + n.name + " (" + n.className + ") drawn over" + where;
            }
        }
    }
    return faults;
}

}  // namespace

// The tips a new player meets on the wide play page, in both landscape shapes and both
// languages: "Tap this element" at the first element of the first tutorial, "Stuck? Take a
// hint" at the toolbar's hint button after three failed reactions (air with earth), and the
// search tip after ten changes of the groups without a choice. Each is drawn
// over what it lies on, its plate off the texts, captions and controls around it, its arrow off
// the texts, and stands beside what it points at (TipJudge.h). (The element tip's plate covered the pane's captions; the hint tip's plate was drawn
// under the hint cards, its arrow over the first card's count; the search tip's arrow and plate
// covered "Elements: 5 / 21".)
TEST(ReagentTutorialTips, TheElementHintAndSearchTipsCoverNoTextAndAreDrawnOnTop) {
    for (const int width : {1366, 1024}) {
        for (const char* language : {"EN", "RU"}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(width) + "x768");
            ReagentFolder folder("1");
            ASSERT_TRUE(folder.ok);
            if (std::string(language) == "RU")
                folder.writeSettings("options_language RU\n");
            ReagentSession run(folder, std::string("tips_") + language + std::to_string(width), width, 768);
            ASSERT_TRUE(run.open());
            const size_t mark = run.logSize();
            ASSERT_TRUE(pressOnMainMenu(run.id(), "continue"));
            ASSERT_TRUE(run.waitForPageAfter("Groups", mark)) << run.log();
            const auto seconds15 = seconds(15);
            WidgetTree t = run.treeWhen([](const WidgetTree& w) { return arrow(w, "arrow_group_expand") >= 0; }, seconds15);
            ASSERT_GE(group(t, "basics", "left"), 0);
            pause(800);
            run.click(t.nodes[static_cast<size_t>(group(t, "basics", "left"))]);
            t = run.treeWhen(
                [](const WidgetTree& w) {
                    const int a = arrow(w, "arrow_group_expand");
                    return a >= 0 && group(w, "basics", "right") >= 0 &&
                           w.nodes[static_cast<size_t>(a)].x > w.nodes[static_cast<size_t>(group(w, "basics", "right"))].x - 200;
                },
                seconds15);
            ASSERT_GE(group(t, "basics", "right"), 0);
            pause(800);
            run.click(t.nodes[static_cast<size_t>(group(t, "basics", "right"))]);

            // both groups open: the element tip, once the pictures have come in
            t = run.treeWhen([](const WidgetTree& w) { return arrow(w, "arrow_element") >= 0; }, seconds15);
            ASSERT_GE(arrow(t, "arrow_element"), 0);
            pause(1500);
            t = run.tree();
            EXPECT_EQ(tipFaults(t) + tipPlacementText(t), "") << "the element tip";

            // three failed reactions: the hint tip
            for (int failed = 0; failed < 3; ++failed) {
                t = run.treeWhen([](const WidgetTree& w) { return picture(w, "air", "left") >= 0 && picture(w, "earth", "right") >= 0; },
                                 seconds15);
                ASSERT_GE(picture(t, "air", "left"), 0) << failed;
                pause(800);
                run.drag(t.nodes[static_cast<size_t>(picture(t, "air", "left"))],
                         t.nodes[static_cast<size_t>(picture(t, "earth", "right"))]);
                pause(1500);
            }
            t = run.treeWhen([](const WidgetTree& w) { return arrow(w, "tutorial_arrow_hint") >= 0; }, seconds15);
            ASSERT_GE(arrow(t, "tutorial_arrow_hint"), 0) << "no hint tip after three failed reactions";
            pause(1000);
            t = run.tree();
            EXPECT_EQ(tipFaults(t) + tipPlacementText(t), "") << "the hint tip";

            // ten changes of the groups without choosing an element: the search tip, at the
            // search button beside the elements counter (in 16:9 it lay over the counter; in 4:3
            // its arrow lay over the first group's picture and its plate left the pane)
            for (int change = 0; change < 16 && arrow(t, "tutorial_arrow_search") < 0; ++change) {
                const int basics = group(t, "basics", "left");
                pause(800);
                if (basics >= 0)
                    run.click(t.nodes[static_cast<size_t>(basics)]);
                else
                    ASSERT_TRUE(run.clickWhenShown("Groups", "back", "toolbar")) << change;
                pause(1500);
                t = run.tree();
            }
            t = run.treeWhen([](const WidgetTree& w) { return arrow(w, "tutorial_arrow_search") >= 0; }, seconds15);
            ASSERT_GE(arrow(t, "tutorial_arrow_search"), 0) << "no search tip after ten changes of the groups";
            pause(1000);
            t = run.tree();
            EXPECT_EQ(tipFaults(t) + tipPlacementText(t), "") << "the search tip";
        }
    }
}

// The portrait play page's search tip, in both languages: ten changes of the groups (a group
// opened, the panels closed) without a choice bring the tip at the toolbar's search button,
// beside it, off every text and picture (the portrait page has no "search_button_left": the
// tip was never shown, and the save marked it done).
TEST(ReagentTutorialTips, ThePortraitSearchTipShowsAtTheToolbarsSearchButton) {
    for (const char* language : {"EN", "RU"}) {
        SCOPED_TRACE(language);
        ReagentFolder folder("1");
        ASSERT_TRUE(folder.ok);
        if (std::string(language) == "RU")
            folder.writeSettings("options_language RU\n");
        ReagentSession run(folder, std::string("search_portrait_") + language, 432, 768);
        ASSERT_TRUE(run.open());
        const size_t mark = run.logSize();
        ASSERT_TRUE(pressOnMainMenu(run.id(), "continue"));
        ASSERT_TRUE(run.waitForPageAfter("Groups", mark)) << run.log();
        WidgetTree t = run.tree();
        for (int change = 0; change < 30 && arrow(t, "tutorial_arrow_search") < 0; ++change) {
            pause(800);
            t = run.tree();
            const int back = visible(t, "back", "ToolbarButton");
            if (back >= 0) {
                run.click(t.nodes[static_cast<size_t>(back)]);
            } else {
                int first = -1;
                for (int g : t.ofClass("GroupImage"))
                    if (t.nodes[static_cast<size_t>(g)].seen() && first < 0) first = g;
                std::string seen;
                for (const TreeNode& n : t.nodes)
                    if (n.seen()) seen += n.name + ":" + n.className + " ";
                ASSERT_GE(first, 0) << "no group to open: " << seen;
                run.click(t.nodes[static_cast<size_t>(first)]);
            }
            pause(1200);
            t = run.tree();
        }
        t = run.treeWhen([](const WidgetTree& w) { return arrow(w, "tutorial_arrow_search") >= 0; }, seconds(15));
        ASSERT_GE(arrow(t, "tutorial_arrow_search"), 0) << "no search tip after the changes of the groups";
        pause(1000);
        t = run.tree();
        EXPECT_EQ(tipFaults(t) + tipPlacementText(t), "") << "the search tip";
    }
}

// The first tutorial followed as a new player follows it, in every window shape and both
// languages: at each step the tip shown is judged (beside what it points at, its plate inside
// its pane and off every text, caption and picture; TipJudge.h), and what it points at is
// pressed, until the tutorial shows no tip any more or a dozen steps went by. (In the portrait
// window the plate of "Tap this element" stood over the right panel while its arrow pointed at
// an element of the left one.)
TEST(ReagentTutorialTips, EachStepOfTheFirstTutorialShowsItsTipBesideItsTarget) {
    for (const int width : {1366, 1024, 432}) {
        for (const char* language : {"EN", "RU"}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(width) + "x768");
            ReagentFolder folder("1");
            ASSERT_TRUE(folder.ok);
            if (std::string(language) == "RU")
                folder.writeSettings("options_language RU\n");
            ReagentSession run(folder, std::string("first_tips_") + language + std::to_string(width), width, 768);
            ASSERT_TRUE(run.open());
            const size_t mark = run.logSize();
            ASSERT_TRUE(pressOnMainMenu(run.id(), "continue"));
            ASSERT_TRUE(run.waitForPageAfter("Groups", mark)) << run.log();
            // the last tip shown (the goal's tip, which points at the elements' counter, comes
            // first beside the group's)
            const auto pointing = [](const WidgetTree& w) {
                int last = -1;
                for (int i : w.ofClass("TutorialArrow")) {
                    const TreeNode& n = w.nodes[static_cast<size_t>(i)];
                    if (n.hasTip && n.shown && n.alpha > 0.5f && arrow(w, n.name) >= 0) last = i;
                }
                return last;
            };
            // In the portrait window with both panels open the element's arrow stands in the
            // narrow gap between the two columns of elements, where no plate fits: its plate
            // stands under or over the column, on the element's side of the window (not over the
            // other panel), no farther off than two of the column's elements.
            const auto faultsOf = [width](const WidgetTree& w, int tip) {
                std::string out;
                const TreeNode& n = w.nodes[static_cast<size_t>(tip)];
                const int plate = w.find("plate", tip);
                for (const TipFault& f : tipPlacementFaults(w, true)) {
                    if (width == 432 && n.name == "arrow_element" && f.node == plate &&
                        f.what.find(" stands ") != std::string::npos) {
                        const TreeNode& p = w.nodes[static_cast<size_t>(plate)];
                        const int middle = width / 2;
                        const bool sameSide = (p.centreX() < middle) == (n.pointsAt.x + n.pointsAt.w / 2 < middle);
                        const int top = n.pointsAt.y, bottom = n.pointsAt.y + n.pointsAt.h;
                        const bool under = p.y >= bottom && p.y - bottom <= 2 * n.pointsAt.h;
                        const bool over = p.y + p.h <= top && top - (p.y + p.h) <= 2 * n.pointsAt.h;
                        if (sameSide && (under || over)) continue;
                    }
                    out += f.what + "\n";
                }
                return out;
            };
            int judged = 0;
            std::string last;
            for (int step = 0; step < 12; ++step) {
                WidgetTree t = run.treeWhen([&](const WidgetTree& w) { return w.page == "Groups" && pointing(w) >= 0; },
                                            seconds(8));
                const int tip = pointing(t);
                if (tip < 0) break;
                pause(1500);  // the groups' flights and the panes' changes are over
                t = run.tree();
                const int now = pointing(t);
                if (now < 0) continue;
                const TreeNode& n = t.nodes[static_cast<size_t>(now)];
                ++judged;
                EXPECT_EQ(faultsOf(t, now), "") << "step " << step << ": " << n.name;
                last = n.name;
                run.click(n.pointsAt.x + n.pointsAt.w / 2, n.pointsAt.y + n.pointsAt.h / 2);
                pause(1500);
                // past a reaction's pages, back on the play page
                for (int i = 0; i < 6 && run.tree().page != "Groups"; ++i) {
                    clickAt(run.id(), width / 2, 650);
                    pause(1500);
                }
            }
            EXPECT_GE(judged, 3) << "the tutorial's tips (the last: " << last << ")";
        }
    }
}
