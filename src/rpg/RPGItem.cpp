/*
 * Turns meetings and taps into one use of a world item. Both ways end in the virtual activateItem,
 * which runs the effect of the owned logic while its itemState is 0; subclasses choose the logic
 * and kind in their constructors and add their look, flight or removal around the base methods. An
 * effect or a base call may destroy the item, so Watch objects and the logic's alive token are
 * tested before members are used again.
 */
#include "rpg/RPGItem.h"

#include <tinyxml.h>

#include "core/EventDispatcher.h"
#include "rpg/RPGActorTouch.h"
#include "rpg/RPGBottleDropAI.h"
#include "rpg/RPGObjectInfo.h"
#include "rpg/RPGPlayer.h"
#include "utils/XmlUtils.h"

namespace rpg {

// Subclass constructors run later and overwrite kind_ with their own number (5 to 9), while
// getKind keeps answering 4 for them.
RPGItem::RPGItem() { kind_ = 4; }

RPGItem::~RPGItem() {
    stopListening();
    if (logic_) logic_->detach();
    logic_.reset();
}

// Takes ownership and frees a logic held before; the pointer must not be null, as it is used at
// once.
void RPGItem::takeLogic(RPGItemLogic* logic) {
    logic_.reset(logic);
    logic_->itemState = 0;
}

void RPGItem::meet(RPGObject* other) { activateItem(); }

// The effect may set itemState itself, as the chest's does; if it is still 0 afterwards, the item
// is marked used here. The effect may also destroy the item, so after it only the local pointer
// and token are used, not members.
void RPGItem::activateItem() {
    if (!logic_ || logic_->itemState != 0) return;
    RPGItemLogic* logic = logic_.get();
    const std::shared_ptr<bool> alive = logic->aliveToken();
    logic->activate();
    if (*alive && logic->itemState == 0) logic->itemState = 2;
}

bool RPGItem::touchDown(const ofPoint& point) {
    const CallScope scope;
    const Watch self = watch();
    // True also when the item died in the call, since no member may be read any more.
    if (Widget::touchDown(point) || !self) return true;
    if (!logic_ || logic_->itemState == 2 || !info_) return false;
    const JsonValue clickable = info_->getInfo().getMember("clickable");
    // Only a real JSON boolean counts; a missing member, a number or a text leaves the item
    // untappable.
    if (clickable.getType() != JSON_BOOL || !clickable.asBool()) return false;
    Widget* body = findChild("body", true);
    if (!body || !actorBoxHolds(body->getBounds(), actorPointIn(point, this, body))) return false;
    if (kind_ == 7) EventDispatcher::instance().post("e_chest_touched", this, static_cast<im::FactoryObject*>(this));
    return true;
}

void RPGItem::touchUp(const ofPoint& point) {
    const CallScope scope;
    // While captured_ is set, the release belongs to the widget tree and does not use the item.
    if (captured_) {
        Widget::touchUp(point);
        return;
    }
    activateItem();
}

bool RPGItem::serialize(TiXmlElement* element) {
    if (!RPGEntity::serialize(element)) return false;
    element->SetAttribute("state", logic_ ? logic_->itemState : 0);
    return true;
}

bool RPGItem::deserialize(TiXmlElement* element) {
    const Watch self = watch();
    if (!RPGEntity::deserialize(element)) return false;
    // The state is read after the base, which may have destroyed the item; the result is then
    // still true.
    if (self && logic_) logic_->itemState = getXmlAttributeInt(element, "state", 0);
    return true;
}

void RPGItem::finishFlight() {
    if (!logic_) return;
    for (const std::unique_ptr<RPGEntityAI>& behaviour : logic_->getBehaviours()) {
        if (auto* drop = dynamic_cast<RPGGameBottleDropAI*>(behaviour.get())) {
            drop->finish();
            return;
        }
    }
}

// --- chest ---------------------------------------------------------------------------------------

RPGItemChest::RPGItemChest() {
    takeLogic(new RPGChestLogic());
    kind_ = 7;
}

// Runs before the base destructor frees the logic; with a null sender, listeners get no pointer to
// a chest that is half gone.
RPGItemChest::~RPGItemChest() { EventDispatcher::instance().post("e_chest_destroyed", nullptr); }

void RPGItemChest::prepare() {
    const CallScope scope;
    const Watch self = watch();
    RPGItem::prepare();
    // Loading may have restored a used state, so the body is chosen again and an opened chest
    // comes back open.
    if (self) refreshLook();
}

void RPGItemChest::activateItem() {
    const Watch self = watch();
    RPGItem::activateItem();
    if (self) refreshLook();
}

// State 0 shows the prototype's own entry, 1 and 2 show "open", and any other value leaves the
// body as it is.
void RPGItemChest::refreshLook() {
    if (!logic_ || !info_) return;
    const int state = logic_->itemState;
    if (state == 0)
        buildBody(info_->graphName, this);
    else if (state == 1 || state == 2)
        buildBody("open", this);
}

// --- bottles -------------------------------------------------------------------------------------

RPGItemGameBottle::RPGItemGameBottle() {
    takeLogic(new RPGGameBottleLogic());
    kind_ = 8;
}

namespace {

// A new bottle starts its flight; one that flies already, or a loaded one that has landed,
// does not fly again.
void bottleTakeOff(RPGEntityLogic* logic) {
    // For a bottle kDead means landed, not destroyed, which is also what meet tests.
    if (logic && logic->getState() != RPGEntityLogic::kMoving && logic->getState() != RPGEntityLogic::kDead)
        logic->changeState(RPGEntityLogic::kMoving);
}

}  // namespace

void RPGItemGameBottle::prepare() {
    const CallScope scope;
    const Watch self = watch();
    RPGItem::prepare();
    if (self) bottleTakeOff(logic_.get());
}

void RPGItemGameBottle::meet(RPGObject* other) {
    if (logic_ && logic_->itemState != 2 && logic_->getState() == RPGEntityLogic::kDead) activateItem();
}

// The bottle is only marked for removal, not deleted, because meet or touchUp may still be running
// on it.
void RPGItemGameBottle::activateItem() {
    const Watch self = watch();
    RPGItem::activateItem();
    if (!self) return;
    // collected: behind everything, and gone at the world's next update
    setZ(-500);
    if (Widget* parent = getParent()) parent->addChild(nullptr, 0, true);
    setRemoveLater(true);
}

// Ending the flight first makes the base write a landed bottle. This changes the live object too:
// a bottle in the air lands at the moment of saving.
bool RPGItemGameBottle::serialize(TiXmlElement* element) {
    finishFlight();
    return RPGItem::serialize(element);
}

// There is no meet of its own, so unlike the potion bottle it can be used while still flying.
RPGItemEmptyBottle::RPGItemEmptyBottle() {
    takeLogic(new RPGEmptyBottleLogic());
    kind_ = 9;
}

void RPGItemEmptyBottle::prepare() {
    const CallScope scope;
    const Watch self = watch();
    RPGItem::prepare();
    if (self) bottleTakeOff(logic_.get());
}

bool RPGItemEmptyBottle::serialize(TiXmlElement* element) {
    finishFlight();
    return RPGItem::serialize(element);
}

// --- mistress and tavern -------------------------------------------------------------------------

RPGItemMistress::RPGItemMistress() {
    takeLogic(new RPGMistressLogic());
    kind_ = 5;
}

void RPGItemMistress::prepare() {
    const CallScope scope;
    const Watch self = watch();
    RPGItem::prepare();
    // A mistress saved in the middle of a flirt starts idle again; her itemState is not touched.
    if (self && logic_ && logic_->getState() != RPGEntityLogic::kIdle) logic_->changeState(RPGEntityLogic::kIdle);
}

void RPGItemMistress::meet(RPGObject* other) {
    // The cast also gives null for a null other, so that case needs no test of its own.
    if (logic_ && logic_->itemState != 2 && dynamic_cast<RPGPlayer*>(other)) activateItem();
}

RPGItemTavern::RPGItemTavern() {
    takeLogic(new RPGTavernLogic());
    kind_ = 6;
}

void RPGItemTavern::meet(RPGObject* other) {
    if (logic_ && logic_->itemState != 2 && dynamic_cast<RPGPlayer*>(other)) activateItem();
}

}  // namespace rpg
