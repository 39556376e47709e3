/*
 * Measures quest goals of three kinds: enemies defeated, money gained and distance covered.
 * create() picks the class from the XML, start() fixes the target and zeroes the count, and then
 * events (kills, money) or update() (distance) raise the count and call reportProgress(). That
 * posts the progress, and once the target is reached complete() tells the quest and calls stop(),
 * which zeroes the count and lets the target float again. load() starts an unfinished goal the
 * same way, then puts the saved numbers over the fresh ones.
 */
#include "rpg/RPGGoal.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "app/Localization.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGEntityLogic.h"
#include "rpg/RPGEvents.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGJson.h"
#include "rpg/RPGObjectInfo.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGQuest.h"
#include "rpg/RPGSaveValues.h"
#include "utils/SafeFormat.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"

namespace rpg {

namespace {

int goalHeroLevel() { return RPGGame::instance().getHeroLogic().getLevel().getValue(); }

std::string goalLocalized(const std::string& key) {
    Localization* localization = Localization::instance();
    return localization ? localization->getString(key) : key;
}

// The text of a goal's description key for `left` still to do: the key in that number's form
// (pluralLocalizedString: "Travel %d more league." for one).
std::string goalFormat(const std::string& key, long long left) {
    // Brought into the int range before the cast: 3000000000 left picks the plural form of
    // 2147483647.
    const long long bounded = std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, left));
    return pluralLocalizedString(static_cast<int>(bounded), key);
}

// A real of the progress event: up to nine significant digits, non-finite as 0.
std::string goalRealJson(double value) {
    // JSON has no way to write infinity or NaN as a number.
    if (!std::isfinite(value)) return "0";
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// A real truncated toward zero into the int range (non-finite: 0).
int goalTruncate(double value) { return realToInt(value); }

}  // namespace

RPGGoal::RPGGoal(const std::string& id, const std::string& description, double startCoefficient,
                 double levelCoefficient)
    : startCoefficient_(startCoefficient), levelCoefficient_(levelCoefficient), description_(description), id_(id) {}

RPGGoal* RPGGoal::create(const TiXmlElement* element) {
    if (!element) return nullptr;
    const std::string type = getXmlAttribute(element, "type", std::string());
    const std::string id = getXmlAttribute(element, "id", std::string());
    const std::string description = getXmlAttribute(element, "description", std::string());
    const double start = savedAttributeReal(element, "start_coefficient", 0.0);
    const double level = savedAttributeReal(element, "level_coefficient", 0.0);
    RPGGoal* goal = nullptr;
    if (type == "kill")
        goal = new RPGKillGoal(id, description, start, level);
    else if (type == "collect")
        goal = new RPGCollectGoal(id, description, start, level);
    else if (type == "run")
        goal = new RPGRunGoal(id, description, start, level);
    // After construction, because a virtual call from the base constructor would not reach the
    // kind's own readExtra().
    if (goal) goal->readExtra(element);
    return goal;
}

double RPGGoal::levelTarget() const {
    // At hero level 4, with a level coefficient of 10 and a start coefficient of 5, the target is
    // (4 + 1) * 10 + 5 = 55.
    return static_cast<float>((goalHeroLevel() + 1) * levelCoefficient_ + startCoefficient_);
}

// From start() to stop() the target stays as fixed, even if the hero gains levels meanwhile;
// outside that span it follows his present level.
double RPGGoal::target() const { return targetFixed_ ? finalResult_ : levelTarget(); }

std::string RPGGoal::remainingText() {
    // Both values are truncated before the subtraction, so a target of 10.5 with 3.9 done leaves
    // 10 - 3 = 7. The branch without a text subtracts first and shows 6.
    const long long remaining = static_cast<long long>(goalTruncate(target())) - goalTruncate(progress());
    const std::string format = description_.empty() ? std::string() : goalFormat(description_, remaining);
    if (format.empty()) {
        const double left = target() - progress();
        const double truncated = std::isfinite(left) ? std::trunc(left) : 0.0;
        // the bare number as an unsigned 32-bit value, as the count is shown without a text
        const uint32_t shown = truncated >= 4294967296.0 || truncated <= -4294967296.0
                                   ? 0u
                                   : static_cast<uint32_t>(static_cast<int64_t>(truncated));
        return std::to_string(shown);
    }
    return safeFormat(format, {remaining});
}

