/*
 * Runs one spin at a time as a state held in members: prepare parses the table, draws slots onto
 * the wheel and settles a win left over from before. buttonClicked takes the price or stamps the
 * free spin and calls startSpin, which picks the winner first and derives the target angle from
 * it. update then advances stepSpin in fixed steps until finishSpin counts the win and hands it to
 * grantWin. Counters, stars and the pending win are mirrored in Config, so memory and store must
 * change together. Calls that may destroy the page are followed by a check of a Watch before
 * members are touched again.
 */
#include "shop/MessageBoxFortune.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "app/Application.h"
#include "app/Config.h"
#include "app/ConfigPrice.h"
#include "app/Localization.h"
#include "app/SoundTable.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "gui/AnimationWidget.h"
#include "core/Command.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "gui/Label.h"
#include "ofLog.h"
#include "shop/BonusChecker.h"
#include "utils/SafeFormat.h"
#include "utils/WallClock.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"
#include "ofUtils.h"

const char* const MessageBoxFortune::kPendingWinKey = "fortune_pending_win";

namespace {

const char* const kTableKey = "fortune_wheel_slots";
const char* const kCounterKey = "fortune_save_counter";
const char* const kSpinCountKey = "fortune_spin_count";
const char* const kStarsKey = "fortune_jackpot_stars";
const char* const kLastFreeKey = "fortune_last_free_spin_time";
const char* const kJackpot = "_JACKPOT_";
const char* const kChest = "_CHEST_";
const char* const kSpin = "_SPIN_";
const float kTwoPi = 6.283185307179586f;
const float kPi = 3.141592653589793f;

// Folds an angle into 0 up to but not including 360, so -5.4 becomes 354.6. The last test is
// needed because a tiny negative remainder plus 360 rounds to exactly 360 in single precision.
float fortuneDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d = 0;
    return d;
}

// An integer of the table: ints as they are, reals truncated (bounded), otherwise the default.
int fortuneNumber(const JsonValue& value, int otherwise) {
    if (value.getType() == JSON_INT) return value.asInt();
    if (value.getType() == JSON_FLOAT) {
        const float f = value.asFloat();
        // NaN and infinity give 0 rather than the default. The bounds below are the largest floats
        // inside the int range, because casting a float beyond it is undefined.
        if (!std::isfinite(f)) return 0;
        if (f >= 2147483520.0f) return INT_MAX;
        if (f <= -2147483520.0f) return INT_MIN;
        return static_cast<int>(f);
    }
    return otherwise;
}

// Makes text fit between JSON quotes: a quote or backslash gets a backslash before it, and control
// characters are dropped. The cast to unsigned char keeps UTF-8 bytes, which would be negative as
// signed char and fail the test.
std::string fortuneJsonText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out;
}

// Accepts a null parent so that callers can pass the result of findChild straight in; a missing
// Label is skipped too.
void fortuneLabel(Widget* parent, const std::string& name, const std::string& text) {
    if (!parent) return;
    if (Label* label = Widget::findLabel(parent, name, true)) label->setText(false, text);
}

// Whether the player can receive the goods of a slot now: the jackpot, the chest and the free
// spin always; goods held for good (the permanent blocker on) not while they are held.
bool fortuneReceivable(const FortuneSlot& slot) {
    if (slot.name == kJackpot || slot.name == kChest || slot.name == kSpin) return true;
    Commodities* registry = Commodities::instance();
    Commodity* commodity = registry ? registry->get(slot.name) : nullptr;
    // A name without a Commodity counts as receivable, so it can be drawn and won; grantWin then
    // shows no reward for it.
    return !commodity || commodity->receivable();
}

void fortuneShow(Widget* page, const std::string& name, bool visible) {
    if (Widget* child = page->findChild(name, true)) child->setVisible(visible);
}

}  // namespace

// Slots with equal name and quantity share one stored counter. A negative quantity wraps in the
// key, so -1 is written as 4294967295.
std::string FortuneSlot::counterKey() const { return name + "_" + std::to_string(static_cast<unsigned>(quantity)); }

// Lays the positive weights end to end and returns the one whose stretch holds the drawn point.
// With weights 10, 0 and 30 the sum is 40; a raw draw of 16384 gives t = 20, which misses 0 to 10
// and falls in 10 to 40, so index 2 is returned.
int fortuneWeightedChoice(const std::vector<int>& weights, QzRandom& random) {
    long long sum = 0;
    for (int w : weights)
        if (w > 0) sum += w;
    // Leaves before the generator is used, so a draw without weights does not advance the random
    // sequence.
    if (sum <= 0) return -1;
    const float t = static_cast<float>(random.next()) / 32768.0f * static_cast<float>(sum);
    float c = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] <= 0) continue;
        const float w = static_cast<float>(weights[i]);
        if (c <= t && t < c + w) return static_cast<int>(i);
        c += w;
    }
    // Reached when float rounding of large sums leaves t outside the stretches; callers need a
    // fallback for it.
    return -1;
}

