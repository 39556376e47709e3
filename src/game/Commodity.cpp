/*
 * Keeps the player's goods as amounts or end times in the configuration store and answers how much
 * is held, what the shop state is and what a gain or use changes. Small helpers do the store
 * access, so with no store reads give zero and writes are dropped. CommodityInConfig splits an
 * amount into a free and a bought key; hints add a recharge timer, and frames use the same two
 * keys for end times plus a third for the span. Lights share one stored type and power, while
 * pentagram power goes through the game flow. Stored amounts are written before postChanged tells
 * listeners.
 */
#include "game/Commodity.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <vector>

#include "app/Application.h"
#include "app/Config.h"
#include "app/ConfigPrice.h"
#include "app/NoAdsOffer.h"
#include "app/SoundTable.h"
#include "game/Commodities.h"
#include "game/GameFlow.h"
#include "game/Notifications.h"
#include "game/RewardBox.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "base/Random.h"
#include "utils/WallClock.h"
#include "ofUtils.h"

namespace {
// Some constructors read the clock on the loading thread, and the atomic lets that happen
// alongside a setClock elsewhere without a data race.
std::atomic<Commodity::Clock> injectedClock{nullptr};

uint32_t readUInt(const std::string& key) {
    Config* config = Commodity::config();
    return config ? config->getUInt(key) : 0u;
}

void writeUInt(const std::string& key, uint32_t value) {
    if (Config* config = Commodity::config()) config->setUInt(key, value);
}

// A time stamp kept in 64 bits (a recharge's end goes on past 2106 instead of stopping there
// and recharging at once).
int64_t readStamp(const std::string& key) {
    Config* config = Commodity::config();
    return config ? config->getStamp(key) : 0;
}

void writeStamp(const std::string& key, int64_t value) {
    if (Config* config = Commodity::config()) config->setStamp(key, value);
}

// A sum of seconds that stops at the top of the range instead of wrapping.
int64_t addSeconds(int64_t stamp, int64_t seconds) {
    // Comparing with INT64_MAX - seconds keeps the test itself from overflowing, which would be
    // undefined for signed numbers. A sum of exactly INT64_MAX is still formed normally.
    return seconds > 0 && stamp > INT64_MAX - seconds ? INT64_MAX : stamp + seconds;
}

// "1" style switches: true only when the whole text is a number other than 0.
bool readNumericSwitch(const std::string& key) {
    // "1", "+2" and "-1" switch on; "0", "00", "-", "1x" and a missing store all read as off.
    Config* config = Commodity::config();
    if (!config) return false;
    const std::string text = config->getString(key);
    if (text.empty()) return false;
    size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i >= text.size()) return false;
    bool nonZero = false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        if (text[i] != '0') nonZero = true;
    }
    return nonZero;
}

// The fallback stands in only for a missing store or key. A stored 0 counts as a value and is
// returned.
uint32_t readUIntOr(const std::string& key, uint32_t fallback) {
    Config* config = Commodity::config();
    if (!config || !config->hasKey(key)) return fallback;
    return config->getUInt(key);
}

void post(const std::string& name, void* sender) { EventDispatcher::instance().post(name, sender); }
}  // namespace

// --- Commodity ------------------------------------------------------------------------------

void Commodity::setClock(Clock clock) { injectedClock.store(clock); }

int64_t Commodity::now() {
    // The pointer is loaded once into a local, so a setClock(nullptr) between the test and the
    // call cannot lead to a call through null.
    if (Clock clock = injectedClock.load()) return clock();
    Application* application = Application::instance();
    // A time of 0 or less from the application counts as not set, and the system clock answers
    // instead.
    if (application && application->getNowSeconds() > 0) return application->getNowSeconds();
    return ofGetUnixTime();
}

// Two calls within one method can differ by a second, because this reads the system clock each
// time. Code that compares several stamps should take it once into a local.
int64_t Commodity::currentClock() {
    if (Clock clock = injectedClock.load()) return clock();
    return ofGetUnixTime();
}

Config* Commodity::config() {
    Application* application = Application::instance();
    return application ? application->getConfig() : nullptr;
}

// The definition goes along as the event's record and the commodity as its sender. Write the store
// before calling this, or listeners read the old amount.
void Commodity::postChanged() {
    EventDispatcher::instance().post("commodity_cgf_changed", this, eventRecord(&definition_));
}

