/*
 * Turns elapsed frame time into a jittering position: start fixes the resting point, update ends
 * the shake or picks a new random offset once a step has passed, and stop hands back the resting
 * point.
 */
#include "rpg/RPGShaker.h"

#include <cmath>

#include "rpg/RPGData.h"
#include "base/Random.h"
#include "utils/json/JsonDocument.h"

namespace rpg {

void RPGShaker::configure(const std::string& json) {
    JsonDocument document(json);
    timeout_ = jsonFloat(document.getMember("timeout"), 0.0f);
    duration_ = jsonFloat(document.getMember("duration"), 0.0f);
    xmin_ = jsonFloat(document.getMember("xmin"), 0.0f);
    xmax_ = jsonFloat(document.getMember("xmax"), 0.0f);
    ymin_ = jsonFloat(document.getMember("ymin"), 0.0f);
    ymax_ = jsonFloat(document.getMember("ymax"), 0.0f);
    // Truncation decides: 0.9 counts as endless, while -600 counts as a duration that the first
    // update already exceeds.
    hasDuration_ = std::trunc(duration_) != 0.0f;
}

void RPGShaker::start(const ofPoint& position) {
    // Starting with a full step makes the first update pass the step test at once.
    stepTime_ = stepElapsed_ = std::fabs(timeout_);
    base_ = current_ = position;
    elapsed_ = 0;
    active_ = true;
}

ofPoint RPGShaker::stop() {
    stepElapsed_ = 0;
    elapsed_ = 0;
    active_ = false;
    return base_;
}

ofPoint RPGShaker::update(double frameTime) {
    if (!active_) return base_;
    // a frame time that is not finite counts as no time
    const double t = std::isfinite(frameTime) ? frameTime : 0.0;
    if (hasDuration_) {
        elapsed_ += t;
        if (elapsed_ >= duration_) return stop();
    }
    stepElapsed_ += t;
    if (stepElapsed_ < stepTime_) return current_;
    stepElapsed_ = 0;
    const float dx = randomBetween(xmin_, xmax_);
    const float dy = randomBetween(ymin_, ymax_);
    // Offsets are taken from base_, not from current_, so they do not add up and drift.
    current_ = ofPoint(base_.x + dx, base_.y + dy, base_.z);
    return current_;
}

}  // namespace rpg
