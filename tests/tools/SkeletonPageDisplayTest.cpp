// The harness's skeleton page in the real window: both demo heroes stand where the layout puts
// them (their red torsos in a screenshot), the walker's footsteps reach the log through the
// event bus, and a real click switches the walker to idling.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <string>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "TempDir.h"
#include "XDriver.h"

namespace {

const std::string kHarness = harnessProgram();

int redPixels(FIBITMAP* image, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb c = pixelAt(image, x, y);
            if (c.r > 180 && c.g < 90 && c.b < 90) ++n;
        }
    return n;
}

}  // namespace

TEST(SkeletonPage, HeroesStandWhereTheLayoutPutsThem) {
    TempDir dir;
    const std::string shot = dir.file("frame.png");
    const std::string log = dir.file("harness.log");
    ChildProcess child({kHarness, "--page", "skeleton", "--frames", "40", "--screenshot", shot, "--size",
                        "1024x768", "--title", harnessTitle("skeleton")},
                       log);
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.waitForExit(), 0) << readWholeFile(log);
    FIBITMAP* image = FreeImage_Load(FIF_PNG, shot.c_str());
    ASSERT_NE(image, nullptr);
    // feet at (340, 560) and (680, 560), drawn twice the size: torsos 60 x 100 about 170 up
    EXPECT_GT(redPixels(image, 300, 330, 380, 460), 3000);
    EXPECT_GT(redPixels(image, 640, 330, 720, 460), 3000);
    EXPECT_EQ(redPixels(image, 0, 0, 1024, 250), 0);
    EXPECT_EQ(redPixels(image, 420, 0, 600, 768), 0);
    FreeImage_Unload(image);
    // the walk keys a footstep at 0.2 s: 40 frames of 16 ms pass it
    EXPECT_NE(readWholeFile(log).find("harness: footstep step"), std::string::npos) << readWholeFile(log);
}

TEST(SkeletonPage, AClickSwitchesTheWalkerToIdling) {
    TempDir dir;
    const std::string log = dir.file("harness.log");
    const std::string title = harnessTitle("skeleton_click");
    ChildProcess child({kHarness, "--page", "skeleton", "--size", "1024x768", "--title", title}, log);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(waitForText(log, "harness: first frame drawn")) << readWholeFile(log);
    const std::string id = findAndRaiseWindow(title);
    ASSERT_FALSE(id.empty()) << "no window named " << title;
    xdriver::focus(id);
    xdriver::pointerTo(id, 500, 650);
    xdriver::click(1);
    EXPECT_TRUE(waitForText(log, "harness: hero idles")) << readWholeFile(log);
}
