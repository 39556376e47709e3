#pragma once
// A title's game object (this title's: rpg/TesselHalvern.h): the hooks through which the shared game code asks what is
// particular to the title. The application creates one by the class-factory name
// "current_game" while loading, keeps it for the rest of the process (current), calls init
// and then configure with its configuration store, and shutdown from its destructor.
//
//   init                      right after creation
//   shutdown                  from the application's destructor
//   onNotificationsScheduled  after the local notifications were scheduled
//   handlesResultBack         the reaction result screen's "back": true when the title takes
//                             it over (the screen then posts "e_ui_hide" and stops there)
//   configure                 right after init, with the application's configuration
//   onReactionApplied         the play field, after a reaction was applied and
//                             "event_check_achievement" posted, before the "Reaction" page
//   answersQuestPairs         a failed pair of a quest: true when the title answers it with
//                             the pair's quote (the play pages then show it in a box)
#include "core/FactoryObject.h"

class Config;

class ITesselGame : public im::FactoryObject {
public:
    ~ITesselGame() override = default;

    virtual void init() = 0;
    virtual void shutdown() = 0;
    virtual void onNotificationsScheduled() = 0;
    virtual bool handlesResultBack() { return false; }
    virtual void configure(Config& config) { (void)config; }
    virtual void onReactionApplied() {}
    virtual bool answersQuestPairs() const { return false; }

    // The title object of the process; null before the application made it.
    static ITesselGame* current();
    // Keeps the object until the process ends (a second one replaces nothing: false).
    static bool setCurrent(ITesselGame* game);
};
