// The game's start under X, through the README's run command: the splash's pictures are on
// screen first (read from screen grabs while it runs), then the splash ends and the main
// menu of the demo data is drawn (the program's own screenshot of its last frame).
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>
#include <unistd.h>

#include <FreeImage.h>

#include <chrono>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "PixelColour.h"
#include "TempDir.h"

namespace {

// data/splash.xml's slides (tools/art/make_splash_art.py) and the splash page's background
const Rgb kSlide1{20, 90, 110};
const Rgb kSlide2{90, 40, 110};
const Rgb kSplashBackground{20, 28, 44};
const Rgb kMenuBackground{30, 42, 68};

// The screen's colour at (x, y) from a grab of the whole screen; false when the grab failed.
bool screenColour(const TempDir& dir, int x, int y, Rgb& out) {
    const std::string file = dir.file("grab.png");
    runCommand("import -window root '" + file + "' 2>/dev/null");
    FIBITMAP* loaded = FreeImage_Load(FIF_PNG, file.c_str());
    if (!loaded) return false;
    FIBITMAP* image = FreeImage_ConvertTo24Bits(loaded);
    FreeImage_Unload(loaded);
    out = pixelAt(image, x, y);
    FreeImage_Unload(image);
    ::unlink(file.c_str());
    return true;
}

}  // namespace

TEST(ReagentStartup, TheRunCommandShowsTheSplashThenTheMainMenu) {
    TempDir dir;
    const std::string log = dir.file("run.log");
    const std::string shot = dir.file("menu.png");
    // the run command plays in the repository's own folder, where one copy runs at a time:
    // the tests that start it take turns. It runs on the test clock (a tenth of a second a
    // frame, as the documentation's screenshots): the frame saved is then the same however
    // slowly a busy machine draws it. (On the machine's clock a slow machine's 30 frames span
    // more of the game's time, and the demo's timed offer, due 5 s after the start with the
    // demo's 3000 mana, may already cover the menu with its box.) Its date starts at the
    // machine's, so what it saves in the repository's temp/ is dated as a player's run would be.
    ChildProcess child({"/bin/sh", "-c",
                        "QZ_TEST_CLOCK=100 QZ_TEST_DATE=$(date +%s) BUILD_DIR='" + std::string(QZ_BINARY_DIR) + "' exec flock '" + QZ_BINARY_DIR +
                            "/run-command.lock' bash '" + QZ_SOURCE_DIR +
                            "/scripts/run' --windowed 1366x768 --frames 30 --screenshot '" + shot + "'"},
                       log);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(waitForText(log, "reagent: first frame drawn", std::chrono::seconds(300))) << readWholeFile(log);

    // grab the screen until the splash is done: a slide or the splash page must be seen
    bool sawSplash = false, sawMenuDuringSplash = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        const bool done = readWholeFile(log).find("reagent: splash done") != std::string::npos;
        if (done) break;
        Rgb c{0, 0, 0};
        if (screenColour(dir, 20, 20, c)) {
            if (nearColour(c, kSlide1, 12) || nearColour(c, kSlide2, 12) || nearColour(c, kSplashBackground, 8))
                sawSplash = true;
            // the grab may end just after the splash: only a grab taken before it ended counts
            if (nearColour(c, kMenuBackground, 6) &&
                readWholeFile(log).find("reagent: splash done") == std::string::npos)
                sawMenuDuringSplash = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    EXPECT_TRUE(sawSplash) << readWholeFile(log);
    EXPECT_FALSE(sawMenuDuringSplash);

    ASSERT_EQ(child.waitForExit(std::chrono::seconds(120)), 0) << readWholeFile(log);
    const std::string out = readWholeFile(log);
    const auto shown = out.find("reagent: splash shown"), done = out.find("reagent: splash done"),
               frames = out.find("reagent: 30 frames drawn");
    ASSERT_NE(shown, std::string::npos) << out;
    ASSERT_NE(done, std::string::npos) << out;
    ASSERT_NE(frames, std::string::npos) << out;
    EXPECT_LT(shown, done);
    EXPECT_LT(done, frames);

    FIBITMAP* loaded = FreeImage_Load(FIF_PNG, shot.c_str());
    ASSERT_NE(loaded, nullptr) << out;
    FIBITMAP* image = FreeImage_ConvertTo24Bits(loaded);
    FreeImage_Unload(loaded);
    expectColourNear(pixelAt(image, 100, 700), kMenuBackground, 10, 100, 700, "MainMenu's background");
    expectColourNear(pixelAt(image, 450, 48), Rgb{60, 90, 150}, 10, 450, 48, "MainMenu's title bar");
    FreeImage_Unload(image);
}
