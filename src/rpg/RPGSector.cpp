/*
 * Fills a rectangle with randomly chosen objects and keeps them with it while it moves, is saved
 * and is read back. setup stores the sets and runs fill, which picks a set order, a prototype and
 * a spot, books the covered area, lists the object and puts it into the layer's world. The booked
 * areas decide both when the fill ends and which set goes first. The link to an object has two
 * sides, its entry in placed_ and its owner pointer, and releaseObject and the destructor undo
 * both.
 */
#include "rpg/RPGSector.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "core/EventDispatcher.h"
#include "gui/Rectangles.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGGenerateLayer.h"
#include "rpg/RPGObject.h"
#include "rpg/RPGObjectInfo.h"
#include "rpg/RPGObjectSet.h"
#include "rpg/RPGSaveValues.h"
#include "rpg/RPGWorld.h"
#include "rpg/RandomShuffle.h"
#include "base/Random.h"
#include "utils/XmlUtils.h"

namespace rpg {

namespace {
// Without a world the hero counts as standing at 0, so saved x values equal world x values.
float heroX(RPGGenerateLayer* owner) {
    RPGWorld* world = owner ? owner->getWorld() : nullptr;
    return world ? world->getHeroPosition().x : 0.0f;
}

constexpr int kSectorChestKind = 7;
constexpr int kSectorTries = 7;

float sectorAreaOf(const RPGObjectInfo* prototype) { return prototype->body.width * prototype->body.height; }

// The object into the world at z trunc(layer z + y), prepared and activated.
void sectorPutIntoWorld(RPGGenerateLayer* layer, RPGObject* object, float y) {
    RPGWorld* world = layer ? layer->getWorld() : nullptr;
    // Without a layer or world the object stays listed in its sector but is neither prepared nor
    // activated.
    if (!world || !object) return;
    world->addChild(object, static_cast<int>(static_cast<float>(layer->getZ()) + y), true);
    object->prepare();
    object->activate();
}

float savedChild(const TiXmlElement* element, const char* name) {
    return static_cast<float>(savedChildReal(element, name, 0.0));
}
}  // namespace

RPGSector::RPGSector(const ofRectangle& rect, RPGGenerateLayer* layer)
    : rect_(rect), allArea_(rect.width * rect.height), layer_(layer) {}

RPGSector::~RPGSector() {
    for (RPGObject* object : placed_) {
        // The objects are only marked here and may outlive the sector, so none may keep a pointer
        // to it.
        object->setOwner(nullptr);
        object->setRemoveLater(true);
    }
    placed_.clear();
}

// Areas already booked are kept, so a second call tops the rectangle up instead of starting from
// empty.
void RPGSector::setup(RPGObjectSet* first, RPGObjectSet* second, float fillValue, float blendValue) {
    blend_ = std::clamp(blendValue, 0.0f, 1.0f);
    set1_ = first;
    set2_ = second;
    fillPercent_ = std::clamp(fillValue, 0.0f, 100.0f);
    fill();
}

float RPGSector::freeArea() const {
    const float covered = occupiedAreaSet1_ + occupiedAreaSet2_;
    // Areas read from a save are not checked against each other, so the covered sum may exceed the
    // whole; the result is then held at 0.
    return covered < allArea_ ? allArea_ - covered : 0.0f;
}

// A sector without area reports nothing free, which fill takes as fully covered, so it places
// nothing.
float RPGSector::freePercent() const { return allArea_ <= 0 ? 0.0f : freeArea() * (100.0f / allArea_); }

void RPGSector::chooseSetOrder() {
    if (!set2_) {
        order_[0] = set1_;
        order_[1] = nullptr;
        return;
    }
    // With 300 covered by the first set and 100 by the second the ratio is 0.25, so a blend of 0.5
    // puts the second set first.
    const float ratio = occupiedAreaSet2_ / (occupiedAreaSet1_ + occupiedAreaSet2_);
    // a ratio that is not a number (nothing placed yet) compares false: the first set leads
    if (blend_ > ratio) {
        order_[0] = set2_;
        order_[1] = set1_;
    } else {
        order_[0] = set1_;
        order_[1] = set2_;
    }
}

RPGObjectInfo* RPGSector::choosePrototype(RPGObjectSet* set) const {
    if (!set) return nullptr;
    RPGObjectSet::FilterList filters{new RPGObjectSet::GroupFilter(layer_ ? layer_->getGroup() : 0u)};
    std::vector<RPGObjectSet::Entry> candidates = set->filter(filters);
    RPGObjectSet::deleteFilters(filters);
    if (candidates.empty()) return nullptr;
    const float u = randomBetween(0.0f, 1.0f);
    randomShuffle(candidates, [] { return qzRand(); });
    float total = 0;
    for (const RPGObjectSet::Entry& entry : candidates) total += entry.chance;
    if (!(total > 0)) return nullptr;
    // The list's size marks "no hit". Rounding can leave the last sum just below a draw near 1;
    // the set then yields nothing, and fill turns to the other one.
    std::size_t k = candidates.size();
    float acc = 0;
    // Chances are relative weights: 1 and 3 give running sums of 0.25 and 1, so a draw of 0.6
    // picks the second entry.
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        acc += candidates[i].chance / total;
        if (u <= acc) {
            k = i;
            break;
        }
    }
    if (k == candidates.size()) return nullptr;
    const float free = freeArea();
    // Starting at the drawn entry and wrapping round, the first prototype small enough is taken.
    // As the list was shuffled, an entry that is too large passes its turn to a random neighbour,
    // not a fixed one.
    for (std::size_t step = 0; step < candidates.size(); ++step) {
        RPGObjectInfo* prototype = candidates[(k + step) % candidates.size()].prototype;
        if (prototype && sectorAreaOf(prototype) <= free) return prototype;
    }
    return nullptr;
}

