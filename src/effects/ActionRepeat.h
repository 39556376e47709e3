#pragma once
// Runs its one child again and again ("ActionRepeat"). Each time the child finishes, the
// repetition is counted; a "repeat_if" condition (evaluated with the target's symbols) that
// is false then stops the repeat. Otherwise the child is reset and starts again in the next
// frame.
//
// Finished: when stopped by the condition or by finish(); otherwise, with a positive
// duration, when that time has passed; otherwise after "repeat" repetitions when "repeat"
// is at least 1. So "repeat" -1 (or 0) repeats until "repeat_if" turns false.
#include <string>

#include "effects/Action.h"

class ActionRepeat : public Action {
public:
    ActionRepeat() = default;
    ~ActionRepeat() override;
    ActionRepeat(const ActionRepeat&) = delete;
    ActionRepeat& operator=(const ActionRepeat&) = delete;

    void update(double& delta) override;
    void apply(float eased) override;
    bool isFinished() override;
    void reset() override;
    // Jumps to the end: the child is finished and the repeat stops until the next reset.
    void finish() override;
    void setTarget(Widget* widget) override;
    Widget* bind(Widget* root, Widget* fallback) override;
    // The effector attributes, "repeat_if" (empty), "repeat" (-1: endless) and the first child
    // element that loads as an effector widget.
    bool load(TiXmlElement* element) override;

    // Takes over the child (the previous one is deleted).
    void setChild(EffectorWidget* action);

    EffectorWidget* child = nullptr;   // owned
    int repeat = 1;
    int count = 0;                     // repetitions completed
    std::string repeatIf;
    bool stopped = false;
};