void RPGGoal::start() {
    completed_ = false;
    targetFixed_ = true;
    finalResult_ = levelTarget();
    // Nothing is checked here, so even a target of 0 completes only at the next reportProgress().
    postProgress(0.0, finalResult_, 0.0);
}

void RPGGoal::postProgress(double min, double max, double value) {
    postJson("e_rpg_quest_progress", this,
             "{\"min\":" + goalRealJson(min) + ",\"max\":" + goalRealJson(max) + ",\"val\":" +
                 goalRealJson(value) + "}");
}

void RPGGoal::reportProgress() {
    // Posted before the check, because complete() ends in stop(), which zeroes the count; the last
    // event still carries the full value.
    postProgress(startValue_, target(), progress());
    checkComplete();
}

void RPGGoal::checkComplete() {
    if (!completed_ && progress() >= target()) complete();
}

void RPGGoal::complete() {
    // Set before the event goes out, so a listener that brings more progress cannot complete the
    // goal a second time.
    completed_ = true;
    if (quest_) {
        EventDispatcher::instance().post("e_rpg_goal_complete", this, &id_);
        // only the stage that runs can be completed by its goal
        if (quest_->isStageComplete(stage_) && quest_->currentStageNumber() == stage_) quest_->completeStage();
    }
    stop();
}

void RPGGoal::load(const TiXmlElement* element) {
    if (!element) return;
    completed_ = savedAttributeInt(element, "isCompleted", 0) != 0;
    // Before start(), which depends on these settings: a kill goal keeps a saved enemy instead of
    // drawing one, and a run goal decides whether to listen for deaths.
    readExtra(element);
    if (!completed_) start();
    startValue_ = savedAttributeReal(element, "startValue", 0.0);
    // After start(), which would overwrite it. The saved target wins over the one start() worked
    // out for the present level; setProgress() comes last because it reports and may complete the
    // goal against that target.
    finalResult_ = savedAttributeReal(element, "finalResul", target());
    setProgress(savedAttributeReal(element, "value", 0.0));
}

void RPGGoal::save(TiXmlElement* element) const {
    if (!element) return;
    element->SetAttribute("id", id_);
    // Reals are saved truncated, so a distance of 12.7 comes back as 12.
    element->SetAttribute("startValue", goalTruncate(startValue_));
    element->SetAttribute("value", goalTruncate(progress()));
    element->SetAttribute("finalResul", goalTruncate(target()));
    element->SetAttribute("isCompleted", completed_ ? 1 : 0);
    writeExtra(element);
}

// --- kill ---------------------------------------------------------------------------------------

RPGKillGoal::~RPGKillGoal() { stopListening(); }

void RPGKillGoal::readExtra(const TiXmlElement* element) {
    targetKind_ = savedAttributeInt(element, "targetKill", 0) != 0;
    if (!targetKind_) return;
    target_ = getXmlAttribute(element, "target", std::string());
    targetName_ = getXmlAttribute(element, "targetName", std::string());
}

void RPGKillGoal::writeExtra(TiXmlElement* element) const {
    element->SetAttribute("targetKill", targetKind_ ? 1 : 0);
    if (!targetKind_) return;
    element->SetAttribute("target", target_);
    element->SetAttribute("targetName", targetName_);
}

void RPGKillGoal::start() {
    RPGGoal::start();
    startValue_ = 0.0;
    kills_ = 0;
    EventDispatcher::instance().addListener("e_player_kill", this);
    // Kept when already set, by a save or by remainingText(), so the enemy named in the text is
    // the one that counts.
    if (targetKind_ && target_.empty()) chooseTarget();
}

void RPGKillGoal::chooseTarget() {
    const int level = goalHeroLevel();
    // A negative level would turn into a huge unsigned number.
    RPGObjectInfo* enemy = RPGDatabase::instance().getRandomEnemy(static_cast<unsigned>(level < 0 ? 0 : level));
    // no enemy of the hero's level: the target stays empty and any enemy counts
    if (!enemy) return;
    target_ = enemy->id;
    targetName_ = enemy->element;
}

