#pragma once
// A named keyframe animation (XML "Anim" name="..."): a clock in milliseconds and the targets
// it drives, in document order. update(d) advances the clock in steps of at most a thirtieth
// of a second and lets every target apply the frame it reached after each step, so a long
// frame still passes the keyframes on its way. Animations never end: past the last keyframe
// of a target that frame stays applied.
//
// With loop set, an animation whose last keyframe lies after 0 starts again (clock back to 0,
// once-only frames armed again) at the step that reaches the time of that keyframe, after
// applying it.
//
// An event frame may delete the animation (with its player) from inside its dispatch; the
// update then stops at once.
#include <memory>
#include <string>
#include <vector>

#include "core/FactoryObject.h"
#include "core/Lifetime.h"

class JTarget;
class TiXmlElement;
class Widget;

class JAnim : public im::FactoryObject {
public:
    // One clock step: a thirtieth of a second.
    static constexpr double kStep = 1000.0 / 30.0;
    // Steps taken in one update at most; the part of a longer frame before them is jumped.
    static constexpr int kMaxSteps = 300;

    JAnim();
    ~JAnim() override;

    virtual void load(TiXmlElement* element);
    virtual void update(double elapsed);
    // Binds every target below root and sets the clock to 0.
    void bind(Widget* root);
    // Clock to 0 and every frame reset (once-only frames act again).
    void restart();

    // Takes the target.
    void addTarget(JTarget* target);

    // The time of the last keyframe of all targets (0 without frames).
    double getEnd() const;
    void setLoop(bool value) { loop_ = value; }
    bool isLoop() const { return loop_; }

    double getTime() const { return time_; }
    const std::string& getName() const { return name_; }
    const std::vector<std::unique_ptr<JTarget>>& getTargets() const { return targets_; }

private:
    double time_ = 0;
    std::string name_;
    bool loop_ = false;
    std::vector<std::unique_ptr<JTarget>> targets_;
    Lifetime lifetime_;
};