uint32_t readConfigIntByStoredKey(const CommodityDefinition& definition) {
    if (definition.priceKey.empty()) return 0;
    Config* config = Commodity::config();
    return config ? readPrice(*config, definition.priceKey) : 0u;
}

// --- CommodityInConfig ------------------------------------------------------------------------

CommodityInConfig::CommodityInConfig(const std::string& freeKey, const std::string& boughtKey)
    : freeKey_(freeKey), boughtKey_(boughtKey) {}

uint32_t CommodityInConfig::getFreeAmount() { return readUInt(freeKey_); }

uint32_t CommodityInConfig::getAmount() {
    // The sum is taken in 64 bits because two 32-bit parts can pass the 32-bit top: 4294967295
    // free and 1 bought would otherwise add up to 0.
    const uint64_t sum = uint64_t(getFreeAmount()) + getBoughtAmount();
    return sum > UINT32_MAX ? UINT32_MAX : uint32_t(sum);
}

uint32_t CommodityInConfig::getBoughtAmount() { return readUInt(boughtKey_); }

void CommodityInConfig::add(uint32_t amount, bool bought) {
    const std::string& key = bought ? boughtKey_ : freeKey_;
    const uint32_t stored = readUInt(key);
    // a sum beyond the stored width stays at its top instead of wrapping to a small amount
    const uint32_t sum = stored > UINT32_MAX - amount ? UINT32_MAX : stored + amount;
    writeUInt(key, sum);
    // Adding 0 rewrites the same value and stays silent.
    if (amount != 0) postChanged();
}

// Takes from the free part first and from the bought part only for what is left over. Asking for
// more than is held empties both parts and reports no failure, so a caller that needs the full
// amount has to check getAmount beforehand.
void CommodityInConfig::consume(uint32_t amount) {
    uint32_t free = getFreeAmount();
    uint32_t bought = getBoughtAmount();
    // the whole of both parts, also where the 32-bit amount stops at its top
    const uint64_t total = std::max<uint64_t>(getAmount(), uint64_t(free) + bought);
    if (amount >= total) {
        free = 0;
        bought = 0;
    } else if (free >= amount) {
        free -= amount;
    } else {
        // With 3 free and 5 bought, consuming 4 leaves a rest of 1, so bought drops to 4 and free
        // to 0.
        const uint32_t rest = amount - free;
        bought = bought > rest ? bought - rest : 0;
        free = 0;
    }
    writeUInt(boughtKey_, bought);
    writeUInt(freeKey_, free);
    postChanged();
}

int CommodityInConfig::getShopState(float& priceFactor, int& quantity) {
    priceFactor = 1.0f;
    quantity = 1;
    return kShopBuyable;
}

// Replaces one part outright and leaves the other alone. The change is posted even when the value
// stays the same.
void CommodityInConfig::setValue(uint32_t value, bool bought) {
    writeUInt(bought ? boughtKey_ : freeKey_, value);
    postChanged();
}

// --- mana, gold, key, undo --------------------------------------------------------------------

CommodityMana::CommodityMana() : CommodityInConfig("initgame_params_mana", "initgame_params_mana_buy") {}

void CommodityMana::add(uint32_t amount, bool bought) {
    CommodityInConfig::add(amount, bought);
    // This goes out for an amount of 0 too, while the change event does not.
    post("blink_mana", this);
}

void CommodityMana::consume(uint32_t amount) {
    // Posted before the store changes, so a listener that reads the amount here still sees the old
    // one. It also goes out when unlimited mana leaves the amount untouched.
    EventDispatcher::instance().post("mana_subtracted", this, int64_t(amount));
    if (!readNumericSwitch("mana_unlimited_purchased")) {
        CommodityInConfig::consume(amount);
    }
    // The threshold is inclusive and tested after each consume: with the default of 50, going from
    // 55 to 50 posts the event, and so does each later consume that ends at or below 50.
    if (readUIntOr("social_net_mana_depleted_threshold", 50) >= getAmount()) post("event_mana_depleted", this);
}

// Reports full whatever amount is held, so mana is never buyable through this state.
int CommodityMana::getShopState(float& priceFactor, int& quantity) {
    priceFactor = 1.0f;
    quantity = 1;
    return kShopFull;
}

