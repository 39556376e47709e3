// End-to-end checks of the demo harness: it opens the real window on the X display the
// tests run under, draws the demo scene, saves a screenshot and reports real X input.
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "TempDir.h"
#include "XDriver.h"

namespace {

// Each test runs this program as a child process and judges it from outside, by its log, its
// screenshot or its exit code. A run with --frames ends by itself, so its files are read after the
// exit; the click test sets no frame count and polls the log instead.
const std::string kHarness = harnessProgram();

// A tolerance of 3 still tells the two probed colours apart: their red values are 40 and 255.
void expectPixel(FIBITMAP* image, int x, int y, Rgb want, const char* what) {
    expectColourNear(pixelAt(image, x, y), want, 3, x, y, what);
}

TEST(Harness, ScreenshotShowsTheClearColourAndTheTintedScissoredRectangle) {
    TempDir dir;
    std::string shot = dir.file("frame.png");
    std::string log = dir.file("harness.log");
    ChildProcess child({kHarness, "--page", "scene", "--frames", "3", "--screenshot", shot, "--title", harnessTitle("shot")},
                       log);
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.waitForExit(), 0) << readWholeFile(log);
    EXPECT_NE(readWholeFile(log).find("harness: screenshot " + shot), std::string::npos) << readWholeFile(log);

    FIBITMAP* image = FreeImage_Load(FIF_PNG, shot.c_str());
    ASSERT_NE(image, nullptr);
    // No --size is passed, so this checks the default window size, which the probe points below
    // rely on.
    EXPECT_EQ(FreeImage_GetWidth(image), 1024u);
    EXPECT_EQ(FreeImage_GetHeight(image), 768u);

    const Rgb clear{40, 60, 90}, tinted{255, 200, 0};
    // the scissor box is (100, 100) to (400, 300), top-left origin
    expectPixel(image, 101, 101, tinted, "scissor box, top-left inside");
    // Also catches a box measured from the bottom: it would cover y 468 to 668 (768 - 300 to 768 -
    // 100) and leave this point in the clear colour.
    expectPixel(image, 250, 200, tinted, "scissor box, centre");
    expectPixel(image, 398, 298, tinted, "scissor box, bottom-right inside");
    // the rectangle reaches 50 pixels beyond the box on every side, cut off by the scissor
    expectPixel(image, 98, 200, clear, "left of the box, inside the rectangle");
    expectPixel(image, 250, 98, clear, "above the box, inside the rectangle");
    expectPixel(image, 402, 200, clear, "right of the box, inside the rectangle");
    expectPixel(image, 250, 302, clear, "below the box, inside the rectangle");
    expectPixel(image, 5, 5, clear, "top-left corner");
    expectPixel(image, 1018, 760, clear, "bottom-right corner");
    FreeImage_Unload(image);
}

TEST(Harness, AClickAfterTheFirstFrameReachesMousePressedAtItsPosition) {
    TempDir dir;
    std::string log = dir.file("harness.log");
    std::string title = harnessTitle("click");
    ChildProcess child({kHarness, "--title", title}, log);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(waitForText(log, "harness: first frame drawn")) << readWholeFile(log);

    const std::string id = findAndRaiseWindow(title);
    ASSERT_FALSE(id.empty()) << "no window named " << title;

    // The click carries no position of its own, so the pointer has to be moved first.
    xdriver::pointerTo(id, 300, 200);
    xdriver::click(1);
    // X counts buttons from 1 and the log from 0: X button 1 is logged as 0, and 3 as 2.
    EXPECT_TRUE(waitForText(log, "mousePressed x=300 y=200 button=0")) << readWholeFile(log);
    EXPECT_TRUE(waitForText(log, "mouseReleased x=300 y=200 button=0")) << readWholeFile(log);

    xdriver::pointerTo(id, 40, 700);
    xdriver::click(3);
    EXPECT_TRUE(waitForText(log, "mousePressed x=40 y=700 button=2")) << readWholeFile(log);
}

TEST(Harness, RejectsAnUnknownPage) {
    TempDir dir;
    std::string log = dir.file("harness.log");
    ChildProcess child({kHarness, "--page", "no-such-page"}, log);
    ASSERT_TRUE(child.started());
    // Without --frames, only the unknown page name gives the program a reason to end here.
    EXPECT_EQ(child.waitForExit(), 2);
}

}  // namespace
