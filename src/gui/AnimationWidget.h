#pragma once
// A widget that plays an animation on the widgets around it: what buttons and page switches
// ask of the animation controllers of the effects layer ("AnimController", which implements
// it). Buttons make their press animations through the class factory under kClassName.
#include <string>

#include "gui/Widget.h"

class AnimationWidget : public Widget {
public:
    static constexpr const char* kClassName = "AnimController";

    AnimationWidget() = default;
    explicit AnimationWidget(const std::string& name) : Widget(name) {}

    // Plays from the start when forced or stopped; a paused animation resumes.
    virtual void play(bool force) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};
