/*
 * Keeps the table of achievements, earns them from game events and run-out delays, and stores the
 * progress in a state file. The definitions create the records and the state only fills them in,
 * so loadDefinitions() must run before loadState(). Game events and the timer lead to unlock(),
 * which posts the achievement, passes it to GameSocial, shows a notification and saves. A listener
 * may reload the table during a post, which destroys the records, so loops that post collect
 * identifiers first and look each record up again.
 */
#include "game/Achievements.h"

#include <atomic>
#include <climits>
#include <cmath>

#include <tinyxml.h>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/SchedulerTime.h"
#include "game/Game.h"
#include "game/GameDataFiles.h"
#include "game/GameFlow.h"
#include "game/GameSocial.h"
#include "game/Notifications.h"
#include "ofLog.h"
#include "utils/AtomicFile.h"
#include "utils/XmlUtils.h"

namespace {

std::atomic<AchievementsMng*> published{nullptr};

const char* const kEvents[] = {"event_step_next_episode", "event_check_achievement", "mana_subtracted",
                               "event_inapp_buy",         "event_element_discovered", "event_element_reaction_failed"};

const char* const kDiscoveriesKey = "initgame_params_consequent_discoveries";

Config* appConfig() {
    Application* application = Application::instance();
    return application ? application->getConfig() : nullptr;
}

std::string resourceFile(const std::string& name) {
    Application* application = Application::instance();
    return application ? application->resourcePath(name) : std::string();
}

std::string stateFile() {
    Application* application = Application::instance();
    return application ? application->documentPath(AchievementsMng::kStateFile) : std::string();
}

// A missing device, an empty path and any read result other than Read all give false, so callers
// have one failure to handle.
bool readText(const std::string& path, std::string& text) {
    Device* device = Device::instance();
    text.clear();
    if (!device || path.empty()) return false;
    return gamedata::readRecordFile(*device, path, text, gamedata::kMaxFileBytes) == gamedata::RecordRead::Read;
}

std::string attribute(const TiXmlElement* element, const char* name) {
    const char* value = element->Attribute(name);
    return value ? std::string(value) : std::string();
}

int readInt(const TiXmlElement* element, const char* name, const std::string& where) {
    return gamedata::readIntAttribute(element, name, 0, where);
}

void postAchievement(AchievementsMng* sender, Achievement* achievement) {
    EventDispatcher::instance().post("event_achievement", sender, eventRecord(achievement));
}

// These identifiers are the ones onEvent() builds from "go_to_" and the current game's name;
// unlock() leaves them open, so each arrival is announced.
bool isOpenAgainAchievement(const std::string& id) {
    return id == "go_to_main_game_2" || id == "go_to_main_game_3" || id == "go_to_main_game_4";
}

}  // namespace

AchievementsMng::AchievementsMng(SchedulerTime* timerScheduler) : scheduler_(timerScheduler) {
    if (!scheduler_) {
        // Falls back to the application's scheduler. If there is none either, no timer is added
        // and delays do not count down.
        if (Application* application = Application::instance()) scheduler_ = &application->getScheduler();
    }
    loadDefinitions();
    loadState();
    announceAll();
    // Listening starts only after the tables are loaded and announced, so no event finds them half
    // filled.
    for (const char* name : kEvents) EventDispatcher::instance().addListener(name, this);
    if (scheduler_) scheduler_->addTimer(this, kTimerSeconds, -1);
}

AchievementsMng::~AchievementsMng() {
    stopListening();
    if (scheduler_) scheduler_->removeTimer(this);
    AchievementsMng* self = this;
    // Withdraws the published pointer only if it is this manager; another one published in the
    // meantime stays.
    published.compare_exchange_strong(self, nullptr);
}

AchievementsMng* AchievementsMng::instance() { return published.load(); }

void AchievementsMng::setInstance(AchievementsMng* manager) { published.store(manager); }

Achievement* AchievementsMng::find(const std::string& id) const {
    auto found = achievements_.find(id);
    return found == achievements_.end() ? nullptr : found->second.get();
}

// --- files -------------------------------------------------------------------------------------

void AchievementsMng::loadDefinitions() {
    const std::string path = resourceFile(kDefinitionsFile);
    std::string text;
    TiXmlDocument document;
    if (!readText(path, text) || !gamedata::parseDataXml(text, document, path) || !document.RootElement()) {
        ofLog(OF_WARNING, "achievements: no definitions read from %s", path.c_str());
        return;
    }
    for (const TiXmlElement* e = document.RootElement()->FirstChildElement("Achievement"); e;
         e = e->NextSiblingElement("Achievement")) {
        std::unique_ptr<Achievement> achievement(new Achievement());
        achievement->points = readInt(e, "points", path);
        achievement->name = attribute(e, "name");
        achievement->desc = attribute(e, "desc");
        // This is the key of the table and of the state file. Definitions without it all share the
        // empty key, so only the last of them remains.
        achievement->openfeintid = attribute(e, "openfeintid");
        achievement->image = attribute(e, "image");
        // a later definition of the same identifier replaces the earlier one
        achievements_[achievement->openfeintid] = std::move(achievement);
    }
}

