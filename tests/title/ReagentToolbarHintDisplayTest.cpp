// The landscape page's toolbar "Hint" played end to end with real X input: it opens the hint
// dialog (it used to play a reaction for free); choosing the groups hint closes the dialog,
// opens the two groups of a possible pair, one on each side, and spends one hint of that kind;
// a second press opens the dialog again with one hint less. The program's widget listing
// (--widget-tree, written on F12) says what is shown.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "GameClock.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "WidgetTree.h"

namespace {

using std::chrono::seconds;

// The hint dialog's item of the kind, or -1 while no dialog is shown.
int dialogItem(const WidgetTree& t, const std::string& kind) {
    for (int dialog : t.ofClass("HintDialog")) {
        if (!t.nodes[static_cast<size_t>(dialog)].seen()) continue;
        for (int item : t.ofClass("StaticHintItem", dialog))
            if (t.nodes[static_cast<size_t>(item)].name == kind) return item;
    }
    return -1;
}

// The number the item's "remain" label shows, or -1.
int remaining(const WidgetTree& t, int item) {
    const int label = item >= 0 ? t.find("remain", item) : -1;
    if (label < 0) return -1;
    try {
        return std::stoi(t.nodes[static_cast<size_t>(label)].text);
    } catch (...) {
        return -1;
    }
}

// How many element pictures the pane ("left"/"right") of the play widget shows.
int picturesIn(const WidgetTree& t, const std::string& pane) {
    const int under = t.find(pane, t.find("game"));
    int n = 0;
    for (int i : t.ofClass("ElementImage", under))
        if (t.nodes[static_cast<size_t>(i)].seen()) ++n;
    return n;
}

// Presses the toolbar's "Hint" until the dialog shows its item of the kind (a press that lands
// while the page still takes its place is lost); the last listing.
WidgetTree openDialog(ReagentSession& run) {
    const auto open = [](const WidgetTree& w) { return remaining(w, dialogItem(w, "2")) >= 0; };
    WidgetTree t;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!run.clickWhenShown("Groups", "hint", "toolbar")) break;
        t = run.treeWhen(open, seconds(8));
        if (open(t)) break;
    }
    return t;
}

}  // namespace

TEST(ReagentToolbarHint, TheToolbarsHintOpensTheDialogAndAChosenKindIsShownAndSpent) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    ReagentSession run(folder, "hints");
    ASSERT_TRUE(run.open());
    const size_t mark = run.logSize();
    ASSERT_TRUE(pressOnMainMenu(run.id(), "continue"));
    ASSERT_TRUE(run.waitForPageAfter("Groups", mark)) << run.log();

    // the toolbar's "Hint" opens the dialog; nothing is played
    WidgetTree t = openDialog(run);
    const int item = dialogItem(t, "2");
    ASSERT_GE(item, 0) << "no hint dialog";
    const int before = remaining(t, item);
    ASSERT_GT(before, 0) << "the demo player starts with groups hints";
    EXPECT_EQ(picturesIn(t, "left") + picturesIn(t, "right"), 0) << "both sides still show the closed groups";

    // the groups hint: the dialog goes, both sides open a group, one hint is spent
    const int use = t.find("use_enable", item);
    ASSERT_GE(use, 0);
    ASSERT_TRUE(t.nodes[static_cast<size_t>(use)].seen()) << "hints of the kind are left";
    waitGameMs(600);  // the box fades in and takes no touch before
    run.click(t.nodes[static_cast<size_t>(use)]);
    t = run.treeWhen([](const WidgetTree& w) {
        return dialogItem(w, "2") < 0 && picturesIn(w, "left") > 0 && picturesIn(w, "right") > 0;
    });
    EXPECT_LT(dialogItem(t, "2"), 0) << "the dialog closes";
    EXPECT_GT(picturesIn(t, "left"), 0);
    EXPECT_GT(picturesIn(t, "right"), 0);

    // the next look at the dialog counts one hint less
    waitGameMs(800);
    t = openDialog(run);
    EXPECT_EQ(remaining(t, dialogItem(t, "2")), before - 1);
}

TEST(ReagentToolbarHint, EscapeAndTheCloseButtonCloseTheDialogBeforeThePanesBehindIt) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    ReagentSession run(folder, "hint_escape");
    ASSERT_TRUE(run.open());
    const size_t mark = run.logSize();
    ASSERT_TRUE(pressOnMainMenu(run.id(), "continue"));
    ASSERT_TRUE(run.waitForPageAfter("Groups", mark)) << run.log();
    const auto bothOpen = [](const WidgetTree& w) { return picturesIn(w, "left") > 0 && picturesIn(w, "right") > 0; };
    ASSERT_TRUE(run.clickWhenShown("Groups", "basics", "left"));
    ASSERT_TRUE(run.clickWhenShown("Groups", "basics", "right"));
    ASSERT_TRUE(bothOpen(run.treeWhen(bothOpen))) << "a group open on each side";

    // Escape closes the dialog and nothing behind it
    ASSERT_GE(dialogItem(openDialog(run), "2"), 0) << "no hint dialog";
    waitGameMs(600);  // the box fades in
    run.key("Escape");
    WidgetTree t = run.treeWhen([](const WidgetTree& w) { return dialogItem(w, "2") < 0; });
    EXPECT_LT(dialogItem(t, "2"), 0) << "the dialog closes first";
    EXPECT_EQ(t.page, "Groups");
    EXPECT_TRUE(bothOpen(t)) << "the groups behind it stay open";

    // so does its close button
    t = openDialog(run);
    ASSERT_GE(dialogItem(t, "2"), 0);
    const int close = t.find("close", t.ofClass("HintDialog").empty() ? -1 : t.ofClass("HintDialog").front());
    ASSERT_GE(close, 0) << "the dialog has a close button";
    waitGameMs(600);
    run.click(t.nodes[static_cast<size_t>(close)]);
    t = run.treeWhen([](const WidgetTree& w) { return dialogItem(w, "2") < 0; });
    EXPECT_LT(dialogItem(t, "2"), 0) << "the close button closes it";
    EXPECT_TRUE(bothOpen(t));

    // with no box left, the next Escape closes the groups and stays on the page
    run.key("Escape");
    t = run.treeWhen([](const WidgetTree& w) { return picturesIn(w, "left") + picturesIn(w, "right") == 0; });
    EXPECT_EQ(picturesIn(t, "left") + picturesIn(t, "right"), 0);
    EXPECT_EQ(t.page, "Groups");
}
