#include "GameClock.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

std::mutex g_mutex;
std::string g_clockFile;
int g_pid = 0;

using Clock = std::chrono::steady_clock;
// no new frame for this long: the program does not run (or is not drawing)
constexpr std::chrono::seconds kStall(5);
// no new frame for this long from a program that still runs: it is stuck (a page's load on a
// loaded machine takes a few tens of seconds at the most)
constexpr std::chrono::minutes kLongStall(2);

}  // namespace

namespace gameclock {

void follow(const std::string& clockFile) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_clockFile = clockFile;
    g_pid = 0;
}

void followProcess(int pid) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_pid = pid;
}

bool followedProcessRuns() {
    int pid = 0;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        pid = g_pid;
    }
    if (pid <= 0) return false;
    // "pid (name) S ...": the state follows the last ")"; an ended process not collected yet is
    // a zombie ("Z"), a collected one has no entry
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return false;
    const std::string::size_type close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z' && line[close + 2] != 'X';
}

std::string followed() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_clockFile;
}

bool read(Reading& out) {
    std::string path;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        path = g_clockFile;
    }
    if (path.empty()) return false;
    // the line is rewritten in place each frame: two equal reads in a row are one whole line
    for (int attempt = 0; attempt < 3; ++attempt) {
        Reading a, b;
        bool ok = true;
        for (Reading* r : {&a, &b}) {
            FILE* f = std::fopen(path.c_str(), "r");
            if (!f) return false;
            ok = ok && std::fscanf(f, "%" SCNu64 " %" SCNu64 " %" SCNd64, &r->frames, &r->ms, &r->date) == 3;
            std::fclose(f);
        }
        if (ok && a.frames == b.frames && a.ms == b.ms && a.date == b.date) {
            out = a;
            return true;
        }
    }
    return false;
}

int64_t nextStartDate() {
    Reading last;
    return read(last) ? last.date + 1 : kStartDate;
}

}  // namespace gameclock

GameDeadline::GameDeadline(std::chrono::milliseconds limit)
    : limit_(limit), start_(Clock::now()), lastProgress_(start_) {
    gameclock::Reading r;
    if (gameclock::read(r)) {
        haveClock_ = true;
        startMs_ = lastMs_ = r.ms;
    }
}

bool GameDeadline::passed() {
    const auto now = Clock::now();
    if (now - start_ >= limit_ * 30 + std::chrono::minutes(1)) return true;
    gameclock::Reading r;
    if (gameclock::read(r)) {
        if (!haveClock_ || r.ms < lastMs_) {
            // a program (re)started since: its time counts from here
            haveClock_ = true;
            startMs_ = lastMs_ = r.ms;
            lastProgress_ = now;
            return false;
        }
        if (r.ms != lastMs_) {
            lastMs_ = r.ms;
            lastProgress_ = now;
        }
        if (lastMs_ - startMs_ >= static_cast<uint64_t>(limit_.count())) return true;
        if (now - lastProgress_ < kStall) return false;
        // its frames stand still while it runs (a page loading on a busy machine): the game's
        // time waits with them
        if (gameclock::followedProcessRuns() && now - lastProgress_ < kLongStall) return false;
    }
    // a program that runs and reports no time yet (it starts, on a busy machine) stops it too
    else if (gameclock::followedProcessRuns() && now - lastProgress_ < kLongStall) {
        return false;
    }
    // no time reported (or it stopped): the machine's time counts
    return now - start_ >= limit_;
}

void waitGameMs(int ms) {
    if (ms <= 0) return;
    GameDeadline deadline{std::chrono::milliseconds(ms)};
    while (!deadline.passed()) std::this_thread::sleep_for(std::chrono::milliseconds(ms < 100 ? 5 : 20));
}

void waitFrames(int n) {
    gameclock::Reading start;
    if (!gameclock::read(start)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(n * gameclock::kStepMs));
        return;
    }
    FrameDeadline deadline(n, kLongStall);
    while (!deadline.passed()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

FrameDeadline::FrameDeadline(int frames, std::chrono::milliseconds ceiling)
    : frames_(frames), start_(Clock::now()), ceiling_(start_ + ceiling) {
    gameclock::Reading r;
    if (gameclock::read(r)) {
        haveClock_ = true;
        startFrames_ = lastFrames_ = r.frames;
    }
}

bool FrameDeadline::passed() {
    const auto now = Clock::now();
    if (now >= ceiling_) return true;
    gameclock::Reading r;
    if (gameclock::read(r)) {
        if (!haveClock_ || r.frames < lastFrames_) {
            // a program (re)started since: its frames count from here
            haveClock_ = true;
            startFrames_ = lastFrames_ = r.frames;
            return false;
        }
        lastFrames_ = r.frames;
        if (lastFrames_ - startFrames_ >= static_cast<uint64_t>(frames_)) return true;
        // frames that stand still count only once the program has ended (or when none is known
        // to run, after the stall a running one never shows)
        if (gameclock::followedProcessRuns()) return false;
    }
    const auto machine = std::chrono::milliseconds(static_cast<int64_t>(frames_) * gameclock::kStepMs);
    return now - start_ >= std::max<Clock::duration>(machine, kStall);
}
