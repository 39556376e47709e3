/*
 * Numbers world objects and maps each id to its object, so that references stored in a save can be
 * turned back into pointers. Construction and deserialize put an object in the map; destruction
 * takes it out again. The map, the counter and the assigning flag are shared by the whole process.
 * Creation goes from the prototype's class name through the factory to setInfo, and testMeet
 * passes overlapping pairs to their meet methods.
 */
#include "rpg/RPGObject.h"

#include <tinyxml.h>

#include "gui/Rectangles.h"
#include "rpg/IGenerator.h"
#include "rpg/RPGObjectInfo.h"
#include "utils/XmlUtils.h"

namespace rpg {

namespace {
int g_lastObjID = 0;
bool g_assignObjIDs = true;
}  // namespace

// The map is allocated once and never freed, so objects destroyed during static destruction can
// still take themselves out.
std::map<int, RPGObject*>& RPGObject::registry() {
    static std::map<int, RPGObject*>* objects = new std::map<int, RPGObject*>();
    return *objects;
}

int RPGObject::lastObjID() { return g_lastObjID; }
void RPGObject::setLastObjID(int id) { g_lastObjID = id; }
bool RPGObject::assignObjIDs() { return g_assignObjIDs; }
void RPGObject::setAssignObjIDs(bool assign) { g_assignObjIDs = assign; }

void RPGObject::resetIdsForTests() {
    g_lastObjID = 0;
    g_assignObjIDs = true;
    registry().clear();
}

RPGObject::RPGObject() {
    if (g_assignObjIDs) {
        // wraps to the lowest id rather than overflowing after two thousand million objects
        g_lastObjID = g_lastObjID == 0x7FFFFFFF ? 1 : g_lastObjID + 1;
        objID_ = g_lastObjID;
    }
    enterRegistry();
}

RPGObject::~RPGObject() {
    leaveRegistry();
    if (owner_) owner_->releaseObject(this);
}

void RPGObject::enterRegistry() {
    // the newest object under an id holds it: one read from a save takes the id from the
    // object of an earlier visit that the world is about to remove
    if (objID_ != 0) registry()[objID_] = this;
}

void RPGObject::leaveRegistry() {
    if (objID_ == 0) return;
    auto it = registry().find(objID_);
    // Suppose A holds id 7 and B, read from a save, takes over 7: deleting A later must leave B
    // findable.
    if (it != registry().end() && it->second == this) registry().erase(it);
}

RPGObject* RPGObject::findById(int id) {
    auto it = registry().find(id);
    return it == registry().end() ? nullptr : it->second;
}

void RPGObject::setInfo(RPGObjectInfo* info) {
    if (info == info_) return;
    info_ = info;
    onInfoChanged();
}

ofRectangle RPGObject::getBodyRect() { return ofRectangle(); }

bool RPGObject::serialize(TiXmlElement* element) {
    if (!element) return false;
    element->SetAttribute("id", info_ ? info_->id : std::string());
    element->SetAttribute("z", getZ());
    element->SetAttribute("objID", objID_);
    addXmlTextPoint(addXmlChild("pos", element), getPosition());
    return true;
}

bool RPGObject::deserialize(TiXmlElement* element) {
    if (!element) return false;
    // Must run before objID_ changes, or the entry under the old id would stay behind and dangle
    // once the object is deleted.
    leaveRegistry();
    setPosition(getXmlTextPoint(element->FirstChildElement("pos"), ofPoint(0, 0, 0)));
    objID_ = getXmlAttributeInt(element, "objID", 0);
    enterRegistry();
    return true;
}

RPGObject* RPGObject::createFromInfo(RPGObjectInfo* prototype) {
    if (!prototype || prototype->className.empty()) return nullptr;
    RPGObject* object = createByClass(prototype->className);
    // Set after construction has finished, so onInfoChanged reaches the derived class's override.
    if (object) object->setInfo(prototype);
    return object;
}

RPGObject* RPGObject::createByClass(const std::string& className) {
    return im::FactoryObject::create<RPGObject>(className);
}

void RPGObject::testMeet(RPGObject* a, RPGObject* b) {
    if (!a || !b || !a->info_ || !b->info_) return;
    const ofRectangle overlap = intersectRectangles(a->getBodyRect(), b->getBodyRect());
    if (overlap.width == 0 || overlap.height == 0) return;
    const Watch aliveA = a->watch();
    const Watch aliveB = b->watch();
    if ((b->info_->collision & a->info_->group) != 0) b->meet(a);
    // Liveness is tested first because info_ of a deleted object must not be read; the prototypes
    // are tested again because the first meet may have cleared one.
    if (!aliveA || !aliveB || !a->info_ || !b->info_) return;
    if ((a->info_->collision & b->info_->group) != 0) a->meet(b);
}

}  // namespace rpg
