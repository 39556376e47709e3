#pragma once
// Helpers of the action tests: actions built from XML text through the class factory, a
// target widget that records press scales and frame selections, an action that records the
// frame times it receives, and a frame driver.
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/Action.h"
#include "effects/EffectsRegistry.h"
#include "effects/ActionGroup.h"
#include "effects/IFrameSelector.h"
#include "gui/IPressScale.h"
#include "title/TitleRegistry.h"
#include "core/FactoryObject.h"
#include "gui/Widget.h"

// Every effector, action and widget name is registered (once per process).
inline void registerAllActionNames() {
    registerEffectorClasses();
    registerActionClasses();
    registerAnimationWidgetClasses();
}

// The action described by the XML text (its root element), or null.
template <class T = EffectorWidget>
std::unique_ptr<T> actionFromXml(const std::string& text) {
    registerAllActionNames();
    TiXmlDocument document;
    document.Parse(text.c_str());
    EffectorWidget* action = createActionFromXml(document.RootElement());
    T* typed = dynamic_cast<T*>(action);
    if (!typed) delete action;
    return std::unique_ptr<T>(typed);
}

// A widget with a press scale and frame selection, as buttons and animated images have.
class TargetWidget : public Widget, public IPressScale, public IFrameSelector {
public:
    explicit TargetWidget(const std::string& name = "target") : Widget(name) {}
    void setPressScale(const ofPoint& scale) override { pressScales.push_back(scale); }
    void selectFrame(int index) override { frames.push_back(index); }

    std::vector<ofPoint> pressScales;
    std::vector<int> frames;
};

// Finishes on time and records the frame times it is given ("RecordingAction" in XML).
class RecordingAction : public Action {
public:
    void update(double& delta) override {
        deltas.push_back(delta);
        Action::update(delta);
    }
    void apply(float eased) override {
        applied.push_back(eased);
        if (timeSinceStart() >= duration) finished = true;
    }
    std::vector<double> deltas;
    std::vector<float> applied;
};

inline void registerRecordingAction() { IM_REGISTER_CLASS("RecordingAction", RecordingAction); }

// Updates the effector `frames` times with `ms` each.
inline void runFrames(Effector& effector, int frames, double ms) {
    for (int i = 0; i < frames; ++i) {
        double d = ms;
        effector.update(d);
    }
}

// Frames of `ms` until the effector finishes; the number of frames, or -1 after `limit`.
inline int framesUntilFinished(Effector& effector, double ms, int limit = 10000) {
    for (int i = 1; i <= limit; ++i) {
        double d = ms;
        effector.update(d);
        if (effector.isFinished()) return i;
    }
    return -1;
}