// At x = 0 the sine is -1 and the result is a; at x = 1 it is 1 and the result is b. The exponent
// below 1 puts the fast part early: half the way is covered at x of about 0.146, and the rest is a
// long slowing down. Past 1 the curve would turn back, so stepSpin sets the target itself at the
// end.
float fortuneSpinEase(float a, float b, float x) {
    const float e = std::pow(x, 0.36f);
    return a + (b - a) * (1.0f + std::sin(kPi * (e - 0.5f))) / 2.0f;
}

// This seed holds until prepare replaces it with the time.
MessageBoxFortune::MessageBoxFortune() : random_(ofGetRunSeed()) {}

MessageBoxFortune::~MessageBoxFortune() = default;

Config* MessageBoxFortune::config() { return Commodity::config(); }

int64_t MessageBoxFortune::nowSeconds() { return Commodity::now(); }

float MessageBoxFortune::randomFraction() { return static_cast<float>(random_.next()) / 32768.0f; }

void MessageBoxFortune::loadXml(const std::string& basePath, TiXmlElement* element) {
    Layout::loadXml(basePath, element);
    // The Label's loaded text serves as the key of the format. It has to be read here, since
    // refreshSpinButtons later overwrites the Label with the formatted time.
    if (Label* countdown = findLabel(this, "countdown", true)) {
        Localization* texts = Localization::instance();
        countdownFormat_ = texts ? texts->getString(countdown->getText()) : countdown->getText();
    } else {
        countdownFormat_ = "Free spin in %s";
    }
}

// Can run again on the same page: the spin state and slots are rebuilt from the store each time.
// The order matters, as the table must be parsed before slots are drawn, and slots drawn before
// they are arranged.
void MessageBoxFortune::prepare() {
    Widget::prepare();
    setButtonDelegate(this, true);
    wheel_ = findChild("wheel_table", true);
    arrow_ = findChild("wheel_arrow", true);
    if (Widget* arrow = arrow_.get()) arrow->setRotation(fortuneDegrees(-5.4f));
    // Without a wheel widget the table is not read and a pending win stays stored.
    if (!wheel_) return;
    // A spin still turning when the page is prepared again is dropped here; its stored win is
    // given by grantPendingWin at the end.
    angle_ = previousAngle_ = 0;
    pointerAngle_ = pointerVelocity_ = 0;
    spinning_ = landed_ = false;
    chosen_ = -1;
    refreshSpinButtons();
    wheel_->setRotation(fortuneDegrees(-angle_ * 180.0f / kPi));

    definitions_.clear();
    wheelSlots_.clear();
    Config* store = config();
    std::string table;
    if (store) {
        table = store->getString(kTableKey);
        const std::string lastSaved = store->getString(std::string(kTableKey) + "_last_save");
        spinCount_ = store->getUInt(kSpinCountKey);
        cycleSize_ = store->getUInt("fortune_spin_size");
        // Counters and stars belong to the budgets of one table text, so any change of the text
        // clears them. This comes before the stars are read below, which then find 0. The pending
        // win is kept.
        if (table != lastSaved) {
            store->setString(std::string(kTableKey) + "_last_save", table);
            resetProgress();
        }
    }
    parseTable(table);

    // The price labels run from the highest down: price_1 shows what three stars pay, price_3 what
    // one star pays.
    fortuneLabel(findChild("price_1", true), "txt", std::to_string(jackpotMana_[2]));
    fortuneLabel(findChild("price_2", true), "txt", std::to_string(jackpotMana_[1]));
    fortuneLabel(findChild("price_3", true), "txt", std::to_string(jackpotMana_[0]));

    // Capped at 3 because payJackpot uses the number of stars as an index into three prices.
    stars_ = store ? static_cast<int>(std::min<uint32_t>(store->getUInt(kStarsKey), 3)) : 0;
    setJackpotStars(stars_);

    random_.seed(static_cast<unsigned>(nowSeconds()));
    chooseWheelSlots();
    arrangeWheel();
    refreshSpinButtons();
    // Must come last: it looks the win up in the wheel slots and the table, and a jackpot adds to
    // the stars loaded above.
    grantPendingWin();
}

