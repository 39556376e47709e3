// The harness's animations page in the real window: controllers from layout XML turn and
// recolour their squares (checked by pixel probes of a screenshot), a real click posts the
// event that starts the third square's tree, whose last action reports back, and the P key
// pauses the turning square through its handler name.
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

const std::string kHarness = harnessProgram();

}  // namespace

TEST(AnimationsPage, TheTreesTurnAndRecolourTheirSquares) {
    TempDir dir;
    const std::string shot = dir.file("frame.png");
    const std::string log = dir.file("harness.log");
    // 20 frames of 16 ms: the spinner is about half way through its first quarter turn, the
    // lamp a third of the way from blue to gold
    ChildProcess child({kHarness, "--page", "animations", "--frames", "20", "--screenshot", shot,
                        "--size", "1024x768", "--title", harnessTitle("animations")},
                       log);
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.waitForExit(), 0) << readWholeFile(log);

    FIBITMAP* image = FreeImage_Load(FIF_PNG, shot.c_str());
    ASSERT_NE(image, nullptr);
    const Rgb clear{20, 20, 30}, red{208, 64, 64}, blue{32, 64, 192}, gold{224, 192, 32};

    // the spinner (200 x 80 about (200, 340)): its centre stays, its corners have moved
    EXPECT_TRUE(nearColour(pixelAt(image, 200, 340), red, 3)) << colourText(pixelAt(image, 200, 340));
    EXPECT_TRUE(nearColour(pixelAt(image, 104, 376), clear, 3)) << colourText(pixelAt(image, 104, 376));
    EXPECT_TRUE(nearColour(pixelAt(image, 296, 304), clear, 3)) << colourText(pixelAt(image, 296, 304));

    // the lamp is neither of its two colours but between them
    const Rgb lamp = pixelAt(image, 510, 340);
    EXPECT_FALSE(nearColour(lamp, blue, 10)) << colourText(lamp);
    EXPECT_FALSE(nearColour(lamp, gold, 10)) << colourText(lamp);
    EXPECT_GT(lamp.r, blue.r);
    EXPECT_LT(lamp.r, gold.r);
    EXPECT_LT(lamp.b, blue.b);
    EXPECT_GT(lamp.b, gold.b);
    FreeImage_Unload(image);
}

TEST(AnimationsPage, AClickStartsThePulseAndPPausesTheSpinner) {
    TempDir dir;
    const std::string log = dir.file("harness.log");
    const std::string title = harnessTitle("pulse");
    ChildProcess child({kHarness, "--page", "animations", "--size", "1024x768", "--title", title}, log);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(waitForText(log, "harness: first frame drawn")) << readWholeFile(log);

    const std::string id = findAndRaiseWindow(title);
    ASSERT_FALSE(id.empty()) << "no window named " << title;
    xdriver::focus(id);

    EXPECT_EQ(readWholeFile(log).find("harness: pulse done"), std::string::npos);
    xdriver::pointerTo(id, 500, 600);
    xdriver::click(1);
    EXPECT_TRUE(waitForText(log, "harness: pulse done")) << readWholeFile(log);

    xdriver::key(id, "p");
    EXPECT_TRUE(waitForText(log, "harness: spinner paused")) << readWholeFile(log);
}
