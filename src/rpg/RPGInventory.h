#pragma once
// The hero's items. The item catalogue is not part of the game yet: the inventory holds no
// item, grants none, saves nothing, and the equipment adds no bonus.
#include <vector>

#include "rpg/IRPGSerialize.h"

namespace rpg {

class RPGObjectInfo;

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

protected:
    std::vector<RPGObjectInfo*> dressed_;
};

}  // namespace rpg