// Reads the members in order and gives each a slot of its own, even when names repeat. On text
// that is no object, definitions_ is left as it was; prepare has emptied it before.
void MessageBoxFortune::parseTable(const std::string& text) {
    table_.clear();
    JsonDocument document(text);
    JsonValue root = document.getRoot();
    if (root.getType() != JSON_OBJECT) {
        if (!text.empty()) ofLog(OF_WARNING, "Fortune: the wheel table is no JSON object; the wheel stays empty");
        return;
    }
    std::size_t read = 0;
    for (JsonValue member = root.firstChild(); !member.isAbsent(); member = member.nextSibling()) {
        if (read++ >= kMaxTableMembers) {
            ofLog(OF_WARNING, "Fortune: the wheel table has more than %zu members; the rest is ignored", kMaxTableMembers);
            break;
        }
        FortuneSlot slot;
        slot.name = member.getName();
        const bool jackpot = slot.name == kJackpot;
        for (JsonValue field = member.firstChild(); !field.isAbsent(); field = field.nextSibling()) {
            const std::string key = field.getName();
            if (key == "quantity") {
                // The defaults passed here apply to a field that is present but no number. A field
                // that is absent keeps the 0 of FortuneSlot, so a slot without "choose_prob" has
                // no budget of wins.
                slot.quantity = fortuneNumber(field, 1);
            } else if (key == "appear_prob") {
                // The jackpot's own figure is ignored for a weight that dwarfs ordinary ones, so
                // it is drawn onto the wheel first with near certainty and normally becomes wheel
                // slot 0.
                slot.appearProb = jackpot ? 100000000 : fortuneNumber(field, 10);
            } else if (key == "choose_prob") {
                slot.chooseProb = fortuneNumber(field, 10);
            } else if (key == "mana1") {
                // The three prices are accepted from any member and the last one read wins. Index
                // 0 is the price for one star.
                jackpotMana_[0] = fortuneNumber(field, 10);
            } else if (key == "mana2") {
                jackpotMana_[1] = fortuneNumber(field, 100);
            } else if (key == "mana3") {
                jackpotMana_[2] = fortuneNumber(field, 1000);
            } else if (key == "bonus_pack") {
                chestPack_ = field.getType() == JSON_STRING ? field.asString() : std::string("free_bonus_smallest");
            }
        }
        table_.push_back(slot);
    }
    // Two copies are kept since chooseWheelSlots empties definitions_ as it draws, while table_
    // stays whole for looking up a pending win and blocked budgets.
    definitions_ = table_;
}

// Changes the widgets alone; stars_ and the stored number are up to the caller. With 2, the first
// two stars show full and the third empty.
void MessageBoxFortune::setJackpotStars(int stars) {
    Widget* holder = findChild("stars", true);
    if (!holder) return;
    for (int i = 1; i <= 3; ++i) {
        Widget* star = holder->findChild("star" + std::to_string(i), true);
        if (!star) continue;
        if (Widget* full = star->findChild("star_full", true)) full->setVisible(stars >= i);
        if (Widget* empty = star->findChild("star_empty", true)) empty->setVisible(stars < i);
    }
}

int MessageBoxFortune::drawDefinition() {
    if (definitions_.empty()) return -1;
    // goods the player cannot receive take no place while others can
    std::vector<int> weights;
    weights.reserve(definitions_.size());
    int firstReceivable = -1;
    for (std::size_t i = 0; i < definitions_.size(); ++i) {
        const bool receivable = fortuneReceivable(definitions_[i]);
        if (receivable && firstReceivable < 0) firstReceivable = static_cast<int>(i);
        // Blocked goods get weight 0 instead of being left out, so that the drawn index still fits
        // definitions_.
        weights.push_back(receivable ? definitions_[i].appearProb : 0);
    }
    const int index = fortuneWeightedChoice(weights, random_);
    if (index >= 0) return index;
    // Covers weights that are all zero as well as a draw lost to rounding. Index 0 may be goods
    // the player cannot receive, which replaceUnreceivableSlots has to check for.
    return firstReceivable >= 0 ? firstReceivable : 0;
}

// Draws without putting back, so one table entry takes at most one sector. A table with fewer than
// eight entries gives fewer slots, and what remains in definitions_ is the reserve for later
// replacements.
void MessageBoxFortune::chooseWheelSlots() {
    for (int n = 0; n < kSectors && !definitions_.empty(); ++n) {
        const int index = drawDefinition();
        wheelSlots_.push_back(definitions_[static_cast<std::size_t>(index)]);
        definitions_.erase(definitions_.begin() + index);
    }
}

void MessageBoxFortune::replaceUnreceivableSlots() {
    bool replaced = false;
    for (std::size_t i = 0; i < wheelSlots_.size(); ++i) {
        if (fortuneReceivable(wheelSlots_[i])) continue;
        const int index = drawDefinition();
        if (index < 0 || !fortuneReceivable(definitions_[static_cast<std::size_t>(index)])) continue;
        // The two slots trade places, so no entry is lost or doubled, and positions_ stays
        // untouched, so the new goods appear in the same sector.
        const FortuneSlot leaving = wheelSlots_[i];
        wheelSlots_[i] = definitions_[static_cast<std::size_t>(index)];
        definitions_[static_cast<std::size_t>(index)] = leaving;
        showSector(i);
        replaced = true;
    }
    // A slot coming from the reserve has not had its counter loaded, so the counters are read
    // again; otherwise its earlier wins in this cycle would not reduce its budget.
    if (replaced) syncSlotCounters(false);
}

