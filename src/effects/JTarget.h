#pragma once
// One widget's time line in a keyframe animation (XML "Target"): the widget path in "name"
// (names separated by blanks, "/" or ","), looked up name by name with a recursive child
// search from a root widget, and the keyframes ordered by time (of two frames at one time the
// first one read counts).
//
// update(t) applies the frame with the greatest time not above t, with the progress towards
// the next frame; before the first frame nothing happens, after the last one the last frame
// keeps being applied with progress 0. A target whose path found no widget applies only the
// frames that need none (event frames).
#include <map>
#include <memory>
#include <string>

#include "core/FactoryObject.h"

class JAniFrame;
class TiXmlElement;
class Widget;

class JTarget : public im::FactoryObject {
public:
    JTarget();
    ~JTarget() override;

    virtual void load(TiXmlElement* element);
    virtual void update(double time);
    // Looks the path up below root; the widget is none when a name is not found, when the
    // path is empty or when root is null.
    void bind(Widget* root);
    // Every frame's reset.
    void reset();

    // Takes the frame; false (and the frame deleted) when a frame of that time is present.
    bool addFrame(JAniFrame* frame);

    const std::string& getPath() const { return path_; }
    Widget* getWidget() const { return widget_; }
    const std::map<double, std::unique_ptr<JAniFrame>>& getFrames() const { return frames_; }

    // The time-to-progress rule: (t - from) / (to - from) clamped to [0, 1].
    static float progress(double t, double from, double to);

private:
    std::string path_;
    Widget* widget_ = nullptr;  // not owned
    std::map<double, std::unique_ptr<JAniFrame>> frames_;
};
