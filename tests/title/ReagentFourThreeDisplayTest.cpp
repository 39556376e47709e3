// The game's program in a 4:3 window: `reagent --windowed 1024x768` picks the 1024x768 design,
// whose main menu's Play opens the landscape play page "Groups" with both panes fitted to the
// narrower window.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <chrono>
#include <string>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "ReagentFolder.h"
#include "XDriver.h"

namespace {

// design units of data/aspect/1024x768 (the window shows them one to one): a point of each
// pane left of and right of its closed groups, the gap between the panes (below the new game's
// tutorial arrow, which stands at the height of the closed groups) and the page right of the
// right pane
const int kLeftPaneX = 30, kRightPaneX = 994, kPaneY = 670;
const int kGapX = 512, kGapY = 600, kRightEdgeX = 1012;
// the colours of groups_landscape.xml
const Rgb kLeftPane{36, 64, 90}, kRightPane{74, 46, 72}, kPage{20, 28, 43};
const int kTolerance = 8;

TEST(ReagentFourThree, PlayOpensTheGroupsPageWithBothPanesInsideTheWindow) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    const std::string log = folder.dir.file("run.log");
    ChildProcess child(folder.command("--windowed 1024x768"), log);
    ASSERT_TRUE(waitForText(log, "reagent: splash done")) << readWholeFile(log);
    const std::string id = findReagentWindow();
    ASSERT_FALSE(id.empty());
    xdriver::raise(id);
    EXPECT_TRUE(waitForText(log, "reagent: window 1024x768 window")) << readWholeFile(log);
    // the menu may still be sliding in: Play and Continue again until the page comes
    bool opened = false;
    for (int attempt = 0; attempt < 20 && !opened; ++attempt) {
        pressOnMainMenu(id, "continue");
        opened = waitForText(log, "reagent: page Groups", std::chrono::seconds(1));
    }
    ASSERT_TRUE(opened) << readWholeFile(log);

    FIBITMAP* shot = grabWhenPixel(id, folder.dir.file("groups.png"), kRightPaneX, kPaneY, kRightPane, kTolerance);
    ASSERT_NE(shot, nullptr);
    expectColourNear(pixelAt(shot, kLeftPaneX, kPaneY), kLeftPane, kTolerance, kLeftPaneX, kPaneY, "left pane");
    expectColourNear(pixelAt(shot, kRightPaneX, kPaneY), kRightPane, kTolerance, kRightPaneX, kPaneY, "right pane");
    expectColourNear(pixelAt(shot, kGapX, kGapY), kPage, kTolerance, kGapX, kGapY, "page between the panes");
    // the right pane ends inside the window
    expectColourNear(pixelAt(shot, kRightEdgeX, kGapY), kPage, kTolerance, kRightEdgeX, kGapY, "page right of the panes");
    FreeImage_Unload(shot);
}

}  // namespace
