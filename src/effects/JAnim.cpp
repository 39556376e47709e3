#include "effects/JAnim.h"

#include <tinyxml.h>

#include <cmath>

#include "effects/JTarget.h"
#include "utils/XmlUtils.h"

JAnim::JAnim() {}

JAnim::~JAnim() { lifetime_.end(); }

void JAnim::load(TiXmlElement* element) {
    if (!element) return;
    name = getXmlAttribute(element, "name", "");
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* tag = child->Value();
        JTarget* target = im::FactoryObject::create<JTarget>(tag ? tag : "");
        if (!target) continue;
        target->load(child);
        addTarget(target);
    }
}

void JAnim::addTarget(JTarget* target) {
    if (target) targets.emplace_back(target);
}

void JAnim::bind(Widget* root) {
    for (auto& target : targets) target->bind(root);
    time = 0;
}

void JAnim::restart() {
    time = 0;
    for (auto& target : targets) target->reset();
}

double JAnim::getEnd() const {
    double end = 0;
    for (const auto& target : targets) {
        const auto& frames = target->getFrames();
        if (!frames.empty() && frames.rbegin()->first > end) end = frames.rbegin()->first;
    }
    return end;
}

void JAnim::update(double elapsed) {
    if (!std::isfinite(elapsed) || elapsed <= 0) return;
    // a frame of many seconds (a stalled program) jumps to its last steps
    const double longest = kStep * kMaxSteps;
    if (elapsed > longest) {
        time += elapsed - longest;
        elapsed = longest;
    }
    const Watch alive = lifetime_.watch();
    while (elapsed > 0) {
        if (elapsed > kStep) {
            time += kStep;
            elapsed -= kStep;
        } else {
            time += elapsed;
            elapsed = 0;
        }
        const double now = time;
        // index loop: a listener of an event frame may restart or delete this animation
        for (std::size_t i = 0; i < targets.size(); ++i) {
            targets[i]->update(now);
            if (!alive) return;
        }
        if (loop) {
            const double end = getEnd();
            if (end > 0 && time >= end) restart();
        }
    }
}
