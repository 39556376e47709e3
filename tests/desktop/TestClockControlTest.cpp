#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "ScopedEnvironment.h"
#include "TempDir.h"
#include "desktop/TestClockControl.h"
#include "ofUtils.h"

namespace {

struct OptionCase {
    std::vector<std::string> args;
    bool recognised, bad;
    unsigned step;
    long long date;
    bool hasSeed;
    unsigned seed;
};

}  // namespace

// Each option with good, missing and bad values; another option is not the clock's.
TEST(TestClockControl, ParsesItsOptions) {
    const TestClockControl::Settings defaults;
    const OptionCase cases[] = {
        {{"--test-clock", "100"}, true, false, 100, defaults.date, false, 1},
        {{"--test-clock", "1000"}, true, false, 1000, defaults.date, false, 1},
        {{"--test-clock", "0"}, true, true, 0, defaults.date, false, 1},
        {{"--test-clock", "1001"}, true, true, 0, defaults.date, false, 1},
        {{"--test-clock", "33ms"}, true, true, 0, defaults.date, false, 1},
        {{"--test-clock"}, true, true, 0, defaults.date, false, 1},
        {{"--date", "86400"}, true, false, 0, 86400, false, 1},
        {{"--date", "-5"}, true, true, 0, defaults.date, false, 1},
        {{"--date", "99999999999999"}, true, true, 0, defaults.date, false, 1},
        {{"--seed", "0"}, true, false, 0, defaults.date, true, 0},
        {{"--seed", "4294967295"}, true, false, 0, defaults.date, true, 4294967295u},
        {{"--seed", "4294967296"}, true, true, 0, defaults.date, false, 1},
        {{"--seed", ""}, true, true, 0, defaults.date, false, 1},
        {{"--frames", "3"}, false, false, 0, defaults.date, false, 1},
    };
    for (const OptionCase& c : cases) {
        std::vector<std::string> storage = c.args;
        storage.insert(storage.begin(), "reagent");
        std::vector<char*> argv;
        for (std::string& a : storage) argv.push_back(&a[0]);
        TestClockControl::Settings s;
        bool bad = false;
        int i = 1;
        EXPECT_EQ(TestClockControl::parseOption(static_cast<int>(argv.size()), argv.data(), i, s, bad), c.recognised)
            << c.args[0];
        EXPECT_EQ(bad, c.bad) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
        if (c.bad || !c.recognised) continue;
        EXPECT_EQ(i, 2);
        EXPECT_EQ(s.stepMs, c.step);
        EXPECT_EQ(s.date, c.date);
        EXPECT_EQ(s.hasSeed, c.hasSeed);
        EXPECT_EQ(s.seed, c.seed);
    }
}

// The environment fills what the command line left open, and a bad value is refused.
TEST(TestClockControl, ReadsTheEnvironment) {
    {
        ScopedEnvironment clock("QZ_TEST_CLOCK", "50"), date("QZ_TEST_DATE", "1000"), seed("QZ_SEED", "9"),
            step("QZ_TEST_DATE_STEP", "7200"), file("QZ_TEST_CLOCK_FILE", "/tmp/x"),
            hold("QZ_TEST_CLOCK_HOLD", "/tmp/h");
        TestClockControl::Settings s;
        ASSERT_TRUE(TestClockControl::readEnvironment(s, false, false, false));
        EXPECT_EQ(s.stepMs, 50u);
        EXPECT_EQ(s.date, 1000);
        EXPECT_TRUE(s.hasSeed);
        EXPECT_EQ(s.seed, 9u);
        EXPECT_EQ(s.dateStep, 7200);
        EXPECT_EQ(s.clockFile, "/tmp/x");
        EXPECT_EQ(s.holdFile, "/tmp/h");

        TestClockControl::Settings given;
        given.stepMs = 20;
        ASSERT_TRUE(TestClockControl::readEnvironment(given, true, false, false));
        EXPECT_EQ(given.stepMs, 20u) << "the command line wins";
    }
    for (const char* name : {"QZ_TEST_CLOCK", "QZ_TEST_DATE", "QZ_SEED", "QZ_TEST_DATE_STEP"}) {
        ScopedEnvironment bad(name, "nope");
        TestClockControl::Settings s;
        EXPECT_FALSE(TestClockControl::readEnvironment(s, false, false, false)) << name;
    }
}