// positions_ maps a wheel slot to its sector number. Starting from 0 to 7 in order and only
// swapping entries keeps it a permutation, so no two slots share a sector.
void MessageBoxFortune::arrangeWheel() {
    Widget* wheel = wheel_.get();
    if (!wheel) return;
    for (int i = 0; i < kSectors; ++i) positions_[static_cast<std::size_t>(i)] = i;
    for (int i = 0; i < kSectors; ++i) {
        const int a = random_.next() % kSectors;
        const int b = random_.next() % kSectors;
        std::swap(positions_[static_cast<std::size_t>(a)], positions_[static_cast<std::size_t>(b)]);
    }
    // Gives sector 1 to wheel slot 0, normally the jackpot. For example, positions starting 3, 1
    // become 1, 3.
    for (int i = 0; i < kSectors; ++i) {
        if (positions_[static_cast<std::size_t>(i)] == 1) {
            std::swap(positions_[0], positions_[static_cast<std::size_t>(i)]);
            break;
        }
    }
    for (std::size_t i = 0; i < wheelSlots_.size(); ++i) showSector(i);
}

void MessageBoxFortune::showSector(std::size_t i) {
    Widget* wheel = wheel_.get();
    if (!wheel || i >= wheelSlots_.size()) return;
    const FortuneSlot& slot = wheelSlots_[i];
    Widget* sector = wheel->findChild("slot_" + std::to_string(positions_[i]), true);
    if (!sector) return;
    sector->setVisible(true);
    // A sector holds one child per kind of goods. All are hidden first, so a replaced slot leaves
    // nothing behind; without a child of the slot's name the sector stays blank.
    for (Widget* child : sector->children()) child->setVisible(false);
    Widget* shown = sector->findChild(slot.name, false);
    if (!shown) return;
    shown->setVisible(true);
    // Turns the goods to match their sector, 45 degrees per position: position 3 gives 135.
    shown->setRotation(fortuneDegrees(static_cast<float>(positions_[i]) * 45.0f));
    const bool plain = slot.name != kJackpot && slot.name != kChest && slot.name != kSpin &&
                       slot.name != "disable_repetitions";
    fortuneLabel(shown, "txt", plain ? std::to_string(slot.quantity) : std::string());
    // the name under the number, in the number's form ("1 час", "2 часа", "21 час")
    Label* slotName = plain ? Widget::findLabel(shown, "slot_name", true) : nullptr;
    if (slotName) {
        const std::string where = sector->getName() + "/" + slot.name;
        // The Label's text is a key just until the first setText below replaces it with the
        // finished words, so it is remembered at the first showing. The sector is part of the map
        // key because each sector has its own Label.
        auto key = slotNameKeys_.find(where);
        if (key == slotNameKeys_.end()) key = slotNameKeys_.emplace(where, slotName->getText()).first;
        if (!key->second.empty()) slotName->setText(false, pluralLocalizedString(slot.quantity, key->second));
    }
}

// Recomputes everything from the store and the clock, so it can be called at any time; update does
// so each frame to keep the countdown running.
void MessageBoxFortune::refreshSpinButtons() {
    Config* store = config();
    const int64_t now = nowSeconds();
    int64_t last = store ? store->getStamp(kLastFreeKey) : 0;
    // a clock set back before the last free spin: the cooldown starts again from now
    if (store && wallclock::stampNotAfter(last, now) != last) {
        last = now;
        store->setStamp(kLastFreeKey, now);
    }
    const int64_t elapsed = wallclock::secondsSince(last, now);
    const int64_t cooldown = store ? store->getUInt("fortune_free_spin_cooldown") : 0;
    // The comparison is strict: with a cooldown of 3600, the spin becomes free at 3601 elapsed
    // seconds, not at 3600.
    freeSpin_ = cooldown < elapsed;
    const bool canSpin = !wheelSlots_.empty();
    if (freeSpin_) {
        fortuneShow(this, "spin_free", canSpin);
        fortuneShow(this, "spin", false);
        fortuneShow(this, "countdown", false);
    } else {
        fortuneShow(this, "spin_free", false);
        if (Widget* spin = findChild("spin", true)) {
            spin->setVisible(canSpin);
            fortuneLabel(spin, "price", std::to_string(store ? readPrice(*store, "fortune_spin_price") : 0));
        }
        if (Label* countdown = findLabel(this, "countdown", true)) {
            countdown->setVisible(true);
            const std::string left =
                formatDuration(kStandardTimeFormat, cooldown - elapsed, countdown->getTextColor());
            countdown->setText(false, safeFormat(countdownFormat_, {left}));
        }
    }
    // Has to follow the choice above, because it overrides whichever button that made visible.
    if (spinning_ || !canSpin) {
        fortuneShow(this, "spin_free", false);
        fortuneShow(this, "spin", false);
        fortuneShow(this, "spin_disabled", true);
    } else {
        fortuneShow(this, "spin_disabled", false);
    }
}

void MessageBoxFortune::update(double& elapsed) {
    // Layout::update and a finished spin can both lead to the page being destroyed; the Watch
    // tells so without touching the page.
    const Watch self = watch();
    Layout::update(elapsed);
    if (!self) return;
    refreshSpinButtons();
    // The number of steps does not depend on the elapsed time passed in, so a slow frame slows the
    // wheel rather than making it jump. The loop ends early once the spin is finished.
    for (int i = 0; i < kStepsPerFrame && spinning_; ++i) {
        stepSpin(kStepMs);
        if (!self) return;
    }
}

