#pragma once
// Layers that keep their zone of the world filled with generated scenery, in sectors of the
// zone's size: a sector is added ahead as soon as the area the sectors cover no longer
// covers the zone, and a sector is dropped once it lies wholly outside the zone on the side
// the world moves towards (a sector at x = 0 is never dropped).
//
// Level-file attributes, after the common ones of RPGLayer.h:
//   set1="forest"      the main object set ("default" when absent; a set the data base
//                      lacks leaves it empty)
//   set2=""            a second set blended into the first
//   fill="50"          per cent of each sector to cover, clamped to 0..100
//   fill_lenght="0"    a random extra per cent per sector, clamped to 0..(100 - fill)
//   blend="0"          the share of the second set
//
// "e_change_level" (posted by the world after it loaded another level file) makes the next
// load of saved state regenerate instead of reading sectors of the other level. The
// horizontal layer places its objects in a row on each sector's top edge and always reads
// its saved sectors.
//
// Main thread.
#include <vector>

#include "core/EventListener.h"
#include "rpg/RPGLayer.h"

namespace rpg {

class RPGObjectSet;
class RPGSector;

class RPGGenerateLayer : public RPGLayer, public EventListener {
public:
    RPGGenerateLayer() = default;
    // Deletes the sectors (their objects are marked for removal) and leaves the bus.
    ~RPGGenerateLayer() override;

    void load(TiXmlElement* element) override;
    // Acquires the sets' resources, regenerates the zone, listens to "e_change_level".
    void start() override;
    // Stops listening and gives the sets' resources back.
    void stop() override;
    void update(double elapsed) override;
    void clear() override;
    // Adds the sector of rectangle r, filled at once; nothing for an empty r.
    virtual void createSector(const ofRectangle& r);
    void releaseObject(RPGObject* object) override {}

    bool serialize(TiXmlElement* element) override;
    bool deserialize(TiXmlElement* element) override;
    bool onEvent(Event* event) override;

    // The bounding rectangle of all sectors; the zero rectangle without sectors.
    ofRectangle generatedArea() const;
    // Adds at most one sector towards covering the zone.
    void ensureCovered();
    void cover() override { ensureCovered(); }

    const std::vector<RPGSector*>& getSectors() const { return sectors_; }
    RPGObjectSet* getSet1() const { return set1_; }
    RPGObjectSet* getSet2() const { return set2_; }
    float getFill() const { return fill_; }
    float getFillLength() const { return fillLength_; }
    float getBlend() const { return blend_; }
    bool isLevelChanged() const { return levelChanged_; }

protected:
    // A new, empty sector of the layer's kind.
    virtual RPGSector* newSector(const ofRectangle& r);
    // Reads the saved "sector" children into new sectors.
    void readSectors(TiXmlElement* element);

    std::vector<RPGSector*> sectors_;
    RPGObjectSet* set1_ = nullptr;
    RPGObjectSet* set2_ = nullptr;
    float fill_ = 50.0f;
    float fillLength_ = 0.0f;
    float blend_ = 0.0f;
    bool levelChanged_ = false;
};

class RPGHorizontalGenerateLayer : public RPGGenerateLayer {
public:
    // Reads the saved sectors, whatever level file they came from.
    bool deserialize(TiXmlElement* element) override;

protected:
    RPGSector* newSector(const ofRectangle& r) override;
};

}  // namespace rpg
