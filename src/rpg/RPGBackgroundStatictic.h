#pragma once
// What happened while the time away was replayed, and the message box that sums it up.
//
// start zeroes the counters and subscribes to "e_player_kill", "e_rpg_change_exp",
// "e_rpg_change_money", "e_met_mistress" and "e_drank_beer" (in that order), then to the two
// bottle events "e_use_bottle_health" and "e_use_bottle_power"; stop takes it off the bus
// again (the counters keep their values until the next start). An event counts only while
// the main object's live flag is 0, so the same events of live play pass by uncounted:
//
//   "e_player_kill"                 kills + 1
//   "e_rpg_change_exp"              experience = trunc(experience + JSON "delta"; 0 absent)
//   "e_rpg_change_money"            gold + JSON "change" when present (negative for a bill)
//   "e_met_mistress"                women + 1
//   "e_drank_beer"                  beers + 1
//   "e_use_bottle_health"/"_power"  bottles + 1
//
// The metres are added by the replay itself. show presents the message box
// "/message_box/message_box_bkg_statistics.xml" with one line "<text> <value>\n" per counter
// above 0 (metres, kills, experience, gold, beers, bottles, women), each text the
// translation of its key, and the one button "MESSAGEBOX_CONTINUE"; with less than a metre
// walked it presents nothing. While the box is shown the mini game is paused and its sounds
// are stopped; closing it resumes both. Every event is answered false (never consumed).
//
// Owned by the main object; main thread.
#include <cstdint>
#include <string>

#include "core/EventListener.h"
#include "gui/DialogDelegate.h"

namespace rpg {

class RPGBackgroundStatictic : public EventListener, public DialogDelegate {
public:
    static constexpr const char* kLayoutFile = "/message_box/message_box_bkg_statistics.xml";

    RPGBackgroundStatictic() = default;
    ~RPGBackgroundStatictic() override;
    RPGBackgroundStatictic(const RPGBackgroundStatictic&) = delete;
    RPGBackgroundStatictic& operator=(const RPGBackgroundStatictic&) = delete;

    void start();
    void stop();
    bool onEvent(Event* event) override;
    // Presents the message box; whether it was presented.
    bool show();
    std::string buildText() const;
    void dialogShown(Dialog* dialog, int value) override;
    void dialogClosed(Dialog* dialog, int value) override;

    int32_t metres = 0;
    int32_t kills = 0;
    int32_t experience = 0;
    int32_t gold = 0;
    int32_t beers = 0;
    int32_t bottles = 0;
    int32_t women = 0;
};

}  // namespace rpg