void MessageBoxFortune::buttonClicked(JButton* button) {
    if (!button) return;
    const Watch self = watch();
    const std::string name = button->getName();
    // This value is posted for any click that starts nothing, including clicks on other buttons or
    // during a spin.
    std::string action = "spin_disabled";
    Config* store = config();
    const bool canSpin = !wheelSlots_.empty() && !spinning_;
    if (name == "spin" && canSpin) {
        Commodities* registry = Commodities::instance();
        Commodity* mana = registry ? registry->get("mana") : nullptr;
        const uint32_t price = store ? readPrice(*store, "fortune_spin_price") : 0;
        const bool unlimited = store && store->getBool("mana_unlimited_purchased");
        // Unlimited mana allows the spin whatever the amount is, even when there is no mana
        // Commodity.
        if ((mana && mana->getAmount() >= price) || unlimited) {
            if (mana) mana->consume(price);
            if (!self) return;
            action = "spin_buy";
            startSpin();
        } else {
            action = "spin_no_money";
            if (Application* app = Application::instance())
                app->showPlainMessageBox("SHOP_NO_MANA", this, 3, "MESSAGEBOX_CANCEL", std::string());
        }
    } else if (name == "spin_free" && canSpin) {
        // Stamped before the spin starts, so the cooldown counts from the click and not from the
        // moment the wheel stops.
        if (store) store->setStamp(kLastFreeKey, nowSeconds());
        action = "spin_free";
        startSpin();
    }
    if (!self) return;
    EventDispatcher::instance().post("event_fortune_spin", nullptr, &action);
}

// A missing or unreadable text gives an empty map, which syncSlotCounters takes as no wins so far.
std::map<std::string, int> MessageBoxFortune::loadCounterMap() {
    std::map<std::string, int> counters;
    Config* store = config();
    if (!store) return counters;
    JsonDocument document(store->getString(kCounterKey));
    JsonValue root = document.getRoot();
    if (root.getType() != JSON_OBJECT) return counters;
    for (JsonValue member = root.firstChild(); !member.isAbsent(); member = member.nextSibling())
        counters[member.getName()] = member.getMember("counter").asInt();
    return counters;
}

// Rewrites the whole text from the map. A count of 2 for mana_30 becomes
// {"mana_30":{"counter":2}}.
void MessageBoxFortune::storeCounterMap(const std::map<std::string, int>& counters) {
    Config* store = config();
    if (!store) return;
    std::string text = "{";
    bool first = true;
    for (const auto& entry : counters) {
        if (!first) text += ",";
        first = false;
        text += "\"" + fortuneJsonText(entry.first) + "\":{\"counter\":" + std::to_string(entry.second) + "}";
    }
    text += "}";
    store->setString(kCounterKey, text);
}

// The stored map is loaded even when saving, so that counters of slots not on the wheel now
// survive the rewrite. The returned sum covers the wheel slots alone.
int MessageBoxFortune::syncSlotCounters(bool save) {
    std::map<std::string, int> counters = loadCounterMap();
    // stored counters may be anything an int holds: the sum is taken wide and kept in range
    long long sum = 0;
    for (FortuneSlot& slot : wheelSlots_) {
        if (save) {
            counters[slot.counterKey()] = slot.counter;
        } else {
            auto found = counters.find(slot.counterKey());
            slot.counter = found == counters.end() ? 0 : found->second;
        }
        sum += slot.counter;
    }
    if (save) storeCounterMap(counters);
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, sum)));
}

// Clears the count, counters and stars in the store, but not the counters held in wheelSlots_.
// Callers with slots on the wheel must follow it with syncSlotCounters(false).
void MessageBoxFortune::resetProgress() {
    spinCount_ = 0;
    // the stars shown start again with the stored ones
    stars_ = 0;
    setJackpotStars(0);
    if (Config* store = config()) {
        store->setUInt(kSpinCountKey, 0);
        store->setString(kCounterKey, std::string());
        store->setUInt(kStarsKey, 0);
    }
}