bool RPGKillGoal::onEvent(Event* event) {
    if (!event || event->name() != "e_player_kill" || completed_) return false;
    if (target_.empty()) {
        ++kills_;
    } else {
        RPGEntityLogic* defeated = event->record<RPGEntityLogic>();
        RPGObjectInfo* prototype = defeated ? defeated->getPrototype() : nullptr;
        if (prototype && prototype->id == target_) ++kills_;
    }
    // Reported for a kill that did not count too, with the value unchanged.
    reportProgress();
    return false;
}

void RPGKillGoal::setProgress(double value) {
    kills_ = goalTruncate(value);
    reportProgress();
}

void RPGKillGoal::stop() {
    targetFixed_ = false;
    kills_ = 0;
    // Forgotten so that the next start() or remainingText() draws an enemy anew.
    if (targetKind_) target_.clear();
    EventDispatcher::instance().removeListener(this);
}

std::string RPGKillGoal::remainingText() {
    if (!targetKind_) return RPGGoal::remainingText();
    if (target_.empty()) chooseTarget();
    const long long remaining = static_cast<long long>(goalTruncate(target())) - goalTruncate(progress());
    return safeFormat(goalFormat(description_, remaining), {goalLocalized(targetName_), remaining});
}

// --- collect ------------------------------------------------------------------------------------

RPGCollectGoal::~RPGCollectGoal() { stopListening(); }

void RPGCollectGoal::start() {
    RPGGoal::start();
    startValue_ = 0.0;
    collected_ = 0.0;
    EventDispatcher::instance().addListener("e_rpg_change_money", this);
}

bool RPGCollectGoal::onEvent(Event* event) {
    if (!event || event->name() != "e_rpg_change_money" || completed_) return false;
    JsonDocument* json = event->json();
    const double change = json ? jsonInt(json->getRoot().getMember("change"), 0) : 0;
    // Only gains count: +100, -30 and +20 make 120, so spending never sets the goal back.
    if (change > 0) collected_ += change;
    reportProgress();
    // not consumed: the purse display, the statistics and another collect goal hear it too
    return false;
}

void RPGCollectGoal::setProgress(double value) {
    collected_ = value;
    reportProgress();
}

void RPGCollectGoal::stop() {
    collected_ = 0.0;
    targetFixed_ = false;
    EventDispatcher::instance().removeListener(this);
}

// --- run ----------------------------------------------------------------------------------------

RPGRunGoal::~RPGRunGoal() { stopListening(); }

void RPGRunGoal::readExtra(const TiXmlElement* element) {
    stopAllowed_ = savedAttributeInt(element, "isStopAllowed", 1) != 0;
}

void RPGRunGoal::writeExtra(TiXmlElement* element) const { element->SetAttribute("isStopAllowed", stopAllowed_ ? 1 : 0); }

void RPGRunGoal::start() {
    RPGGoal::start();
    startValue_ = 0.0;
    distance_ = 0.0;
    // Deaths are heard only when stopping is not allowed; otherwise the distance carries on
    // through them.
    if (!stopAllowed_) EventDispatcher::instance().addListener("e_hero_dies", this);
}

void RPGRunGoal::update(double frameTime) {
    if (completed_) return;
    // The frame time is in milliseconds, and 100 units of movement count as 1: a speed of 300 over
    // a 20 ms frame adds 300 * 0.02 * 0.01 = 0.06.
    distance_ += RPGGame::instance().getHeroSpeed() * (frameTime / 1000.0) * 0.01;
    reportProgress();
}

bool RPGRunGoal::onEvent(Event* event) {
    // Not reported here; the next update() posts the lower value.
    if (event && event->name() == "e_hero_dies") distance_ = 0.0;
    return false;
}

void RPGRunGoal::setProgress(double value) {
    distance_ = value;
    reportProgress();
}

void RPGRunGoal::stop() {
    targetFixed_ = false;
    distance_ = 0.0;
}

}  // namespace rpg
