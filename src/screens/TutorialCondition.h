#pragma once
// Base of the episode-action conditions that lead the player through a tutorial. A tutorial
// keeps a step state (0 at the start, kFinished once it is over) that is written into the
// game's save with its condition, as the attribute "state". It hears named events (each kind
// subscribes to its own in its constructor); every event marks what it shows as out of date,
// so that the next check first takes its arrows off the screen and runs its step again. The
// arrows are put on the current page through the popup the condition owns.
//
// The condition slots of the game logic carry the tutorial's behaviour:
//   resetCommands     the tutorial's reset: state 0, out of date (and the commands reset)
//   completeCommands  the tutorial's "done": state kFinished, up to date (commands complete)
//   isCompleted       the state is kFinished
//   finish            the skip the save converters ask for: nothing here, the kinds move
//                     their own state on
//
// Main thread only.
#include <cstdint>
#include <string>

#include "core/EventListener.h"
#include "game/LogicCondition.h"
#include "screens/TutorialPopup.h"

class Game;
class Layout;

class TutorialCondition : public LogicCondition, public EventListener {
public:
    static constexpr uint32_t kFinished = 999;

    TutorialCondition();
    // Removes the arrows, leaves the bus, then the popup goes.
    ~TutorialCondition() override;

    // "state" in decimal.
    void saveState(TiXmlElement* element) const override;
    // "state" when present (0 when it is not wholly an unsigned decimal number); what is
    // shown is then out of date. Nothing changes when the attribute is absent.
    void loadState(const TiXmlElement* element) override;
    void resetCommands() override;
    void completeCommands() override;
    bool isCompleted() const override;
    // When out of date: the arrows leave the screen and the step runs. Holds once finished.
    bool check() override;
    void finish() override {}
    bool isTutorial() const override { return true; }
    // Any event heard: what is shown is out of date. Never consumed.
    bool onEvent(Event* event) override;

    uint32_t getState() const { return state_; }
    void setState(uint32_t state) { state_ = state; }
    bool isUpToDate() const { return upToDate_; }
    TutorialPopup& popup() { return popup_; }
    // Every arrow of the popup leaves the screen.
    void removeWidgets() { popup_.removeAll(); }

protected:
    // One step of the tutorial; every kind supplies it.
    virtual void step() = 0;

    // The page on show (the layout manager's page of the application's current layout
    // name); null without one.
    static Layout* currentScreen();
    // The current game of the game flow; null without one.
    static Game* currentGame();
    // Saves the current game.
    static void saveGame();
    // Subscribes to each name on the process-wide bus.
    void listenTo(std::initializer_list<const char*> names);

    uint32_t state_ = 0;
    bool upToDate_ = false;
    TutorialPopup popup_;
};
