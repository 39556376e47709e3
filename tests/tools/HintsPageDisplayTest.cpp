// The harness's hint dialog page in the real window: the dialog is queued over the demo page
// at the start and shows its three kinds of hint.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <string>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "TempDir.h"

TEST(HintsPage, OpensTheHintDialogWithItsItems) {
    const std::string harness = harnessProgram();
    TempDir dir;
    const std::string shot = dir.file("frame.png");
    const std::string log = dir.file("harness.log");
    ChildProcess child({harness, "--page", "hints", "--frames", "120", "--screenshot", shot, "--size", "1366x768",
                        "--title", harnessTitle("hints")},
                       log);
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.waitForExit(), 0) << readWholeFile(log);
    EXPECT_NE(readWholeFile(log).find("harness: hint dialog shown"), std::string::npos) << readWholeFile(log);

    FIBITMAP* image = FreeImage_Load(FIF_PNG, shot.c_str());
    ASSERT_NE(image, nullptr);
    // the first kind's lit icon (orange) and the third kind's unlit one (grey), hint/hint.xml
    const Rgb lit = pixelAt(image, 441, 289);
    EXPECT_TRUE(lit.r > 220 && lit.g > 120 && lit.g < 160 && lit.b < 60) << int(lit.r) << " " << int(lit.g) << " " << int(lit.b);
    const Rgb unlit = pixelAt(image, 441, 519);
    EXPECT_TRUE(unlit.r > 95 && unlit.r < 125 && unlit.b > 95 && unlit.b < 125)
        << int(unlit.r) << " " << int(unlit.g) << " " << int(unlit.b);
    FreeImage_Unload(image);
}
