#include "rpg/TutorialBossFight.h"

#include "core/Event.h"
#include "gui/Layout.h"
#include "rpg/RPGGame.h"
#include "screens/TutorialPopup.h"
#include "utils/XmlUtils.h"

namespace rpg {

void TutorialBossFight::load(const TiXmlElement* element) {
    zoneImage_ = getXmlAttribute(element, "zone_image", std::string());
    RPGTutorialCondition::load(element);
}

void TutorialBossFight::subscribe() {
    listenTo({"e_boss_fight_begin", "e_boss_fight_end", "e_player_attack_boss", "e_player_trying_to_attack"});
    subscribePrecondition();
}

bool TutorialBossFight::onEvent(Event* event) {
    if (finished()) {
        hideArrows();
        return false;
    }
    if (!event) return false;
    // a bout of the replayed time away is nobody's to watch: the tip waits for one in play
    if (RPGGame::exists() && RPGGame::instance().live != 1) return false;
    const std::string& name = event->name();
    if (name == "e_boss_fight_begin") {
        state_ = 1;
    } else if (name == "e_boss_fight_end" || name == "e_player_attack_boss") {
        state_ = 2;
    }
    upToDate_ = false;
    return false;
}

void TutorialBossFight::step() {
    if (state_ == 1) {
        Layout* page = currentScreen();
        Widget* zone = page ? page->findChild(zoneImage_, true) : nullptr;
        // the fight waits for the player's tap: this arrow goes before any other
        if (zone) claimPage(true);
        shower().showAtWidget("arrow_" + zoneImage_, text_, TutorialPopup::kDown, zone, ofPoint(0, 0, 0));
    } else if (state_ == 2) {
        hideArrows();
        state_ = kFinished;
        upToDate_ = true;
        announceEnd();
    }
    upToDate_ = true;
}

}  // namespace rpg