int MessageBoxFortune::chooseWinningSlot() {
    if (wheelSlots_.empty()) return -1;
    // The sum is raised to at least 0 before the cast, since a negative one would turn into a huge
    // unsigned number and end the cycle.
    if (static_cast<uint32_t>(std::max(0, syncSlotCounters(false))) >= cycleSize_) {
        resetProgress();
        syncSlotCounters(false);
    }
    // goods the player cannot receive now are left out of the draw: the others share the spin
    // by the budgets they have left
    std::vector<bool> receivable;
    receivable.reserve(wheelSlots_.size());
    int lastReceivable = -1;
    for (std::size_t i = 0; i < wheelSlots_.size(); ++i) {
        receivable.push_back(fortuneReceivable(wheelSlots_[i]));
        if (receivable.back()) lastReceivable = static_cast<int>(i);
    }
    // A slot's weight is its budget less its wins: a choose_prob of 5 with 2 wins leaves 3.
    // Overdrawn slots count as nothing instead of lowering the sum.
    const auto budgetLeft = [this, &receivable] {
        long long left = 0;
        for (std::size_t i = 0; i < wheelSlots_.size(); ++i) {
            const long long own = static_cast<long long>(wheelSlots_[i].chooseProb) - wheelSlots_[i].counter;
            if (receivable[i] && own > 0) left += own;
        }
        return left;
    };
    long long sum = budgetLeft();
    // the budgets left out can never be spent: once the others are, a new cycle starts, so the
    // slots drawn keep the odds of the table among themselves
    if (sum == 0 && std::any_of(table_.begin(), table_.end(), [](const FortuneSlot& slot) {
            return slot.chooseProb > 0 && !fortuneReceivable(slot);
        })) {
        resetProgress();
        syncSlotCounters(false);
        sum = budgetLeft();
    }
    // With no budget left no slot can match below, and the fallback index decides.
    if (sum == 0) sum = 1;
    const float t = randomFraction() * static_cast<float>(sum);
    float c = 0;
    // Used when the draw matches nothing: the last receivable slot, or, if there is none, a value
    // past the end that the final min turns into the last slot.
    int index = lastReceivable >= 0 ? lastReceivable : static_cast<int>(wheelSlots_.size());
    for (std::size_t i = 0; i < wheelSlots_.size(); ++i) {
        const long long left = static_cast<long long>(wheelSlots_[i].chooseProb) - wheelSlots_[i].counter;
        if (left <= 0 || !receivable[i]) continue;
        const float budget = static_cast<float>(left);
        // With budgets of 3 and 1 left, a fraction of 0.8 gives t = 3.2, which lies past 0 to 3
        // and within 3 to 4, so the second slot wins.
        if (c <= t && t < c + budget) {
            index = static_cast<int>(i);
            break;
        }
        c += budget;
    }
    return std::min(index, static_cast<int>(wheelSlots_.size()) - 1);
}

// Settles the whole spin before the wheel moves; what follows is animation toward a known result.
// The price or free spin is the caller's business.
void MessageBoxFortune::startSpin() {
    if (spinning_ || wheelSlots_.empty()) return;
    if (Application* app = Application::instance())
        if (SoundTable* sounds = app->getSoundTable()) sounds->playIfEnabled("wof_turn");
    pointerVelocity_ = 0;
    spinning_ = true;
    landed_ = false;
    start_ = previousAngle_ = angle_;
    const int turns = random_.next() % 10 + 10;
    chosen_ = chooseWinningSlot();
    // Stored before the first step, so a spin that is cut short can still be paid. The slot's key
    // is kept rather than its index, as indexes change with the next preparation.
    if (Config* store = config())
        store->setString(kPendingWinKey, chosen_ >= 0 ? wheelSlots_[static_cast<std::size_t>(chosen_)].counterKey()
                                                      : std::string());
    const float whole = start_ / kTwoPi;
    // nearest whole number, an exact half toward zero
    float k = std::round(whole);
    // std::round takes 2.5 to 3; this brings it back to 2.
    if (std::fabs(whole - std::trunc(whole)) == 0.5f) k = std::trunc(whole);
    const float lo = -0.3490658402442932f;
    const float hi = 0.3490658402442932f;
    // A random shift between -10 and 30 degrees in radians, so the wheel does not stop at the same
    // spot each time. The span of 40 degrees is less than the 45 of a sector: position 3 ends
    // between 125 and 165, position 4 starts at 170.
    const float j = lo + static_cast<float>(random_.next()) * (hi - lo) / 32768.0f + 0.17453292519943295f;
    const int position = chosen_ >= 0 ? positions_[static_cast<std::size_t>(chosen_)] : 1;
    // From a start of 0 with 12 turns and position 3 this is 4320 + 135 = 4455 degrees plus the
    // shift. Adding k turns keeps the way about equally long however far the wheel has already
    // turned.
    target_ = static_cast<float>(turns) * kTwoPi + k * kTwoPi + static_cast<float>(position) * 0.125f * kTwoPi + j;
    elapsed_ = 0;
    // Time grows with the square root of the way: 4455 degrees are about 77.8 radians and take
    // about 8.9 seconds. The added 100 keeps the duration above zero, which stepSpin divides by.
    duration_ = 1000.0 * std::sqrt(std::fabs(static_cast<double>(start_) - static_cast<double>(target_))) + 100.0;
}

