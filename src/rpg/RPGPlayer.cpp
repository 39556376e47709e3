/*
 * Binds the hero's widget to the one hero logic that RPGGame holds, so widgets can come and go
 * while health, level and state stay. The constructor loads the prototype, prepare dresses the
 * body and brings the logic to idle, and the destructor lets go of the logic. In between, meet
 * turns contact into a fight state, touchDown turns a tap into a speech event, and loading or a
 * clothing event runs dress again.
 */
#include "rpg/RPGPlayer.h"

#include <string>

#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "rpg/RPGActorTouch.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGPlayerLogic.h"

namespace rpg {

// Each step up the parents takes off one frame's origin, the actor's included, so point is
// expected in the coordinates of the actor's parent. With the actor at x 100 and the body at 20
// inside it, 150 becomes 30.
ofPoint actorPointIn(const ofPoint& point, const Widget* actor, const Widget* descendant) {
    ofPoint p = point;
    for (const Widget* w = descendant; w; w = w->getParent()) {
        p.x -= w->getFrame().x;
        p.y -= w->getFrame().y;
        if (w == actor) break;
    }
    return p;
}

bool actorBoxHolds(const ofRectangle& box, const ofPoint& point) {
    return point.x >= box.x && point.x <= box.x + box.width && point.y >= box.y && point.y <= box.y + box.height;
}

RPGPlayer::RPGPlayer() {
    kind_ = 1;
    setInfo(RPGDatabase::instance().getObject("hero"));
}

RPGPlayer::~RPGPlayer() {
    stopListening();
    if (!RPGGame::exists()) return;
    RPGPlayerLogic& logic = RPGGame::instance().getHeroLogic();
    // another hero widget may have joined the logic since
    if (logic.getGraphObject() == this) logic.detach();
}

RPGEntityLogic* RPGPlayer::getLogic() { return &RPGGame::instance().getHeroLogic(); }

void RPGPlayer::prepare() {
    const CallScope scope;
    const Watch self = watch();
    RPGEntity::prepare();
    if (!self) return;
    dress();
    EventDispatcher::instance().addListener("e_get_dressed", this);
    RPGEntityLogic* logic = getLogic();
    if (logic->getState() != RPGEntityLogic::kIdle) logic->changeState(RPGEntityLogic::kIdle);
}

void RPGPlayer::meet(RPGObject* other) {
    auto* entity = dynamic_cast<RPGEntity*>(other);
    if (!entity) return;
    const int kind = entity->getKind();
    const int fight = kind == 1 ? RPGEntityLogic::kFighting : (kind == 3 ? RPGEntityLogic::kBossFighting : 0);
    RPGEntityLogic* foe = entity->getLogic();
    RPGEntityLogic* hero = getLogic();
    if (fight == 0 || !foe) return;
    // A hero in a boss fight passes this test: a plain enemy then moves him to the ordinary fight,
    // while a second boss just becomes the new target.
    if (foe->getHealthValue() == 0.0f || hero->getHealthValue() == 0.0f || hero->getState() == RPGEntityLogic::kFighting)
        return;
    hero->setTarget(entity);
    if (hero->getState() != fight) hero->changeState(fight);
}

bool RPGPlayer::touchDown(const ofPoint& point) {
    const CallScope scope;
    const Watch self = watch();
    // If the widget is destroyed during the base call, the touch is reported as taken, since
    // nothing of the widget may be read after that.
    if (Widget::touchDown(point) || !self) return true;
    Widget* body = findChild("body", true);
    if (!body) return false;
    const ofRectangle box = body->getBounds();
    // For a body box 100 wide at x 0 this accepts 15 to 85.
    const ofRectangle inner(box.x + 0.15f * box.width, box.y + 0.15f * box.height, 0.7f * box.width,
                            0.7f * box.height);
    if (!actorBoxHolds(inner, actorPointIn(point, this, body))) return false;
    const std::string speaker = "hero";
    EventDispatcher::instance().post("e_rpg_player_speech", nullptr, &speaker);
    return true;
}

bool RPGPlayer::onEvent(Event* event) {
    if (event && event->name() == "e_get_dressed") {
        const Watch self = watch();
        dress();
        if (!self) return false;
    }
    return RPGEntity::onEvent(event);
}

bool RPGPlayer::deserialize(TiXmlElement* element) {
    const ofPoint position = getPosition();
    const Watch self = watch();
    const bool read = RPGEntity::deserialize(element);
    if (!self) return read;
    setPosition(position);
    dress();
    return read;
}

void RPGPlayer::dress() {
    RPGInventory& inventory = RPGGame::instance().inventory;
    for (const auto& slot : inventory.getDressedSlots()) {
        if (RPGInventoryItem* item = inventory.findItem(slot.second)) setAttachments(item->getAttach(), this);
    }
}

}  // namespace rpg
