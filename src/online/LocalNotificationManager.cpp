/*
 * Reads reminder texts and delays from XML and turns them into device notifications when the
 * player leaves. applicationResume arms the manager; applicationClose disarms it and schedules
 * first the game reminders, then the hint reminders. For a game reminder, fillValues gets element
 * names from a reaction of the game, buildTexts picks the translation keys and substitute puts the
 * names in. Both kinds end in scheduleLocalNotification, which moves the due time out of the
 * night. Game reminders need a loaded file, whereas hint reminders build their keys in code.
 */
#include "online/LocalNotificationManager.h"

#include <algorithm>
#include <climits>
#include <set>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/Game.h"
#include "game/GameDataFiles.h"
#include "game/GameFlow.h"
#include "game/GameModule.h"
#include "game/LogicEpisode.h"
#include "game/LogicReactionInfo.h"
#include "game/OpenedElementsManager.h"
#include "game/PackageList.h"
#include "game/TesselGame.h"
#include "ofLog.h"
#include "tinyxml.h"
#include "base/Random.h"
#include "utils/WallClock.h"

const char* const LocalNotificationManager::kFile = "data/notifications.xml";

namespace {

bool systemLocalTime(int64_t seconds, std::tm& out) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    return localtime_r(&t, &out) != nullptr;
}

// Shared by all managers, as the function that sets it is static.
LocalNotificationManager::LocalTimeFunction g_localTime = &systemLocalTime;

// Accepts digits alone: null, empty text, a sign, a blank or a value above 4294967295 gives false
// and leaves out untouched. The limit is tested after each digit, so the 64-bit value cannot
// overflow however long the text is.
bool localWholeNumber(const char* text, uint32_t& out) {
    if (!text || !*text) return false;
    uint64_t value = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(*c - '0');
        if (value > 0xFFFFFFFFull) return false;
    }
    out = static_cast<uint32_t>(value);
    return true;
}

// Without a Localization the key itself stands in for the text, unless the caller asked for empty
// to detect a missing translation.
std::string localTranslated(const std::string& key, bool emptyIfMissing) {
    Localization* texts = Localization::instance();
    if (!texts) return emptyIfMissing ? std::string() : key;
    return texts->getString(key, emptyIfMissing);
}

std::string localRandomKey(const std::string& prefix) {
    Localization* texts = Localization::instance();
    return texts ? texts->randomString(prefix) : std::string();
}

