/*
 * Scrolls sectors of scenery past the zone and extends them at the end that runs short. load()
 * picks the object sets and fill values, start() acquires the resources and builds the first
 * sector, and then each update() moves the sectors, deletes those left behind and adds at most
 * one. The layer owns its sectors through raw pointers, so dropping one means taking it off the
 * list and deleting it. Fresh and restored sectors both come from newSector(), where a subclass
 * chooses their kind.
 */
#include "rpg/RPGGenerateLayer.h"

#include <tinyxml.h>

#include <algorithm>

#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/Rectangles.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGEntityLogic.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGSector.h"
#include "base/Random.h"
#include "utils/XmlUtils.h"

namespace rpg {

namespace {
int signOf(double value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

bool isEmpty(const ofRectangle& r) { return r.width == 0 || r.height == 0; }
}  // namespace

RPGGenerateLayer::~RPGGenerateLayer() {
    stopListening();
    for (RPGSector* sector : sectors_) delete sector;
    sectors_.clear();
}

void RPGGenerateLayer::load(TiXmlElement* element) {
    RPGLayer::load(element);
    if (!element) return;
    RPGDatabase& database = RPGDatabase::instance();
    set1_ = database.getObjectSet(getXmlAttribute(element, "set1", "default"));
    set2_ = database.getObjectSet(getXmlAttribute(element, "set2", std::string()));
    fill_ = std::clamp(getXmlAttributeFloat(element, "fill", 50.0f), 0.0f, 100.0f);
    // The extra is limited by the fill already read, so the two never exceed 100 together: a fill
    // of 80 cuts an extra of 40 down to 20.
    fillLength_ = std::clamp(getXmlAttributeFloat(element, "fill_lenght", 0.0f), 0.0f, 100.0f - fill_);
    blend_ = getXmlAttributeFloat(element, "blend", 0.0f);
}

void RPGGenerateLayer::start() {
    // Resources come before ensureCovered(), which fills a sector from the sets at once.
    if (set1_) set1_->acquireResources();
    if (set2_) set2_->acquireResources();
    clear();
    ensureCovered();
    levelChanged_ = false;
    EventDispatcher::instance().addListener("e_change_level", this);
}

void RPGGenerateLayer::stop() {
    EventDispatcher::instance().removeListener(this);
    if (set1_) set1_->releaseResources();
    if (set2_) set2_->releaseResources();
}

bool RPGGenerateLayer::onEvent(Event* event) {
    if (event && event->name() == "e_change_level") levelChanged_ = true;
    return false;
}

void RPGGenerateLayer::clear() {
    // a sector marks its objects for removal when it goes
    std::vector<RPGSector*> gone;
    // The member is emptied before the first delete, so a sector's destructor that looks at the
    // layer finds no dying sectors in the list.
    gone.swap(sectors_);
    for (RPGSector* sector : gone) delete sector;
}

void RPGGenerateLayer::update(double elapsed) {
    if (RPGGame::instance().paused) return;
    const double d = scrollDistance(elapsed);
    const int direction = signOf(RPGGame::instance().getHeroLogic().getDirection());
    for (std::size_t i = 0; i < sectors_.size();) {
        RPGSector* sector = sectors_[i];
        sector->moveBy(ofPoint(static_cast<float>(d), 0));
        const ofRectangle& r = sector->getRect();
        // Lying outside the zone is not enough to be dropped. With a zone of 0..800 and direction
        // -1, a sector at -810 goes, while one just added at 800, outside on the other side,
        // stays.
        if (isEmpty(intersectRectangles(r, zone_)) && signOf(r.x) == direction) {
            sectors_.erase(sectors_.begin() + static_cast<std::ptrdiff_t>(i));
            delete sector;
            // The next sector has moved into slot i, so i must not advance.
            continue;
        }
        ++i;
    }
    ensureCovered();
}

ofRectangle RPGGenerateLayer::generatedArea() const {
    if (sectors_.empty()) return ofRectangle();
    // Seeded from a real sector and not from zeros, which would stretch the box to the origin.
    const ofRectangle& first = sectors_.front()->getRect();
    float x0 = first.x, y0 = first.y, x1 = first.x + first.width, y1 = first.y + first.height;
    for (const RPGSector* sector : sectors_) {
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
    if (zone_.x >= area.x && zone_.y >= area.y && zone_.x + zone_.width <= area.x + area.width &&
        zone_.y + zone_.height <= area.y + area.height)
        return;
    // The new sector meets the old ones edge to edge. With a zone of 0..800, sectors covering
    // -10..790 get one at 790, and sectors covering 10..810 get one at -790. Without any overlap
    // the zone itself becomes the sector.
    if (isEmpty(intersectRectangles(area, zone_)))
        createSector(zone_);
    else if (zone_.x > area.x)
        createSector(ofRectangle(area.x + area.width, zone_.y, zone_.width, zone_.height));
    else
        createSector(ofRectangle(area.x - zone_.width, zone_.y, zone_.width, zone_.height));
}

RPGSector* RPGGenerateLayer::newSector(const ofRectangle& r) { return new RPGSector(r, this); }

void RPGGenerateLayer::createSector(const ofRectangle& r) {
    if (isEmpty(r)) return;
    // A fill of 50 with an extra of 20 and a draw of 0.5 gives 60.
    const float share = fillLength_ > 0 ? fill_ + randomBetween(0.0f, 1.0f) * fillLength_ : fill_;
    RPGSector* sector = newSector(r);
    sector->setup(set1_, set2_, share, blend_);
    sectors_.push_back(sector);
}

bool RPGGenerateLayer::serialize(TiXmlElement* element) {
    if (!RPGLayer::serialize(element)) return false;
    for (RPGSector* sector : sectors_) sector->serialize(addXmlChild("sector", element));
    return true;
}

void RPGGenerateLayer::readSectors(TiXmlElement* element) {
    for (TiXmlElement* child = element->FirstChildElement("sector"); child;
         child = child->NextSiblingElement("sector")) {
        RPGSector* sector = newSector(getXmlTextRect(child->FirstChildElement("zone"), ofRectangle()));
        sector->deserialize(child);
        sectors_.push_back(sector);
    }
}

bool RPGGenerateLayer::deserialize(TiXmlElement* element) {
    if (!element) return false;
    if (levelChanged_) {
        // sectors saved on another level file are never brought back
        levelChanged_ = false;
        clear();
        ensureCovered();
        return true;
    }
    readSectors(element);
    return true;
}

bool RPGHorizontalGenerateLayer::deserialize(TiXmlElement* element) {
    if (!element) return false;
    // levelChanged_ is neither read nor reset on this path.
    readSectors(element);
    return true;
}

RPGSector* RPGHorizontalGenerateLayer::newSector(const ofRectangle& r) { return new RPGHorizontalSector(r, this); }

}  // namespace rpg