void AchievementsMng::loadState() {
    const std::string path = stateFile();
    Device* device = Device::instance();
    // No state file is the normal case before the first save: the records keep their defaults and
    // saving is not blocked.
    if (!device || path.empty() || !device->documentFileExists(path)) return;
    std::string text;
    TiXmlDocument document;
    if (!readText(path, text) || !gamedata::parseDataXml(text, document, path) || !document.RootElement()) {
        // never written over with defaults: a copy is kept first, or nothing is saved
        const std::string aside = keepBadFileAside(path);
        saveBlocked_ = aside.empty();
        ofLog(OF_ERROR, "achievements: the state %s cannot be used; %s%s", path.c_str(),
              aside.empty() ? "it could not be kept aside and will not be overwritten" : "kept as ", aside.c_str());
        return;
    }
    // A state that reads well lifts the block left by an earlier failed read.
    saveBlocked_ = false;
    bool changed = false;
    for (const TiXmlElement* e = document.RootElement()->FirstChildElement("Achievement"); e;
         e = e->NextSiblingElement("Achievement")) {
        Achievement* achievement = find(attribute(e, "openfeintid"));
        // Progress without a matching definition is skipped, and the next save drops it, because
        // saveState() writes only the records in the table.
        if (!achievement) continue;
        achievement->done = readInt(e, "done", path) != 0;
        achievement->animationComplete = readInt(e, "animationComplete", path) != 0;
        achievement->delay = readInt(e, "dt", path);
        // Earned, but recorded as not yet shown: the notification is made up for now, and the flag
        // is saved so that it does not come again at the next load.
        if (achievement->done && !achievement->animationComplete) {
            achievement->animationComplete = true;
            changed = true;
            notify(*achievement);
        }
    }
    if (changed) saveState();
}

// Writes the whole table anew, with the seconds still to wait as "dt". Returns false when there is
// no device or path, when saving is blocked or when the write fails.
bool AchievementsMng::saveState() {
    Device* device = Device::instance();
    const std::string path = stateFile();
    if (!device || path.empty()) return false;
    if (saveBlocked_) {
        ofLog(OF_ERROR, "achievements: not saved: the unreadable state %s is still in the way", path.c_str());
        return false;
    }
    TiXmlElement root("Achievements");
    for (const auto& entry : achievements_) {
        const Achievement& a = *entry.second;
        TiXmlElement element("Achievement");
        element.SetAttribute("done", a.done ? 1 : 0);
        element.SetAttribute("animationComplete", a.animationComplete ? 1 : 0);
        element.SetAttribute("openfeintid", a.openfeintid.c_str());
        element.SetAttribute("dt", a.delay);
        root.InsertEndChild(element);
    }
    if (!device->writeFile(path, printXmlDocument(root))) {
        ofLog(OF_ERROR, "achievements: %s could not be written", path.c_str());
        return false;
    }
    return true;
}

// Destroys every record, so a pointer obtained from find() must not be used across this call.
// Progress that was not saved is replaced by what the file holds.
void AchievementsMng::reload() {
    achievements_.clear();
    loadDefinitions();
    loadState();
    announceAll();
}

// --- earning -----------------------------------------------------------------------------------

void AchievementsMng::notify(const Achievement& achievement) {
    if (NotificationMng* notifications = NotificationMng::instance())
        notifications->add(new NotificationInfo(achievement.name, achievement.image, "layout", "Achievements"));
}

// With a delay this only stores the seconds, and onTimer() calls again with 0 when they have run
// out. Unknown and already earned identifiers are ignored, so repeated events do not announce an
// achievement twice.
void AchievementsMng::unlock(const std::string& id, int32_t delay) {
    Achievement* achievement = find(id);
    if (!achievement || achievement->done) return;
    if (delay != 0) {
        achievement->delay = delay;
        return;
    }
    // Set before posting, so that a listener unlocking the same identifier returns at the test
    // above instead of posting again without end.
    achievement->done = true;
    postAchievement(this, achievement);
    GameSocial::postAchievement(id);
    // a listener may have reloaded the achievements: look the record up again
    achievement = find(id);
    if (!achievement) return;
    notify(*achievement);
    if (isOpenAgainAchievement(id)) {
        // these announce every arrival and stay open
        achievement->done = false;
        achievement->animationComplete = false;
    } else {
        achievement->animationComplete = true;
    }
    saveState();
}

// Running delays are left alone, and nothing is posted or notified.
void AchievementsMng::resetAll() {
    for (auto& entry : achievements_) {
        entry.second->done = false;
        entry.second->animationComplete = false;
    }
    saveState();
}

