#pragma once
// Keyframes of the keyframe animations (JAnim, JTarget, JAnimPlayer): one value at one time
// on a target widget's time line. Each kind is made by class name from its XML tag:
//
//   "ColorFrame"    color="AARRGGBB" (hex; opaque white when absent or not hexadecimal)
//   "PositionFrame" pos="x, y"       (blanks or commas; missing numbers 0)
//   "ScaleFrame"    scale="x, y"     (1, 1)
//   "RotateFrame"   angle="deg"      (0)
//   "EventFrame"    id="event_name", element text = JSON payload ("{}" when empty)
//   "VisibleFrame"  visible="0|1"    (1)
//   "SkeletonFrame" cmd="play|flip|stop", param="a b" (blanks, slashes or commas)
//
// and every kind reads time="seconds" (0), held in milliseconds. Non-finite numbers read as 0.
//
// apply(widget, f, next) sets the frame's value on the widget, interpolated by f in [0, 1]
// towards next when next is a frame of the same class. Event, visibility and skeleton frames
// act once, until reset(). Only event frames act without a widget (they touch none); the
// target never applies the others to a missing widget.
#include <cstdint>
#include <string>
#include <vector>

#include "core/FactoryObject.h"
#include "ofTypes.h"

class TiXmlElement;
class Widget;

class JAniFrame : public im::FactoryObject {
public:
    ~JAniFrame() override = default;
    virtual void load(TiXmlElement* element);
    virtual void apply(Widget* widget, float progress, JAniFrame* next) = 0;
    virtual void reset() {}
    // Whether apply needs a widget to act on.
    virtual bool needsWidget() const { return true; }

    double time = 0;  // milliseconds
};

class JColorFrame : public JAniFrame {
public:
    void load(TiXmlElement* element) override;
    void apply(Widget* widget, float progress, JAniFrame* next) override;
    uint32_t color = 0xFFFFFFFFu;
};

class JPositionFrame : public JAniFrame {
public:
    void load(TiXmlElement* element) override;
    void apply(Widget* widget, float progress, JAniFrame* next) override;
    ofPoint position{0, 0, 0};
};

class JScaleFrame : public JAniFrame {
public:
    void load(TiXmlElement* element) override;
    void apply(Widget* widget, float progress, JAniFrame* next) override;
    ofPoint scale{1, 1, 0};
};

class JRotateFrame : public JAniFrame {
public:
    void load(TiXmlElement* element) override;
    void apply(Widget* widget, float progress, JAniFrame* next) override;
    // Into [0, 360); non-finite angles give 0.
    static float normalise(float degrees);
    float angle = 0;
};

// Dispatches eventName with the JSON payload once (no sender); an empty name never acts.
class JEventFrame : public JAniFrame {
public:
    void load(TiXmlElement* element) override;
    void apply(Widget* widget, float progress, JAniFrame* next) override;
    void reset() override { fired = false; }
    bool needsWidget() const override { return false; }
    std::string eventName;
    std::string payload = "{}";
    bool fired = false;
};

class JVisibleFrame : public JAniFrame {
public:
    void load(TiXmlElement* element) override;
    void apply(Widget* widget, float progress, JAniFrame* next) override;
    void reset() override { applied = false; }
    bool visible = true;
    bool applied = false;
};

// A command to a skeleton widget, once until reset: "play" plays the animation named by the
// first parameter, looping when the second is non-zero; "flip" sets the horizontal flip from
// the first parameter and the vertical one from the second. Other commands ("stop" among
// them) and targets that are no skeleton widget are left alone.
class JSkeletonFrame : public JAniFrame {
public:
    void load(TiXmlElement* element) override;
    void apply(Widget* widget, float progress, JAniFrame* next) override;
    void reset() override { done = false; }
    // The n-th parameter (from 0) as a "%d" integer; 0 when the list is shorter.
    int intParam(std::size_t index) const;
    std::string command;
    std::vector<std::string> params;
    bool done = false;
};
