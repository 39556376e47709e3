#pragma once
// The mini game's data base: every prototype by id, the weighted object sets, the physics
// document that can give prototypes their bodies, the prototype that carries the shop's item
// list and the quest manager. One process-wide object, read from "rpg/database.xml" of the
// resource folder on first use and then only read (except the sets' cursors and the
// prototypes' resource marks).
//
//   <Database>
//       <Physics><r640x960 file="rpg/physics.json" scale="1"/></Physics>
//       <Objects> prototypes (RPGObjectInfo.h) </Objects>
//       <Set> sets (RPGObjectSet.h) </Set>
//       <Quests> ... </Quests>
//   </Database>
//
// The file is read through the engine's XML entry point: a file that cannot be read, is
// larger than kMaxFileBytes, does not parse or is nested deeper than the XML limit gives an
// empty data base, with a log line.
// Main thread only.
#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "rpg/RPGObjectInfo.h"
#include "rpg/RPGObjectSet.h"
#include "rpg/RPGQuestManager.h"
#include "utils/json/JsonDocument.h"

class TiXmlElement;

namespace rpg {

class RPGDatabase {
public:
    // The data base, made and read on the first call; never destroyed.
    static RPGDatabase& instance();
    // Tests only: forgets the data base, so that the next instance() reads the file again.
    static void resetForTests();

    // The largest data base file read (a thousand times the demo's).
    static constexpr std::size_t kMaxFileBytes = 16u << 20;

    RPGDatabase();
    ~RPGDatabase();
    RPGDatabase(const RPGDatabase&) = delete;
    RPGDatabase& operator=(const RPGDatabase&) = delete;

    // Empties the data base, then reads the file at `path` (as the device reads it); false,
    // with a log line, when it cannot be read or parsed (the data base stays empty).
    bool load(const std::string& path);
    // Reads the sections of a root element, in the order Physics, Objects, Set, Quests.
    void read(TiXmlElement* root);

    RPGObjectInfo* getObject(const std::string& id) const;
    RPGObjectSet* getObjectSet(const std::string& id) const;
    // A set chosen by set chance over all sets in id order; null when there are none.
    RPGObjectSet* getRandomSet() const;
    // The set level-ordered placement draws from next: "enemies" until it has cycled, then
    // "bosses" until it has cycled, then both start over. Null when either is missing.
    RPGObjectSet* getSequenceSet();
    // A prototype of "enemies" of level at most `level`, by chance; null when none.
    RPGObjectInfo* getRandomEnemy(unsigned level) const;
    // The records of the member "shopItems" of the info of the prototype "shopItems" that were
    // accepted when read (readShopItems); absent when the prototype or the array is missing.
    JsonValue getShopItems() const;

    const std::map<std::string, std::unique_ptr<RPGObjectInfo>>& getObjects() const { return objects_; }
    const std::map<std::string, std::unique_ptr<RPGObjectSet>>& getSets() const { return sets_; }
    JsonDocument* getPhysics() const { return physics_.get(); }
    float getPhysicsScale() const { return physicsScale_; }

    RPGQuestManager questManager;

private:
    void clear();
    void readPhysics(TiXmlElement* section);
    void readObjects(TiXmlElement* section);
    void readSets(TiXmlElement* section);
    // Takes the catalogue of "shopItems", refusing (logged) a record that is no object, has no
    // "id" or "group" text, or repeats an id before it: the inventory saves a worn item under
    // its group and reads items back by id, so such records could not come back from a save.
    void readShopItems();

    std::map<std::string, std::unique_ptr<RPGObjectInfo>> objects_;
    std::map<std::string, std::unique_ptr<RPGObjectSet>> sets_;
    std::unique_ptr<JsonDocument> physics_;
    RPGObjectInfo* shopItemsInfo_ = nullptr;
    // The catalogue as accepted when read: {"shopItems": [...]}.
    std::unique_ptr<JsonDocument> shopItems_;
    float physicsScale_ = 1.0f;
};

}  // namespace rpg
