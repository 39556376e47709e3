#include "rpg/RPGGenerateLayer.h"

#include <tinyxml.h>

#include <algorithm>

#include "gui/Event.h"
#include "gui/EventDispatcher.h"
#include "gui/Rectangles.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGEntityLogic.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGSector.h"
#include "utils/Random.h"
#include "utils/XmlUtils.h"

namespace rpg {

namespace {
int signOf(double value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

bool isEmpty(const ofRectangle& r) { return r.width == 0 || r.height == 0; }
}  // namespace

RPGGenerateLayer::~RPGGenerateLayer() {
    stopListening();
    for (RPGSector* sector : sectors) delete sector;
    sectors.clear();
}

void RPGGenerateLayer::load(TiXmlElement* element) {
    RPGLayer::load(element);
    if (!element) return;
    RPGDatabase& database = RPGDatabase::instance();
    set1 = database.getObjectSet(getXmlAttribute(element, "set1", "default"));
    set2 = database.getObjectSet(getXmlAttribute(element, "set2", std::string()));
    fill = std::clamp(getXmlAttributeFloat(element, "fill", 50.0f), 0.0f, 100.0f);
    fillLength = std::clamp(getXmlAttributeFloat(element, "fill_lenght", 0.0f), 0.0f, 100.0f - fill);
    blend = getXmlAttributeFloat(element, "blend", 0.0f);
}

void RPGGenerateLayer::start() {
    if (set1) set1->acquireResources();
    if (set2) set2->acquireResources();
    clear();
    ensureCovered();
    levelChanged = false;
    EventDispatcher::instance().addListener("e_change_level", this);
}

void RPGGenerateLayer::stop() {
    EventDispatcher::instance().removeListener(this);
    if (set1) set1->releaseResources();
    if (set2) set2->releaseResources();
}

bool RPGGenerateLayer::onEvent(Event* event) {
    if (event && event->name() == "e_change_level") levelChanged = true;
    return false;
}

void RPGGenerateLayer::clear() {
    // a sector marks its objects for removal when it goes
    std::vector<RPGSector*> gone;
    gone.swap(sectors);
    for (RPGSector* sector : gone) delete sector;
}

void RPGGenerateLayer::update(double elapsed) {
    if (RPGGame::instance().paused) return;
    const double d = scrollDistance(elapsed);
    const int direction = signOf(RPGGame::instance().getHeroLogic().getDirection());
    for (std::size_t i = 0; i < sectors.size();) {
        RPGSector* sector = sectors[i];
        sector->moveBy(ofPoint(static_cast<float>(d), 0));
        const ofRectangle& r = sector->getRect();
        if (isEmpty(intersectRectangles(r, zone)) && signOf(r.x) == direction) {
            sectors.erase(sectors.begin() + static_cast<std::ptrdiff_t>(i));
            delete sector;
            continue;
        }
        ++i;
    }
    ensureCovered();
}

ofRectangle RPGGenerateLayer::generatedArea() const {
    if (sectors.empty()) return ofRectangle();
    const ofRectangle& first = sectors.front()->getRect();
    float x0 = first.x, y0 = first.y, x1 = first.x + first.width, y1 = first.y + first.height;
    for (const RPGSector* sector : sectors) {
        const ofRectangle& r = sector->getRect();
        x0 = std::min(x0, r.x);
        y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.width);
        y1 = std::max(y1, r.y + r.height);
    }
    return ofRectangle(x0, y0, x1 - x0, y1 - y0);
}

void RPGGenerateLayer::ensureCovered() {
    const ofRectangle area = generatedArea();
    if (zone.x >= area.x && zone.y >= area.y && zone.x + zone.width <= area.x + area.width &&
        zone.y + zone.height <= area.y + area.height)
        return;
    if (isEmpty(intersectRectangles(area, zone)))
        createSector(zone);
    else if (zone.x > area.x)
        createSector(ofRectangle(area.x + area.width, zone.y, zone.width, zone.height));
    else
        createSector(ofRectangle(area.x - zone.width, zone.y, zone.width, zone.height));
}

RPGSector* RPGGenerateLayer::newSector(const ofRectangle& r) { return new RPGSector(r, this); }

void RPGGenerateLayer::createSector(const ofRectangle& r) {
    if (isEmpty(r)) return;
    const float share = fillLength > 0 ? fill + randomBetween(0.0f, 1.0f) * fillLength : fill;
    RPGSector* sector = newSector(r);
    sector->setup(set1, set2, share, blend);
    sectors.push_back(sector);
}

bool RPGGenerateLayer::serialize(TiXmlElement* element) {
    if (!RPGLayer::serialize(element)) return false;
    for (RPGSector* sector : sectors) sector->serialize(addXmlChild("sector", element));
    return true;
}

void RPGGenerateLayer::readSectors(TiXmlElement* element) {
    for (TiXmlElement* child = element->FirstChildElement("sector"); child;
         child = child->NextSiblingElement("sector")) {
        RPGSector* sector = newSector(getXmlTextRect(child->FirstChildElement("zone"), ofRectangle()));
        sector->deserialize(child);
        sectors.push_back(sector);
    }
}

bool RPGGenerateLayer::deserialize(TiXmlElement* element) {
    if (!element) return false;
    if (levelChanged) {
        // sectors saved on another level file are never brought back
        levelChanged = false;
        clear();
        ensureCovered();
        return true;
    }
    readSectors(element);
    return true;
}

bool RPGHorizontalGenerateLayer::deserialize(TiXmlElement* element) {
    if (!element) return false;
    readSectors(element);
    return true;
}

RPGSector* RPGHorizontalGenerateLayer::newSector(const ofRectangle& r) { return new RPGHorizontalSector(r, this); }

}  // namespace rpg

