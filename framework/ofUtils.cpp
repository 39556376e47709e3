#include "ofUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>

#include "base/Random.h"

namespace {

// The test clock: the frame timer in milliseconds and the date's offset from its start, both
// moved only by the frame ticks and the date steps.
std::atomic<bool> g_testClock{false};
std::atomic<unsigned> g_testStepMs{0};
std::atomic<uint64_t> g_testMillis{0};
std::atomic<uint64_t> g_testFrames{0};
std::atomic<int64_t> g_testDate{0};      // the date at the start of the test clock
std::atomic<int64_t> g_testDateSteps{0};  // whole seconds added by ofAdvanceTestDate

// The date off the test clock: the date of the last reading and the steady timer then. The
// next reading is that date plus the steady time since, or the wall clock when that is later.
int64_t machineWallMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
int64_t machineSteadyMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
std::mutex g_dateLock;
ofMachineMillis g_wallClock = &machineWallMillis;      // under g_dateLock
ofMachineMillis g_steadyTimer = &machineSteadyMillis;  // under g_dateLock
bool g_dateRead = false;                                // under g_dateLock
int64_t g_lastDateMs = 0;                               // under g_dateLock
int64_t g_lastSteadyMs = 0;                             // under g_dateLock

// Seconds of a millisecond count, rounded down (also before 1970).
int64_t wholeSeconds(int64_t ms) { return ms / 1000 - (ms % 1000 < 0 ? 1 : 0); }

int64_t runDateMillis() {
    std::lock_guard<std::mutex> hold(g_dateLock);
    const int64_t wall = g_wallClock();
    const int64_t steady = g_steadyTimer();
    int64_t date = wall;
    if (g_dateRead) {
        // a timer that went back (it must not) counts as standing still
        const int64_t passed = steady > g_lastSteadyMs ? steady - g_lastSteadyMs : 0;
        const int64_t moved = g_lastDateMs > INT64_MAX - passed ? INT64_MAX : g_lastDateMs + passed;
        if (moved > date) date = moved;
    }
    g_dateRead = true;
    g_lastDateMs = date;
    g_lastSteadyMs = steady;
    return date;
}

std::atomic<bool> g_hasRunSeed{false};
std::atomic<unsigned> g_runSeed{0};

unsigned systemMillis() {
    if (g_testClock.load()) return static_cast<unsigned>(g_testMillis.load());
    using namespace std::chrono;
    return static_cast<unsigned>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

unsigned g_elapsedStart = systemMillis();
bool g_dataPathEnabled = true;
const char* const kDataRoot = "data/";
const char* const kDocumentsRoot = "documents/";

std::tm localNow() {
    std::time_t now = static_cast<std::time_t>(ofGetUnixTime());
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

void ofSleepMillis(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

unsigned ofGetSystemTime() { return systemMillis(); }

void ofResetElapsedTimeCounter() { g_elapsedStart = systemMillis(); }

int ofGetElapsedTimeMillis() { return static_cast<int>(systemMillis() - g_elapsedStart); }

float ofGetElapsedTimef() { return static_cast<float>(systemMillis() - g_elapsedStart) / 1000.0f; }

int64_t ofGetUnixTime() {
    if (!g_testClock.load()) return wholeSeconds(runDateMillis());
    return g_testDate.load() + static_cast<int64_t>(g_testMillis.load() / 1000) + g_testDateSteps.load();
}

void ofSetMachineClocks(ofMachineMillis wallClock, ofMachineMillis steadyTimer) {
    std::lock_guard<std::mutex> hold(g_dateLock);
    g_wallClock = wallClock ? wallClock : &machineWallMillis;
    g_steadyTimer = steadyTimer ? steadyTimer : &machineSteadyMillis;
    g_dateRead = false;
}

void ofEnableTestClock(unsigned stepMs, int64_t startDate) {
    g_testStepMs.store(stepMs);
    // the timer starts a little above zero, as the machine's would, so that "time 0" stays
    // a value that code may read as "never"
    g_testMillis.store(1000);
    g_testFrames.store(0);
    g_testDate.store(startDate - 1);
    g_testDateSteps.store(0);
    g_testClock.store(true);
}

bool ofTestClockEnabled() { return g_testClock.load(); }

void ofTickTestClock() {
    if (!g_testClock.load()) return;
    g_testMillis.fetch_add(g_testStepMs.load());
    g_testFrames.fetch_add(1);
}

void ofAdvanceTestDate(int64_t seconds) {
    if (seconds > 0) g_testDateSteps.fetch_add(seconds);
}

uint64_t ofTestClockFrames() { return g_testFrames.load(); }

void ofDisableTestClock() { g_testClock.store(false); }

int ofGetHours() { return localNow().tm_hour; }
int ofGetMinutes() { return localNow().tm_min; }
int ofGetSeconds() { return localNow().tm_sec; }

int portableVsnprintf(char* buffer, std::size_t size, const char* format, va_list args) {
    if (!format) format = "";
    if (size == 0) buffer = nullptr;
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(buffer, size, format, copy);
    va_end(copy);
    return n;
}

std::string formatString(const char* format, ...) {
    if (!format) return std::string();
    va_list args;
    va_start(args, format);
    int n = portableVsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n <= 0) return std::string();
    std::string buffer(static_cast<std::size_t>(n) + 1, '\0');
    va_start(args, format);
    int written = portableVsnprintf(&buffer[0], buffer.size(), format, args);
    va_end(args);
    if (written <= 0) return std::string();
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
}

std::string ofVAArgsToString(const char* format, va_list args) {
    if (!format) return std::string();
    char buffer[9999];
    portableVsnprintf(buffer, sizeof buffer, format, args);
    return buffer;
}

int ofToInt(const std::string& text) {
    // "%d" read through strtol: scanf's own overflow is undefined, so out-of-range numbers
    // are clamped to the ends of int instead.
    const char* begin = text.c_str();
    char* end = nullptr;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin) return 0;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

float ofToFloat(const std::string& text) {
    float value = 0;
    if (std::sscanf(text.c_str(), "%f", &value) != 1) return 0.0f;
    // "nan", "inf" and numbers beyond the float range read as 0: every size, time, angle and
    // scale of the data goes through here, and none of them may be non-finite.
    if (!std::isfinite(value)) return 0.0f;
    return value;
}

std::string ofToString(int value) { return std::to_string(value); }

std::string ofToStringUnsigned(unsigned value) { return std::to_string(value); }

std::string ofToStringPrecision(double value, int precision) {
    if (precision < 0) precision = 0;
    if (precision > 64) precision = 64;
    char buf[512];
    int n = std::snprintf(buf, sizeof buf, "%.*f", precision, value);
    if (n >= 0 && n < static_cast<int>(sizeof buf)) return buf;
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(&big[0], big.size(), "%.*f", precision, value);
    big.resize(static_cast<std::size_t>(n));
    return big;
}

ofPoint ofToPoint(const std::string& text) {
    ofPoint p;
    std::sscanf(text.c_str(), "%f %f %f", &p.x, &p.y, &p.z);
    return p;
}

std::vector<std::string> ofSplitString(const std::string& text, const std::string& delimiters) {
    std::vector<std::string> result;
    std::string::size_type start = text.find_first_not_of(delimiters);
    std::string::size_type end = text.find_first_of(delimiters, start);
    while (start != std::string::npos || end != std::string::npos) {
        if (start == std::string::npos) break;
        result.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = text.find_first_not_of(delimiters, end);
        end = text.find_first_of(delimiters, start);
    }
    return result;
}

bool ofFileExists(const std::string& path) {
    if (path.empty()) return false;
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool ofFindDataFile(std::string& path) {
    if (ofFileExists(path)) return true;
    std::string candidate = kDocumentsRoot + path;
    if (ofFileExists(candidate)) {
        path = candidate;
        return true;
    }
    candidate = kDataRoot + path;
    if (ofFileExists(candidate)) {
        path = candidate;
        return true;
    }
    return false;
}

std::string ofToDataPath(std::string path, bool makeAbsolute) {
    std::string::size_type marker = path.find("{loc}");
    if (marker != std::string::npos) {
        // The marker goes together with the character after it (normally "/"); a marker at
        // the very end has nothing after it and goes alone.
        std::string::size_type count = 5;
        if (marker + 5 < path.size()) count = 6;
        path.erase(marker, count);
    }
    if (ofFindDataFile(path)) return path;
    if (g_dataPathEnabled) {
        bool relative = path.empty() ||
                        !(path[0] == '/' || (path.size() > 1 && path[1] == ':') ||
                          path.compare(0, 5, kDataRoot) == 0);
        if (relative) path = kDataRoot + path;
        if (makeAbsolute && (path.empty() || path[0] != '/')) {
            char cwd[4096];
            if (::getcwd(cwd, sizeof cwd)) path = std::string(cwd) + "/" + path;
        }
    }
    return path;
}

void ofDisableDataPath() { g_dataPathEnabled = false; }
void ofEnableDataPath() { g_dataPathEnabled = true; }

float ofRandom(float low, float high) {
    if (low == high) return low;
    if (low > high) std::swap(low, high);
    // in double: the span of two large floats of opposite sign does not fit a float
    const double span = static_cast<double>(high) - static_cast<double>(low);
    return static_cast<float>(low + static_cast<double>(qzRand()) * span / 32768.0);
}

float ofRandomuf() { return static_cast<float>(qzRand()) / 32768.0f; }

void ofSeedRandom(unsigned seed) { qzSrand(seed); }

void ofSetRunSeed(unsigned seed) {
    g_runSeed.store(seed);
    g_hasRunSeed.store(true);
}

bool ofHasRunSeed() { return g_hasRunSeed.load(); }

void ofClearRunSeed() { g_hasRunSeed.store(false); }

unsigned ofGetRunSeed() { return g_hasRunSeed.load() ? g_runSeed.load() : systemMillis(); }

std::string urlEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string r;
    r.reserve(text.size());
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        bool keep = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                    c == '-' || c == '.' || c == '_' || c == '~';
        if (keep) {
            r += ch;
        } else {
            r += '%';
            r += kHex[c >> 4];
            r += kHex[c & 0x0F];
        }
    }
    return r;
}
