#include <gtest/gtest.h>

#include <cmath>

#include <cstdarg>
#include <ctime>

#include "TempDir.h"
#include "ofUtils.h"
#include "ofxDirList.h"

namespace {
int callVsnprintf(char* buf, std::size_t size, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int n = portableVsnprintf(buf, size, fmt, args);
    va_end(args);
    return n;
}
}  // namespace

TEST(ofUtils, FormatString) {
    EXPECT_EQ(formatString("%s_%d", "slot", 3), "slot_3");
    EXPECT_EQ(formatString("%s", ""), "");
    EXPECT_EQ(formatString("%f, %f", 1.5, 2.0), "1.500000, 2.000000");
    EXPECT_EQ(formatString("%08x", 0xbeefu), "0000beef");
}

TEST(ofUtils, PortableVsnprintfTruncates) {
    char buf[8] = "zzzzzzz";
    EXPECT_EQ(callVsnprintf(buf, 0, "%s", "abcdef"), 6);
    EXPECT_EQ(buf[0], 'z');  // size 0 writes nothing
    EXPECT_EQ(callVsnprintf(buf, 4, "%s", "abcdef"), 6);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(callVsnprintf(buf, sizeof buf, nullptr), 0);
    EXPECT_STREQ(buf, "");
}

TEST(ofUtils, Conversions) {
    EXPECT_EQ(ofToInt("  42abc"), 42);
    EXPECT_EQ(ofToInt("true"), 0);
    EXPECT_FLOAT_EQ(ofToFloat("2.5x"), 2.5f);
    EXPECT_FLOAT_EQ(ofToFloat(""), 0.0f);
    EXPECT_EQ(ofToStringPrecision(2.0, 3), "2.000");
    EXPECT_EQ(ofToStringUnsigned(4294967295u), "4294967295");
    ofPoint p = ofToPoint("1 2");
    EXPECT_EQ(p, ofPoint(1, 2, 0));
}

// Numbers from data files that a float or an int cannot hold: non-finite floats read as 0,
// integers are clamped (scanf's own overflow is undefined).
TEST(ofUtils, HostileNumbersReadSafely) {
    for (const char* text : {"nan", "-nan", "NAN(1)", "inf", "-Infinity", "1e39", "-1e39", "1e400"})
        EXPECT_EQ(ofToFloat(text), 0.0f) << text;
    EXPECT_FLOAT_EQ(ofToFloat("3.4e38"), 3.4e38f);
    EXPECT_EQ(ofToInt("99999999999"), 2147483647);
    EXPECT_EQ(ofToInt("-99999999999999999999999"), -2147483647 - 1);
    EXPECT_EQ(ofToInt(" -12x"), -12);
    // a range between the two ends of float does not overflow into NaN or infinity
    ofSeedRandom(1);
    for (int i = 0; i < 20; ++i) {
        const float r = ofRandom(-3.4e38f, 3.4e38f);
        EXPECT_TRUE(std::isfinite(r)) << r;
    }
}

