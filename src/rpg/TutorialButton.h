#pragma once
// The mini game's button steps: an arrow at a named button of the page on show, until the
// player uses it. At most one step per group shows its arrow at a time (a process-wide table
// of two entries holding the sequence number of the step that shows; 0 is free).
//
// States: 0 not started, 3 started and waiting for its group, 1 active (holds its group and
// shows, or keeps trying to show, its arrow), 2 done by the player (finished at the next
// check), 999 finished. The arrow is "arrow_" + the button name, in the direction of the
// target's property "tutorial_direction"; it is shown only on the page where the button was
// first found, and only while no other step's arrow holds that page (an active step of the
// other group waits until the page is free).
//
//   class name                          starts at                 done at                    group
//   "tutorial_button_boost"             "e_world_loaded"          "e_boost_cliked"             0
//   "tutorial_button_heal"              "e_player_kill"           "e_heal_cliked"              0
//   "tutorial_button_inventory"         "e_level_up"              "e_inventory_button_press"   0
//   "tutorial_button_inventory_attack"  "e_inventory_attack"      "e_inventory_attack_press"   1
//   "tutorial_button_inventory_buy"     "e_inventory_buy"         "e_inventory_buy_press"      1
//   "tutorial_button_bottle"            "e_world_loaded", or its  "e_bottle_clicked" from the  0
//                                       precondition's end        control of that name
//   "tutorial_button_back"              120 s after it subscribed "e_back_button_press" from   0
//                                                                 the button of that name
//
// The heal step hears nothing while the game is not live, and its done lets the game and its
// sounds run again. The inventory steps form a chain: the inventory step's done posts
// "e_inventory_attack", the attack step's done posts "e_inventory_buy". The bottle step
// activates, and shows its arrow, only while the page holds a bottle control of that name that
// can buy its bottle;
// the back step only on the page "RPGGame"; the inventory-attack step only while the hero has
// a skill point to spend (its "+" is grey without one). Main thread only.
#include <cstdint>
#include <string>

#include "core/Lifetime.h"
#include "core/TimerListener.h"
#include "rpg/RPGTutorialCondition.h"

class SchedulerTime;

namespace rpg {

class TutorialButton : public RPGTutorialCondition {
public:
    static constexpr uint32_t kStarted = 3;
    static constexpr uint32_t kActive = 1;
    static constexpr uint32_t kDone = 2;

    explicit TutorialButton(int group);
    // Frees the group when the step holds it.
    ~TutorialButton() override;

    // A finished step only takes its arrows off; otherwise the start and done events of the
    // kind, then the base handling.
    bool onEvent(Event* event) override;

    // Unless active or done: state 3.
    virtual void start();
    // State 2.
    virtual void done();
    // When the group is free: state 1, the group taken, out of date.
    virtual void tryActivate();
    // The arrow at the button of the page where it was first found.
    virtual void showArrow();
    // Arrows off, state 999, the group freed, "e_tutorial_faded" posted (also the skip that
    // the conditions' finish asks for).
    void finish() override;

    int getGroup() const { return group_; }
    int32_t getSequence() const { return sequence_; }
    Widget* getTarget() const { return target_.get(); }
    const std::string& getTargetLayoutName() const { return targetLayoutName_; }

    // The sequence number of the step showing in the group (0: free).
    static int32_t groupHolder(int group);

protected:
    void step() override;
    // The kind's start and done events.
    virtual const char* startEvent() const = 0;
    virtual const char* doneEvent() const = 0;
    void subscribe() override;

private:
    Ref<Widget> target_;
    bool found_ = false;
    std::string targetLayoutName_;
    int32_t sequence_;
    int group_;
};

class TutorialButtonBoost : public TutorialButton {
public:
    TutorialButtonBoost() : TutorialButton(0) {}

protected:
    const char* startEvent() const override { return "e_world_loaded"; }
    const char* doneEvent() const override { return "e_boost_cliked"; }
};

class TutorialButtonHeal : public TutorialButton {
public:
    TutorialButtonHeal() : TutorialButton(0) {}
    // Nothing at all while the game is not live.
    bool onEvent(Event* event) override;
    // Also lets the game and its sounds run again.
    void done() override;

protected:
    const char* startEvent() const override { return "e_player_kill"; }
    const char* doneEvent() const override { return "e_heal_cliked"; }
};

class TutorialButtonInventory : public TutorialButton {
public:
    TutorialButtonInventory() : TutorialButton(0) {}
    // Also posts "e_inventory_attack".
    void done() override;

protected:
    const char* startEvent() const override { return "e_level_up"; }
    const char* doneEvent() const override { return "e_inventory_button_press"; }
};

class TutorialButtonInventoryAttack : public TutorialButton {
public:
    TutorialButtonInventoryAttack() : TutorialButton(1) {}
    // Also posts "e_inventory_buy".
    void done() override;
    // Only while the hero has a skill point to spend.
    void tryActivate() override;
    // No arrow at a "+" that spends nothing: without a point the step waits (looked at again
    // at every check) with its arrow off.
    void showArrow() override;

protected:
    const char* startEvent() const override { return "e_inventory_attack"; }
    const char* doneEvent() const override { return "e_inventory_attack_press"; }
    // Also "e_rpg_skill_point_change_val": an arrow shown goes once the last point is spent.
    void subscribe() override;
};

class TutorialButtonInventoryBuy : public TutorialButton {
public:
    TutorialButtonInventoryBuy() : TutorialButton(1) {}

protected:
    const char* startEvent() const override { return "e_inventory_buy"; }
    const char* doneEvent() const override { return "e_inventory_buy_press"; }
};

class TutorialButtonBottle : public TutorialButton {
public:
    TutorialButtonBottle() : TutorialButton(0) {}
    // A click of another control is passed on untouched.
    bool onEvent(Event* event) override;
    // Only while the page holds a bottle control of the button's name that can buy.
    void tryActivate() override;
    // No arrow at a grey button: while the bottle cannot be bought the step waits (looked at
    // again at every check) with its arrow off.
    void showArrow() override;
    // The precondition's end starts the step.
    void onPreconditionDone(void* sender) override { start(); }

protected:
    const char* startEvent() const override { return "e_world_loaded"; }
    const char* doneEvent() const override { return "e_bottle_clicked"; }
    // "e_world_loaded" only with autoplay or while active; the click always; and the changes
    // of the gold and of the bottles' stocks: an arrow shown goes once the bottle cannot be
    // bought.
    void subscribe() override;

private:
    // The page on show holds a bottle control of the button's name that can buy its bottle.
    bool canBuyHere() const;
};

class TutorialButtonBack : public TutorialButton, public TimerListener {
public:
    static constexpr float kDelaySeconds = 120.0f;

    TutorialButtonBack() : TutorialButton(0) {}
    // Takes its timer off the scheduler.
    ~TutorialButtonBack() override;

    // A press of another button is passed on untouched.
    bool onEvent(Event* event) override;
    // Only on the page "RPGGame".
    void tryActivate() override;
    // Finished: the arrows go; otherwise the step starts.
    void onTimer(double& elapsed) override;

protected:
    const char* startEvent() const override { return ""; }
    const char* doneEvent() const override { return "e_back_button_press"; }
    // Finished: nothing. Otherwise the timer (once), the press and the precondition rule.
    void subscribe() override;

private:
    // The scheduler the timer was put on, the application's (null: none).
    SchedulerTime* timers_ = nullptr;
};

}  // namespace rpg
