// The game's program end to end under X: started by the README's run command it opens its
// window, draws the start page and ends with 0 after its frames; the window mode follows the
// setting "Windowed" (and the window's close request then ends it with 0 in either mode);
// Escape on the start page asks the exit question, whose yes ends the program; closing the
// window while the game starts ends it cleanly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <FreeImage.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "GameClock.h"
#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "ReagentFolder.h"
#include "XDriver.h"

namespace {

// MainMenu's background (data/aspect/1366x768/main_menu.xml)
const Rgb kBackground{30, 42, 68};
// the exit question's left button (message_box/message_box.xml), in design units
const int kYesX = 483, kYesY = 476;

// "WxH" of the window.
std::string windowSize(const std::string& id) {
    xdriver::Geometry g;
    if (!xdriver::geometry(id, g)) return "x";
    return std::to_string(g.width) + "x" + std::to_string(g.height);
}

}  // namespace

TEST(Reagent, TheRunCommandStartsTheGameWhichDrawsItsStartPageAndEndsAfterItsFrames) {
    ReagentFolder folder("1");
    const std::string log = folder.dir.file("run.log");
    const std::string shot = folder.dir.file("shot.png");
    // the run command plays in the repository's own folder, where one copy runs at a time:
    // the tests that start it take turns. It plays the demo's data, whose timed offer shows its
    // box over the main menu a few seconds into the game (dimming the page): its program runs on
    // the test clock and seed, a tenth of a second a frame, so its 20 frames are two seconds of
    // the game's time on any machine, before the box (on the machine's clock a loaded machine
    // draws them slowly enough for the box to come)
    ChildProcess child({"/bin/sh", "-c",
                        "QZ_TEST_CLOCK=100 QZ_SEED=1 BUILD_DIR='" + std::string(QZ_BINARY_DIR) + "' exec flock '" + QZ_BINARY_DIR +
                            "/run-command.lock' bash '" + QZ_SOURCE_DIR +
                            "/scripts/run' --frames 20 --screenshot '" + shot + "'"},
                       log);
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.waitForExit(std::chrono::seconds(300)), 0) << readWholeFile(log);
    const std::string out = readWholeFile(log);
    EXPECT_NE(out.find("reagent: first frame drawn"), std::string::npos) << out;
    EXPECT_NE(out.find("reagent: 20 frames drawn"), std::string::npos) << out;

    SCOPED_TRACE("the run's output:\n" + out);
    FIBITMAP* loaded = FreeImage_Load(FIF_PNG, shot.c_str());
    ASSERT_NE(loaded, nullptr) << out;
    FIBITMAP* image = FreeImage_ConvertTo24Bits(loaded);
    FreeImage_Unload(loaded);
    // the chosen window on this 1366 x 768 screen shows the design one to one
    EXPECT_EQ(FreeImage_GetWidth(image), 1366u);
    EXPECT_EQ(FreeImage_GetHeight(image), 768u);
    expectColourNear(pixelAt(image, 100, 700), kBackground, 10, 100, 700, "MainMenu's background");
    expectColourNear(pixelAt(image, 450, 48), Rgb{60, 90, 150}, 10, 450, 48, "MainMenu's title bar");
    FreeImage_Unload(image);
}

TEST(Reagent, FullScreenWithoutTheWindowedSettingAWindowWithItOrWithTheOption) {
    struct Case {
        const char* windowed;  // "" : no setting
        const char* options;
        const char* logLine;
        const char* size;
    };
    const Case cases[] = {
        {"", "", "reagent: window 1366x768 full screen", "1366x768"},
        {"0", "", "reagent: window 1366x768 full screen", "1366x768"},
        {"1", "", "reagent: window 1366x768 window", "1366x768"},
        {"", "--windowed 800x600", "reagent: window 800x600 window", "800x600"},
    };
    for (const Case& c : cases) {
        ReagentFolder folder(c.windowed);
        ASSERT_TRUE(folder.ok);
        const std::string log = folder.dir.file("run.log");
        ChildProcess child(folder.command(std::string(c.options)), log);
        ASSERT_TRUE(waitForText(log, "reagent: first frame drawn")) << readWholeFile(log);
        const std::string id = findReagentWindow();
        ASSERT_FALSE(id.empty());
        EXPECT_EQ(windowSize(id), c.size) << c.options << " Windowed=" << c.windowed;
        // measured: the window's close request ends the program (in either mode) with 0
        EXPECT_TRUE(sendWindowCloseRequest(id));
        EXPECT_EQ(child.waitForExit(std::chrono::seconds(60)), 0) << readWholeFile(log);
        EXPECT_NE(readWholeFile(log).find(c.logLine), std::string::npos) << readWholeFile(log);
    }
}

TEST(Reagent, EscapeOnTheStartPageAsksTheExitQuestionAndYesEndsTheProgram) {
    ReagentFolder folder("1");
    const std::string log = folder.dir.file("run.log");
    ChildProcess child(folder.command(""), log);
    // keys reach the game once the splash is gone
    ASSERT_TRUE(waitForText(log, "reagent: splash done")) << readWholeFile(log);
    const std::string id = findReagentWindow();
    ASSERT_FALSE(id.empty());
    xdriver::raise(id);
    xdriver::key(id, "Escape");
    // the box appears after a few frames; its yes button ends the program
    int code = -1;
    for (int attempt = 0; attempt < 40 && code == -1; ++attempt) {
        waitGameMs(250);
        clickAt(id, kYesX, kYesY);
        code = child.waitForExit(std::chrono::milliseconds(250));
    }
    EXPECT_EQ(code, 0) << readWholeFile(log);
}

TEST(Reagent, ClosingTheWindowWhileTheGameStartsEndsItCleanly) {
    ReagentFolder folder("1");
    const std::string log = folder.dir.file("run.log");
    ChildProcess child(folder.command(""), log);
    // as soon as the window exists, before or while its first frames are drawn
    const std::string id = findReagentWindow();
    ASSERT_FALSE(id.empty()) << readWholeFile(log);
    sendWindowCloseRequest(id);
    EXPECT_EQ(child.waitForExit(), 0) << readWholeFile(log);
}
