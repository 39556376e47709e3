// The game's program under its test clock gives the same main menu in every run: two runs in
// fresh folders, one drawing ten frames a second and one as fast as it can (so the loading
// behind the splash spans very different numbers of frames), save byte-identical pictures of
// the same game frame.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ChildProcess.h"
#include "ReagentFolder.h"
#include "ScopedEnvironment.h"

namespace {

// The program's screenshot of its 60th game frame at the frame rate given; "" when the run failed.
std::string menuPicture(const std::string& frameRate) {
    ScopedEnvironment rate("QZ_FRAME_RATE", frameRate);
    ScopedEnvironment step("QZ_TEST_CLOCK", "100");
    ScopedEnvironment date("QZ_TEST_DATE", "1798761600");
    ScopedEnvironment seed("QZ_SEED", "1");
    ReagentFolder folder("1");
    if (!folder.ok) return "";
    const std::string log = folder.dir.file("run.log");
    const std::string shot = folder.dir.file("menu.png");
    ChildProcess child(folder.command("--windowed 1366x768 --frames 60 --screenshot '" + shot + "'"), log);
    const int status = child.waitForExit(std::chrono::seconds(180));
    EXPECT_EQ(status, 0) << readWholeFile(log);
    EXPECT_NE(readWholeFile(log).find("reagent: page MainMenu"), std::string::npos) << readWholeFile(log);
    return status == 0 ? readWholeFile(shot) : std::string();
}

}  // namespace

TEST(ReagentRepeat, TwoRunsOnTheTestClockDrawTheSameMainMenuWhateverTheFrameRate) {
    const std::string slow = menuPicture("10");
    const std::string fast = menuPicture("1000");
    ASSERT_FALSE(slow.empty());
    ASSERT_FALSE(fast.empty());
    EXPECT_TRUE(slow == fast) << "the pictures differ (" << slow.size() << " and " << fast.size() << " bytes)";
}
