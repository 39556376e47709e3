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
float heroX(RPGGenerateLayer* layer) {
    RPGWorld* world = layer ? layer->getWorld() : nullptr;
    return world ? world->getHeroPosition().x : 0.0f;
}

float savedChild(const TiXmlElement* element, const char* name) {
    return static_cast<float>(savedChildReal(element, name, 0.0));
}
}  // namespace

RPGSector::RPGSector(const ofRectangle& rect, RPGGenerateLayer* layer)
    : rect(rect), allArea(rect.width * rect.height), layer(layer) {}

RPGSector::~RPGSector() {
    for (RPGObject* object : placed) {
        object->setOwner(nullptr);
        object->setRemoveLater(true);
    }
    placed.clear();
}

void RPGSector::setup(RPGObjectSet* first, RPGObjectSet* second, float fillValue, float blendValue) {
    blend = std::clamp(blendValue, 0.0f, 1.0f);
    set1 = first;
    set2 = second;
    fillPercent = std::clamp(fillValue, 0.0f, 100.0f);
    fill();
}

void RPGSector::moveBy(const ofPoint& d) {
    rect.x += d.x;
    rect.y += d.y;
    moved += std::sqrt(d.x * d.x + d.y * d.y);
    for (RPGObject* object : placed) object->setPosition(object->getPosition() + d);
}

void RPGSector::releaseObject(RPGObject* object) {
    auto it = std::find(placed.begin(), placed.end(), object);
    if (it == placed.end()) return;
    placed.erase(it);
    object->setOwner(nullptr);
}

bool RPGSector::serialize(TiXmlElement* element) {
    if (!element) return false;
    addXmlTextRect(addXmlChild("zone", element), rect);
    addXmlTextFloat(addXmlChild("blend", element), blend);
    addXmlTextFloat(addXmlChild("fillPercent", element), fillPercent);
    addXmlTextFloat(addXmlChild("allArea", element), allArea);
    addXmlTextFloat(addXmlChild("occupiedAreaSet1", element), occupiedAreaSet1);
    addXmlTextFloat(addXmlChild("occupiedAreaSet2", element), occupiedAreaSet2);
    addXmlTextInt(addXmlChild("group", element), group);
    addXmlTextFloat(addXmlChild("moved", element), moved);
    TiXmlElement* objects = addXmlChild("objects", element);
    const float h = heroX(layer);
    for (RPGObject* object : placed) {
        const ofPoint at = object->getPosition();
        object->setPosition(ofPoint(at.x - h, at.y, at.z));
        object->serialize(addXmlChild("object", objects));
        object->setPosition(at);
    }
    return true;
}

bool RPGSector::deserialize(TiXmlElement* element) {
    if (!element) return false;
    rect = getXmlTextRect(element->FirstChildElement("zone"), ofRectangle());
    blend = savedChild(element, "blend");
    fillPercent = savedChild(element, "fillPercent");
    allArea = savedChild(element, "allArea");
    occupiedAreaSet1 = savedChild(element, "occupiedAreaSet1");
    occupiedAreaSet2 = savedChild(element, "occupiedAreaSet2");
    moved = savedChild(element, "moved");
    group = realToInt(savedChildReal(element, "group", 0.0));
    return true;
}

}  // namespace rpg
