/*
 * Moves the hero's gold by way of the shared "gold" commodity and keeps a running net count of
 * those moves in the configuration. Both add and sub read the amount before and after the
 * commodity acts, so the count and the change event carry what really happened, not what was
 * asked. Saving writes the count, and loading compares it with the current one and moves the gold
 * by the difference.
 */
#include "rpg/TPurse.h"

#include <tinyxml.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "app/Application.h"
#include "app/Config.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "rpg/RPGEvents.h"

namespace rpg {

// Looked up afresh at each call and not kept; null when there is no registry or when "gold" is of
// another type.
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
    countPaid(now - old);
    if (now != old) onChange(now, old);
}

void TPurse::sub(unsigned a) {
    CommodityGold* gold = getCommodity();
    if (a == 0 || !gold) return;
    const int64_t old = gold->getAmount();
    gold->consume(a);
    const int64_t now = gold->getAmount();
    countPaid(now - old);
    if (now != old) onChange(now, old);
}

// With 50 held, 80 becomes add(30) and -20 becomes sub(70), which empties the purse. An equal
// amount ends as sub(0), which does nothing.
void TPurse::setValue(int a) {
    const int64_t amount = getAmount();
    if (amount < a) {
        add(static_cast<int>(a - amount));
    } else {
        const int64_t less = amount - a;
        sub(static_cast<unsigned>(less > UINT_MAX ? UINT_MAX : less));
    }
}

// Two 32-bit amounts can differ by more than an int holds, so the posted change is capped at the
// int limits.
void TPurse::onChange(int64_t newAmount, int64_t oldAmount) {
    int64_t change = newAmount - oldAmount;
    if (change > INT_MAX) change = INT_MAX;
    if (change < INT_MIN) change = INT_MIN;
    postJson("e_rpg_change_money", this,
             "{\"val\":" + jsonString(toString()) + ",\"change\":" + std::to_string(change) + "}");
}

namespace {

Config* purseConfig() {
    Application* application = Application::instance();
    return application ? application->getConfig() : nullptr;
}

// Accepts a decimal number only if it fills the whole text and fits 64 bits: "12x" is refused. On
// failure `value` is left untouched. errno is cleared first because strtoll sets it only on error.
bool purseNumber(const char* text, int64_t& value) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0') return false;
    value = parsed;
    return true;
}

}  // namespace

// A missing or malformed count reads as 0.
int64_t TPurse::getPaid() {
    Config* config = purseConfig();
    int64_t paid = 0;
    if (config && purseNumber(config->getString(kPaidKey).c_str(), paid)) return paid;
    return 0;
}

void TPurse::setPaid(int64_t paid) {
    if (Config* config = purseConfig()) config->setString(kPaidKey, std::to_string(paid));
}

// The change is signed: a count of 100 after spending 30 becomes 70.
void TPurse::countPaid(int64_t change) {
    if (change == 0) return;
    const int64_t paid = getPaid();
    // the count stays far inside its range: the gold itself is a 32-bit amount
    if ((change > 0 && paid > INT64_MAX - change) || (change < 0 && paid < INT64_MIN - change)) return;
    setPaid(paid + change);
}

bool TPurse::serialize(TiXmlElement* element) {
    if (!element) return false;
    element->SetAttribute("paid", std::to_string(getPaid()));
    return true;
}

bool TPurse::deserialize(TiXmlElement* element) {
    int64_t saved = 0;
    if (!element || !purseNumber(element->Attribute("paid"), saved)) return false;
    // gold the purse moved after that save was written goes back (and gold it took comes back)
    const int64_t since = getPaid() - saved;
    // With 100 saved and 130 counted now, 30 is taken back. This goes through sub, so the event is
    // posted and the count moves too.
    if (since > 0) sub(static_cast<unsigned>(since > UINT_MAX ? UINT_MAX : since));
    if (since < 0) add(static_cast<int>(-since > INT_MAX ? INT_MAX : -since));
    // Needed even after sub or add: the commodity may have moved less than asked, which would
    // leave the count off the saved one.
    setPaid(saved);
    return true;
}

std::string TPurse::toString() const {
    const uint32_t amount = getAmount();
    return std::to_string(amount > INT_MAX ? INT_MAX : static_cast<int>(amount));
}

}  // namespace rpg
