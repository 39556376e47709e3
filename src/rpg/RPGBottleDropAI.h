#pragma once
// The flight of a dropped bottle (state 2): a potion bottle lands 300 units ahead of where it
// started, an empty one 150 units behind, both after 800 ms on an arc 100 units high, the
// body turning 450 degrees a second. On landing the bottle's state becomes 256 (landed).
// The flight runs only while the bottle is attached to its widget, the widget is not marked
// for removal and the state is 2. Starting hides the bottle's shadow.
//
// finish() puts a bottle still in flight at once where it would land (the bottles call it
// before they are saved).
//
// Main thread.
#include "rpg/RPGEntityAI.h"
#include "rpg/RPGEntityLogic.h"

namespace rpg {

class RPGGameBottleDropAI : public RPGEntityAI {
public:
    RPGGameBottleDropAI() = default;

    int stateMask() override { return RPGEntityLogic::kMoving; }
    void onStart() override;
    void update(double frameTime) override;
    void onStop() override;
    void finish();

    bool isFinished() const { return finished_; }
    // The length of the flight and its direction along x (+1 ahead, -1 behind).
    float getDistance() const { return distance_; }
    float getDirection() const { return direction_; }

protected:
    RPGGameBottleDropAI(float distance, float direction) : distance_(distance), direction_(direction) {}

private:
    void resetFlight();

    float distance_ = 300.0f;
    float direction_ = 1.0f;
    double elapsed_ = 0.0;
    float angle_ = 0.0f;
    float arcHeight_ = 0.0f;
    float travelled_ = 0.0f;
    bool finished_ = false;
};

class RPGEmptyBottleDropAI : public RPGGameBottleDropAI {
public:
    RPGEmptyBottleDropAI() : RPGGameBottleDropAI(150.0f, -1.0f) {}
};

}  // namespace rpg
