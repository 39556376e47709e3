// The harness's post-processing page in the real window: the 1 key starts the invert action
// of the page's layout, the window shows the scene in inverted colours while it runs, and the
// action reports its end, after which the scene is drawn as it is again.
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "TempDir.h"
#include "XDriver.h"

namespace {

const std::string kHarness = harnessProgram();
// the sun of harness_postfx.xml, and its negative
const Rgb kSun{240, 208, 64}, kInvertedSun{15, 47, 191};
const int kSunX = 800, kSunY = 160;

// Screenshots until the probe shows the colour or ten seconds have passed.
bool windowShows(const std::string& id, const std::string& path, Rgb want, Rgb& last) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        runCommand("import -window " + id + " PNG24:" + path + " 2>/dev/null");
        if (FIBITMAP* image = FreeImage_Load(FIF_PNG, path.c_str())) {
            FIBITMAP* colour = FreeImage_ConvertTo24Bits(image);
            FreeImage_Unload(image);
            last = pixelAt(colour, kSunX, kSunY);
            FreeImage_Unload(colour);
            if (nearColour(last, want, 8)) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

TEST(PostFxPage, TheOneKeyInvertsTheSceneUntilTheActionEnds) {
    TempDir dir;
    const std::string log = dir.file("harness.log");
    const std::string shot = dir.file("window.png");
    const std::string title = harnessTitle("postfx");
    ChildProcess child({kHarness, "--page", "postfx", "--size", "1024x768", "--title", title}, log);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(waitForText(log, "harness: first frame drawn")) << readWholeFile(log);
    const std::string id = findAndRaiseWindow(title);
    ASSERT_FALSE(id.empty()) << "no window named " << title;
    xdriver::focus(id);

    Rgb seen{0, 0, 0};
    ASSERT_TRUE(windowShows(id, shot, kSun, seen)) << colourText(seen);
    xdriver::key(id, "1");
    ASSERT_TRUE(waitForText(log, "harness: postfx invert started")) << readWholeFile(log);
    EXPECT_TRUE(windowShows(id, shot, kInvertedSun, seen)) << colourText(seen);
    EXPECT_TRUE(waitForText(log, "harness: postfx invert done")) << readWholeFile(log);
    EXPECT_TRUE(windowShows(id, shot, kSun, seen)) << colourText(seen);
}
