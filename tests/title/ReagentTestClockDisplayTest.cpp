// The game's program on its test clock, as every end-to-end test runs it: a fixed step of game
// time a frame whatever the machine does, the date it was given, moved on by SIGUSR1, the
// clock file the tests' waits read, and the hold file that steps the frames and asks for the
// widget listing of a frame.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "ChildProcess.h"
#include "GameClock.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "ScopedEnvironment.h"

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

// The hold file asks for the listing of a frame ("F tree N"): the program writes it when it
// stands at frame F, and waits there; no key goes through the X server, so the listing is of
// that frame on any machine, and announces it by the number asked for. Asked for again at the
// same frame it is the same listing; a number not above the last listing's asks for none.
TEST(ReagentTestClock, TheHoldFileAsksForTheListingOfAFrame) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    const std::string hold = folder.dir.file("hold.txt");
    ScopedEnvironment stepped("QZ_TEST_CLOCK_HOLD", hold);
    std::ofstream(hold) << "0\n";
    ReagentSession run(folder, "listing");
    ASSERT_TRUE(run.openHeld(hold));
    const std::string treeFile = folder.dir.file("listing_tree.txt");
    const auto listingAt = [&](uint64_t frame) {
        const WidgetTree t = run.heldListing(hold, frame);
        EXPECT_EQ(run.heldFrame(), frame) << "the program went on past the listing's frame";
        return readWholeFile(treeFile);
    };
    // the main menu comes in after the splash: its listing changes from frame to frame
    const uint64_t start = run.heldFrame();
    const std::string first = listingAt(start);
    ASSERT_NE(first.find("page\tMainMenu"), std::string::npos) << first;
    const std::string ahead = listingAt(start + 6);
    EXPECT_NE(first, ahead) << "the page did not move in six frames: the test shows nothing";
    EXPECT_EQ(listingAt(start + 6), ahead) << "the listing asked for ahead is not the one of its frame";
    const std::string log = readWholeFile(run.logPath());
    EXPECT_NE(log.find("reagent: widget tree 3\n"), std::string::npos) << log;
    // the last number again, a frame on: no listing more
    ASSERT_TRUE(run.holdAt(hold, start + 7));
    {
        std::ofstream(hold + ".part") << start + 8 << " tree 3\n";
        ASSERT_EQ(std::rename((hold + ".part").c_str(), hold.c_str()), 0);
    }
    ASSERT_TRUE(run.holdAt(hold, start + 9));
    EXPECT_EQ(readWholeFile(run.logPath()).find("reagent: widget tree 4"), std::string::npos);

    // a listing is announced by the number asked for, however far above the last one's that
    // is: a driver waits for the line of its own number
    for (const std::string number : {"7", "9223372036854775807"}) {
        ASSERT_TRUE(run.holdAt(hold, start + 10));
        {
            std::ofstream(hold + ".part") << start + 10 << " tree " << number << "\n";
            ASSERT_EQ(std::rename((hold + ".part").c_str(), hold.c_str()), 0);
        }
        EXPECT_TRUE(waitForText(run.logPath(), "reagent: widget tree " + number + "\n"))
            << "the listing asked for as " << number << " is announced otherwise:\n"
            << readWholeFile(run.logPath());
    }
    run.release(hold);
}
