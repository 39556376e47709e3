#pragma once
// The cross-promotion button's timing (tag "TesselUniverseWidget"): after a random wait
// ("promo_universe_timeout", two numbers of seconds) it shows the button for a random time
// ("promo_universe_showtime"), then hides it and waits again; a click on the button hides it
// at once. Showing needs "social_net_show_self_promo" to be a whole non-zero number, enough
// discovered elements ("social_net_universe_show_with"), notifications switched on and, when
// the child "universe" is a PromoButtonSelector, a promotion it can show. The widget moves
// nothing itself: it posts "help_hide" and "universe_show" (or "help_show" and
// "universe_hide") with ["play"] for the page's animations.
//
// TesselUniverseController (tag "TesselUniverseController") hides its content until enough
// elements have been discovered.
#include <string>

#include "gui/JButton.h"
#include "gui/Widget.h"

class TesselUniverseWidget : public Widget, public JButtonDelegate {
public:
    TesselUniverseWidget();
    ~TesselUniverseWidget() override;

    void prepare() override;
    void update(double& elapsed) override;
    void buttonClicked(JButton* button) override;

    void tryShow();
    void showUniverse();
    void hideUniverse();
    static double randomWaitTime();
    static double randomShowTime();

    bool isShown() const { return shown_; }
    double getElapsed() const { return elapsed_; }
    double getWaitTime() const { return waitTime_; }
    double getShowTime() const { return showTime_; }

private:
    bool shown_ = false;
    double elapsed_ = 0;
    double waitTime_ = 0;
    double showTime_ = 0;
};

class TesselUniverseController : public Widget {
public:
    void prepare() override;
};

// The number of elements discovered in the current game (what the game server hears as
// "&elements="); 0 without a game.
std::size_t discoveredElementCount();