void AchievementsMng::announceAll() {
    std::vector<std::string> ids;
    for (const auto& entry : achievements_) ids.push_back(entry.first);
    for (const std::string& id : ids) {
        Achievement* achievement = find(id);
        if (!achievement) continue;
        // announced with an empty name (the name is put back afterwards)
        std::string name;
        name.swap(achievement->name);
        postAchievement(this, achievement);
        // The post may have replaced the record, so the name goes to whichever one now has the
        // identifier; if there is none, it is dropped.
        if (Achievement* again = find(id)) again->name.swap(name);
    }
}

void AchievementsMng::announceDone() {
    std::vector<std::string> ids;
    for (const auto& entry : achievements_)
        if (entry.second->done) ids.push_back(entry.first);
    for (const std::string& id : ids)
        if (Achievement* achievement = find(id)) postAchievement(this, achievement);
}

// Passes the text and the names opened in the current game to a checker, which gets this manager
// to act on. Without a current game both sets are empty and the checker still runs; without a
// checker only the save happens.
void AchievementsMng::runChecker(const std::string& text) {
    std::set<std::string> elements, groups;
    GameFlow* flow = GameFlow::instance();
    if (Game* game = flow ? flow->getGame(flow->getCurrentGameName()) : nullptr) {
        for (const auto& entry : game->getOpenedElements()) elements.insert(entry.first);
        for (const auto& entry : game->getOpenedGroups()) groups.insert(entry.first);
    }
    std::unique_ptr<IAchievementsChecker> checker(im::FactoryObject::create<IAchievementsChecker>("achievements_checker"));
    if (checker) checker->check(*this, text, elements, groups);
    saveState();
}

bool AchievementsMng::onEvent(Event* event) {
    const std::string& name = event->name();
    if (name == "event_step_next_episode") {
        GameFlow* flow = GameFlow::instance();
        // In the game "main_game_2" this unlocks "go_to_main_game_2".
        if (flow) unlock("go_to_" + flow->getCurrentGameName(), 0);
    } else if (name == "event_check_achievement") {
        const std::string* text = event->text();
        const char* cText = event->cText();
        // The text may arrive as a std::string or as a C string; with neither, the checker gets an
        // empty text.
        runChecker(text ? *text : std::string(cText ? cText : ""));
    } else if (name == "mana_subtracted") {
        runChecker("Mana," + std::to_string(event->integer()));
    } else if (name == "event_inapp_buy") {
        runChecker("Fan Club Member\n");
    } else if (name == "event_element_discovered") {
        Config* config = appConfig();
        // Counts discoveries in a row, since a failed reaction sets the value back to 0. A stored
        // 4 becomes 5 and unlocks; further ones call unlock() too, which ignores an earned
        // achievement. Without a configuration the count is 1 every time.
        const uint32_t count = (config ? config->getUInt(kDiscoveriesKey) : 0) + 1;
        if (config) config->setUInt(kDiscoveriesKey, count);
        if (count >= 5) unlock("701332", 0);
    } else if (name == "event_element_reaction_failed") {
        if (Config* config = appConfig()) config->setUInt(kDiscoveriesKey, 0);
    }
    return false;
}

// Counts every pending delay down by whole seconds: a delay of 3 after 2500 ms loses 2 and stays
// at 1, and another such call takes it to -1, which earns the achievement.
void AchievementsMng::onTimer(double& elapsed) {
    // whole seconds passed; a broken frame time counts as none
    double seconds = std::isfinite(elapsed) ? std::trunc(elapsed / 1000.0) : 0.0;
    if (seconds < 0) seconds = 0;
    // Limited before the cast, because converting a double beyond the int32_t range is undefined.
    if (seconds > INT32_MAX) seconds = INT32_MAX;
    const int32_t passed = static_cast<int32_t>(seconds);
    bool counted = false;
    std::vector<std::string> ids;
    for (const auto& entry : achievements_)
        if (entry.second->delay != 0) ids.push_back(entry.first);
    for (const std::string& id : ids) {
        Achievement* achievement = find(id);
        // An unlock earlier in this loop posts events, whose listeners may have removed this
        // record or ended its delay.
        if (!achievement || achievement->delay == 0) continue;
        counted = true;
        // Computed in 64 bits and limited below, since a negative delay from the state file minus
        // a large step could leave the 32-bit range.
        const int64_t left = static_cast<int64_t>(achievement->delay) - passed;
        achievement->delay = static_cast<int32_t>(left < INT32_MIN ? INT32_MIN : left);
        if (achievement->delay < 1) {
            unlock(id, 0);
            // Zero means that no delay is pending; a negative rest would be picked up again at the
            // next call.
            if (Achievement* again = find(id)) again->delay = 0;
        }
    }
    // Saving only when a delay was counted keeps idle timer calls from writing the file.
    if (counted) saveState();
}
