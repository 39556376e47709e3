#pragma once
// A time-based tween. An effector accumulates the frame times given to update, waits for its
// delay, turns the time since its start into a progress value (duration 0 gives 1), eases it
// and hands the eased value to apply, which subclasses override to change something on
// screen. Subclasses decide when they are finished (usually once the time since the start
// reaches the duration); the base apply never finishes.
//
// Times are milliseconds. Effectors are created in code or by class name through the class
// factory and loaded from XML (times there are seconds). Main thread only.
#include <string>

#include "core/FactoryObject.h"
#include "core/ISerializable.h"
#include "core/IUpdatable.h"
#include "gui/Easing.h"

class Effector;
class TiXmlElement;

// Told once when an effector it watches finishes.
class EffectorDelegate {
public:
    virtual ~EffectorDelegate() = default;
    virtual void effectorFinished(Effector* effector) = 0;
};

class Effector : public IUpdatable, public im::FactoryObject, public ISerializable {
public:
    Effector() = default;
    explicit Effector(double durationMs) : duration(durationMs) {}
    ~Effector() override = default;

    // Does nothing once finished. Otherwise adds delta to the elapsed time and, once the
    // delay is used up, applies the eased progress; when the effector is finished afterwards
    // the finish hook and the delegate are told.
    void update(double& delta) override;
    // Paints what the effector itself draws; nothing in the base.
    virtual void draw() {}
    // Receives the eased progress; nothing in the base.
    virtual void apply(float eased) {}
    virtual bool isFinished() { return finished; }
    // Restarts the time from 0 and clears the finished flag.
    virtual void reset();
    // Applies the eased end value unless already finished; tells the hook and the delegate
    // when that finished the effector.
    virtual void finish();
    // Runs when the effector finishes inside update or finish.
    virtual void onFinished() {}

    // Effectors write nothing.
    bool save(TiXmlElement* element) override { return true; }
    // "delay" and "duration" (seconds; the duration may be a range "a b" drawn once),
    // "modifier" (easing name) and "name".
    bool load(TiXmlElement* element) override;

    // Elapsed time minus the delay, 0 while the delay lasts.
    double timeSinceStart() const { return delay <= elapsed ? elapsed - delay : 0.0; }

    static EasingFunction easingByName(const std::string& name) { return easing::byName(name); }

    double delay = 0;         // ms before the effector starts
    double duration = 0;      // ms
    double elapsed = 0;       // ms received since construction or the last reset
    EasingFunction easing = &easing::linear;
    std::string name;
    bool noClamp = false;     // pass the progress on unclamped
    bool finished = false;
    EffectorDelegate* delegate = nullptr;   // not owned

protected:
    // The finish hook, then the delegate.
    void notifyFinished();
};
