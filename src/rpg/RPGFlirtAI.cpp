/*
 * Plays a timed flirt in which the mistress's side keeps the clock, drains the hero's power each
 * frame and ends the scene for both. The hero's side handles just his attachments, animation and
 * sound, and asks for his clothes when it stops.
 */
#include "rpg/RPGFlirtAI.h"

#include "core/EventDispatcher.h"
#include "rpg/RPGGraphObject.h"
#include "rpg/RPGJson.h"
#include "rpg/RPGPeacefulAI.h"
#include "rpg/RPGSoundManager.h"

namespace rpg {

void RPGMistressFlirtAI::onStart() {
    RPGGraphObject* widget = behaviourWidget(this);
    if (!widget) return;
    const std::shared_ptr<bool> alive = logic_->aliveToken();
    // This starts a nested state pass from within a start, so the token is checked before any
    // member is written.
    if (logic_->getState() != RPGEntityLogic::kFlirting) logic_->changeState(RPGEntityLogic::kFlirting);
    if (!*alive) return;
    elapsed_ = 0.0;
    RPGGraphObject::playAnimation(widget, "flirt");
    const JsonValue flirt = behaviourInfo(logic_).getMember("flirt");
    // Given in seconds but kept in milliseconds to match the frame time: the default 3 becomes
    // 3000.
    delay_ = jsonNumber(flirt.getMember("delay"), 3.0) * 1000.0;
    speed_ = static_cast<float>(jsonNumber(flirt.getMember("speed"), 1.0));
}

void RPGMistressFlirtAI::update(double frameTime) {
    RPGEntityLogic* mistress = logic_;
    if (!mistress) return;
    RPGEntityLogic* hero = mistress->getTarget().resolve();
    elapsed_ += frameTime;
    if (!hero || delay_ <= elapsed_ || hero->getState() == RPGEntityLogic::kMoving) {
        // Taken before her state change, which may destroy the hero as well.
        const std::shared_ptr<bool> heroAlive = hero ? hero->aliveToken() : nullptr;
        mistress->changeState(RPGEntityLogic::kDead);
        if (heroAlive && *heroAlive) hero->changeState(RPGEntityLogic::kMoving);
        return;
    }
    // The speed is power per second: 2 over a frame of 16 ms takes 0.032.
    if (AParameter* power = hero->getParameter(RPGEntityLogic::kPower)) power->sub(speed_ * frameTime / 1000.0);
}

void RPGPlayerFlirtAI::onStart() {
    RPGGraphObject* widget = behaviourWidget(this);
    if (!widget) return;
    RPGGraphObject::setAttachments(behaviourInfo(logic_).getMember("flirt").getMember("onStart"), widget);
    RPGGraphObject::playAnimation(widget, "flirt");
    RPGSoundManager::instance().playSound(true, "girl_flirt");
}

void RPGPlayerFlirtAI::onStop() {
    RPGSoundManager::instance().stopSound("girl_flirt");
    EventDispatcher::instance().post("e_get_dressed", this);
}

}  // namespace rpg
