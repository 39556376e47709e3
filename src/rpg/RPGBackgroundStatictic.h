#pragma once
// What happened while the time away was replayed, and the message box that sums it up.
//
// start zeroes the counters (unless a summary is still pending, below: the new run adds to
// it) and subscribes to "e_player_kill", "e_rpg_change_exp", "e_rpg_change_money",
// "e_met_mistress" and "e_drank_beer" (in that order), then to the two bottle events
// "e_use_bottle_health" and "e_use_bottle_power"; stop takes it off the bus again (the
// counters keep their values until the next start). An event counts only while the main
// object's live flag is 0, so the same events of live play pass by uncounted:
//
//   "e_player_kill"                 kills + 1
//   "e_rpg_change_exp"              experience = trunc(experience + JSON "delta"; 0 absent)
//   "e_rpg_change_money"            JSON "change" when present: gold + a gain, paid + a loss
//   "e_met_mistress"                women + 1
//   "e_drank_beer"                  beers + 1
//   "e_use_bottle_health"/"_power"  bottles + 1
//
// The metres are added by the replay itself. In the replay gold goes out only in taverns,
// so the gold lost is the taverns' bill. show presents the message box
// "/message_box/message_box_bkg_statistics.xml" with one line "<text> <value>\n" per counter
// above 0 (metres, kills, experience, gold found, beers, gold paid in taverns, bottles,
// women), each text the translation of its key, and the one button "MESSAGEBOX_CONTINUE";
// with less than a metre walked it presents nothing. While the box is shown the mini game
// is paused and its sounds are stopped; closing it resumes both. Every event is answered
// false (never consumed).
//
// The summary of the world's replay is pending from the replay's end (when it walked a metre
// or more; RPGWorld sets `pending`) until the player closes its box. A pending summary is kept in the save (the main object writes
// it as "away", RPGGame.h), so a program stopped during the replay or under the box shows it
// at the next entry:
//
//   <away metres="250" kills="2" experience="12" gold="30" paid="60" beers="6" bottles="0"
//         women="1"/>
//
// Reading takes the counters (negative or unreadable ones as 0) and makes the summary pending
// when it walked a metre or more.
//
// Owned by the main object; main thread.
#include <cstdint>
#include <string>

#include "core/EventListener.h"
#include "gui/DialogDelegate.h"
#include "rpg/IRPGSerialize.h"

namespace rpg {

class RPGBackgroundStatictic : public EventListener, public DialogDelegate, public IRPGSerialize {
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
    // Also: the summary is no longer pending, and the save is asked to forget it.
    void dialogClosed(Dialog* dialog, int value) override;
    bool serialize(TiXmlElement* element) override;
    bool deserialize(TiXmlElement* element) override;

    int32_t metres = 0;
    int32_t kills = 0;
    int32_t experience = 0;
    int32_t gold = 0;  // found (the gains)
    int32_t paid = 0;  // paid in taverns (the losses, as a positive amount)
    int32_t beers = 0;
    int32_t bottles = 0;
    int32_t women = 0;
    // A summary the player has not closed yet.
    bool pending = false;
};

}  // namespace rpg
