/*
 * Moves a dropped bottle along half a sine wave by adding an offset to the widget's position each
 * frame, so no start point is stored. update() and finish() share the distance covered and the
 * current height, from which finish() works out the rest of the flight.
 */
#include "rpg/RPGBottleDropAI.h"

#include <cmath>

#include "gui/WidgetLookup.h"
#include "rpg/RPGGraphObject.h"
#include "rpg/RPGPeacefulAI.h"

namespace rpg {

namespace {
constexpr double kBottleFlightMs = 800.0;
constexpr float kBottleFlightSeconds = 0.8f;
constexpr float kBottleArc = 100.0f;
constexpr double kBottleTurnPerSecond = 450.0;
constexpr double kBottlePi = 3.14159265358979323846;
}  // namespace

// Leaves finished_ as it is, so a bottle that has landed does not fly again.
void RPGGameBottleDropAI::resetFlight() {
    elapsed_ = 0.0;
    angle_ = 0.0f;
    arcHeight_ = 0.0f;
    travelled_ = 0.0f;
}

void RPGGameBottleDropAI::onStart() {
    RPGGraphObject::hideShadow(behaviourWidget(this));
    resetFlight();
}

void RPGGameBottleDropAI::onStop() { resetFlight(); }

void RPGGameBottleDropAI::update(double frameTime) {
    RPGGraphObject* widget = behaviourWidget(this);
    if (!widget || widget->isRemoveLater() || finished_ || logic_->getState() != RPGEntityLogic::kMoving) return;
    // A 16 ms frame at distance 300 gives 0.016 * 300 / 0.8 = 6 units; the angle grows by pi * 6 /
    // 300 and so reaches pi at full distance.
    const float step = static_cast<float>(frameTime / 1000.0 * distance_ / kBottleFlightSeconds);
    travelled_ += step;
    angle_ += static_cast<float>(step * kBottlePi / distance_);
    const float h = static_cast<float>(std::sin(angle_) * kBottleArc);
    // Negative while the bottle climbs, since y grows downwards.
    const float dy = arcHeight_ - h;
    arcHeight_ = h;
    const ofPoint position = widget->getPosition();
    widget->setPosition(position.x + direction_ * step, position.y + dy);
    if (Widget* body = widget->findChild("body", true)) {
        const double turned = body->transform().getRotation() + frameTime / 1000.0 * kBottleTurnPerSecond;
        body->setRotation(normalizeAngle(turned));
    }
    elapsed_ += frameTime;
    if (elapsed_ >= kBottleFlightMs) {
        finished_ = true;
        logic_->changeState(RPGEntityLogic::kDead);
    }
}

void RPGGameBottleDropAI::finish() {
    if (!finished_) {
        if (RPGGraphObject* widget = behaviourWidget(this)) {
            const ofPoint position = widget->getPosition();
            widget->setPosition(position.x + direction_ * (distance_ - travelled_), position.y + arcHeight_);
        }
        finished_ = true;
        if (logic_) {
            // Taken before the state change, which may destroy this object; resetFlight() would
            // then write to freed members.
            const std::shared_ptr<bool> alive = logic_->aliveToken();
            logic_->changeState(RPGEntityLogic::kDead);
            if (!*alive) return;
        }
    }
    resetFlight();
}

}  // namespace rpg
