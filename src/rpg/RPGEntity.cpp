/*
 * Ties a world widget to the logic that getLogic returns, which may be null, so each use checks it
 * first. Setting the prototype initialises the logic, preparing joins the event bus, and each
 * unpaused frame updates the widget and then the logic. Saving and loading handle the object's own
 * data first and skip the logic when that fails.
 */
#include "rpg/RPGEntity.h"

#include <tinyxml.h>

#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "rpg/RPGEntityLogic.h"
#include "rpg/RPGGame.h"
#include "utils/XmlUtils.h"

namespace rpg {

RPGEntity::~RPGEntity() { stopListening(); }

void RPGEntity::prepare() {
    RPGGraphObject::prepare();
    EventDispatcher::instance().addListener("e_rpg_entity_change_state", this);
}

void RPGEntity::update(double& elapsed) {
    if (RPGGame::instance().paused) return;
    const CallScope scope;
    const Watch self = watch();
    RPGGraphObject::update(elapsed);
    if (!self) return;
    // The widget's update may end this object, hence the watch test before getLogic. It takes
    // elapsed by reference, so a value it changes is what the logic receives.
    if (RPGEntityLogic* logic = getLogic()) logic->update(elapsed);
}

void RPGEntity::deactivate() {
    EventDispatcher::instance().removeListener(this);
    RPGGraphObject::deactivate();
}

bool RPGEntity::onEvent(Event* event) {
    if (event && event->name() == "e_rpg_entity_change_state") {
        RPGEntityLogic* logic = getLogic();
        // The event is posted for every logic's state pass, so the sender decides whether it
        // concerns this actor.
        if (logic && event->sender() == logic) onStateChanged();
    }
    return false;
}

void RPGEntity::onInfoChanged() {
    RPGGraphObject::onInfoChanged();
    if (RPGEntityLogic* logic = getLogic()) logic->init(getInfo(), this);
}

void RPGEntity::saveLogic(TiXmlElement* element) {
    RPGEntityLogic* logic = getLogic();
    if (logic && element) logic->serialize(addXmlChild("logic", element));
}

void RPGEntity::loadLogic(TiXmlElement* element) {
    RPGEntityLogic* logic = getLogic();
    TiXmlElement* child = element ? element->FirstChildElement("logic") : nullptr;
    if (logic && child) logic->deserialize(child);
}

bool RPGEntity::serialize(TiXmlElement* element) {
    if (!RPGObject::serialize(element)) return false;
    saveLogic(element);
    return true;
}

bool RPGEntity::deserialize(TiXmlElement* element) {
    if (!RPGObject::deserialize(element)) return false;
    loadLogic(element);
    return true;
}

}  // namespace rpg
