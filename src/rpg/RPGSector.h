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
// Objects are saved with x relative to the hero's. The placing of objects is not part of
// the game yet: a sector keeps its settings and places nothing, and saved objects are not
// brought back.
//
// Main thread.
#include <vector>

#include "ofTypes.h"
#include "rpg/IGenerator.h"
#include "rpg/IRPGSerialize.h"

namespace rpg {

class RPGGenerateLayer;
class RPGObject;
class RPGObjectSet;

class RPGSector : public IGenerator, public IRPGSerialize {
public:
    RPGSector(const ofRectangle& rect, RPGGenerateLayer* layer);
    // Clears the owner of every object still placed and marks it for removal.
    ~RPGSector() override;
    RPGSector(const RPGSector&) = delete;
    RPGSector& operator=(const RPGSector&) = delete;

    // The sets, the fill share (clamped to 0..100) and the blend (0..1), then fill.
    void setup(RPGObjectSet* first, RPGObjectSet* second, float fill, float blendValue);
    // Places objects until the fill share is covered (nothing yet).
    void fill() {}
    // Moves the rectangle and every placed object.
    void moveBy(const ofPoint& d);
    void releaseObject(RPGObject* object) override;

    bool serialize(TiXmlElement* element) override;
    bool deserialize(TiXmlElement* element) override;

    const ofRectangle& getRect() const { return rect_; }
    const std::vector<RPGObject*>& getPlaced() const { return placed_; }
    float getFillPercent() const { return fillPercent_; }
    float getBlend() const { return blend_; }
    float getMoved() const { return moved_; }
    RPGObjectSet* getSet1() const { return set1_; }
    RPGObjectSet* getSet2() const { return set2_; }

protected:
    ofRectangle rect_;
    RPGObjectSet* set1_ = nullptr;
    RPGObjectSet* set2_ = nullptr;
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
};

}  // namespace rpg
