#pragma once
// The mini game's boss-fight step ("tutorial_boss_fight"): while a boss bout runs it points
// down at the timing bar's zone, the descendant of the page on show named by "zone_image",
// with the arrow "arrow_" + that name. "e_boss_fight_begin" makes it active (state 1);
// "e_boss_fight_end" or the player's hit ("e_player_attack_boss") makes it done (state 2), and
// the next check finishes it. The bouts of the replayed time away (`live` of the main object
// not 1) are not heeded, so the first bout the player watches shows the tip. It uses no group: its arrow takes the page from any other
// step's, which shows again once the boss step is done. Main thread only.
#include <string>

#include "rpg/RPGTutorialCondition.h"

namespace rpg {

class TutorialBossFight : public RPGTutorialCondition {
public:
    // "zone_image", then the base load.
    void load(const TiXmlElement* element) override;
    // Finished: only the arrows go. Otherwise the bout's events move the state, and every
    // event makes what is shown out of date. Never consumed.
    bool onEvent(Event* event) override;

    const std::string& getZoneImage() const { return zoneImage_; }

protected:
    void step() override;
    void subscribe() override;

private:
    std::string zoneImage_;
};

}  // namespace rpg
