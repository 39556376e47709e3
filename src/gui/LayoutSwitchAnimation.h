#pragma once
// Transitions between two pages, played by the page switching controller
// (ChangeWidgetController). Each is an effector whose progress (0 to 1, linear) sets the
// opacity of the page being left (outgoingWidget) and of the page being entered
// (incomingWidget); the controller draws the outgoing page first and the incoming one on top.
// Either page may be null. Created by name through the class factory only, never from XML:
//
//   "none"             LayoutSwitchAnimationInstant         0 ms, finished from the start
//   "crossfade"        LayoutSwitchAnimationCrossFade       500 ms, the new page fades in
//                                                            over the opaque old one
//   "crossfade2"       LayoutSwitchAnimationCrossFade2      500 ms, old fades out, new fades in
//   "crossfade_revavi" LayoutSwitchAnimationCrossFadeRevavi 100 ms, as "crossfade2"; entering
//                                                            the page "Groups" restarts its
//                                                            "show_scene" animation controller
//
// The cross-fades finish once the time since their start reaches the duration, and then set
// both pages fully opaque again. A frame longer than the duration applies the end at once.
//
// The pages are held through their liveness tokens: a page deleted while the transition runs
// (a purge of the page cache) is no longer touched. finishNow ends a transition cut short
// (an immediate switch, a reset) as if it had run to its end.
#include "core/Lifetime.h"
#include "gui/Effector.h"

class Widget;

class LayoutSwitchAnimation : public Effector {
public:
    explicit LayoutSwitchAnimation(double durationMs) : Effector(durationMs) {}

    // Applies the end and finishes at once (pages fully opaque); nothing once finished.
    void finishNow();

    Ref<Widget> outgoingWidget;  // not owned; null once deleted
    Ref<Widget> incomingWidget;  // not owned; null once deleted

protected:
    // Sets the finished flag once the time since the start reached the duration.
    void finishWhenDone();
    // Both pages fully opaque.
    void restoreAlphas();
};

class LayoutSwitchAnimationInstant : public LayoutSwitchAnimation {
public:
    LayoutSwitchAnimationInstant();
};

class LayoutSwitchAnimationCrossFade : public LayoutSwitchAnimation {
public:
    LayoutSwitchAnimationCrossFade();
    // The incoming page's alpha is the progress; the outgoing page is left alone.
    void apply(float progress) override;
    void onFinished() override;

protected:
    explicit LayoutSwitchAnimationCrossFade(double durationMs) : LayoutSwitchAnimation(durationMs) {}
};

class LayoutSwitchAnimationCrossFade2 : public LayoutSwitchAnimationCrossFade {
public:
    LayoutSwitchAnimationCrossFade2();
    // Outgoing alpha 1 - progress, incoming alpha progress.
    void apply(float progress) override;
};

class LayoutSwitchAnimationCrossFadeRevavi : public LayoutSwitchAnimation {
public:
    LayoutSwitchAnimationCrossFadeRevavi();
    // As LayoutSwitchAnimationCrossFade2. The first apply marks the scene started and, when
    // the incoming page is "Groups", plays its descendant "show_scene" (an
    // AnimationController) with a forced restart.
    void apply(float progress) override;
    // Both pages opaque again; the scene mark is cleared.
    void onFinished() override;

    bool sceneStarted = false;
};

// A transition by its class name; null for an unregistered name or a class that is not a
// LayoutSwitchAnimation.
LayoutSwitchAnimation* createLayoutSwitchAnimation(const std::string& name);
