#pragma once
// The base of the mini game's tutorial steps, read from the "Condition" elements of
// "data/rpg/conditions.xml":
//
//   <Condition class="tutorial_button_bottle" id="t2_bottle" button_name="bottle_health"
//              text="RPG_TUT_BOTTLE" precondition="t1_boost" autoplay="1">
//       <Action cmd="unlock" param="demo" id="a1"/>
//   </Condition>
//
// "button_name" names the widget to point at, "text" the localisation key shown with the
// arrow, "precondition" the id of the step that must finish first (a step with one never
// plays by itself: autoplay is then off), "autoplay" an integer (default 1).
//
// A step takes part in the mini game's frame loop only through its check, which answers true
// once the step has finished (state 999); the frame loop then runs the step's commands one by
// one. So, unlike the main game's tutorials, a step counts as completed only when all its
// commands have run: a step without "Action" children is never examined.
//
// Every step announces its end with "e_tutorial_faded" (sender: the step). A step waiting for
// its precondition hears that event; events meant for another step are never consumed, so
// the steps subscribed later still hear them.
//
// One arrow at a time on a page: a step claims the page on show before it puts its arrow
// there, and gives it back when its arrows go. A step whose arrow must show at once (one that
// stops the game) takes the page from the step holding it, whose arrows go until the page is
// free again.
//
// No arrow lies over a box: while a box is on screen (the application's queue or shown boxes,
// or the page's own queue) an unfinished step's check takes its arrows off and runs no step;
// the step runs again, and shows its arrow, at the first check without a box.
//
// The arrows go through the step's own popup, or through one handed in with setPopup (tests
// record with it). Main thread only.
#include <string>

#include "screens/TutorialCondition.h"

class Widget;

namespace rpg {

class RPGTutorialCondition : public TutorialCondition {
public:
    RPGTutorialCondition();
    ~RPGTutorialCondition() override;

    // The four attributes, then (with an element) the id and the commands, then subscribe.
    void load(const TiXmlElement* element) override;
    // Completed once every command has run (a finished step still has its commands to run).
    bool isCompleted() const override;
    // When out of date: the arrows leave the screen and the step runs. Holds once finished.
    bool check() override;
    // "e_tutorial_faded" from the precondition step reaches onPreconditionDone; then the
    // arrows go when the step has finished, else what is shown is out of date. Never consumed.
    bool onEvent(Event* event) override;

    // The step's own events (each kind first subscribes to its own), then the precondition
    // rule: without autoplay and with a precondition, "e_tutorial_faded".
    virtual void subscribe();
    // The precondition step finished (its sender); nothing here.
    virtual void onPreconditionDone(void* sender) {}

    // Every arrow shown by the step leaves the screen, and the pages it held are free.
    void hideArrows();
    // The step whose arrow holds the page of that name (null: free).
    static RPGTutorialCondition* pageHolder(const std::string& page);
    // The popup the arrows go through from now on (null: the step's own). Not owned.
    void setPopup(TutorialPopup* popup);
    TutorialPopup& shower() { return popup_ ? *popup_ : popup(); }

    bool finished() const { return state_ == kFinished; }
    const std::string& getButtonName() const { return buttonName_; }
    const std::string& getText() const { return text_; }
    const std::string& getPrecondition() const { return precondition_; }
    bool isAutoplay() const { return autoplay_; }

    // The step that posted an event, when the sender is a living step; else null.
    static RPGTutorialCondition* stepOf(void* sender);
    // What a step posts as the sender of its events.
    void* asSender() { return static_cast<void*>(this); }

    // Whether a box is on screen: the application's queue holds one or shows one, or the page
    // on show has one in its own queue.
    static bool boxOnScreen();

protected:
    // The name of the page on show (empty without an application).
    static std::string currentLayoutName();
    // Whether the sender of an event is a widget of the page on show named `name`.
    static bool isSenderNamed(void* sender, const std::string& name);
    // Posts "e_tutorial_faded" with this step as the sender.
    void announceEnd();
    // The precondition rule: without autoplay and with a precondition, "e_tutorial_faded".
    void subscribePrecondition();
    // Claims the page on show for the step's arrow: true when no other step holds it. With
    // `first` the step takes it anyway: the holder's arrows go and it is out of date, so it
    // shows again once the page is free.
    bool claimPage(bool first = false);

    std::string buttonName_;
    std::string text_;
    std::string precondition_;
    bool autoplay_ = true;

private:
    TutorialPopup* popup_ = nullptr;
    bool waitingForBox_ = false;  // the arrows were taken off for a box on screen
};

}  // namespace rpg
