// The harness's post-processing page in the real window: the 1 key starts the invert action
// of the page's layout, the window shows the scene in inverted colours while it runs, and the
// action reports its end, after which the scene is drawn as it is again.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "TempDir.h"
#include "XDriver.h"

namespace {

const std::string kHarness = harnessProgram();
// the sun of harness_postfx.xml, and its negative
const Rgb kSun{240, 208, 64}, kInvertedSun{15, 47, 191};
const int kSunX = 800, kSunY = 160;

// Screenshots of the window (read from the X server in this process) until the probe shows the
// colour; false when it does not come within grabUntil's minute, `last` the colour seen last.
bool windowShows(const std::string& id, const std::string& path, Rgb want, Rgb& last) {
    FIBITMAP* image = grabWhenPixel(id, path, kSunX, kSunY, want, 8);
    if (!image) return false;
    last = pixelAt(image, kSunX, kSunY);
    FreeImage_Unload(image);
    return nearColour(last, want, 8);
}

// The harness draws each frame as one step of 16 ms of its page's time: the invert's two
// seconds are 125 of its frames, which a busy machine draws in many more seconds. The log's
// line is waited for; the bound is where the test gives up.
constexpr std::chrono::minutes kPostFxGiveUp{5};

}  // namespace

TEST(PostFxPage, TheOneKeyInvertsTheSceneUntilTheActionEnds) {
    TempDir dir;
    const std::string log = dir.file("harness.log");
    const std::string shot = dir.file("window.png");
    const std::string title = harnessTitle("postfx");
    ChildProcess child({kHarness, "--page", "postfx", "--size", "1024x768", "--title", title}, log);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(waitForText(log, "harness: first frame drawn", kPostFxGiveUp)) << readWholeFile(log);
    const std::string id = findAndRaiseWindow(title);
    ASSERT_FALSE(id.empty()) << "no window named " << title;
    xdriver::focus(id);

    Rgb seen{0, 0, 0};
    ASSERT_TRUE(windowShows(id, shot, kSun, seen)) << colourText(seen);
    xdriver::key(id, "1");
    ASSERT_TRUE(waitForText(log, "harness: postfx invert started", kPostFxGiveUp)) << readWholeFile(log);
    EXPECT_TRUE(windowShows(id, shot, kInvertedSun, seen)) << colourText(seen);
    EXPECT_TRUE(waitForText(log, "harness: postfx invert done", kPostFxGiveUp)) << readWholeFile(log);
    EXPECT_TRUE(windowShows(id, shot, kSun, seen)) << colourText(seen);
}
