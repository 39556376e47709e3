#include "rpg/RPGSector.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "rpg/RPGGenerateLayer.h"
#include "rpg/RPGObject.h"
#include "rpg/RPGSaveValues.h"
#include "rpg/RPGWorld.h"
#include "utils/XmlUtils.h"

namespace rpg {

namespace {
float heroX(RPGGenerateLayer* owner) {
    RPGWorld* world = owner ? owner->getWorld() : nullptr;
    return world ? world->getHeroPosition().x : 0.0f;
}

float savedChild(const TiXmlElement* element, const char* name) {
    return static_cast<float>(savedChildReal(element, name, 0.0));
}
}  // namespace

RPGSector::RPGSector(const ofRectangle& rect, RPGGenerateLayer* layer)
    : rect_(rect), allArea_(rect.width * rect.height), layer_(layer) {}

RPGSector::~RPGSector() {
    for (RPGObject* object : placed_) {
        object->setOwner(nullptr);
        object->setRemoveLater(true);
    }
    placed_.clear();
}

void RPGSector::setup(RPGObjectSet* first, RPGObjectSet* second, float fillValue, float blendValue) {
    blend_ = std::clamp(blendValue, 0.0f, 1.0f);
    set1_ = first;
    set2_ = second;
    fillPercent_ = std::clamp(fillValue, 0.0f, 100.0f);
    fill();
}

void RPGSector::moveBy(const ofPoint& d) {
    rect_.x += d.x;
    rect_.y += d.y;
    moved_ += std::sqrt(d.x * d.x + d.y * d.y);
    for (RPGObject* object : placed_) object->setPosition(object->getPosition() + d);
}

void RPGSector::releaseObject(RPGObject* object) {
    auto it = std::find(placed_.begin(), placed_.end(), object);
    if (it == placed_.end()) return;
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
    return true;
}

}  // namespace rpg
