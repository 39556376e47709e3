#pragma once
// The mini game's chest step ("tutorial_chest"): it holds the first chest generated at or
// right of the screen's middle ("e_chest_generated"; state 1) and, while that chest is within
// 20 units of the middle, stops the mini game and its sounds and points up at the chest with
// the arrow "arrow_" + the chest's name. A tap on the chest ("e_chest_touched"), or leaving
// the page while a chest is held ("event_layout_will_change"), makes it done (state 2): the
// next check lets the game and its sounds run again and finishes the step. Once the held chest
// is destroyed ("e_chest_destroyed" tells that some chest went) it is let go and the step
// waits for the next one (state 0). It uses no group: its arrow takes the page from any other
// step's, which shows again once the chest step is done. Main thread only.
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

protected:
    void step() override;
    void subscribe() override;

private:
    Ref<RPGObject> chest_;
};

}  // namespace rpg
