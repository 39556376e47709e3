#pragma once
// This title's game object (class-factory name "current_game"): its init makes the mini
// game's main object.
#include "game/TesselGame.h"

class TesselHalvern : public ITesselGame {
public:
    void init() override;
    void shutdown() override {}
    void onNotificationsScheduled() override {}
    // a failed pair of a quest is answered with its quote
    bool answersQuestPairs() const override { return true; }
};
