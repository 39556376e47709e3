// The game's program on its test clock, as every end-to-end test runs it: a fixed step of game
// time a frame whatever the machine does, the date it was given, moved on by SIGUSR1, and the
// clock file the tests' waits read.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "ChildProcess.h"
#include "GameClock.h"
#include "ReagentFolder.h"

TEST(ReagentTestClock, FramesMoveTheTimeByTheStepAndSignalsMoveTheDate) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    const std::string log = folder.dir.file("run.log");
    ChildProcess child(folder.command("--windowed 1024x768"), log);
    ASSERT_TRUE(waitForText(log, "reagent: test clock " + std::to_string(gameclock::kStepMs) +
                                     " ms a frame, date 1798761600, seed 1"))
        << readWholeFile(log);
    ASSERT_TRUE(waitForText(log, "reagent: splash done")) << readWholeFile(log);

    // whatever the machine's load, the time is the frame count times the step
    gameclock::Reading r;
    for (int i = 0; i < 5; ++i) {
        waitFrames(3);
        ASSERT_TRUE(gameclock::read(r));
        EXPECT_EQ(r.ms, 1000 + r.frames * gameclock::kStepMs);
        EXPECT_EQ(r.date, gameclock::kStartDate - 1 + static_cast<int64_t>(r.ms / 1000));
    }

    // each SIGUSR1 moves the date on by an hour at the next frame; the frame timer stays
    ASSERT_EQ(::kill(child.pid(), SIGUSR1), 0);
    ASSERT_TRUE(waitForText(log, "reagent: test date +3600 s")) << readWholeFile(log);
    waitFrames(2);
    ASSERT_TRUE(gameclock::read(r));
    EXPECT_EQ(r.ms, 1000 + r.frames * gameclock::kStepMs);
    EXPECT_EQ(r.date, gameclock::kStartDate - 1 + 3600 + static_cast<int64_t>(r.ms / 1000));

    // a wait of game time sees that much game time
    gameclock::Reading before, after;
    ASSERT_TRUE(gameclock::read(before));
    waitGameMs(1500);
    ASSERT_TRUE(gameclock::read(after));
    EXPECT_GE(after.ms - before.ms, 1500u);
}
