/*
 * Runs a group of targets on one shared clock in milliseconds. load makes the targets from the
 * child tags, bind connects them to the widget tree and sets the clock to 0, and update then
 * advances the clock in bounded steps, giving each target the new time.
 */
#include "effects/JAnim.h"

#include <tinyxml.h>

#include <cmath>

#include "effects/JTarget.h"
#include "utils/XmlUtils.h"

JAnim::JAnim() {}

// Lets an update that is still running higher up the stack see that this object is gone.
JAnim::~JAnim() { lifetime_.end(); }

void JAnim::load(TiXmlElement* element) {
    if (!element) return;
    name_ = getXmlAttribute(element, "name", "");
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* tag = child->Value();
        JTarget* target = im::FactoryObject::create<JTarget>(tag ? tag : "");
        // A tag the factory cannot turn into a target is skipped, and the rest still load.
        if (!target) continue;
        target->load(child);
        addTarget(target);
    }
}

void JAnim::addTarget(JTarget* target) {
    if (target) targets_.emplace_back(target);
}

void JAnim::bind(Widget* root) {
    for (auto& target : targets_) target->bind(root);
    time_ = 0;
}

void JAnim::restart() {
    time_ = 0;
    for (auto& target : targets_) target->reset();
}

double JAnim::getEnd() const {
    double end = 0;
    for (const auto& target : targets_) {
        const auto& frames = target->getFrames();
        // Reads the key of the last entry only, so this relies on the frames being ordered by
        // time.
        if (!frames.empty() && frames.rbegin()->first > end) end = frames.rbegin()->first;
    }
    return end;
}

void JAnim::update(double elapsed) {
    // An infinite value would make the clock infinite, so it is dropped along with NaN.
    if (!std::isfinite(elapsed) || elapsed <= 0) return;
    // a frame of many seconds (a stalled program) jumps to its last steps
    const double longest = kStep * kMaxSteps;
    if (elapsed > longest) {
        // The excess goes onto the clock at once, which leaves at most kMaxSteps steps to run.
        time_ += elapsed - longest;
        elapsed = longest;
    }
    const Watch alive = lifetime_.watch();
    while (elapsed > 0) {
        if (elapsed > kStep) {
            time_ += kStep;
            elapsed -= kStep;
        } else {
            time_ += elapsed;
            elapsed = 0;
        }
        // Copied so that the targets of one step get the same time even if a listener restarts the
        // animation in between.
        const double now = time_;
        // index loop: a listener of an event frame may restart or delete this animation
        for (std::size_t i = 0; i < targets_.size(); ++i) {
            targets_[i]->update(now);
            // Comes before any other member access, as even targets_ is gone after a deletion.
            if (!alive) return;
        }
        if (loop_) {
            const double end = getEnd();
            // Without the test for 0, an animation with no timed frames would restart at each
            // step. Time past the end is dropped, since restart sets the clock to 0.
            if (end > 0 && time_ >= end) restart();
        }
    }
}
