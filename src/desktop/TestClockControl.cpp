#include "desktop/TestClockControl.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "ofLog.h"
#include "ofLogFile.h"
#include "ofUtils.h"

namespace {

std::atomic<int> g_pendingDateSteps{0};
int64_t g_dateStep = 3600;
int g_clockFd = -1;
std::string g_holdFile;

void onDateSignal(int) { g_pendingDateSteps.fetch_add(1); }

// A decimal number from its first character to its last: strtoll's leading white space and
// sign are refused (every range here starts at 0 or above).
bool parseInteger(const char* text, int64_t low, int64_t high, int64_t& out) {
    if (!text || *text < '0' || *text > '9') return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = v;
    return true;
}

// What the hold file names: a frame number, and after it, optionally, " tree " and the number of
// a widget listing asked for at that frame (decimal digits; a line end may follow); false when
// the file is missing or holds neither form (no listing asked: 0).
bool readHold(const std::string& path, int64_t& frame, int64_t& listing) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[64];
    ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == ' ')) --n;
    if (n <= 0) return false;
    text[n] = '\0';
    listing = 0;
    static const char kTree[] = " tree ";
    char* tree = std::strstr(text, kTree);
    if (tree) {
        *tree = '\0';
        if (!parseInteger(tree + sizeof kTree - 1, 1, INT64_MAX, listing)) return false;
    }
    return parseInteger(text, 0, INT64_MAX, frame);
}

// the valid ranges of the options
constexpr int64_t kMaxStepMs = 1000;
// The latest date, at the start and after the steps: the last second of the year 9999, the
// last that every date text of the game writes with four digits (the stamps themselves are
// whole 64-bit seconds, so a date past 2^32 s is one like any other).
constexpr int64_t kMaxDate = int64_t(253402300799);
constexpr int64_t kMaxDateStep = int64_t(366) * 24 * 3600;
constexpr int64_t kLastSteppedDate = kMaxDate;

bool setStep(const char* text, TestClockControl::Settings& s) {
    int64_t v = 0;
    if (!parseInteger(text, 1, kMaxStepMs, v)) return false;
    s.stepMs = static_cast<unsigned>(v);
    return true;
}

bool setDate(const char* text, TestClockControl::Settings& s) {
    return parseInteger(text, 0, kMaxDate, s.date);
}

bool setSeed(const char* text, TestClockControl::Settings& s) {
    int64_t v = 0;
    if (!parseInteger(text, 0, UINT32_MAX, v)) return false;
    s.seed = static_cast<unsigned>(v);
    s.hasSeed = true;
    return true;
}

}  // namespace

bool TestClockControl::parseOption(int argc, char** argv, int& i, Settings& settings, bool& bad) {
    const std::string arg = argv[i];
    if (arg != "--test-clock" && arg != "--date" && arg != "--seed") return false;
    if (i + 1 >= argc) {
        bad = true;
        return true;
    }
    const char* value = argv[++i];
    const bool ok = arg == "--test-clock" ? setStep(value, settings)
                    : arg == "--date"     ? setDate(value, settings)
                                          : setSeed(value, settings);
    if (!ok) bad = true;
    return true;
}

bool TestClockControl::readEnvironment(Settings& settings, bool clockGiven, bool dateGiven, bool seedGiven) {
    bool ok = true;
    auto check = [&ok](const char* name, bool given, bool (*set)(const char*, Settings&), Settings& s) {
        const char* text = std::getenv(name);
        if (given || !text || !*text) return;
        if (!set(text, s)) {
            std::fprintf(stderr, "reagent: %s is not valid\n", name);
            ok = false;
        }
    };
    check("QZ_TEST_CLOCK", clockGiven, &setStep, settings);
    check("QZ_TEST_DATE", dateGiven, &setDate, settings);
    check("QZ_SEED", seedGiven, &setSeed, settings);
    if (const char* text = std::getenv("QZ_TEST_DATE_STEP"); text && *text) {
        if (!parseInteger(text, 1, kMaxDateStep, settings.dateStep)) {
            std::fprintf(stderr, "reagent: QZ_TEST_DATE_STEP is not valid\n");
            ok = false;
        }
    }
    if (const char* text = std::getenv("QZ_TEST_CLOCK_FILE"); text && *text) settings.clockFile = text;
    if (const char* text = std::getenv("QZ_TEST_CLOCK_HOLD"); text && *text) settings.holdFile = text;
    return ok;
}

void TestClockControl::catchDateSignal() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = &onDateSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
}

void TestClockControl::apply(const Settings& settings) {
    if (settings.stepMs > 0) {
        ofEnableTestClock(settings.stepMs, settings.date);
        // a test clock runs a repeatable session: the seed is fixed unless one was given
        ofSetRunSeed(settings.hasSeed ? settings.seed : 1u);
        g_dateStep = settings.dateStep;
        catchDateSignal();
        g_holdFile = settings.holdFile;
        if (!settings.clockFile.empty()) {
            g_clockFd = ::open(settings.clockFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (g_clockFd < 0)
                std::fprintf(stderr, "reagent: the clock file %s cannot be written\n", settings.clockFile.c_str());
        }
        char line[128];
        std::snprintf(line, sizeof line, "reagent: test clock %u ms a frame, date %" PRId64 ", seed %u", settings.stepMs,
                      settings.date, ofGetRunSeed());
        // on standard output for the tests that read it, and in the run's log
        std::printf("%s\n", line);
        std::fflush(stdout);
        ofLogToFile(OF_NOTICE, line);
    } else if (settings.hasSeed) {
        ofSetRunSeed(settings.seed);
    }
}

void TestClockControl::onFrame(const volatile std::sig_atomic_t* stopFlag,
                               const std::function<void(int64_t)>& listing) {
    if (!ofTestClockEnabled()) return;
    for (int steps = g_pendingDateSteps.exchange(0); steps > 0; --steps) {
        const int64_t room = kLastSteppedDate - ofGetUnixTime();
        const int64_t step = g_dateStep < room ? g_dateStep : (room > 0 ? room : 0);
        ofAdvanceTestDate(step);
        std::printf("reagent: test date +%" PRId64 " s (%" PRId64 ")\n", step, ofGetUnixTime());
        std::fflush(stdout);
    }
    if (g_clockFd >= 0) {
        char line[64];
        const int n = std::snprintf(line, sizeof line, "%20" PRIu64 " %20u %12" PRId64 "\n", ofTestClockFrames(),
                                    ofGetSystemTime(), ofGetUnixTime());
        if (n > 0 && ::pwrite(g_clockFd, line, static_cast<size_t>(n), 0) < 0) {
            ::close(g_clockFd);
            g_clockFd = -1;
        }
    }
    // the frame stays here while the hold file names it (or an earlier one), and writes the
    // listing the file asks for while it waits
    const uint64_t frames = ofTestClockFrames();
    while (!g_holdFile.empty() && !(stopFlag && *stopFlag)) {
        int64_t hold = 0, wanted = 0;
        if (!readHold(g_holdFile, hold, wanted) || static_cast<uint64_t>(hold) > frames) break;
        if (wanted > 0 && listing) listing(wanted);
        const struct timespec pause = {0, 2 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}