CommodityGold::CommodityGold() : CommodityInConfig("initgame_params_gold", "initgame_params_gold_buy") {}

void CommodityGold::add(uint32_t amount, bool bought) {
    CommodityInConfig::add(amount, bought);
    if (amount != 0) post("e_added_gold", this);
}

CommodityKey::CommodityKey() : CommodityInConfig("initgame_params_key", "initgame_params_key_buy") {}

CommodityUndo::CommodityUndo() : CommodityInConfig("initgame_params_undo", "initgame_params_undo_buy") {}

// --- hints ------------------------------------------------------------------------------------

CommodityHint::CommodityHint(const std::string& freeKey, const std::string& boughtKey)
    : CommodityInConfig(freeKey, boughtKey) {
    // The timer key comes from the part after the last underscore: "initgame_params_hint1" gives
    // "hint1_timeout". A key without an underscore is used whole.
    const size_t cut = freeKey.rfind('_');
    rechargeKey_ = (cut == std::string::npos ? freeKey : freeKey.substr(cut + 1)) + "_timeout";
}

CommodityHint::CommodityHint() : CommodityHint("initgame_params_hint", "initgame_params_hint_buy") {}

bool CommodityHint::isRecharging() { return getAmount() == 0; }

void CommodityHint::add(uint32_t amount, bool bought) {
    // The test has to run before the add, since afterwards the amount is no longer 0. Clearing the
    // timer here makes the next time the hints run out start a full period instead of meeting an
    // old end time.
    if (amount != 0 && isRecharging()) writeUInt(rechargeKey_, 0);
    CommodityInConfig::add(amount, bought);
}

int64_t CommodityHint::getRechargeTime() { return readStamp(rechargeKey_); }

int64_t CommodityHint::getRechargeInterval() { return 60; }

// Returns 0 both when no recharge has begun and when one is due, so 0 alone does not mean that a
// hint was given.
int64_t CommodityHint::getRechargeSecondsLeft() {
    const int64_t t = getRechargeTime();
    return t == 0 ? 0 : wallclock::secondsUntil(t, now(), getRechargeInterval());
}

// Meant to be called repeatedly: the first call with no hints left stores the end time, later
// calls wait for it, and the call that reaches it grants one free hint. With a 60 second interval
// and a start at 1000, the end is 1060 and the hint comes at the first update at or after 1060.
void CommodityHint::update() {
    if (!isRecharging()) return;
    const int64_t t = getRechargeTime();
    const int64_t current = now();
    if (t == 0) {
        writeStamp(rechargeKey_, current + getRechargeInterval());
        return;
    }
    // a clock set back after the recharge began: at most one interval from now
    const int64_t due = wallclock::deadlineWithin(t, current, getRechargeInterval());
    // The shortened end is stored, so the wait keeps counting down from it rather than being
    // measured anew from each later reading.
    if (due != t) writeStamp(rechargeKey_, due);
    if (due > current) return;
    // Calls the base add directly, because the timer is cleared just below and the hint override
    // would do it a second time.
    CommodityInConfig::add(1, false);
    // Without this, the end time already passed would grant another hint as soon as the amount
    // fell to 0 again.
    writeUInt(rechargeKey_, 0);
    Application* application = Application::instance();
    SoundTable* sounds = application ? application->getSoundTable() : nullptr;
    if (sounds && sounds->soundsEnabled) sounds->play("hint_recharged");
    std::string picture;
    if (definition_.name == "hint1") picture = "/hint/hint_1_recharged.png";
    else if (definition_.name == "hint2") picture = "/hint/hint_2_recharged.png";
    else if (definition_.name == "hint3") picture = "/hint/hint_3_recharged.png";
    // A hint with any other definition name is recharged all the same, but without a notification.
    if (picture.empty()) return;
    if (NotificationMng* notifications = NotificationMng::instance())
        notifications->add(new NotificationInfo("HINT_RECHARGED", picture, "", ""));
}

CommodityHint1::CommodityHint1() : CommodityHint("initgame_params_hint1", "initgame_params_hint1_buy") {}

int64_t CommodityHint1::getRechargeInterval() { return readUIntOr("commodity_hint1_reload_time_freeorblitz", 60); }