// Goes through two phases: turning until the duration is over, then resting for a second while the
// pointer still moves, before the win is given.
void MessageBoxFortune::stepSpin(double ms) {
    if (!spinning_) return;
    const Watch self = watch();
    elapsed_ += ms;
    if (!landed_) {
        angle_ = fortuneSpinEase(start_, target_, static_cast<float>(elapsed_ / duration_));
        if (duration_ <= elapsed_) {
            // The last step usually overshoots the duration, so the exact target replaces the
            // eased value.
            angle_ = target_;
            landed_ = true;
            playWinAnimation();
            if (!self) return;
        }
        if (Widget* wheel = wheel_.get()) wheel->setRotation(fortuneDegrees(-angle_ * 180.0f / kPi));
    }
    if (landed_ && elapsed_ >= duration_ + 1000.0) {
        // Must be cleared before the call, as finishSpin returns at once while spinning_ is set.
        spinning_ = landed_ = false;
        finishSpin();
        if (!self) return;
    }
    if (Widget* arrow = arrow_.get()) {
        const float seconds = static_cast<float>(ms / 1000.0);
        const float w = (angle_ - previousAngle_) / seconds;
        const float a = angle_ + kPi / 16.0f;
        const float quarter = kPi / 4.0f;
        const float sign = a < 0 ? -1.0f : (a > 0 ? 1.0f : 0.0f);
        // The signed remainder within a 45 degree sector, after a shift of 11.25 degrees: 100
        // degrees leave 10, and -100 leave -10.
        const float p = a - sign * quarter * std::floor(std::fabs(a) / quarter);
        // A spring pulling the pointer back to rest, stronger the further it is bent.
        float force = -100.0f * pointerAngle_;
        // A peg touches when the remainder exceeds 20 degrees and the pointer is bent less than
        // about 55. It then sets the pointer's speed from the wheel's and eases its angle one
        // percent toward the peg, with the spring off. Once landed, it holds the pointer still
        // instead.
        if (std::fabs(pointerAngle_) < 0.966643893412244f && std::fabs(p) > 0.3490658503988659f) {
            pointerVelocity_ = std::fabs(0.4f * w - pointerVelocity_);
            if (landed_)
                pointerVelocity_ = 0;
            else
                pointerAngle_ = 0.01f * (6.0f * std::fabs(kPi / 8.0f - p) - 0.2f) + 0.99f * pointerAngle_;
            force = 0;
        }
        pointerVelocity_ += force * seconds;
        pointerAngle_ += pointerVelocity_ * seconds;
        // Damping applies per step, not per millisecond: 30 steps divide the speed by 1.03 cubed,
        // about 1.09. A different number of steps per frame would change how long the pointer
        // swings.
        pointerVelocity_ /= std::pow(1.03f, 0.1f);
        arrow->setRotation(fortuneDegrees(pointerAngle_ * 180.0f / kPi));
    }
    previousAngle_ = angle_;
}

void MessageBoxFortune::playWinAnimation() {
    Widget* wheel = wheel_.get();
    if (!wheel || chosen_ < 0 || chosen_ >= static_cast<int>(wheelSlots_.size())) return;
    Widget* sector = wheel->findChild("slot_" + std::to_string(positions_[static_cast<std::size_t>(chosen_)]), true);
    if (!sector) return;
    Widget* slot = sector->findChild(wheelSlots_[static_cast<std::size_t>(chosen_)].name, false);
    // An animation inside the goods' own widget is preferred; the sector is searched when that
    // widget is missing.
    Widget* anim = (slot ? slot : sector)->findChild("win_anim", true);
    if (AnimationWidget* controller = dynamic_cast<AnimationWidget*>(anim)) controller->play(true);
}

// Also serves grantPendingWin, which sets chosen_ without any spin. Everything is counted and
// stored before the goods are given.
void MessageBoxFortune::finishSpin() {
    if (spinning_ || chosen_ < 0 || chosen_ >= static_cast<int>(wheelSlots_.size())) return;
    ++spinCount_;
    Config* store = config();
    if (store) {
        store->setUInt(kSpinCountKey, spinCount_);
        // Cleared before the win is given, so the next preparation cannot give it a second time.
        store->setString(kPendingWinKey, std::string());
    }
    FortuneSlot& won = wheelSlots_[static_cast<std::size_t>(chosen_)];
    if (won.counter < INT_MAX) ++won.counter;
    const int sum = syncSlotCounters(true);
    // The cycle ends when its spins are used up, or when the wheel's counters add up to more than
    // the spins counted, which means the two no longer belong together. This runs before grantWin,
    // so a star won by the closing spin counts for the new cycle.
    if (static_cast<long long>(sum) > static_cast<long long>(spinCount_) || spinCount_ >= cycleSize_) {
        resetProgress();
        syncSlotCounters(false);
    }
    // A copy, because grantWin runs code that may destroy the page and wheelSlots_ with it.
    const FortuneSlot copy = won;
    chosen_ = -1;
    const Watch self = watch();
    grantWin(copy);
    // goods now held for good leave the wheel: another slot takes their sector
    if (self) replaceUnreceivableSlots();
}

