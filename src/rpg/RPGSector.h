#pragma once
// One rectangle of a generate layer's zone and the world objects placed in it. The sector
// refers to its objects (the world widget owns them), moves them with itself, forgets one
// that is destroyed (releaseObject), marks all of them for removal when it is deleted, and
// writes and reads its "sector" element of the save file:
//
//   <sector><zone>x, y, w, h</zone><blend>..</blend><fillPercent>..</fillPercent>
//       <allArea>..</allArea><occupiedAreaSet1>..</occupiedAreaSet1>
//       <occupiedAreaSet2>..</occupiedAreaSet2><group>-1</group><moved>..</moved>
//       <objects><object id=".." z=".." objID=".."><pos>x, y</pos></object>...</objects>
//   </sector>
//
// Objects are saved with x relative to the hero's and put back at that x relative to the
// hero of the reading; their y is found anew (the top edge for a horizontal sector).
//
// Filling: prototypes come from up to two object sets by their chance (the second set is
// tried first while its share of the covered area is below `blend`), each object is dropped
// at a random spot where its collision rectangle overlaps no earlier one, and the fill stops
// when the requested share is covered, when no set yields a prototype that fits into the free
// area, or after eight failed tries in a row. A placement that covers no area (a prototype
// without a body) counts as a failed try, and one sector places at most kMaxObjects objects,
// so a set of bodiless prototypes cannot fill without end. "e_chest_generated" (sender the
// sector, data the object) follows every chest put into the world.
//
// Main thread.
#include <cstddef>
#include <vector>

#include "ofTypes.h"
#include "rpg/IGenerator.h"
#include "rpg/IRPGSerialize.h"

namespace rpg {

class RPGGenerateLayer;
class RPGObject;
class RPGObjectInfo;
class RPGObjectSet;

class RPGSector : public IGenerator, public IRPGSerialize {
public:
    RPGSector(const ofRectangle& rect, RPGGenerateLayer* layer);
    // Clears the owner of every object still placed and marks it for removal.
    ~RPGSector() override;
    RPGSector(const RPGSector&) = delete;
    RPGSector& operator=(const RPGSector&) = delete;

    // The most objects one sector places.
    static constexpr std::size_t kMaxObjects = 1024;

    // The sets, the fill share (clamped to 0..100) and the blend (0..1), then fill.
    void setup(RPGObjectSet* first, RPGObjectSet* second, float fill, float blendValue);
    // Places objects until the fill share is covered (see above).
    void fill();
    // A free spot for the prototype: its position, or false when the drawn spot overlaps.
    virtual bool findPlace(RPGObjectInfo* prototype, ofPoint& point);
    // The first placed object whose collision rectangle overlaps the candidate (touching
    // edges do not count); null when none.
    RPGObject* findOverlap(const ofRectangle& candidate) const;
    // A new object of the prototype at the point, listed and owned by this sector; null
    // without a prototype or when none can be made. It is not put into the world here.
    RPGObject* placeObject(RPGObjectInfo* prototype, const ofPoint& point);
    // The order in which the next placement tries the sets.
    void chooseSetOrder();
    // A prototype of the set by chance that fits into the free area; null when none.
    RPGObjectInfo* choosePrototype(RPGObjectSet* set) const;
    // Moves the rectangle and every placed object.
    void moveBy(const ofPoint& d);
    void releaseObject(RPGObject* object) override;

    bool serialize(TiXmlElement* element) override;
    bool deserialize(TiXmlElement* element) override;

    // The area not yet covered (0 when all is), and that as a per cent of the whole.
    float freeArea() const;
    float freePercent() const;

    const ofRectangle& getRect() const { return rect_; }
    const std::vector<RPGObject*>& getPlaced() const { return placed_; }
    float getFillPercent() const { return fillPercent_; }
    float getBlend() const { return blend_; }
    float getMoved() const { return moved_; }
    RPGObjectSet* getSet1() const { return set1_; }
    RPGObjectSet* getSet2() const { return set2_; }
    RPGObjectSet* const* getOrder() const { return order_; }
    float getOccupiedAreaSet1() const { return occupiedAreaSet1_; }
    float getOccupiedAreaSet2() const { return occupiedAreaSet2_; }

protected:
    ofRectangle rect_;
    RPGObjectSet* set1_ = nullptr;
    RPGObjectSet* set2_ = nullptr;
    RPGObjectSet* order_[2] = {nullptr, nullptr};
    float blend_ = 0.5f;
    float fillPercent_ = 0;
    float allArea_ = 0;
    float occupiedAreaSet1_ = 0;
    float occupiedAreaSet2_ = 0;
    std::vector<RPGObject*> placed_;
    int group_ = -1;
    RPGGenerateLayer* layer_ = nullptr;
    float moved_ = 0;
};

// A sector whose objects stand in a row on its top edge.
class RPGHorizontalSector : public RPGSector {
public:
    using RPGSector::RPGSector;
    // A random x; the object's origin on the top edge.
    bool findPlace(RPGObjectInfo* prototype, ofPoint& point) override;
};

}  // namespace rpg
