/*
 * Drives the dead state of the hero, an enemy and a boss through the start, update and stop calls
 * of their behaviours. The hero waits out a short time and is then sent to recovery by
 * changeState(). An enemy takes one of two paths, chosen at its start by whether a "dead" body
 * could be built: a death animation, or a flight that update() moves, fades and ends. A boss gets
 * his animation at the start and has no update here.
 */
#include "rpg/RPGDeadAI.h"

#include <memory>

#include "rpg/RPGGame.h"
#include "rpg/RPGGraphObject.h"
#include "rpg/RPGPeacefulAI.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGSoundManager.h"
#include "gui/WidgetLookup.h"

namespace rpg {

namespace {

constexpr double kDeadRecoveryMs = 250.0;
constexpr double kFlySpeed = 350.0;
constexpr double kFlyFadePerSecond = 0.5;
constexpr double kFlySpinPerSecond = 150.0;
constexpr double kFlyMs = 2000.0;

// The hero's widget in the world, or null.
Widget* deadHeroWidget() {
    return RPGGame::exists() ? RPGGame::instance().getHeroLogic().getGraphObject() : nullptr;
}

// Puts the widget next to the hero in z (offset -1 under him, +1 above him) and sorts.
void deadBesideHero(Widget* widget, int offset) {
    if (Widget* hero = deadHeroWidget()) widget->setZ(hero->getZ() + offset);
    if (Widget* parent = widget->getParent()) parent->addChild(nullptr, 0, true);
}

}  // namespace

// --- the hero ------------------------------------------------------------------------------------

void RPGPlayerDeadAI::onStart() {
    if (!logic_) return;
    logic_->setDirection(1.0f);
    elapsed_ = 0.0;
    if (RPGGraphObject* widget = behaviourWidget(this)) {
        RPGSoundManager::instance().playSound(false, "hero_hurt");
        RPGGraphObject::playAnimation(widget, "dead");
    }
}

void RPGPlayerDeadAI::update(double frameTime) {
    if (!logic_) return;
    elapsed_ += frameTime;
    // With frames of 100 ms the sum runs 100, 200, 300, so recovery starts on the third frame.
    if (elapsed_ >= kDeadRecoveryMs) logic_->changeState(RPGEntityLogic::kRecovering);
}

void RPGPlayerDeadAI::onStop() {
    if (logic_) logic_->setDirection(-1.0f);
}

// --- an enemy ------------------------------------------------------------------------------------

void RPGEnemyDeadAI::onStart() {
    RPGGraphObject* widget = behaviourWidget(this);
    if (!widget) return;
    const Watch alive = widget->watch();
    // The watch is checked after this call because the widget may be gone once its body has been
    // rebuilt.
    hasDeathLook_ = RPGGraphObject::buildBody("dead", widget);
    if (!alive) return;
    if (hasDeathLook_) {
        deadBesideHero(widget, -1);
        RPGGraphObject::playAnimation(widget, "death");
    }
    RPGGraphObject::hideShadow(widget);
    elapsed_ = 0.0;
}

void RPGEnemyDeadAI::update(double frameTime) {
    RPGGraphObject* widget = behaviourWidget(this);
    if (hasDeathLook_ || !widget || widget->isRemoveLater()) return;
    // A 20 ms frame moves the widget 0.02 * 350 = 7 units right and 7 up, as y grows downwards.
    const double step = frameTime / 1000.0 * kFlySpeed;
    const ofPoint position = widget->getPosition();
    widget->setPosition(static_cast<float>(position.x + step), static_cast<float>(position.y - step));
    // Uses the time before this frame, so the first frame shows alpha 1; at 1000 ms it is 0.5, and
    // it nears 0 as the removal at 2000 ms comes.
    const double seconds = elapsed_ / 1000.0;
    widget->setAlpha(seconds == 0.0 ? 1.0f : static_cast<float>(1.0 - seconds * kFlyFadePerSecond));
    if (Widget* body = widget->findChild("body", true)) {
        const double turned = body->transform().getRotation() + frameTime / 1000.0 * kFlySpinPerSecond;
        body->setRotation(normalizeAngle(turned));
    }
    elapsed_ += frameTime;
    if (elapsed_ >= kFlyMs) widget->setRemoveLater(true);
}

// --- a boss --------------------------------------------------------------------------------------

void RPGBossDeadAI::onStart() {
    RPGGraphObject* widget = behaviourWidget(this);
    if (!widget) return;
    RPGGraphObject::playAnimation(widget, "death");
    deadBesideHero(widget, +1);
}

}  // namespace rpg
