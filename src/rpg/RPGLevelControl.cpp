/*
 * Decides by a draw whose odds grow with time whether the level file changes. A check turns the
 * seconds since the stored switch, less the delay, into a percentage; a hit stores the new time
 * and moves to the next level. Time and draws pass through two helpers, so a clock or generator
 * given to the constructor serves every check.
 */
#include "rpg/RPGLevelControl.h"

#include <algorithm>

#include "app/Application.h"
#include "app/Config.h"
#include "rpg/RandomShuffle.h"
#include "base/Random.h"
#include "utils/WallClock.h"

namespace rpg {

namespace {
const char* const kLastChange = "time_change_level";

Config* config() {
    Application* application = Application::instance();
    return application ? application->getConfig() : nullptr;
}
}  // namespace

RPGLevelControl::RPGLevelControl(Clock clock, Random random)
    : levels_{kForest, kCave}, current_(kForest), clock_(std::move(clock)), random_(std::move(random)) {
    Config* store = config();
    if (!store) return;
    delay_ = store->getUInt("time_level_change_delay");
    ramp_ = store->getUInt("time_level_change_duration");
    // A first start counts as a switch, so the delay runs from now and not from 0.
    if (store->getStamp(kLastChange) == 0) store->setStamp(kLastChange, now());
}

int64_t RPGLevelControl::now() const {
    if (clock_) return clock_();
    Application* application = Application::instance();
    return application ? application->getNowSeconds() : 0;
}

int RPGLevelControl::draw() const { return random_ ? random_() : qzRand(); }

void RPGLevelControl::checkLevelChange() {
    Config* store = config();
    int64_t last = store ? store->getStamp(kLastChange) : 0;
    const int64_t stamp = now();
    // a clock set back before the last change: no time has passed, the wait goes on from now
    if (store && wallclock::stampNotAfter(last, stamp) != last) {
        last = stamp;
        store->setStamp(kLastChange, stamp);
    }
    const int64_t elapsed = wallclock::secondsSince(last, stamp) - int64_t(delay_);
    const uint32_t into = elapsed < 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(elapsed, ramp_));
    // Fifteen bits give 0 to just under 100, so a p of 0 can't switch and a p of 100 must.
    const float r = static_cast<float>(draw() & 0x7FFF) / 32768.0f * 100.0f;
    // with no duration every check switches (the formula's 100 / 0 leaves no number to compare)
    bool change = ramp_ == 0;
    if (!change) {
        const float p = (100.0f / static_cast<float>(ramp_)) * static_cast<float>(into);
        // With a duration of 60 and 15 seconds into it, p is 25 and a draw of 75 or more switches.
        change = r >= 100.0f - p;
    }
    if (!change) return;
    if (store) store->setStamp(kLastChange, stamp);
    nextLevel();
}

void RPGLevelControl::nextLevel() {
    randomShuffle(levels_, [this] { return draw(); });
    // Searched after the shuffle because the position may have moved; the follower is taken,
    // wrapping to the front, so of two files it is the other one.
    auto it = std::find(levels_.begin(), levels_.end(), current_);
    if (it == levels_.end()) return;
    ++it;
    current_ = it == levels_.end() ? levels_.front() : *it;
}

}  // namespace rpg