// SIGUSR1 moves the date on by its step, on past 2^32 s (every stamp of the game holds it), but
// never past the last second of the year 9999.
TEST(TestClockControl, DateStepsGoPast32BitSecondsAndStopAtTheEndOfTheYear9999) {
    struct Case {
        int64_t date;
        int signals;
        int64_t after;
    };
    const int64_t wrap = int64_t(1) << 32;
    const int64_t last = int64_t(253402300799);
    const Case cases[] = {
        {1798761600, 2, 1798761600 + 7200},
        {wrap - 5000, 2, wrap - 5000 + 7200},
        {last - 5000, 1, last - 5000 + 3600},
        {last - 5000, 2, last},
        {last, 3, last},
    };
    for (const Case& c : cases) {
        TestClockControl::Settings s;
        s.stepMs = 1;
        s.date = c.date;
        s.dateStep = 3600;
        TestClockControl::apply(s);
        ASSERT_EQ(ofGetUnixTime(), c.date);
        for (int i = 0; i < c.signals; ++i) raise(SIGUSR1);
        TestClockControl::onFrame();
        EXPECT_EQ(ofGetUnixTime(), c.after) << c.date << " +" << c.signals;
        EXPECT_LE(ofGetUnixTime(), last);
    }
    ofDisableTestClock();
}

// The hold file steps the frames from outside: the frame waits at its end while the file names
// it or an earlier frame, and goes on once the file names a later one, is removed, or holds no
// number, or a stop signal's flag is set.
TEST(TestClockControl, AFrameWaitsWhileTheHoldFileNamesIt) {
    TempDir dir;
    const std::string holdFile = dir.file("hold.txt");
    TestClockControl::Settings s;
    s.stepMs = 100;
    s.holdFile = holdFile;
    TestClockControl::apply(s);
    ofTickTestClock();
    ofTickTestClock();  // frame 2
    volatile std::sig_atomic_t stop = 0;
    // what sets the waiting frame going; the frame must not go on before it (a wrong hold
    // returns at once, so a short look tells it)
    struct Case {
        const char* held;  // the file's text the frame waits at
        const char* why;
        void (*release)(TempDir&, volatile std::sig_atomic_t&);
    };
    const Case cases[] = {
        {"2\n", "a later frame named", [](TempDir& d, volatile std::sig_atomic_t&) { d.write("hold.txt", "3\n"); }},
        {"1", "the file removed", [](TempDir& d, volatile std::sig_atomic_t&) { std::remove(d.file("hold.txt").c_str()); }},
        {"2", "no number", [](TempDir& d, volatile std::sig_atomic_t&) { d.write("hold.txt", "go"); }},
        {"0", "a stop signal", [](TempDir&, volatile std::sig_atomic_t& flag) { flag = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        stop = 0;
        dir.write("hold.txt", c.held);
        std::future<void> frame = std::async(std::launch::async, [&stop] { TestClockControl::onFrame(&stop); });
        EXPECT_EQ(frame.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout) << "the frame did not wait";
        c.release(dir, stop);
        EXPECT_EQ(frame.wait_for(std::chrono::minutes(1)), std::future_status::ready) << "the frame still waits";
    }
    // a listing asked for at the frame it waits at is handed over while it waits; one asked
    // for at a later frame is not, and the frame goes on
    std::vector<int64_t> asked;
    std::mutex askedLock;
    const auto listing = [&](int64_t wanted) {
        std::lock_guard<std::mutex> lock(askedLock);
        asked.push_back(wanted);
    };
    stop = 0;
    dir.write("hold.txt", "2 tree 5\n");
    {
        std::future<void> frame =
            std::async(std::launch::async, [&] { TestClockControl::onFrame(&stop, listing); });
        EXPECT_EQ(frame.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout) << "the frame did not wait";
        dir.write("hold.txt", "3 tree 6");
        EXPECT_EQ(frame.wait_for(std::chrono::minutes(1)), std::future_status::ready) << "the frame still waits";
    }
    ASSERT_FALSE(asked.empty()) << "no listing asked for";
    for (int64_t wanted : asked) EXPECT_EQ(wanted, 5);
    // a file that names a later frame, or none at all, holds nothing (a listing's number
    // without its word, or the word without a number, is no frame)
    for (const char* text : {"3", "", "-1", "2 tree", "2 tree x", "2 5", "2 tree 0"}) {
        dir.write("hold.txt", text);
        std::future<void> frame = std::async(std::launch::async, [&stop] { TestClockControl::onFrame(&stop); });
        EXPECT_EQ(frame.wait_for(std::chrono::minutes(1)), std::future_status::ready) << text;
    }
    TestClockControl::Settings off;
    off.stepMs = 100;
    TestClockControl::apply(off);
    ofDisableTestClock();
}

// The program catches SIGUSR1 first thing: a signal sent right after the start, before the test
// clock runs, ends nothing, and its step is taken at the clock's first frame.
TEST(TestClockControlDeathTest, ASignalBeforeTheTestClockRunsEndsNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, with SIGUSR1 as the system sets it
    EXPECT_EXIT(
        {
            TestClockControl::catchDateSignal();
            raise(SIGUSR1);
            TestClockControl::Settings s;
            s.stepMs = 1;
            TestClockControl::apply(s);
            TestClockControl::onFrame();
            std::exit(ofGetUnixTime() == s.date + s.dateStep ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
