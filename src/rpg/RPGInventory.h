#pragma once
// The hero's items. The item catalogue is not part of the game yet: the inventory holds no
// item, grants none, saves nothing, wears nothing in its slots, the equipment adds no bonus,
// and no attack item can be bought with gold.
#include <map>
#include <string>
#include <vector>

#include "rpg/IRPGSerialize.h"
#include "utils/json/JsonDocument.h"

namespace rpg {

class RPGObjectInfo;

// One item of the catalogue.
class RPGInventoryItem {
public:
    virtual ~RPGInventoryItem() = default;
    // Whether the item's record has an entry for the parameter index (0 power, 1 health,
    // 2 attack, 3 defence); its value goes to `value` when one is given.
    bool getParam(int index, double* value) const { return false; }
    // The skeleton attachments the item puts on the hero: [{"slot", "img"}] (absent for none).
    JsonValue getAttach() const {
        static JsonDocument* const none = new JsonDocument("{}");
        return JsonValue(nullptr, none);
    }
};

class RPGInventory : public IRPGSerialize {
public:
    bool serialize(TiXmlElement* element) override { return element != nullptr; }
    bool deserialize(TiXmlElement* element) override { return element != nullptr; }
    // The prototypes of the items the hero wears.
    std::vector<RPGObjectInfo*> getDressedItems() const { return dressed_; }
    // `base` plus the worn items' bonus for the parameter id.
    double sumParamBonus(int id, double base) const { return base; }
    // Grants the items the hero's level has unlocked.
    void grantUnlockedItems() {}
    // Wears the item (not owned).
    void dress(RPGObjectInfo* item) { dressed_.push_back(item); }
    // The worn item of each slot: slot name -> item id.
    const std::map<std::string, std::string>& dressedSlots() const { return dressedSlots_; }
    // The catalogue's item of that id; null for none.
    RPGInventoryItem* findItem(const std::string& id) const { return nullptr; }
    // The best attack item priced in gold for the hero's level; null for none.
    RPGInventoryItem* bestGoldAttackItem() const { return nullptr; }

protected:
    std::vector<RPGObjectInfo*> dressed_;
    std::map<std::string, std::string> dressedSlots_;
};

}  // namespace rpg
