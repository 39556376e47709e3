#pragma once
// The mini game's chest step ("tutorial_chest"): it stops the world under an arrow at the
// first chest the player can tap, until the player taps a chest.
//
// When it looks (at the entry into the world, "e_world_loaded", and at every check while it
// holds one) and an unopened chest of the page on show lies on the screen left of the middle
// (the world was entered with it beside the hero or behind him: it never comes to the middle,
// and walking on would take it away), it holds the one nearest to the middle and stops at it
// at once. Otherwise it holds the unopened chest nearest to the middle among those at or right
// of it (the next to arrive there; state 1): one generated there ("e_chest_generated") that
// comes before the held one, and any chest of the page on show: so the chests the world
// already holds when the step starts (a level's first stretch, a save's) count as well. While
// the held chest is within 20 units of the middle, or went past the middle since the last
// check (a long frame), it stops the mini game and its sounds and points up at the chest with
// the arrow "arrow_" + the chest's name. A tap on any chest ("e_chest_touched"), or leaving
// the page while the world stands under the arrow ("event_layout_will_change"), makes it done
// (state 2): the next check lets the game and its sounds run again and finishes the step. A
// page change before that lets the chest go (state 0): the next entry looks again. Once the
// held chest is destroyed ("e_chest_destroyed" tells that some chest went) it is let go and
// the step waits for the next one (state 0). It uses no group: its arrow takes the page from
// any other step's, which shows again once the chest step is done. Main thread only.
#include <vector>

#include "core/Lifetime.h"
#include "rpg/RPGTutorialCondition.h"

namespace rpg {

class RPGObject;

class TutorialChest : public RPGTutorialCondition {
public:
    static constexpr float kWindow = 20.0f;

    // Finished: only the arrows go. Otherwise the chest's events move the state, and every
    // event makes what is shown out of date. Never consumed.
    bool onEvent(Event* event) override;

    RPGObject* getChest() const { return chest_.get(); }

    // The screen x of the object's pivot.
    static float screenX(Widget* object);
    // The unopened chest of the page on show nearest to x = `from` among those at or right of
    // it; null when none.
    static RPGObject* nextChestFrom(float from);
    // The unopened chest of the page on show nearest to x = `before` among those left of it
    // whose pivot lies on the screen (x at least 0); null when none.
    static RPGObject* passedChestBefore(float before);

protected:
    void step() override;
    void subscribe() override;

private:
    // The unopened chests of the page on show.
    static std::vector<RPGObject*> closedChests();
    // Holds the chest (state 1), noting where it is.
    void hold(RPGObject* chest);
    // The world stands under the arrow at the held chest.
    void stopAt(RPGObject* chest);

    Ref<RPGObject> chest_;
    // The held chest's screen x at the last look.
    float lastX_ = 0.0f;
    // The world stands under the arrow.
    bool stopped_ = false;
};

}  // namespace rpg