void MessageBoxFortune::grantPendingWin() {
    Config* store = config();
    if (!store) return;
    const std::string key = store->getString(kPendingWinKey);
    if (key.empty()) return;
    store->setString(kPendingWinKey, std::string());
    for (std::size_t i = 0; i < wheelSlots_.size(); ++i) {
        if (wheelSlots_[i].counterKey() != key) continue;
        // finishSpin adds 1 to the slot's counter and saves it, so the stored values have to be
        // loaded first.
        syncSlotCounters(false);
        chosen_ = static_cast<int>(i);
        finishSpin();
        return;
    }
    // the slot left the wheel at this preparation: count it under its key and give it
    for (const FortuneSlot& slot : table_) {
        if (slot.counterKey() != key) continue;
        std::map<std::string, int> counters = loadCounterMap();
        // This slot is not in wheelSlots_, so syncSlotCounters would not count it; the stored map
        // is changed directly. A key not yet in the map starts at 0.
        int& counter = counters[key];
        if (counter < INT_MAX) ++counter;
        storeCounterMap(counters);
        ++spinCount_;
        store->setUInt(kSpinCountKey, spinCount_);
        grantWin(slot);
        return;
    }
    ofLog(OF_WARNING, "Fortune: the unfinished spin names no slot of the table; nothing is given");
}

void MessageBoxFortune::showReward(const BonusPack* pack) {
    BonusChecker::showReward(nullptr, pack, "TEASER_Q2_FIN_CAPTION", nullptr);
}

void MessageBoxFortune::grantWin(const FortuneSlot& won) {
    const Watch self = watch();
    Config* store = config();
    if (Application* app = Application::instance())
        if (SoundTable* sounds = app->getSoundTable()) sounds->playIfEnabled("wof_win");
    Commodities* registry = Commodities::instance();
    std::string json;
    if (won.name == kJackpot) {
        ++stars_;
        setJackpotStars(stars_);
        CommandHandler::dispatch(Command("play", {std::string()}, "blink"));
        if (!self) return;
        // Built before the payment, so that the event for a third star reports 3 and not the 0
        // left by payJackpot.
        json = "{\"name\" : \"_JACKPOT_\" , \"stars\" : \"" + std::to_string(stars_) + "\"}";
        if (stars_ >= 3) payJackpot();
        // Comes after the payment and therefore stores 0 when the jackpot was just paid, otherwise
        // the new number.
        if (store) store->setUInt(kStarsKey, static_cast<uint32_t>(stars_));
    } else if (won.name == kChest) {
        json = "{\"name\" : \"_CHEST_\" , \"bonuspack\" : \"" + fortuneJsonText(chestPack_) + "\"}";
        showReward(registry ? registry->getBonusPack(chestPack_) : nullptr);
    } else if (won.name == kSpin) {
        json = "{\"name\" : \"_SPIN_\"}";
        // Wiping the time of the last free spin lets refreshSpinButtons see the cooldown as over.
        if (store) store->setUInt(kLastFreeKey, 0);
    } else {
        json = "{\"name\" : \"" + fortuneJsonText(won.name) + "\" , \"fortune_amount\" : \"" +
               std::to_string(won.quantity) + "\"}";
        if (Commodity* commodity = registry ? registry->get(won.name) : nullptr) {
            // The pack is held by the page and not on the stack, so it outlives this call; the
            // next reward replaces it.
            rewardPack_.reset(new BonusPack());
            BonusPackItem item;
            item.commodity = commodity;
            // These goods are either owned or not, so one is given without a number, whatever
            // quantity the table names.
            if (won.name == "disable_repetitions") {
                item.amount = 1;
                item.showAmount = false;
            } else {
                item.amount = won.quantity;
                item.showAmount = true;
            }
            rewardPack_->items.push_back(item);
            showReward(rewardPack_.get());
        }
    }
    if (!self) return;
    EventDispatcher::instance().post("event_fortune_action", nullptr, &json);
}

// Pays for one to three stars, not just a full set: grantWin calls it at three, and leaving the
// page cashes in fewer. Two stars pay index 1, the "mana2" price. Without stars it does nothing,
// so a second call pays nothing more.
void MessageBoxFortune::payJackpot() {
    if (stars_ < 1 || stars_ > 3) return;
    Commodities* registry = Commodities::instance();
    if (Commodity* mana = registry ? registry->get("mana") : nullptr) {
        rewardPack_.reset(new BonusPack());
        BonusPackItem item;
        item.commodity = mana;
        item.amount = jackpotMana_[static_cast<std::size_t>(stars_ - 1)];
        item.showAmount = true;
        rewardPack_->items.push_back(item);
        showReward(rewardPack_.get());
    }
    // The stars are spent even if no mana Commodity was found to pay with.
    stars_ = 0;
    setJackpotStars(0);
    if (Config* store = config()) store->setUInt(kStarsKey, 0);
}

bool MessageBoxFortune::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (name != "back") return false;
    const Watch self = watch();
    // Paid before the layout changes, while the page is still there to hold the reward pack. If
    // the page is gone afterwards, the command still counts as handled.
    payJackpot();
    if (!self) return true;
    if (Application* app = Application::instance()) app->changeLayout("back", "crossfade");
    return true;
}
