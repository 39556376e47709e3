#pragma once
// Endless effectors that screens create in code to keep a widget spinning, rocking,
// drifting, growing or pulsing. They work in update alone (apply does nothing), never finish
// and run until their owner removes them. Without a target they change nothing.
//
// EffectorImageRotateSpeed, EffectorImageMoveSpeed and EffectorImageScaleSpeed work from the
// frame time alone and keep no elapsed time; the two sine effectors run the Effector time.
#include <memory>

#include "gui/Effector.h"
#include "gui/Widget.h"
#include "ofTypes.h"

class Widget;

class EffectorImage : public Effector {};

// Turns its target by speed degrees per second.
class EffectorImageRotateSpeed : public EffectorImage {
public:
    EffectorImageRotateSpeed(Widget* widget, float degreesPerSecond)
        : speed(degreesPerSecond), target(widget) {}
    void update(double& delta) override;

    float speed;
    Ref<Widget> target;  // null once deleted
};

// Rocks its visible target about the rotation it had at the first update:
// base + amp * sin(speed * pi * s) degrees, s the seconds since the start. A pivot with both
// coordinates at least 0 is set on the target's transform each update.
class EffectorImageRotateSin : public Effector {
public:
    EffectorImageRotateSin(const ofPoint& pivotPoint, Widget* widget, float speedValue, float amplitude)
        : speed(speedValue), amp(amplitude), pivot(pivotPoint), target(widget) {}
    void update(double& delta) override;

    float speed;
    float amp;
    ofPoint pivot;
    std::unique_ptr<float> baseRotation;   // null until captured
    Ref<Widget> target;  // null once deleted
};

// Moves its target by velocity logical units per second.
class EffectorImageMoveSpeed : public EffectorImage {
public:
    EffectorImageMoveSpeed(const ofPoint& velocityPerSecond, Widget* widget)
        : target(widget), velocity(velocityPerSecond) {}
    void update(double& delta) override;

    Ref<Widget> target;  // null once deleted
    ofPoint velocity;
};

// Grows its target's uniform scale so that its width grows by `growth` logical units per
// second: rate = growth / the target's width (its frame width, the size of the picture it
// shows), in scale per second. A target without width does not grow.
class EffectorImageScaleSpeed : public EffectorImage {
public:
    EffectorImageScaleSpeed(Widget* imageWidget, float growth);
    void update(double& delta) override;

    Ref<Widget> target;  // null once deleted
    float rate;
};

// Pulses its target's uniform scale: 1 + amp * sin(speed * pi * s).
class EffectorImageScaleSin : public EffectorImage {
public:
    EffectorImageScaleSin(Widget* widget, float speedValue, float amplitude)
        : target(widget), speed(speedValue), amp(amplitude) {}
    void update(double& delta) override;

    Ref<Widget> target;  // null once deleted
    float speed;
    float amp;
};
