/*
 * Drives an entity's animation, power and health while it idles, moves or recovers. Each behaviour
 * reaches the entity through its logic: from there to the graph object for animations, to the
 * prototype's info for rates, and to the parameters it changes. onStart sets the pose or reads the
 * rates that update then uses, so it has to run first. Frame times are in milliseconds, rates per
 * second.
 */
#include "rpg/RPGPeacefulAI.h"

#include "effects/SkeletonWidget.h"
#include "rpg/RPGGraphObject.h"
#include "rpg/RPGJson.h"
#include "rpg/RPGObjectInfo.h"
#include "rpg/RPGSoundManager.h"
#include "utils/json/JsonDocument.h"

namespace rpg {

RPGGraphObject* behaviourWidget(const RPGEntityAI* behaviour) {
    RPGEntityLogic* logic = behaviour ? behaviour->getLogic() : nullptr;
    return logic ? logic->getGraphObject() : nullptr;
}

SkeletonWidget* behaviourSkeleton(RPGGraphObject* widget) {
    // The cast gives null when the child named "body" is missing or is another kind of widget.
    return widget ? dynamic_cast<SkeletonWidget*>(widget->findChild("body", true)) : nullptr;
}

JsonValue behaviourInfo(const RPGEntityLogic* logic) {
    RPGObjectInfo* prototype = logic ? logic->getPrototype() : nullptr;
    if (prototype) return prototype->getInfo();
    // Kept for the whole run because the returned value points to it. Members looked up in it are
    // absent, so callers get their own defaults.
    static JsonDocument* const empty = new JsonDocument("{}");
    return JsonValue(nullptr, empty);
}

namespace {

// Plays the animation, then lets the skeleton run at its normal pace.
void peacefulPose(RPGEntityAI* behaviour, const char* animation) {
    RPGGraphObject* widget = behaviourWidget(behaviour);
    if (!widget) return;
    RPGGraphObject::playAnimation(widget, animation);
    // A pace set on the skeleton earlier would otherwise carry over into this pose.
    if (SkeletonWidget* skeleton = behaviourSkeleton(widget)) skeleton->setTimeScale(1.0f);
}

}  // namespace

void RPGIdleAI::onStart() { peacefulPose(this, "idle"); }

void RPGMenuIdleAI::onStart() { peacefulPose(this, "idle_menu"); }

// --- walking and running -------------------------------------------------------------------------

void RPGPlayerMoveAI::onStart() {
    RPGGraphObject* widget = behaviourWidget(this);
    if (!widget) return;
    // 0 stands for walking and 1 for running. The value must match the animation started here,
    // since update acts only when the gait differs.
    gait_ = 0;
    RPGGraphObject::playAnimation(widget, "move");
}

void RPGPlayerMoveAI::update(double frameTime) {
    RPGGraphObject* widget = behaviourWidget(this);
    if (!widget) return;
    const bool running = logic_->isRunning();
    // Comparing with gait_ keeps the music and the animation from being started again on every
    // frame.
    if (running && gait_ != 1) {
        RPGSoundManager::instance().playMusic("RPGRun");
        gait_ = 1;
        RPGGraphObject::playAnimation(widget, "run");
    } else if (!running && gait_ != 0) {
        RPGSoundManager::instance().playMusic("RPGWalk");
        gait_ = 0;
        RPGGraphObject::playAnimation(widget, "move");
    }
}

// --- power -------------------------------------------------------------------------------------

void RPGPowerControlAI::onStart() {
    const JsonValue speed = behaviourInfo(logic_).getMember("power").getMember("speed");
    // Read once per start, so a prototype replaced later takes effect at the next onStart.
    useRate_ = static_cast<float>(jsonNumber(speed.getMember("used"), 1.0));
    restoreRate_ = static_cast<float>(jsonNumber(speed.getMember("restore"), 1.0));
}

void RPGPowerControlAI::update(double frameTime) {
    AParameter* power = logic_ ? logic_->getParameter(RPGEntityLogic::kPower) : nullptr;
    if (!power) return;
    // Running alone does not drain: outside the moving state power is restored. At a use rate of
    // 5, a frame of 16 ms takes 5 * 16 / 1000 = 0.08.
    if (logic_->isRunning() && logic_->getState() == RPGEntityLogic::kMoving)
        power->sub(useRate_ * frameTime / 1000.0);
    else
        power->add(restoreRate_ * frameTime / 1000.0);
}

// --- recovery ------------------------------------------------------------------------------------

void RPGRecoveryHealthAI::onStart() {
    if (RPGGraphObject* widget = behaviourWidget(this)) {
        if (SkeletonWidget* skeleton = behaviourSkeleton(widget)) skeleton->setTimeScale(1.0f);
        RPGGraphObject::playAnimation(widget, "recovery");
    }
    // Read outside the widget test, so an entity without a graph object still heals at its own
    // rate.
    healRate_ = jsonNumber(behaviourInfo(logic_).getMember("health").getMember("recovery").getMember("speed"), 1.0);
}

void RPGRecoveryHealthAI::update(double frameTime) {
    if (!logic_) return;
    AParameter* health = logic_->getParameter(RPGEntityLogic::kHealth);
    // a maximum of 0 or less can never be filled: that recovery is over at once
    if (!health || !(health->getMax() > 0.0)) {
        logic_->changeState(RPGEntityLogic::kIdle);
        return;
    }
    if (health->getRatio() >= 1.0) {
        // Changing the health may lead to the deletion of the logic, and this behaviour may go
        // with it. From here on only locals are used, and the token is asked before the logic is
        // touched again.
        RPGEntityLogic* logic = logic_;
        const std::shared_ptr<bool> alive = logic->aliveToken();
        health->setRatio(1.0);
        if (*alive) logic->changeState(RPGEntityLogic::kIdle);
        return;
    }
    // Recovery ends on the update after the one that fills the health: with a maximum of 100,
    // health 99.9 and rate 10, a frame of 20 ms adds 0.2, and the next update goes idle.
    health->add(frameTime / 1000.0 * healRate_);
}

}  // namespace rpg
