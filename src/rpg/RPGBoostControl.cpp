/*
 * Runs the recharge of the two buttons and applies their effects to the hero. A click acts on the
 * hero, posts its event and sets the charge back to zero; update then adds the frame times until
 * the recharge time is covered. elapsed_ (milliseconds) decides whether a button may be used,
 * while charge_ (0 to 1) only drives the bar. The button itself is evaluated by updateButton,
 * called from the timer and from hero events. Either can come at any time after prepare, so
 * missing layout children are tolerated.
 */
#include "rpg/RPGBoostControl.h"

#include "app/Application.h"
#include "app/Config.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/SchedulerTime.h"
#include "gui/ProgressBarWidget.h"
#include "rpg/AParameter.h"
#include "rpg/RPGEntityLogic.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGPlayerLogic.h"

namespace rpg {

namespace {
// The buttons are evaluated once a second.
constexpr float kCooldownTimerSeconds = 1.0f;

// The hero is converted to its RPGEntityLogic part before the comparison with the untyped sender,
// because the address of a base part can differ from that of the whole object.
bool cooldownFromHero(const Event* event) {
    const RPGEntityLogic* hero = &RPGGame::instance().getHeroLogic();
    return event->sender() == static_cast<const void*>(hero);
}
}  // namespace

RPGCooldownControl::RPGCooldownControl(const char* barName, const char* configKey)
    : barName_(barName), configKey_(configKey) {
    // Starting at the full recharge time makes a new control charged: 15 s without a configuration
    // gives 15000 ms.
    elapsed_ = rechargeTime() * 1000.0;
}

RPGCooldownControl::~RPGCooldownControl() {
    // a control destroyed without being unloaded must not stay in the scheduler
    if (SchedulerTime* timers = scheduler()) timers->removeTimer(this);
    stopListening();
}

SchedulerTime* RPGCooldownControl::scheduler() const {
    if (scheduler_) return scheduler_;
    Application* application = Application::instance();
    return application ? &application->getScheduler() : nullptr;
}

double RPGCooldownControl::rechargeTime() const {
    Application* application = Application::instance();
    Config* config = application ? application->getConfig() : nullptr;
    return config ? static_cast<double>(config->getUInt(configKey_)) : 15.0;
}

// The recharge time is read anew here, so raising it from 15 to 20 s makes a control standing at
// 15000 ms uncharged again.
bool RPGCooldownControl::isCharged() const { return elapsed_ / 1000.0 >= rechargeTime(); }

void RPGCooldownControl::prepare() {
    Widget::prepare();
    button_ = dynamic_cast<JButton*>(findChild("btn", true));
    if (button_) button_->setDelegate(this);
    bar_ = dynamic_cast<ProgressBarWidget*>(findChild(barName_, true));
    if (evaluatesAtPreparation()) updateButton();
    subscribe();
    SchedulerTime* timers = scheduler();
    // The test keeps a second prepare from adding a second timer for the same control.
    if (timers && !timers->hasTimer(this)) timers->addTimer(this, kCooldownTimerSeconds, -1);
    syncCharge();
}

void RPGCooldownControl::unload() {
    // The timer and the subscriptions go before the base class unloads, so neither calls
    // updateButton on a control whose children are gone.
    if (SchedulerTime* timers = scheduler()) timers->removeTimer(this);
    EventDispatcher::instance().removeListener(this);
    Widget::unload();
}

void RPGCooldownControl::update(double& elapsed) {
    Widget::update(elapsed);
    if (!RPGGame::instance().paused) {
        const double t = rechargeTime();
        if (t <= 0) {
            // no recharge time: always charged (and nothing to divide by)
            charge_ = 1.0;
        } else if (elapsed_ / 1000.0 <= t) {
            // Both values advance by the same frame time: with a recharge time of 15 s, a frame of
            // 30 ms adds 30 to elapsed_ and 0.002 to charge_. The step that passes the recharge
            // time may leave charge_ slightly above 1; the next update sets it to exactly 1.
            elapsed_ += elapsed;
            charge_ += elapsed / (t * 1000.0);
        } else {
            charge_ = 1.0;
        }
    }
    showCharge();
}

void RPGCooldownControl::onTimer(double& elapsed) { updateButton(); }

void RPGCooldownControl::syncCharge() {
    const double t = rechargeTime();
    // The charge is computed afresh from elapsed_ rather than summed, so 7500 ms of 15 s gives 0.5
    // whatever charge_ held before.
    if (t > 0 && elapsed_ / 1000.0 <= t)
        charge_ = (elapsed_ / 1000.0) / t;
    else
        charge_ = 1.0;
    showCharge();
}

void RPGCooldownControl::showCharge() {
    if (!bar_) return;
    bar_->setValue(charge_);
    bar_->setVisible(charge_ < 1.0);
}

void RPGCooldownControl::restartCooldown() {
    charge_ = 0;
    elapsed_ = 0;
    if (bar_) {
        bar_->setValue(0);
        bar_->setVisible(true);
    }
}

// Needs a button: both updateButton methods return early when the layout has none.
void RPGCooldownControl::setButtonEnabled(bool enabled) {
    button_->setEnabled(enabled);
    button_->setState(enabled ? std::string() : std::string("disabled"));
}

RPGBoostControl::RPGBoostControl() : RPGCooldownControl("boost_cooldown", "rpg_boost_recharge_time") {}

void RPGBoostControl::subscribe() {
    EventDispatcher& events = EventDispatcher::instance();
    events.addListener("e_rpg_entity_change_state", this);
    events.addListener("e_entity_on_run", this);
}

bool RPGBoostControl::onEvent(Event* event) {
    // Events of other entities are passed over; only the hero's state matters to this button.
    if (event && cooldownFromHero(event)) updateButton();
    return false;
}

void RPGBoostControl::updateButton() {
    if (!button_) return;
    const bool charged = isCharged();
    bool enabled = false;
    switch (RPGGame::instance().getHeroLogic().getState()) {
        case RPGEntityLogic::kIdle:
        case RPGEntityLogic::kMoving:
        case RPGEntityLogic::kFlirting:
        case RPGEntityLogic::kDrinking:
            enabled = charged;
            break;
        case RPGEntityLogic::kRecovering:
            // A recovering hero ends the recharge early, and since elapsed_ is raised the control
            // stays charged after the recovery. charge_ is left alone, so the bar catches up in
            // the following updates.
            elapsed_ = rechargeTime() * 1000.0;
            enabled = true;
            break;
        default:
            break;
    }
    setButtonEnabled(enabled);
}

void RPGBoostControl::buttonClicked(JButton* button) {
    // The calls below can run listeners that destroy this control, so the watch is asked after
    // each of them before a member is used.
    const Watch alive = watch();
    RPGPlayerLogic& hero = RPGGame::instance().getHeroLogic();
    switch (hero.getState()) {
        case RPGEntityLogic::kIdle:
        case RPGEntityLogic::kFlirting:
        case RPGEntityLogic::kRecovering:
        case RPGEntityLogic::kDrinking:
            hero.changeState(RPGEntityLogic::kMoving);
            break;
        default:
            break;
    }
    if (!alive) return;
    // The state is read again instead of being assumed: a hero who was already moving skipped the
    // switch, and only a hero who is moving now gets full power and runs.
    if (hero.getState() == RPGEntityLogic::kMoving) {
        if (AParameter* power = hero.getParameter(RPGEntityLogic::kPower)) power->setRatio(1.0);
        if (!alive) return;
        hero.setRunning(true);
        if (!alive) return;
    }
    EventDispatcher::instance().post("e_boost_cliked", this);
    if (!alive) return;
    restartCooldown();
    // Evaluated after the restart, when elapsed_ is 0, so the button is disabled at once instead
    // of at the next tick. With a recharge time of 0 it stays usable.
    updateButton();
}

RPGHealthControl::RPGHealthControl() : RPGCooldownControl("heal_cooldown", "rpg_health_recharge_time") {}

void RPGHealthControl::subscribe() { EventDispatcher::instance().addListener("e_hero_change_halth", this); }

bool RPGHealthControl::onEvent(Event* event) {
    if (event) updateButton();
    return false;
}

void RPGHealthControl::updateButton() {
    if (!button_) return;
    RPGPlayerLogic& hero = RPGGame::instance().getHeroLogic();
    const AParameter* health = hero.getParameter(RPGEntityLogic::kHealth);
    // Compared with exactly 1.0, so the smallest loss of health counts as not full. A hero without
    // the parameter counts as having nothing to heal.
    const bool notFull = health && health->getRatio() != 1.0;
    setButtonEnabled(notFull && hero.getState() != RPGEntityLogic::kBossFighting && isCharged());
}

void RPGHealthControl::buttonClicked(JButton* button) {
    const Watch alive = watch();
    // Filling the health may set off events, so the control checks that it still exists before it
    // posts and restarts.
    if (AParameter* health = RPGGame::instance().getHeroLogic().getParameter(RPGEntityLogic::kHealth))
        health->setRatio(1.0);
    if (!alive) return;
    EventDispatcher::instance().post("e_heal_cliked", this);
    if (!alive) return;
    restartCooldown();
}

}  // namespace rpg