void RPGSector::fill() {
    int tries = kSectorTries;
    // Counts this call alone; objects already in placed_ do not use up the limit.
    std::size_t placedHere = 0;
    // 100 minus the free share is the covered share: 2500 covered of 10000 is 25, so a fill of 40
    // goes on until at least 4000 is covered.
    while (fillPercent_ > 100.0f - freePercent() && tries >= 0 && placedHere < kMaxObjects) {
        chooseSetOrder();
        RPGObjectInfo* prototype = nullptr;
        RPGObjectSet* from = nullptr;
        for (RPGObjectSet* set : order_) {
            prototype = choosePrototype(set);
            if (prototype) {
                from = set;
                break;
            }
        }
        if (!prototype) return;
        ofPoint point(0, 0, 0);
        if (!findPlace(prototype, point)) {
            --tries;
            continue;
        }
        const float area = sectorAreaOf(prototype);
        // a placement that covers nothing brings the fill no nearer its end
        tries = area > 0 ? kSectorTries : tries - 1;
        // The area is booked even when no object can be made below, so failed creations also bring
        // the loop nearer its end.
        if (from == set1_)
            occupiedAreaSet1_ += area;
        else if (from == set2_)
            occupiedAreaSet2_ += area;
        RPGObject* object = placeObject(prototype, point);
        ++placedHere;
        if (!object) continue;
        // Preparing and activating run the object's own code, which may destroy it, so the watch
        // is tested before its kind is read.
        const Watch alive = object->watch();
        sectorPutIntoWorld(layer_, object, point.y);
        if (alive && object->getKind() == kSectorChestKind)
            EventDispatcher::instance().post("e_chest_generated", this, static_cast<im::FactoryObject*>(object));
    }
}

bool RPGSector::findPlace(RPGObjectInfo* prototype, ofPoint& point) {
    if (!prototype) return false;
    const ofRectangle& body = prototype->body;
    const float x = randomBetween(0.0f, 1.0f) * (rect_.width - body.width) + rect_.x;
    const float y = randomBetween(0.0f, 1.0f) * (rect_.height - body.height) + rect_.y;
    // One draw is made per call; trying again is left to fill, which counts the failures.
    if (findOverlap(ofRectangle(x, y, body.width, body.height))) return false;
    // x and y are the corner of the body, while a position refers to the origin: corner 100,
    // body.x 10 and origin.x 30 give 120.
    point = ofPoint(x + prototype->origin.x - body.x, y + prototype->origin.y - body.y, 0);
    return true;
}

bool RPGHorizontalSector::findPlace(RPGObjectInfo* prototype, ofPoint& point) {
    if (!prototype) return false;
    const ofRectangle& body = prototype->body;
    const float x = randomBetween(0.0f, 1.0f) * (rect_.width - body.width) + rect_.x;
    if (findOverlap(ofRectangle(x, rect_.y, body.width, body.height))) return false;
    // y is the edge itself, without the base version's shift by origin and body, so deserialize
    // also puts objects back on the edge.
    point = ofPoint(x + prototype->origin.x - body.x, rect_.y, 0);
    return true;
}

