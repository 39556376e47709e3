/*
 * Reads a layer's common attributes and turns elapsed time into a signed scroll step, asking the
 * game for direction and speed on each call.
 */
#include "rpg/RPGLayer.h"

#include <tinyxml.h>

#include "rpg/RPGEntityLogic.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGPlayerLogic.h"
#include "utils/XmlUtils.h"

namespace rpg {

void RPGLayer::load(TiXmlElement* element) {
    if (!element) return;
    id_ = getXmlAttribute(element, "id", std::string());
    // The present factor is the fallback, so a reload without the attribute keeps it, while the
    // other attributes return to fixed defaults.
    speedMult_ = getXmlAttributeFloat(element, "speed_mult", speedMult_);
    group_ = getXmlAttributeHex(element, "group", 0xFFFFFFFFu);
    zone_ = getXmlAttributeRect(element, "zone", ofRectangle());
    z_ = getXmlAttributeInt(element, "z", 0);
}

bool RPGLayer::serialize(TiXmlElement* element) {
    if (!element) return false;
    element->SetAttribute("id", id_);
    return true;
}

double RPGLayer::scrollDistance(double elapsed) const { return scrollDistance(elapsed, speedMult_); }

double RPGLayer::scrollDistance(double elapsed, float speedMult) {
    RPGGame& game = RPGGame::instance();
    const double direction = game.getHeroLogic().getDirection();
    // With direction -1, 500 ms, hero speed 100 and factor 0.5 the step is -25.
    return direction * (elapsed / 1000.0) * game.getHeroSpeed() * speedMult;
}

}  // namespace rpg