TEST(ofUtils, SplitString) {
    struct Case { const char* text; const char* delims; std::vector<std::string> tokens; };
    const Case cases[] = {
        {",a,,b,", ",", {"a", "b"}},
        {"", ",", {}},
        {",,,", ",", {}},
        {"a b\tc", " \t", {"a", "b", "c"}},
        {"single", ",", {"single"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ofSplitString(c.text, c.delims), c.tokens) << c.text;
}

TEST(ofUtils, DataPathLookup) {
    TempDir dir;
    ScopedChdir cd(dir.path());
    ofEnableDataPath();
    // nothing exists: the relative path gets the data root, "{loc}" and its slash go
    EXPECT_EQ(ofToDataPath("sounds/{loc}/click.wav"), "data/sounds/click.wav");
    ofDisableDataPath();
    EXPECT_EQ(ofToDataPath("sounds/{loc}/click.wav"), "sounds/click.wav");
    dir.write("data/sounds/click.wav", "x");
    EXPECT_EQ(ofToDataPath("sounds/{loc}/click.wav"), "data/sounds/click.wav");
    dir.write("documents/sounds/click.wav", "x");
    EXPECT_EQ(ofToDataPath("sounds/{loc}/click.wav"), "documents/sounds/click.wav");
    ofEnableDataPath();
    // the empty path: documents/ is tried before data/
    EXPECT_EQ(ofToDataPath("", true), "documents/");
}

TEST(ofxDirList, SkipsDotNamesAndSorts) {
    TempDir dir;
    dir.write("list/b.png", "");
    dir.write("list/B.PNG", "");
    dir.write("list/a.png", "");
    dir.write("list/.hidden.png", "");
    ofxDirList list;
    EXPECT_EQ(list.listDir(dir.file("list")), 3);
    EXPECT_EQ(list.names(), (std::vector<std::string>{"B.PNG", "a.png", "b.png"}));
    EXPECT_EQ(list.getPath(1), dir.file("list/a.png"));
    EXPECT_EQ(list.getName(5), "");
    EXPECT_EQ(list.listDir(dir.file("missing")), 0);
}

TEST(ofUtils, RandomFollowsTheSeededSequence) {
    ofSeedRandom(1);
    EXPECT_FLOAT_EQ(ofRandomuf(), 41.0f / 32768.0f);
    EXPECT_FLOAT_EQ(ofRandom(0, 32768), 18467.0f);
    EXPECT_FLOAT_EQ(ofRandom(5, 5), 5.0f);
}

// The test clock stands still within a frame, moves by exactly its step at each tick, and
// carries the date along with it; date steps only go forward.
TEST(ofUtils, TestClockMovesOnlyByItsSteps) {
    ofEnableTestClock(40, 1798761600);
    const unsigned start = ofGetSystemTime();
    const int64_t date = ofGetUnixTime();
    EXPECT_EQ(date, 1798761600);
    EXPECT_EQ(ofGetSystemTime(), start) << "no tick, no time";
    for (int i = 0; i < 24; ++i) ofTickTestClock();
    EXPECT_EQ(ofGetSystemTime() - start, 24u * 40u);
    EXPECT_EQ(ofTestClockFrames(), 24u);
    EXPECT_EQ(ofGetUnixTime(), date) << "960 ms is not yet a second of date";
    ofTickTestClock();
    EXPECT_EQ(ofGetUnixTime(), date + 1);
    ofAdvanceTestDate(3 * 3600);
    EXPECT_EQ(ofGetUnixTime(), date + 1 + 3 * 3600);
    ofAdvanceTestDate(-3600);
    ofAdvanceTestDate(0);
    EXPECT_EQ(ofGetUnixTime(), date + 1 + 3 * 3600) << "the date never goes back";
    EXPECT_EQ(ofGetSystemTime() - start, 25u * 40u) << "a date step leaves the frame timer alone";
    ofDisableTestClock();
    ofTickTestClock();
    EXPECT_NEAR(static_cast<double>(ofGetUnixTime()), static_cast<double>(std::time(nullptr)), 2.0);
}

namespace {
int64_t g_machineWallMs = 0;
int64_t g_machineSteadyMs = 0;
int64_t machineWall() { return g_machineWallMs; }
int64_t machineSteady() { return g_machineSteadyMs; }
}  // namespace

// Off the test clock the date follows the machine's steady timer from the wall clock of its
// first reading: a wall clock set back and forward again within the run moves it neither way,
// a wall clock ahead of it (put right, or time asleep, when the timer stood still) takes it on.
TEST(ofUtils, TheDateOfARunNeverGoesBackNorJumpsBackForward) {
    const int64_t start = 1798761600;  // 2027-01-01
    const int64_t day = 86400;
    struct Reading {
        const char* what;
        int64_t wallSeconds;    // from the start
        int64_t steadySeconds;  // the timer's time since the start
        int64_t date;           // the date read, seconds from the start
    };
    const Reading readings[] = {
        {"the first reading", 0, 0, 0},
        {"a minute later", 60, 60, 60},
        {"the clock set back a day", 60 - day, 61, 61},
        {"a minute on, still back", 120 - day, 121, 121},
        {"the clock set forward to the true time", 122, 122, 122},
        {"the clock set back a day again", 130 - day, 130, 130},
        {"set forward a second short of the date", 129, 131, 131},
        {"the machine slept an hour: the timer stood still", 131 + 3600, 132, 131 + 3600},
        {"a minute after that", 191 + 3600, 192, 191 + 3600},
        {"the clock put an hour back", 192, 193, 192 + 3600},
        {"a timer that went back stands still", 193, 100, 192 + 3600},
        {"and goes on from there", 194, 101, 193 + 3600},
    };
    g_machineWallMs = start * 1000;
    g_machineSteadyMs = 5000;
    ofSetMachineClocks(&machineWall, &machineSteady);
    for (const Reading& r : readings) {
        g_machineWallMs = (start + r.wallSeconds) * 1000;
        g_machineSteadyMs = 5000 + r.steadySeconds * 1000;
        EXPECT_EQ(ofGetUnixTime() - start, r.date) << r.what;
    }
    // a fresh start reads the wall clock as it stands, also before 1970
    g_machineWallMs = -1500;
    ofSetMachineClocks(&machineWall, &machineSteady);
    EXPECT_EQ(ofGetUnixTime(), -2);
    ofSetMachineClocks(nullptr, nullptr);
    EXPECT_NEAR(static_cast<double>(ofGetUnixTime()), static_cast<double>(std::time(nullptr)), 2.0);
}

TEST(ofUtils, RunSeedIsTheGivenOne) {
    ofSetRunSeed(77);
    EXPECT_TRUE(ofHasRunSeed());
    EXPECT_EQ(ofGetRunSeed(), 77u);
    EXPECT_EQ(ofGetRunSeed(), 77u);
    ofClearRunSeed();
    EXPECT_FALSE(ofHasRunSeed());
}

TEST(ofUtils, UrlEncodeEscapesEveryOtherByte) {
    EXPECT_EQ(urlEncode("a b&\xC3\xBC"), "a%20b%26%C3%BC");
    EXPECT_EQ(urlEncode("-._~09AZaz"), "-._~09AZaz");
    EXPECT_EQ(urlEncode(std::string("\0/+", 3)), "%00%2F%2B");
    EXPECT_EQ(urlEncode("\xFF"), "%FF");
}