CommodityHint2::CommodityHint2() : CommodityHint("initgame_params_hint2", "initgame_params_hint2_buy") {}

int64_t CommodityHint2::getRechargeInterval() { return readUIntOr("commodity_hint2_reload_time", 120); }

// The switch is read once at construction, so a later change in the store does not reach this
// object.
CommodityHint3::CommodityHint3()
    : CommodityHint("initgame_params_hint3", "initgame_params_hint3_buy"),
      reloaded_(readNumericSwitch("hint3_isreloaded")) {}

// Until the hint is marked reloaded, an amount of 0 starts no recharge: update returns at once,
// and add leaves the timer key alone.
bool CommodityHint3::isRecharging() { return reloaded_ && getAmount() == 0; }

int64_t CommodityHint3::getRechargeInterval() { return readUIntOr("commodity_hint3_reload_time", 86400); }

// --- frames -----------------------------------------------------------------------------------

CommodityFrame::CommodityFrame(const std::string& freeKey, const std::string& boughtKey)
    : CommodityInConfig(freeKey, boughtKey) {}

std::string CommodityFrame::spanKey() const { return freeKey_ + "_span"; }

void CommodityFrame::setExpiry(int64_t stamp, bool bought) {
    writeStamp(bought ? boughtKey_ : freeKey_, stamp);
    postChanged();
}

// Returns the later of the two end times, after limiting it to the stored span. It can write to
// the store and post a change, so it is more than a plain read. With a span of 7200 and a clock
// set back by a day, the end moves to 7200 seconds from the new time.
int64_t CommodityFrame::expiry() {
    const int64_t free = readStamp(freeKey_);
    const int64_t bought = readStamp(boughtKey_);
    const int64_t stamp = std::max(free, bought);
    const int64_t clock = currentClock();
    // An end already reached needs no limit and is returned as it is, which is 0 for a frame never
    // given.
    if (stamp <= clock) return stamp;
    // The frame never runs longer from now than it had left when it was last extended: a
    // clock set back after that counts as no time passed, never as extra time. A frame
    // stored before its span was kept takes what it has left now as its span.
    int64_t span = readStamp(spanKey());
    if (span <= 0) {
        span = wallclock::secondsSince(clock, stamp);
        writeStamp(spanKey(), span);
    }
    const int64_t bounded = wallclock::deadlineWithin(stamp, clock, span);
    if (bounded != stamp) {
        // Each stamp is cut on its own, so one that ends before the limit keeps its value.
        if (free > bounded) setExpiry(bounded, false);
        if (bought > bounded) setExpiry(bounded, true);
    }
    return bounded;
}

// At clock 1000 with a free end of 4600 and a bought end of 11800, the result is 3600. For the
// stacked form, with bought ending at 4600 and free at 8200, it is 8200 - 4600 = 3600.
int64_t CommodityFrame::freeSecondsLeft() {
    const int64_t end = expiry();  // first, so that a clock set back bounds the stamps
    const int64_t free = std::min(readStamp(freeKey_), end);
    // Read after expiry, which may have just rewritten this stamp.
    const int64_t bought = readStamp(boughtKey_);
    const int64_t clock = currentClock();
    if (free <= clock) return 0;
    // free time past the end of running bought time was stacked on it (as releases before the
    // free time ran first stored it): only the part after the bought end is free
    if (bought > clock && bought < free) return free - bought;
    return free - clock;
}

bool CommodityFrame::freeStampHeld() { return readStamp(freeKey_) > 0; }

// Only tells whether the frame is running, not for how long. The second in which it ends still
// counts as running.
uint32_t CommodityFrame::getAmount() { return expiry() >= currentClock() ? 1u : 0u; }