RPGObject* RPGSector::findOverlap(const ofRectangle& candidate) const {
    for (RPGObject* object : placed_) {
        const ofRectangle overlap = intersectRectangles(object->getBodyRect(), candidate);
        if (overlap.width != 0 && overlap.height != 0) return object;
    }
    return nullptr;
}

RPGObject* RPGSector::placeObject(RPGObjectInfo* prototype, const ofPoint& point) {
    if (!prototype) return nullptr;
    RPGObject* object = RPGObject::createFromInfo(prototype);
    if (!object) return nullptr;
    // Listed at once, so findOverlap counts the object from the next draw on, even if it never
    // reaches a world.
    placed_.push_back(object);
    object->setOwned(true);
    object->setPosition(point);
    object->setOwner(this);
    return object;
}

void RPGSector::moveBy(const ofPoint& d) {
    rect_.x += d.x;
    rect_.y += d.y;
    // Sums the length of the path, not the distance from the start: 30 right and then 30 left adds
    // 60.
    moved_ += std::sqrt(d.x * d.x + d.y * d.y);
    for (RPGObject* object : placed_) object->setPosition(object->getPosition() + d);
}

void RPGSector::releaseObject(RPGObject* object) {
    auto it = std::find(placed_.begin(), placed_.end(), object);
    if (it == placed_.end()) return;
    // The area booked for the object stays counted, so a later fill does not replace it.
    placed_.erase(it);
    object->setOwner(nullptr);
}

bool RPGSector::serialize(TiXmlElement* element) {
    if (!element) return false;
    addXmlTextRect(addXmlChild("zone", element), rect_);
    addXmlTextFloat(addXmlChild("blend", element), blend_);
    addXmlTextFloat(addXmlChild("fillPercent", element), fillPercent_);
    addXmlTextFloat(addXmlChild("allArea", element), allArea_);
    addXmlTextFloat(addXmlChild("occupiedAreaSet1", element), occupiedAreaSet1_);
    addXmlTextFloat(addXmlChild("occupiedAreaSet2", element), occupiedAreaSet2_);
    addXmlTextInt(addXmlChild("group", element), group_);
    addXmlTextFloat(addXmlChild("moved", element), moved_);
    TiXmlElement* objects = addXmlChild("objects", element);
    const float h = heroX(layer_);
    for (RPGObject* object : placed_) {
        const ofPoint at = object->getPosition();
        // The object is shifted only while it is written, then restored from the copy, which
        // avoids rounding drift. With the hero at 500, an object at 620 is saved as 120; read back
        // with the hero at 40 it stands at 160.
        object->setPosition(ofPoint(at.x - h, at.y, at.z));
        object->serialize(addXmlChild("object", objects));
        object->setPosition(at);
    }
    return true;
}

bool RPGSector::deserialize(TiXmlElement* element) {
    if (!element) return false;
    rect_ = getXmlTextRect(element->FirstChildElement("zone"), ofRectangle());
    blend_ = savedChild(element, "blend");
    fillPercent_ = savedChild(element, "fillPercent");
    allArea_ = savedChild(element, "allArea");
    occupiedAreaSet1_ = savedChild(element, "occupiedAreaSet1");
    occupiedAreaSet2_ = savedChild(element, "occupiedAreaSet2");
    moved_ = savedChild(element, "moved");
    group_ = realToInt(savedChildReal(element, "group", 0.0));
    // The sets are not part of the save: set1_ and set2_ keep what they had, and the order is
    // empty until chooseSetOrder runs again.
    order_[0] = order_[1] = nullptr;
    TiXmlElement* objects = element->FirstChildElement("objects");
    if (!objects) return true;
    RPGDatabase& database = RPGDatabase::instance();
    for (TiXmlElement* child = objects->FirstChildElement("object"); child;
         child = child->NextSiblingElement("object")) {
        RPGObjectInfo* prototype = database.getObject(getXmlAttribute(child, "id", std::string()));
        // An object whose id the database does not know is dropped, though the areas read above
        // still include it.
        if (!prototype) continue;
        RPGObject* object = placeObject(prototype, getXmlTextPoint(child->FirstChildElement("pos"), ofPoint(0, 0, 0)));
        if (!object) continue;
        object->deserialize(child);
        ofPoint pos = object->getPosition();
        ofPoint point(0, 0, 0);
        // Only the y of the drawn spot is used; when the draw overlaps a placed object, the y read
        // back stays.
        if (findPlace(prototype, point)) pos.y = point.y;
        pos.x += heroX(layer_);
        object->setPosition(pos);
        sectorPutIntoWorld(layer_, object, pos.y);
    }
    return true;
}

}  // namespace rpg
