#pragma once
// The hero's gold: a view of the commodity "gold" (which must be a CommodityGold; without it
// the purse does nothing). Every change of the amount posts "e_rpg_change_money" (sender the
// purse, JSON {"val": the new amount as text, "change": new - old}); the change is the one
// the commodity really made (taking more than there is empties the purse). Negative amounts
// are not added.
//
// The amount lives in the commodity, which the configuration store writes at other moments
// than the mini game's save file, where the rest of the hero's state is (experience, bottles,
// quests). So that a crash between the two writes cannot leave them out of step (a reward in
// the gold but its quest still open in the save, and so paid twice), the purse counts the net
// gold it has moved, "paid", in the configuration next to the gold itself (the same write)
// and saves that count with the hero: <purse paid="N"/>. Reading a save moves the gold by the
// difference, so the purse holds what it held when the save was written, plus whatever came
// from outside the mini game (the bank, the shop's packs) meanwhile. A save without "paid"
// (older files) moves nothing.
//
// Main thread.
#include <cstdint>
#include <string>

#include "rpg/IRPGSerialize.h"

class CommodityGold;

namespace rpg {

class TPurse : public IRPGSerialize {
public:
    static constexpr const char* kPaidKey = "initgame_params_gold_rpg_paid";

    bool serialize(TiXmlElement* element) override;
    bool deserialize(TiXmlElement* element) override;
    virtual void setValue(int a);
    virtual void add(int a);
    virtual void sub(unsigned a);
    virtual void onChange(int64_t newAmount, int64_t oldAmount);
    // The amount in decimal.
    virtual std::string toString() const;

    // The amount (0 without the commodity).
    uint32_t getAmount() const;
    CommodityGold* getCommodity() const;
    // The net gold the purse has moved, as the configuration holds it (0 without one).
    static int64_t getPaid();

private:
    static void setPaid(int64_t paid);
    // Adds the change the commodity made to the count.
    static void countPaid(int64_t change);
};

}  // namespace rpg
