#pragma once
// The two cooldown buttons of the mini game's head-up display. Each wraps its descendant
// JButton "btn" (it becomes the button's delegate) and a ProgressBarWidget that shows the
// recharge and is visible only while the control recharges:
//
//   <RPGBoostControl name="boost"><JButton name="btn" .../><ProgressBarWidget name="boost_cooldown" .../></RPGBoostControl>
//   <RPGHealthControl name="heal"><JButton name="btn" .../><ProgressBarWidget name="heal_cooldown" .../></RPGHealthControl>
//
// The boost sets a walking (or idle, flirting, recovering, drinking) hero running at full
// power and posts "e_boost_cliked"; the heal fills the hero's health and posts
// "e_heal_cliked". Each then recharges for the configured seconds ("rpg_boost_recharge_time",
// "rpg_health_recharge_time", read at every use; 0 means always charged). The recharge stands
// while the mini game is paused; the buttons are evaluated on a one-second timer and on the
// hero's changes (state and running for the boost, health for the heal). A new control starts
// charged; nothing is saved.
//
// The timer is taken off the scheduler when the control is unloaded or destroyed. Main thread.
#include <string>

#include "core/EventListener.h"
#include "core/TimerListener.h"
#include "gui/JButton.h"
#include "gui/Widget.h"

class ProgressBarWidget;
class SchedulerTime;

namespace rpg {

// What the two controls share: the charge, the recharge step, the bar and the timer.
class RPGCooldownControl : public Widget, public JButtonDelegate, public EventListener, public TimerListener {
public:
    ~RPGCooldownControl() override;

    void prepare() override;
    void unload() override;
    void update(double& elapsed) override;
    void onTimer(double& elapsed) override;

    // The scheduler of the one-second timer: the application's unless one was set (tests).
    void setScheduler(SchedulerTime* scheduler) { scheduler_ = scheduler; }
    // The recharge time in seconds.
    double rechargeTime() const;
    // The elapsed recharge time covers the recharge time.
    bool isCharged() const;
    // The charge from the elapsed time, then the bar.
    void syncCharge();
    // Enables or disables the button as the hero and the charge allow.
    virtual void updateButton() = 0;

    double getCharge() const { return charge_; }
    double getElapsed() const { return elapsed_; }
    JButton* getButton() const { return button_; }
    ProgressBarWidget* getBar() const { return bar_; }

protected:
    RPGCooldownControl(const char* barName, const char* configKey);
    // Charge and elapsed time 0, the bar at 0 and shown.
    void restartCooldown();
    void showCharge();
    void setButtonEnabled(bool enabled);
    SchedulerTime* scheduler() const;
    virtual void subscribe() = 0;
    // The boost's button is evaluated when the control is prepared; the heal's waits for the
    // first timer tick or health change.
    virtual bool evaluatesAtPreparation() const = 0;

    ProgressBarWidget* bar_ = nullptr;
    JButton* button_ = nullptr;
    double charge_ = 1.0;
    double elapsed_ = 0;
    std::string barName_;
    std::string configKey_;
    SchedulerTime* scheduler_ = nullptr;
};

class RPGBoostControl : public RPGCooldownControl {
public:
    RPGBoostControl();
    bool onEvent(Event* event) override;
    void buttonClicked(JButton* button) override;
    void updateButton() override;

protected:
    void subscribe() override;
    bool evaluatesAtPreparation() const override { return true; }
};

class RPGHealthControl : public RPGCooldownControl {
public:
    RPGHealthControl();
    bool onEvent(Event* event) override;
    void buttonClicked(JButton* button) override;
    void updateButton() override;

protected:
    void subscribe() override;
    bool evaluatesAtPreparation() const override { return false; }
};

}  // namespace rpg