// Rebuilds both stamps from the time left of each kind. At clock 1000 with 3600 free seconds left,
// adding 2 bought hours keeps the free end at 4600 and puts the bought end at 4600 + 7200 = 11800.
// Adding 1 free hour next moves them to 8200 and 15400, so the bought 7200 seconds stay whole.
void CommodityFrame::add(uint32_t hours, bool bought) {
    const int64_t clock = currentClock();
    const int64_t freeLeft = freeSecondsLeft();  // bounds the stamps first
    // An end in the past is raised to the present, so time that ran out long ago is not taken off
    // the new hours.
    const int64_t end = std::max(expiry(), clock);
    // What remains after the free part is bought time. The lower limit of 0 keeps a mismatch
    // between the two readings from turning into negative time.
    const int64_t boughtLeft = std::max<int64_t>(wallclock::secondsSince(clock, end) - freeLeft, 0);
    const int64_t seconds = int64_t(hours) * 3600;
    const int64_t freeSpan = bought ? freeLeft : addSeconds(freeLeft, seconds);
    const int64_t boughtSpan = bought ? addSeconds(boughtLeft, seconds) : boughtLeft;
    // The frame runs its whole time either way; the time given free runs first and the time
    // bought after it, so the free stamp holds only the hours won or given, never a bought
    // span under them. A stamp with no time left keeps its past value.
    const int64_t freeEnd = addSeconds(clock, freeSpan);
    const int64_t until = addSeconds(freeEnd, boughtSpan);
    // The span has to grow with the stamps, or the next expiry would cut the frame back to its old
    // length. All three keys are written before the change is posted, so listeners see them agree.
    writeStamp(spanKey(), wallclock::secondsSince(clock, until));
    if (freeSpan > 0) writeStamp(freeKey_, freeEnd);
    if (boughtSpan > 0) writeStamp(boughtKey_, until);
    postChanged();
}

// Any amount other than 0 ends the frame completely, since hours are not taken off one by one.
// Clearing the free stamp also makes freeStampHeld false.
void CommodityFrame::consume(uint32_t amount) {
    if (amount == 0) return;
    setValue(0, true);
    setValue(0, false);
    writeUInt(spanKey(), 0);
}

// A stopped frame is buyable at the full factor. A running one gets a factor that grows with the
// time left, up to 0.5 at a day or more: 43200 seconds left give 43200 * 0.5 / 86400 = 0.25.
int CommodityFrame::getShopState(float& priceFactor, int& quantity) {
    if (getAmount() == 0) {
        quantity = 24;
        priceFactor = 1.0f;
        return kShopBuyable;
    }
    int64_t remaining = expiry() - currentClock();
    // The clock is read again after getAmount, so a frame in its last second can be past its end
    // by now.
    if (remaining < 0) remaining = 0;
    if (remaining > 86400) remaining = 86400;
    priceFactor = float(double(remaining) * 0.5 / 86400.0);
    quantity = 1;
    return kShopRunning;
}

CommodityFrameDotted::CommodityFrameDotted()
    : CommodityFrame("initgame_params_nonpaired", "initgame_params_nonpaired_buy") {}

CommodityFrameGray::CommodityFrameGray() : CommodityFrame("initgame_params_final", "initgame_params_final_buy") {}

CommodityDisableRepetitionsFrame::CommodityDisableRepetitionsFrame()
    : CommodityFrame("initgame_params_disable_repetitions", "initgame_params_disable_repetitions_buy") {}

CommodityLuck::CommodityLuck() : CommodityFrame("initgame_params_luck", "initgame_params_luck_buy") {}

// Unlike other frames, running luck reports full instead of running with a reduced factor.
int CommodityLuck::getShopState(float& priceFactor, int& quantity) {
    priceFactor = 1.0f;
    if (getAmount() == 0) {
        quantity = 2;
        return kShopBuyable;
    }
    quantity = 1;
    return kShopFull;
}

// --- repetition blocker -----------------------------------------------------------------------

CommodityDisableRepetitions::CommodityDisableRepetitions()
    : CommodityInConfig("initgame_params_disable_repetitions", "initgame_params_disable_repetitions_buy") {
    // older releases kept a timed blocker here; a running one becomes the permanent switch, and
    // so does the switch itself (a clock past 2038 is later than its value)
    const int64_t clock = currentClock();
    // Both reads must come before the setValue calls below, which overwrite the keys. The sum is
    // formed in 64 bits so that it cannot wrap round to kOn.
    const bool on = uint64_t(getFreeAmount()) + uint64_t(getBoughtAmount()) == kOn;
    const bool running = readStamp(freeKey_) > clock || readStamp(boughtKey_) > clock;
    // The value is normalised to kOn or 0 in the bought key and 0 in the free key. These are the
    // keys CommodityDisableRepetitionsFrame uses for its stamps, so constructing this object
    // replaces them.
    setValue(on || running ? kOn : 0u, true);
    setValue(0, false);
}