std::string localAttribute(const TiXmlElement* element, const char* name) {
    const char* value = element->Attribute(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

LocalNotificationManager::LocalNotificationManager(Application& app) : app_(app) {}

void LocalNotificationManager::setLocalTimeFunction(LocalTimeFunction function) {
    g_localTime = function ? function : &systemLocalTime;
}

void LocalNotificationManager::load(const std::string& path) {
    notifications_.clear();
    intervals_.clear();
    std::string text;
    if (!gamedata::readDataFile(path, text)) return;
    loadText(text, path);
}

void LocalNotificationManager::loadText(const std::string& text, const std::string& where) {
    notifications_.clear();
    intervals_.clear();
    TiXmlDocument document;
    if (!gamedata::parseDataXml(text, document, where)) return;
    const TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != "Notifications") return;
    for (const TiXmlElement* e = root->FirstChildElement("Interval"); e; e = e->NextSiblingElement("Interval")) {
        uint32_t value = 0;
        // An interval that is not a plain whole number is dropped, and the others keep their file
        // order.
        if (localWholeNumber(e->Attribute("value"), value)) intervals_.push_back(value);
    }
    for (const TiXmlElement* e = root->FirstChildElement("Episode"); e; e = e->NextSiblingElement("Episode")) {
        const std::string name = localAttribute(e, "name");
        if (name.empty()) continue;
        if (!localAttribute(e, "element").empty()) elementEntries_.push_back(name);
        // Episode elements with the same name add their texts to one list. The entry exists even
        // if no notification below is accepted, so users of the map also test for an empty list.
        std::vector<LocalNotificationText>& texts = notifications_[name];
        for (const TiXmlElement* n = e->FirstChildElement("Notification"); n;
             n = n->NextSiblingElement("Notification")) {
            LocalNotificationText entry{localAttribute(n, "text"), localAttribute(n, "action")};
            if (entry.text.empty() || entry.action.empty()) continue;
            texts.push_back(entry);
        }
    }
}

void LocalNotificationManager::applicationClose() {
    if (!armed_) return;
    // Disarmed before the option is read, so a departure with notifications switched off also
    // counts, and nothing is scheduled until the manager is armed again.
    armed_ = false;
    Config* config = app_.getConfig();
    if (!config || !config->getBool("options_notifications")) return;
    scheduleGameReminders();
    scheduleHintReminders();
    if (ITesselGame* title = ITesselGame::current()) title->onNotificationsScheduled();
}

void LocalNotificationManager::applicationResume() {
    if (Device* device = Device::instance()) device->cancelLocalNotifications();
    armed_ = true;
}

void LocalNotificationManager::scheduleLocalNotification(int64_t delay, const std::string& text,
                                                         const std::string& action) {
    // the local time of the due moment itself, so that a change to or from summer time
    // between now and then is taken into account
    std::tm local{};
    if (g_localTime(app_.currentSeconds() + delay, local)) {
        const int64_t sinceMidnight = int64_t(local.tm_hour) * 3600 + int64_t(local.tm_min) * 60 + local.tm_sec;
        // 129600 is noon of the following day, counted in seconds from midnight. Due at 23:00,
        // sinceMidnight is 82800 and the delay grows by 46800, 13 hours, to 12:00 the next day.
        if (local.tm_hour >= 22)
            delay += 129600 - sinceMidnight;
        else if (local.tm_hour <= 11)
            delay += 43200 - sinceMidnight;
    }
    if (delay < 0) delay = 0;
    // Intervals go up to 4294967295, more than the 32-bit delay of the device call can hold, so
    // the value is capped before the cast.
    if (delay > INT32_MAX) delay = INT32_MAX;
    if (Device* device = Device::instance())
        device->scheduleLocalNotification(text, action, static_cast<int32_t>(delay));
}

// Goes through the text once and appends translated values to the output, so braces inside a
// translation are not replaced again. A number without a value, such as "{3}" with two values,
// vanishes; "{6}" or a lone brace is copied as it stands.
std::string LocalNotificationManager::substitute(const std::string& text, const std::vector<std::string>& values) {
    const auto value = [&](std::size_t i) { return stripPipeMarks(localTranslated(values[i], false)); };
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{') {
            if (i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '1' && text[i + 1] <= '5') {
                const std::size_t n = static_cast<std::size_t>(text[i + 1] - '1');
                if (n < values.size()) out += value(n);
                i += 3;
                continue;
            }
            if (text.compare(i, 5, "{res}") == 0) {
                std::string joined;
                // Joins the values at positions 2 to 4, the same ones "{3}" to "{5}" name. With
                // fire, water, steam, mud the text "{1}+{2}={res}" becomes "fire+water=steam,
                // mud", before translation of the names.
                for (std::size_t n = 2; n < 5 && n < values.size(); ++n) {
                    if (!joined.empty()) joined += ", ";
                    joined += value(n);
                }
                out += joined;
                i += 5;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

bool LocalNotificationManager::buildTexts(const std::vector<std::string>& values, const std::string& entry,
                                          std::string& text, std::string& action) const {
    text.clear();
    action.clear();
    // Searched with find, since this method is const and an unknown entry must not be added to the
    // map.
    std::map<std::string, std::vector<LocalNotificationText>>::const_iterator found = notifications_.find(entry);
    if (found == notifications_.end() || found->second.empty()) return false;
    const std::vector<LocalNotificationText>& choices = found->second;
    const LocalNotificationText& chosen = choices[static_cast<std::size_t>(qzRand()) % choices.size()];
    std::string textKey = localRandomKey(chosen.text);
    std::string actionKey;
    if (!textKey.empty()) {
        // The text's suffix is carried over so that text and action belong together: prefix
        // "NOTIFY_MAIN_" and key "NOTIFY_MAIN_3" give the action prefix followed by "3".
        actionKey = chosen.action + textKey.substr(chosen.text.size());
    } else {
        // No key begins with the prefix, so the prefix itself serves as the key.
        textKey = chosen.text;
        actionKey = localRandomKey(chosen.action);
        if (actionKey.empty()) actionKey = chosen.action;
    }
    // Asks for empty when the translation is missing, which tells that the matching action does
    // not exist; a random action of the same prefix then takes its place.
    action = localTranslated(actionKey, true);
    if (action.empty()) {
        actionKey = localRandomKey(chosen.action);
        if (actionKey.empty()) actionKey = chosen.action;
        if (actionKey.empty()) actionKey = "CONFIRM_NOTIFY_DEFAULT";
        action = localTranslated(actionKey, false);
    }
    text = substitute(localTranslated(textKey, false), values);
    return true;
}

void LocalNotificationManager::fillValues(const std::string& game, std::vector<std::string>& values) const {
    values.clear();
    GameModule* module = GameModule::find(app_);
    Game* found = module ? module->getGameFlow().getGame(game) : nullptr;
    if (!found) return;
    LogicReactionInfo reaction = found->findPossibleReaction();
    // A possible reaction that lacks sources or results is replaced by the game's reaction for a
    // new element. If that one has no names either, values stays empty and the placeholders
    // disappear from the text.
    if (reaction.sources.names.empty() || reaction.result.names.empty()) reaction = found->findReactionForNewElement();
    values.assign(reaction.sources.names.begin(), reaction.sources.names.end());
    values.insert(values.end(), reaction.result.names.begin(), reaction.result.names.end());
}

void LocalNotificationManager::scheduleGameReminders() {
    GameModule* module = GameModule::find(app_);
    if (!module) return;
    GameFlow& flow = module->getGameFlow();
    const PackageList& packages = flow.getPackageList();
    // True for a known game that is not completed and is unlocked either by itself or through its
    // episode.
    const auto available = [&](const std::string& name) {
        Game* game = flow.getGame(name);
        if (!game) return false;
        LogicEpisode* episode = packages.getEpisode(name);
        const bool unlocked = game->isUnlocked() || (episode && episode->unlocked);
        return unlocked && !game->isCompleted();
    };

    std::set<std::string> candidates;
    for (const std::string& name : packages.copyNames()) candidates.insert(name);
    const std::vector<std::string> chain = packages.getChainOf(flow.getGameToContinue(), false);
    std::string inProgress;
    for (const std::string& name : chain) {
        // Games of the current chain all leave the candidates; the first available one is
        // remembered and may come back below as the single representative of the chain.
        candidates.erase(name);
        if (inProgress.empty() && available(name)) inProgress = name;
    }
    // erase returns the following iterator, which keeps the loop valid while entries are removed.
    for (std::set<std::string>::iterator it = candidates.begin(); it != candidates.end();)
        it = available(*it) ? std::next(it) : candidates.erase(it);
    if (!inProgress.empty()) {
        if (inProgress == chain.front()) {
            Game* first = flow.getGame(inProgress);
            // In the first game of the chain, a progress value of 5 still gives the general texts
            // "0", while 6 gives the game's own.
            const bool advanced = first && first->getProgress(false, false, false).first > 5;
            candidates.insert(advanced ? inProgress : std::string("0"));
        } else {
            candidates.insert(inProgress);
        }
    }
    const OpenedElementsManager::ElementList& opened = flow.getOpenedElementsManager().getMainList();
    for (const std::string& entry : elementEntries_)
        if (opened.count(entry)) candidates.insert(entry);
    // Candidates without texts are dropped before the draw, so each interval's pick has a
    // notification to choose from. An empty result skips the loop, which also keeps the modulo
    // below from dividing by zero.
    std::vector<std::string> kept;
    for (const std::string& name : candidates) {
        std::map<std::string, std::vector<LocalNotificationText>>::const_iterator found = notifications_.find(name);
        if (found != notifications_.end() && !found->second.empty()) kept.push_back(name);
    }

    std::vector<std::string> values;
    std::string text, action;
    if (!kept.empty()) {
        for (uint32_t interval : intervals_) {
            const std::string& candidate = kept[static_cast<std::size_t>(qzRand()) % kept.size()];
            // "0" names texts, not a game, so the reaction names come from the first game of the
            // chain.
            const std::string game = (candidate == "0" && !chain.empty()) ? chain.front() : candidate;
            fillValues(game, values);
            buildTexts(values, candidate, text, action);
            if (!text.empty() && !action.empty()) scheduleLocalNotification(interval, text, action);
        }
    }
    if (!inProgress.empty()) {
        // A draw of 16384 gives r = 0.5 and a delay of 3600 + 39600 = 43200 seconds.
        const double r = double(qzRand()) / 32768.0;
        const int64_t delay = kMinDelay + static_cast<int64_t>(r * double(kMaxDelay - kMinDelay));
        fillValues(inProgress, values);
        // Uses the general texts whatever the game. If the file has no "0" entry, buildTexts
        // leaves both strings empty and this reminder is left out.
        buildTexts(values, "0", text, action);
        if (!text.empty() && !action.empty()) scheduleLocalNotification(delay, text, action);
    }
}

void LocalNotificationManager::scheduleHintReminders() {
    Commodities* registry = Commodities::instance();
    if (!registry) return;
    const int64_t now = app_.currentSeconds();
    for (int n = 1; n <= 3; ++n) {
        const std::string number = std::to_string(n);
        CommodityHint* hint = dynamic_cast<CommodityHint*>(registry->get("hint" + number));
        if (!hint) continue;
        const int64_t due = hint->getRechargeTime();
        // A recharge time that has been reached means there is nothing left to announce.
        if (due <= now) continue;
        // a clock set back after the recharge began: at most one recharge from now
        const int64_t left = wallclock::secondsUntil(due, now, hint->getRechargeInterval());
        if (left <= 0) continue;
        const std::string prefix = "NOTIFY_HINT_" + number;
        std::string key = localRandomKey(prefix);
        if (key.empty()) key = prefix;
        // Takes over what follows the prefix: "NOTIFY_HINT_2_1" leads to
        // "CONFIRM_NOTIFY_HINT_2_1". If the key is the bare prefix, the suffix is empty.
        const std::string actionKey = "CONFIRM_NOTIFY_HINT_" + number + key.substr(prefix.size());
        scheduleLocalNotification(left, localTranslated(key, false), localTranslated(actionKey, false));
    }
}
