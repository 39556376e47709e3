/*
 * Counts what happens to the hero while the main object is not live and turns the counters into a
 * message box. Between start and stop the bus feeds onEvent, which adds to one counter per event;
 * buildText reads them for show, and the dialog callbacks pause and resume the mini game around
 * the box. The pending flag ties the parts together: it guards the counters in start, is cleared
 * in dialogClosed and is worked out again by deserialize.
 */
#include "rpg/RPGBackgroundStatictic.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/Application.h"
#include "app/Localization.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGJson.h"
#include "rpg/RPGSaveValues.h"
#include "rpg/RPGSoundManager.h"
#include "utils/SafeFormat.h"
#include "utils/json/JsonDocument.h"

namespace rpg {

namespace {

// The counter's value plus an amount, kept inside the int range.
int32_t statisticAdd(int32_t value, double amount) {
    // The sum is formed as a double, so it cannot overflow an int. Fractions are cut toward zero
    // after each addition and not carried over: 10 + 2.7 gives 12, and another 2.7 gives 14, not
    // 15.
    const double sum = std::trunc(static_cast<double>(value) + amount);
    // Only NaN differs from itself; such an amount leaves the counter as it was.
    if (!(sum == sum)) return value;
    // Both limits are tested before the cast, because converting a double outside the int range is
    // undefined. Infinite amounts end at a limit too.
    if (sum >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (sum <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int32_t>(sum);
}

}  // namespace

RPGBackgroundStatictic::~RPGBackgroundStatictic() { stopListening(); }

void RPGBackgroundStatictic::start() {
    // a summary the player has not seen yet is added to, never lost
    if (!pending) metres = kills = experience = gold = paid = beers = bottles = women = 0;
    EventDispatcher& events = EventDispatcher::instance();
    for (const char* name : {"e_player_kill", "e_rpg_change_exp", "e_rpg_change_money", "e_met_mistress",
                             "e_drank_beer", "e_use_bottle_health", "e_use_bottle_power"})
        events.addListener(name, this);
}

void RPGBackgroundStatictic::stop() { EventDispatcher::instance().removeListener(this); }

bool RPGBackgroundStatictic::onEvent(Event* event) {
    // The main object's existence is asked first, so an event that arrives without one never
    // reaches instance().
    if (!event || !RPGGame::exists() || RPGGame::instance().live != 0) return false;
    const std::string& name = event->name();
    if (name == "e_player_kill") {
        kills = statisticAdd(kills, 1);
    } else if (name == "e_rpg_change_exp") {
        JsonDocument* data = event->json();
        experience = statisticAdd(experience, data ? jsonNumber(data->getMember("delta"), 0.0) : 0.0);
    } else if (name == "e_rpg_change_money") {
        JsonDocument* data = event->json();
        if (data) {
            const JsonValue change = data->getMember("change");
            if (!change.isAbsent()) {
                const int amount = jsonInt(change, 0);
                if (amount > 0) gold = statisticAdd(gold, amount);
                // The amount is negated as a double, since negating INT_MIN as an int would
                // overflow. A change of -60 adds 60 to paid and leaves gold alone.
                if (amount < 0) paid = statisticAdd(paid, -static_cast<double>(amount));
            }
        }
    } else if (name == "e_met_mistress") {
        women = statisticAdd(women, 1);
    } else if (name == "e_drank_beer") {
        beers = statisticAdd(beers, 1);
    } else if (name == "e_use_bottle_health" || name == "e_use_bottle_power") {
        bottles = statisticAdd(bottles, 1);
    }
    return false;
}

std::string RPGBackgroundStatictic::buildText() const {
    // The order of the rows is the order of the lines in the box. It differs from the order of the
    // fields in the class.
    const struct {
        int32_t value;
        const char* key;
    } lines[] = {{metres, "PLAYER_RAN_METERS"},        {kills, "PLAYER_KILL_ENEMY"},
                 {experience, "PLAYER_EARNED_EXPERIENCE"}, {gold, "PLAYER_FOUND_GOLD"},
                 {beers, "PLAYER_DRANK_BEER"},          {paid, "PLAYER_PAID_GOLD"},
                 {bottles, "PLAYER_USED_BOTTLES"},      {women, "PLAYER_MET_WOMEN"}};
    const Localization* strings = Localization::instance();
    std::string text;
    for (const auto& line : lines) {
        // With 250 metres, 0 kills and 6 beers the text has two lines, metres and beers.
        if (line.value <= 0) continue;
        const std::string label = strings ? strings->getString(line.key) : std::string(line.key);
        text += safeFormat("%s %d", {FormatArg(label), FormatArg(static_cast<long long>(line.value))});
        text += "\n";
    }
    return text;
}

bool RPGBackgroundStatictic::show() {
    // Leaving here does not touch pending or the counters.
    if (metres < 1) return false;
    Application* application = Application::instance();
    if (!application) return false;
    // Passing this as the delegate brings dialogShown and dialogClosed back to this object, and
    // with them the pause and its end.
    return application->showNamedMessageBox(kLayoutFile, buildText(), this, 0, "MESSAGEBOX_CONTINUE",
                                            std::string()) != nullptr;
}

void RPGBackgroundStatictic::dialogShown(Dialog* dialog, int value) {
    RPGGame::instance().paused = true;
    RPGSoundManager::instance().stop();
}

void RPGBackgroundStatictic::dialogClosed(Dialog* dialog, int value) {
    // Cleared before the save is requested, so that a save written from then on no longer finds a
    // pending summary.
    pending = false;
    RPGGame& game = RPGGame::instance();
    game.paused = false;
    RPGSoundManager::instance().start();
    // the file forgets the summary once it was seen
    game.requestSave();
}

namespace {

// The counters of the save form, by attribute.
struct StatisticField {
    const char* name;
    int32_t RPGBackgroundStatictic::*counter;
};
// One table serves writing and reading, so the attribute names cannot drift apart. A new counter
// needs a row here to be saved, and its own places in start and buildText.
const StatisticField kStatisticFields[] = {
    {"metres", &RPGBackgroundStatictic::metres}, {"kills", &RPGBackgroundStatictic::kills},
    {"experience", &RPGBackgroundStatictic::experience}, {"gold", &RPGBackgroundStatictic::gold},
    {"paid", &RPGBackgroundStatictic::paid}, {"beers", &RPGBackgroundStatictic::beers},
    {"bottles", &RPGBackgroundStatictic::bottles}, {"women", &RPGBackgroundStatictic::women}};

}  // namespace

bool RPGBackgroundStatictic::serialize(TiXmlElement* element) {
    if (!element) return false;
    for (const StatisticField& field : kStatisticFields) element->SetAttribute(field.name, this->*field.counter);
    return true;
}

bool RPGBackgroundStatictic::deserialize(TiXmlElement* element) {
    if (!element) return false;
    // An attribute of kills="-3" is read as 0, which keeps the counters from starting below zero.
    for (const StatisticField& field : kStatisticFields)
        this->*field.counter = std::max(0, savedAttributeInt(element, field.name, 0));
    // The flag is not stored but derived from the metres. A file with kills but 0 metres loads its
    // counters without a pending summary, and the next start zeroes them.
    pending = metres >= 1;
    return true;
}

}  // namespace rpg
