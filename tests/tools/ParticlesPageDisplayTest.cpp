// The harness's particles page in the real window: each demo effect lights its own part of
// the screen (checked by counting lit pixels of a screenshot) and nothing else is lit; a real
// click adds a one-shot burst at the pointer.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <string>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "TempDir.h"
#include "XDriver.h"

namespace {

const std::string kHarness = harnessProgram();

// pixels in (x0, y0)-(x1, y1) clearly brighter than the page's background (20, 20, 30)
int litPixels(FIBITMAP* image, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb c = pixelAt(image, x, y);
            if (c.r > 70 || c.g > 70 || c.b > 80) ++n;
        }
    return n;
}

}  // namespace

TEST(ParticlesPage, EachEffectLightsItsOwnPartOfTheScreen) {
    TempDir dir;
    const std::string shot = dir.file("frame.png");
    const std::string log = dir.file("harness.log");
    ChildProcess child({kHarness, "--page", "particles", "--frames", "40", "--screenshot", shot, "--size",
                        "1024x768", "--title", harnessTitle("particles")},
                       log);
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.waitForExit(), 0) << readWholeFile(log);
    FIBITMAP* image = FreeImage_Load(FIF_PNG, shot.c_str());
    ASSERT_NE(image, nullptr);

    // the star burst about (820, 380): its mask reaches 48 units out
    const int burst = litPixels(image, 760, 320, 880, 440);
    EXPECT_GT(burst, 400);
    // the sparks rise from (200, 420) and fall back to their floor 60 units lower
    const int sparks = litPixels(image, 100, 280, 300, 490);
    EXPECT_GT(sparks, 20);
    // the trail runs round (512, 200)
    const int trail = litPixels(image, 340, 100, 680, 300);
    EXPECT_GT(trail, 20);
    // nothing lights the corners or the band between the effects
    EXPECT_EQ(litPixels(image, 0, 600, 300, 768), 0);
    EXPECT_EQ(litPixels(image, 900, 0, 1024, 300), 0);
    EXPECT_EQ(litPixels(image, 600, 450, 1024, 768), 0);
    FreeImage_Unload(image);
}

TEST(ParticlesPage, AClickAddsAOneShotBurst) {
    TempDir dir;
    const std::string log = dir.file("harness.log");
    const std::string title = harnessTitle("particles_click");
    ChildProcess child({kHarness, "--page", "particles", "--size", "1024x768", "--title", title}, log);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(waitForText(log, "harness: first frame drawn")) << readWholeFile(log);
    const std::string id = findAndRaiseWindow(title);
    ASSERT_FALSE(id.empty()) << "no window named " << title;
    xdriver::focus(id);
    xdriver::pointerTo(id, 300, 650);
    xdriver::click(1);
    EXPECT_TRUE(waitForText(log, "harness: one-shot burst at 300,650")) << readWholeFile(log);
}