uint32_t CommodityDisableRepetitions::getAmount() {
    return uint64_t(getFreeAmount()) + uint64_t(getBoughtAmount()) == kOn ? 1u : 0u;
}

// Sets the switch rather than adding: any amount above 0 turns it on and 0 turns it off. The free
// key is zeroed because the sum must equal kOn exactly; kOn plus a leftover 5 would read as off.
void CommodityDisableRepetitions::add(uint32_t amount, bool /*bought*/) {
    setValue(amount != 0 ? kOn : 0u, true);
    setValue(0, false);
}

void CommodityDisableRepetitions::consume(uint32_t amount) {
    if (amount == 0) return;
    setValue(0, true);
    setValue(0, false);
}

// The offered quantity is kOn itself, the value that stands for on. Once on, the state is running
// at half the factor.
int CommodityDisableRepetitions::getShopState(float& priceFactor, int& quantity) {
    if (getAmount() != 0) {
        priceFactor = 0.5f;
        quantity = 1;
        return kShopRunning;
    }
    priceFactor = 1.0f;
    quantity = int(kOn);
    return kShopBuyable;
}

// --- lights -----------------------------------------------------------------------------------

CommodityLight::CommodityLight(int type) : type_(type) {}

uint32_t CommodityLight::storedType() { return readUInt("initgame_params_light_type"); }

uint32_t CommodityLight::storedPower() { return readUInt("initgame_params_light_power"); }

void CommodityLight::store(uint32_t newType, uint32_t power) {
    writeUInt("initgame_params_light_type", newType);
    writeUInt("initgame_params_light_power", power);
}

// A light that is not the active one holds 0, whatever power is stored. Type 3 has no partial
// power and reads 100 as soon as it is active.
uint32_t CommodityLight::getAmount() {
    if (storedType() != uint32_t(type_)) return 0;
    if (type_ == 3) return 100;
    return std::min<uint32_t>(storedPower(), 100u);
}

// Makes this the active light. If another type was active, getAmount gives 0 and that light's
// power is replaced: with type 1 at 60, adding 30 to type 2 stores type 2 at 30. With type 2
// already at 80, adding 30 stops at 100.
void CommodityLight::add(uint32_t amount, bool /*bought*/) {
    const uint64_t sum = uint64_t(getAmount()) + amount;
    store(uint32_t(type_), uint32_t(std::min<uint64_t>(sum, 100)));
    if (amount != 0) postChanged();
}

void CommodityLight::consume(uint32_t amount) {
    if (type_ == 3) {
        // Type 3 can only be given up whole. Any amount other than 100 leaves it active, and
        // giving it up hands over to type 1 with no power.
        if (getAmount() == 100 && amount == 100) store(1, 0);
        postChanged();
        return;
    }
    const uint32_t current = getAmount();
    store(uint32_t(type_), amount > current ? 0u : current - amount);
    if (amount != 0) postChanged();
}

int CommodityLight::getShopState(float& priceFactor, int& quantity) {
    if (type_ == 3) {
        quantity = 100;
        if (getAmount() < 100) {
            priceFactor = 1.0f;
            return kShopBuyable;
        }
        priceFactor = 0.5f;
        return kShopRunning;
    }
    // While type 3 is active the other lights are not sold, since adding one would replace it.
    if (storedType() == 3) {
        priceFactor = 1.0f;
        quantity = 0;
        return kShopNotSold;
    }
    const uint32_t amount = getAmount();
    if (amount < 100) {
        // Only the missing part is offered, at a matching share of the price: at 70 power the
        // quantity is 30 and the factor 0.3.
        const uint32_t missing = 100 - amount;
        priceFactor = float(missing) / 100.0f;
        quantity = int(missing);
        return kShopBuyable;
    }
    priceFactor = 1.0f;
    quantity = 0;
    return kShopFull;
}

// Switches to type 3 at full power whatever light was active before.
void CommodityLight3::fill() {
    store(3, 100);
    postChanged();
}

// --- bonus pack, no ads, pentagram ------------------------------------------------------------

