#pragma once
// The chest's button (tag "ChestButton"): once every "chest_shown_time_interval" seconds the
// chest appears for "chest_timer_duration" seconds; while it is there and a video can be shown
// the button shows with the time left in its Label "timer_text", and it posts "chest_show"
// when it appears and "chest_hide" when it goes. A press opens the chest box
// (MessageBoxChest) unless one is there; the box ends the appearance when the chest is taken
// (its reward granted, or turned down).
//
// Times are the application's seconds, stored in the settings as their low 32 bits and
// compared as 64-bit differences of the stored unsigned values; a stored time after now (the
// clock was set back) is stored again as now, so no time has passed. Main thread only.
#include "gui/JButton.h"

class ChestButton : public JButton, public JButtonDelegate {
public:
    ChestButton();
    ~ChestButton() override;

    // Whether the chest is there now (see the class comment); may store the start of a new
    // appearance ("chest_last_timer_started") and the end of one ("chest_last_time_shown").
    static bool isChestAvailable();

    // JButton's prepare; the button hides and becomes its own delegate.
    void prepare() override;
    // JButton's update, then the availability and the countdown.
    void update(double& elapsed) override;
    // Shows the button and posts "chest_show", or posts "chest_hide" (the visibility is then
    // the layout's affair).
    void setChestShown(bool shown);
    bool isShown() const { return shown_; }

    // JButtonDelegate: queues the chest box (none while one is there).
    void buttonClicked(JButton* button) override;

private:
    bool shown_ = false;
};
