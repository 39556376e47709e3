#include "app/ConfigPrice.h"

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "app/Config.h"
#include "app/ConfigDefaults.h"
#include "ofLog.h"

namespace {

// Decimal digits alone, at most 4294967295.
bool readDigits(const std::string& text, uint32_t& value) {
    if (text.empty() || text.size() > 10) return false;
    uint64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    if (number > UINT32_MAX) return false;
    value = static_cast<uint32_t>(number);
    return true;
}

const ConfigDefaultRow* builtInRow(const std::string& key) {
    const ConfigDefaultRow* rows = configDefaultRows();
    for (std::size_t i = 0; i < configDefaultRowCount(); ++i)
        if (key == rows[i].key) return &rows[i];
    return nullptr;
}

uint32_t builtInNumber(const std::string& key) {
    const ConfigDefaultRow* row = builtInRow(key);
    uint32_t value = 0;
    if (!row || row->kind != ConfigDefaultKind::UInt || !readDigits(row->value, value)) return 0;
    return value;
}

// The start of a value for the log: a value may be long or hold any byte.
std::string loggedValue(const std::string& value) {
    std::string shown;
    for (char c : value.substr(0, 32)) shown += (c >= 0x20 && c < 0x7f) ? c : '?';
    return value.size() > 32 ? shown + "..." : shown;
}

// The refused value last logged for each key ("price KEY", "amount KEY"): a value is logged
// when it is not the one logged last for its key (a page that reads its price at each visit
// logs it once); a value read and taken forgets the key's, so that a refused value set again
// later is logged again.
std::mutex& refusedLock() {
    static std::mutex* lock = new std::mutex();
    return *lock;
}
std::map<std::string, std::string>& refusedLogged() {
    static std::map<std::string, std::string>* logged = new std::map<std::string, std::string>();
    return *logged;
}

bool firstTimeRefused(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> guard(refusedLock());
    auto found = refusedLogged().find(key);
    if (found != refusedLogged().end() && found->second == value) return false;
    refusedLogged()[key] = value;
    return true;
}

void taken(const std::string& key) {
    std::lock_guard<std::mutex> guard(refusedLock());
    if (!refusedLogged().empty()) refusedLogged().erase(key);
}

// used: the price the reader answers instead ("its default" at start-up for a key without a
// built-in price, whose reader names its own)
void logRefusedPrice(const std::string& key, const std::string& text, const std::string& used) {
    if (!firstTimeRefused("price " + key, text)) return;
    ofLog(OF_ERROR, "price %s refused: \"%s\" is not a whole number above 0; %s is used", key.c_str(),
          loggedValue(text).c_str(), used.c_str());
}

}  // namespace

bool isPriceText(const std::string& text) {
    uint32_t value = 0;
    return readDigits(text, value) && value > 0;
}

bool isAmountText(const std::string& text) {
    uint32_t value = 0;
    return readDigits(text, value);
}

bool isPriceKey(const std::string& key) {
    static const char kPrefix[] = "price_";
    static const char kSuffix[] = "_price";
    const std::size_t prefix = std::strlen(kPrefix), suffix = std::strlen(kSuffix);
    const bool named = key.compare(0, prefix, kPrefix) == 0 ||
                       (key.size() > suffix && key.compare(key.size() - suffix, suffix, kSuffix) == 0);
    if (!named) return false;
    const ConfigDefaultRow* row = builtInRow(key);
    return !row || row->kind == ConfigDefaultKind::UInt;
}

uint32_t builtInPrice(const std::string& key) { return builtInNumber(key); }

uint32_t readPrice(const Config& config, const std::string& key, uint32_t fallback) {
    const std::string text = config.getString(key);
    uint32_t value = 0;
    if (readDigits(text, value) && value > 0) {
        taken("price " + key);
        return value;
    }
    const uint32_t builtIn = builtInPrice(key);
    const uint32_t used = builtIn > 0 ? builtIn : fallback;
    logRefusedPrice(key, text, std::to_string(used));
    return used;
}

uint32_t readAmount(const Config& config, const std::string& key) {
    const std::string text = config.getString(key);
    uint32_t value = 0;
    if (readDigits(text, value)) {
        taken("amount " + key);
        return value;
    }
    const uint32_t builtIn = builtInNumber(key);
    if (firstTimeRefused("amount " + key, text))
        ofLog(OF_ERROR, "amount %s refused: \"%s\" is not a whole number from 0; %u is used", key.c_str(),
              loggedValue(text).c_str(), static_cast<unsigned>(builtIn));
    return builtIn;
}

void logRefusedPrices(const Config& config) {
    std::vector<std::string> keys;
    config.collectKeysWithPrefix(std::string(), keys);
    for (const std::string& key : keys) {
        if (!isPriceKey(key)) continue;
        const std::string text = config.getString(key);
        const uint32_t builtIn = builtInPrice(key);
        if (!isPriceText(text)) logRefusedPrice(key, text, builtIn > 0 ? std::to_string(builtIn) : "its default");
    }
}

uint32_t priceOfShare(uint32_t price, float share) {
    if (price == 0 || !(share > 0.0f)) return 0;
    const double part = static_cast<double>(static_cast<float>(price) * share);
    if (part >= 4294967295.0) return UINT32_MAX;
    return part < 1.0 ? 1u : static_cast<uint32_t>(part);
}

uint32_t priceWithChange(uint32_t price, double percent) {
    if (price == 0) return 0;
    if (!std::isfinite(percent)) return price;
    const double before = static_cast<double>(static_cast<float>(price));
    const double after = before + (percent / 100.0) * before;
    if (after >= 4294967295.0) return UINT32_MAX;
    return after < 1.0 ? 1u : static_cast<uint32_t>(after);
}
