#include "rpg/TPurse.h"

#include <climits>

#include "game/Commodities.h"
#include "game/Commodity.h"
#include "rpg/RPGEvents.h"

namespace rpg {

CommodityGold* TPurse::getCommodity() const {
    Commodities* registry = Commodities::instance();
    return registry ? dynamic_cast<CommodityGold*>(registry->get("gold")) : nullptr;
}

uint32_t TPurse::getAmount() const {
    CommodityGold* gold = getCommodity();
    return gold ? gold->getAmount() : 0;
}

void TPurse::add(int a) {
    CommodityGold* gold = getCommodity();
    if (a <= 0 || !gold) return;
    const int64_t old = gold->getAmount();
    gold->add(static_cast<uint32_t>(a), false);
    const int64_t now = gold->getAmount();
    if (now != old) onChange(now, old);
}

void TPurse::sub(unsigned a) {
    CommodityGold* gold = getCommodity();
    if (a == 0 || !gold) return;
    const int64_t old = gold->getAmount();
    gold->consume(a);
    const int64_t now = gold->getAmount();
    if (now != old) onChange(now, old);
}

void TPurse::setValue(int a) {
    const int64_t amount = getAmount();
    if (amount < a) {
        add(static_cast<int>(a - amount));
    } else {
        const int64_t less = amount - a;
        sub(static_cast<unsigned>(less > UINT_MAX ? UINT_MAX : less));
    }
}

void TPurse::onChange(int64_t newAmount, int64_t oldAmount) {
    int64_t change = newAmount - oldAmount;
    if (change > INT_MAX) change = INT_MAX;
    if (change < INT_MIN) change = INT_MIN;
    postJson("e_rpg_change_money", this,
             "{\"val\":" + jsonString(toString()) + ",\"change\":" + std::to_string(change) + "}");
}

std::string TPurse::toString() const {
    const uint32_t amount = getAmount();
    return std::to_string(amount > INT_MAX ? INT_MAX : static_cast<int>(amount));
}

}  // namespace rpg
