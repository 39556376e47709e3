#pragma once
// The hero's gold: a view of the commodity "gold" (which must be a CommodityGold; without it
// the purse does nothing). Every change of the amount posts "e_rpg_change_money" (sender the
// purse, JSON {"val": the new amount as text, "change": new - old}); the change is the one
// the commodity really made (taking more than there is empties the purse). The amount lives
// in the commodity, so the purse saves nothing. Negative amounts are not added.
//
// Main thread.
#include <cstdint>
#include <string>

#include "rpg/IRPGSerialize.h"

class CommodityGold;

namespace rpg {

class TPurse : public IRPGSerialize {
public:
    bool serialize(TiXmlElement* element) override { return false; }
    bool deserialize(TiXmlElement* element) override { return false; }
    virtual void setValue(int a);
    virtual void add(int a);
    virtual void sub(unsigned a);
    virtual void onChange(int64_t newAmount, int64_t oldAmount);
    // The amount in decimal.
    virtual std::string toString() const;

    // The amount (0 without the commodity).
    uint32_t getAmount() const;
    CommodityGold* getCommodity() const;
};

}  // namespace rpg