void CommodityBonuspack::add(uint32_t /*amount*/, bool /*bought*/) {
    // The amount does not matter: one call gives one pack. Without a registry or a pack to choose,
    // nothing is shown and lastPack_ keeps its earlier value.
    Commodities* registry = Commodities::instance();
    if (!registry) return;
    BonusPack* pack = nullptr;
    std::vector<BonusPack*> chests;
    // Packs with the chest prefix take precedence, and the general random choice is used only when
    // there are none. A true result has to come with at least one pack, because the even draw
    // below divides by their number.
    if (registry->packsWithPrefix(chests, "surprise_chest")) {
        int64_t sum = 0;
        for (BonusPack* candidate : chests) sum += candidate->chance;
        if (sum > 0) {
            const int64_t r = int64_t(qzRand()) % sum;
            int64_t total = 0;
            for (BonusPack* candidate : chests) {
                total += candidate->chance;
                // Since r is below the sum, the running total reaches it at the last chest at the
                // latest, so a pack is always picked here.
                if (total >= r) {
                    pack = candidate;
                    break;
                }
            }
        } else {
            pack = chests[size_t(qzRand()) % chests.size()];
        }
    } else {
        pack = registry->chooseRandomBonusPack(5, true);
    }
    if (!pack) return;
    lastPack_ = pack;
    // A name the pack already has is kept. The default is written into the pack itself, so it
    // stays for later uses.
    if (pack->stat.empty()) pack->stat = "commodity_random_bonuspack";
    RewardBox::show(nullptr, pack, "SHOP_INAPP_SUCCESS_MESSAGE");
}

int CommodityBonuspack::getShopState(float& priceFactor, int& quantity) {
    priceFactor = 1.0f;
    quantity = 0;
    return kShopBuyable;
}

void CommodityNoAds::add(uint32_t /*amount*/, bool /*bought*/) { markNoAdsBought(); }

// Without a store there is no record of a purchase, so the result is true.
bool CommodityNoAds::receivable() {
    Config* store = config();
    return !(store && store->getBool("ad_inapp_bought"));
}

namespace {
// The running game flow has the say, and the configured value serves only while there is none.
uint32_t lightIncrement() {
    GameFlow* flow = GameFlow::instance();
    return flow ? flow->getLightIncrement() : readUIntOr("lightpower_inc_by_advanced_new", 5);
}
uint32_t lightPower() {
    GameFlow* flow = GameFlow::instance();
    return flow ? flow->getLightPower() : readUIntOr("lightpower_max_power", 100);
}
// Without a game flow the new power is dropped, so gains and uses have no effect then, although
// reads still give the configured value.
void setLightPower(uint32_t power) {
    if (GameFlow* flow = GameFlow::instance()) flow->setLightPower(power);
}
}  // namespace

// Counts whole steps, with a part step left out: power 100 at an increment of 5 gives 20. The zero
// test prevents a division by zero.
uint32_t CommodityPentagramPower::getAmount() {
    const uint32_t increment = lightIncrement();
    return increment == 0 ? 0u : lightPower() / increment;
}

void CommodityPentagramPower::add(uint32_t amount, bool /*bought*/) {
    // The amount is in steps, so 3 at an increment of 5 adds 15. The product and sum fit in 64
    // bits for any 32-bit inputs and are then held at the 32-bit top.
    const uint64_t power = uint64_t(lightPower()) + uint64_t(amount) * lightIncrement();
    setLightPower(uint32_t(std::min<uint64_t>(power, UINT32_MAX)));
}

void CommodityPentagramPower::consume(uint32_t amount) {
    const uint32_t power = lightPower();
    setLightPower(amount > power ? 0u : power - amount);
}

int CommodityPentagramPower::getShopState(float& priceFactor, int& quantity) {
    priceFactor = 1.0f;
    const uint32_t power = lightPower();
    const uint32_t increment = lightIncrement();
    if (power < 100) {
        // Only whole steps that fit below 100 are offered: at power 82 with an increment of 5, 18
        // / 5 gives 3. Within the last part step the quantity is 0, though the state is still
        // buyable.
        quantity = increment == 0 ? 0 : int((100 - power) / increment);
        return kShopBuyable;
    }
    quantity = 0;
    return kShopFull;
}
