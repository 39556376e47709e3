/*
 * Holds one widget's keyframes in a map sorted by time and, for a given clock value, picks the
 * frame in force and hands it the widget, the progress and the frame after it. Loading fills the
 * map, binding resolves the path to a widget that is not owned, and updating reads both.
 */
#include "effects/JTarget.h"

#include <tinyxml.h>

#include <vector>

#include "effects/JAniFrame.h"
#include "gui/Widget.h"
#include "ofLog.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

JTarget::JTarget() = default;

JTarget::~JTarget() = default;

void JTarget::load(TiXmlElement* element) {
    if (!element) return;
    path_ = getXmlAttribute(element, "name", "");
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* tag = child->Value();
        JAniFrame* frame = im::FactoryObject::create<JAniFrame>(tag ? tag : "");
        if (!frame) continue;
        // The frame is loaded before it is added, because addFrame files it under its time.
        frame->load(child);
        addFrame(frame);
    }
}

bool JTarget::addFrame(JAniFrame* frame) {
    if (!frame) return false;
    std::unique_ptr<JAniFrame> owned(frame);
    if (frames_.count(frame->time)) return false;
    frames_.emplace(frame->time, std::move(owned));
    return true;
}

void JTarget::bind(Widget* root) {
    widget_ = nullptr;
    std::vector<std::string> names;
    splitString(names, path_, " \t/,", true);
    if (names.empty() || !root) return;
    Widget* found = root;
    for (const std::string& name : names) {
        // Each widget found is the root of the next search, so "panel/title" finds a title at any
        // depth below panel.
        found = found->findChild(name, true);
        if (!found) {
            ofLog(OF_WARNING, "keyframes: no widget for the path \"%s\" (\"%s\" not found)", path_.c_str(),
                  name.c_str());
            return;
        }
    }
    widget_ = found;
}

void JTarget::reset() {
    for (auto& entry : frames_) entry.second->reset();
}

float JTarget::progress(double t, double from, double to) {
    // Written as a negation so that a NaN also ends up here, and the division below never sees a
    // zero span.
    if (!(to > from)) return 0.0f;
    const double f = (t - from) / (to - from);
    if (!(f > 0)) return 0.0f;
    return f >= 1 ? 1.0f : static_cast<float>(f);
}

void JTarget::update(double time) {
    if (frames_.empty()) return;
    // With frames at 0 and 1000, a time of 1000 finds no later frame, so the one at 1000 applies
    // with progress 0.
    auto next = frames_.upper_bound(time);
    if (next == frames_.begin()) return;  // before the first frame
    auto current = std::prev(next);
    JAniFrame* frame = current->second.get();
    JAniFrame* following = next == frames_.end() ? nullptr : next->second.get();
    const float f = following ? progress(time, current->first, next->first) : 0.0f;
    if (!widget_ && frame->needsWidget()) return;
    frame->apply(widget_, f, following);
}
