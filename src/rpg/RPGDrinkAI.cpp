/*
 * Runs the two sides of a drink at the tavern: the hero's looks and sound, and the tavern's
 * serving and bill. Each frame the tavern first checks that the visit can go on, then raises the
 * hero's health and power and adds to spent_. The purse is not touched until onStop(), which
 * settles the bill and posts what was taken. A change to the hero may end the tavern's logic, so
 * update() tests its alive token after such calls.
 */
#include "rpg/RPGDrinkAI.h"

#include <cmath>
#include <string>

#include "core/EventDispatcher.h"
#include "effects/SkeletonWidget.h"
#include "rpg/RPGEvents.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGGraphObject.h"
#include "rpg/RPGJson.h"
#include "rpg/RPGPeacefulAI.h"
#include "rpg/RPGSoundManager.h"

namespace rpg {

void RPGPlayerDrinkAI::onStart() {
    RPGGraphObject* widget = behaviourWidget(this);
    if (!widget) return;
    if (SkeletonWidget* skeleton = behaviourSkeleton(widget)) skeleton->setTimeScale(1.0f);
    RPGGraphObject::setAttachments(behaviourInfo(logic_).getMember("drink").getMember("onStart"), widget);
    RPGGraphObject::playAnimation(widget, "drink");
    RPGSoundManager::instance().playSound(true, "drinking");
}

void RPGPlayerDrinkAI::onStop() {
    RPGSoundManager::instance().stopSound("drinking");
    EventDispatcher::instance().post("e_get_dressed", this);
}

// --- the tavern ------------------------------------------------------------------------------------

void RPGTavernDrinkAI::onStart() {
    const JsonValue info = behaviourInfo(logic_);
    price_ = static_cast<float>(jsonNumber(info.getMember("price"), 10.0));
    const JsonValue recovery = info.getMember("recovery");
    powerRate_ = static_cast<float>(jsonNumber(recovery.getMember("power"), 5.0));
    healthRate_ = static_cast<float>(jsonNumber(recovery.getMember("health"), 5.0));
    spent_ = 0.0f;
}

void RPGTavernDrinkAI::update(double frameTime) {
    RPGEntityLogic* tavern = logic_;
    if (!tavern) return;
    RPGEntityLogic* hero = tavern->getTarget().resolve();
    if (!hero) {
        tavern->changeState(RPGEntityLogic::kDead);
        return;
    }
    const std::shared_ptr<bool> alive = tavern->aliveToken();
    const unsigned gold = RPGGame::instance().purse.getAmount();
    const auto sendOn = [&]() {
        if (hero->getState() != RPGEntityLogic::kMoving) hero->changeState(RPGEntityLogic::kMoving);
        if (*alive) tavern->changeState(RPGEntityLogic::kDead);
    };
    // At a price of 10, a purse of 9 ends the visit before anything is served.
    if (price_ > static_cast<float>(gold) || hero->getState() == RPGEntityLogic::kMoving) {
        sendOn();
        return;
    }
    bool served = false;
    AParameter* health = hero->getParameter(RPGEntityLogic::kHealth);
    if (health && health->getRatio() < 1.0) {
        health->add(healthRate_ * frameTime / 1000.0);
        served = true;
        if (!*alive) return;
    }
    AParameter* power = hero->getParameter(RPGEntityLogic::kPower);
    if (power && power->getRatio() < 1.0) {
        power->add(powerRate_ * frameTime / 1000.0);
        served = true;
        if (!*alive) return;
    }
    // One frame costs the same whether one value or both grew: at a price of 10, 3 seconds of
    // serving add 30.
    if (served)
        spent_ += static_cast<float>(frameTime / 1000.0 * price_);
    else
        sendOn();
}

void RPGTavernDrinkAI::onStop() {
    // the purse gives no more than it holds: the message tells what it really gave
    const double owed = std::trunc(static_cast<double>(spent_));
    // Owing 37.9 becomes 37; if the purse holds 20, taken is 20 and the message says -20. Below 1
    // nothing is taken and the message carries 0.
    long long taken = 0;
    if (owed >= 1.0 && RPGGame::exists()) {
        TPurse& purse = RPGGame::instance().purse;
        const unsigned before = purse.getAmount();
        // The bound comes before the cast because converting a double beyond the unsigned range is
        // undefined.
        purse.sub(owed >= 4294967295.0 ? 4294967295u : static_cast<unsigned>(owed));
        const unsigned after = purse.getAmount();
        taken = before > after ? static_cast<long long>(before - after) : 0;
    }
    postJson("e_rpg_show_message", nullptr, "{\"type\":\"money\",\"value\":" + std::to_string(-taken) + "}");
}

}  // namespace rpg
