#pragma once
// Flirting with a mistress (state 64). The hero's behaviour shows him with the attachments of
// his prototype's "flirt" / "onStart" list, plays "flirt" and the looping sound "girl_flirt";
// when it stops it silences the sound and posts "e_get_dressed" (sender the behaviour).
//
// The mistress's behaviour plays "flirt" and drains her target's (the hero's) power by
// "flirt" / "speed" (1) per second for "flirt" / "delay" seconds (3); then, or as soon as the
// hero moves (state 2), she is used up (256) and the hero moves on (2). Without an attached
// widget she reads no settings and ends at her first update.
//
// Main thread.
#include "rpg/RPGEntityAI.h"
#include "rpg/RPGEntityLogic.h"

namespace rpg {

class RPGMistressFlirtAI : public RPGEntityAI {
public:
    int stateMask() override { return RPGEntityLogic::kFlirting; }
    void onStart() override;
    void update(double frameTime) override;

private:
    double elapsed_ = 0.0;
    double delay_ = 0.0;
    float speed_ = 0.0f;
};

class RPGPlayerFlirtAI : public RPGEntityAI {
public:
    int stateMask() override { return RPGEntityLogic::kFlirting; }
    void onStart() override;
    void onStop() override;
};

}  // namespace rpg
