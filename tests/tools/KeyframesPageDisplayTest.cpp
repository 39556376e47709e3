// The harness's keyframes page in the real window: after 40 frames of 16 ms the signal scene
// shows its third (blue) block, the windmill stands where the layout puts it, the box has
// moved along its keyframes, the signal's timeline event has been logged with its payload, and
// the hero, which has no scenario, walks because a skeleton keyframe told it to.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <string>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "TempDir.h"

TEST(KeyframesPage, PlaysItsAnimations) {
    const std::string harness = harnessProgram();
    TempDir dir;
    const std::string shot = dir.file("frame.png");
    const std::string log = dir.file("harness.log");
    ChildProcess child({harness, "--page", "keyframes", "--frames", "40", "--screenshot", shot, "--size",
                        "1024x768", "--title", harnessTitle("keyframes")},
                       log);
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.waitForExit(), 0) << readWholeFile(log);
    const std::string text = readWholeFile(log);
    EXPECT_NE(text.find("harness: keyframes event e_signal_green"), std::string::npos) << text;
    EXPECT_NE(text.find("\"colour\""), std::string::npos) << text;
    // the walk keys a footstep at 0.2 s
    EXPECT_NE(text.find("harness: keyframes event footstep step"), std::string::npos) << text;

    FIBITMAP* image = FreeImage_Load(FIF_PNG, shot.c_str());
    ASSERT_NE(image, nullptr);
    // 640 ms at 4 frames a second: frame 2, the blue block at (820, 420)-(920, 520)
    const Rgb signal = pixelAt(image, 870, 470);
    EXPECT_TRUE(signal.b > 200 && signal.r < 80) << int(signal.r) << " " << int(signal.g) << " " << int(signal.b);
    // the windmill's post below its hub at (640, 220)
    const Rgb post = pixelAt(image, 640, 320);
    EXPECT_GT(post.r, 90);
    // the box slides from x 60 to 260 in one second: at 640 ms its left edge is near 188
    const Rgb boxBody = pixelAt(image, 230, 140);
    EXPECT_GT(boxBody.g, 120);
    const Rgb leftBehind = pixelAt(image, 100, 140);
    EXPECT_LT(leftBehind.g, 60);
    // the hero's red torso above its feet at (150, 720), drawn twice the size
    int red = 0;
    for (int y = 490; y < 620; ++y)
        for (int x = 110; x < 190; ++x) {
            const Rgb c = pixelAt(image, x, y);
            if (c.r > 180 && c.g < 90 && c.b < 90) ++red;
        }
    EXPECT_GT(red, 3000);
    FreeImage_Unload(image);
}
