#include "GameClock.h"

#include <cinttypes>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

std::mutex g_mutex;
std::string g_clockFile;

using Clock = std::chrono::steady_clock;
// no new frame for this long: the program does not run (or is not drawing)
constexpr std::chrono::seconds kStall(5);

}  // namespace

namespace gameclock {

void follow(const std::string& clockFile) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_clockFile = clockFile;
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
    const auto limit = Clock::now() + kStall;
    gameclock::Reading r;
    while (Clock::now() < limit) {
        if (gameclock::read(r) && (r.frames >= start.frames + static_cast<uint64_t>(n) || r.frames < start.frames))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
