/*
 * Runs one quest from offer to payout. Rewards are drawn while the quest is on offer and then stay
 * fixed; accept starts the first stage's goals, update drives the open ones, and completeStage
 * moves current_ on until complete pays and asks for a save. The iterator current_ is the shared
 * thread: its end position means no stage is running, so it is tested before use. Loading enters
 * the same path in the middle, at the saved stage. Goals and listeners can call back into the
 * quest, so several steps test its state again after a call.
 */
#include "rpg/RPGQuest.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdint>
#include <ctime>

#include "app/Application.h"
#include "app/Config.h"
#include "app/ConfigPrice.h"
#include "app/Localization.h"
#include "core/EventDispatcher.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGEvents.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGGoal.h"
#include "rpg/RPGItemBottle.h"
#include "rpg/RPGJson.h"
#include "rpg/RPGObjectInfo.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGSaveValues.h"
#include "rpg/RPGSoundManager.h"
#include "base/Random.h"
#include "utils/XmlUtils.h"
#include "ofUtils.h"

namespace rpg {

namespace {

RPGQuest::Clock g_questClock = nullptr;

int64_t questClockSeconds() { return g_questClock ? g_questClock() : ofGetUnixTime(); }

int questHeroLevel() { return RPGGame::instance().getHeroLogic().getLevel().getValue(); }

// A product of rewards truncated into the int range.
int questTruncate(double value) { return realToInt(value); }

}  // namespace

// stages_ is declared ahead of current_, so the map exists when its end is taken; the two must
// keep that order.
RPGQuest::RPGQuest(const std::string& id, const std::string& title, const std::string& description,
                   int experienceBase_, int goldBase_)
    : experienceBase(experienceBase_), goldBase(goldBase_), id_(id), title_(title), description_(description),
      current_(stages_.end()) {}

RPGQuest::~RPGQuest() = default;

void RPGQuest::setClock(Clock clock) { g_questClock = clock; }

void RPGQuest::addGoal(int stage, RPGGoal* goal) {
    if (!goal) return;
    goal->setQuest(this, stage);
    stages_[stage].emplace_back(goal);
    // Back to the lowest number each time, as a new stage may come before the others: adding stage
    // 2 and then 1 leaves current_ at 1. Goals therefore have to be added before the quest runs,
    // or its position is lost.
    current_ = stages_.begin();
}

// --- flow ---------------------------------------------------------------------------------------

void RPGQuest::accept() {
    current_ = stages_.begin();
    completed = false;
    active = true;
    RPGGame::instance().getHeroLogic().setQuest(id_);
    // The flags and the hero's quest are set by now, so whatever a starting goal triggers finds
    // the quest running.
    startStageGoals();
    EventDispatcher::instance().post("e_rpg_quest_accepted", this, &id_);
    RPGGame::instance().requestSave();
}

void RPGQuest::update(double frameTime) {
    if (completed || current_ == stages_.end()) return;
    for (RPGGoal* goal : currentStageGoals()) {
        // A goal's update can finish the quest, after which the rest must not run. The list is a
        // copy of pointers, so it stays usable when current_ moves during the loop.
        if (completed) return;
        if (!goal->isCompleted()) goal->update(frameTime);
    }
}

void RPGQuest::completeStage() {
    if (current_ == stages_.end()) return;
    EventDispatcher::instance().post("e_rpg_stage_complete", this, static_cast<int64_t>(current_->first));
    // A listener to the event may have moved the quest to its end, and stepping past the end
    // iterator is undefined.
    if (current_ == stages_.end()) return;
    ++current_;
    if (current_ == stages_.end())
        complete();
    else
        startStageGoals();
    RPGGame::instance().requestSave();
}

void RPGQuest::complete() {
    if (completed) return;
    // Set before anything is paid, so a nested call made during the payout returns at the guard.
    completed = true;
    active = false;
    RPGGame& game = RPGGame::instance();
    game.addHeroExperience(experienceReward);
    if (rewardType == kGold) {
        rewardAmount = goldReward;
        remainderGold = 0;
        if (goldReward > 0) game.purse.add(goldReward);
    } else {
        if (remainderGold > 0) game.purse.add(remainderGold);
        // health bottles fill the health stock (kind 2), power bottles the mana stock (kind 1)
        RPGItemBottle* bottle = game.getBottle(rewardType == kHealthBottles ? 2 : 1);
        if (bottle && rewardAmount > 0) bottle->add(rewardAmount);
    }
    if (game.live) RPGSoundManager::instance().playSound(false, "quest_complete");
    const std::string id = id_;
    EventDispatcher::instance().post("e_rpg_quest_complete", this, &id);
    static const char kQuestStatistic[] = "STAT_RPG_QUEST_COMPLETE";
    const std::string payload = "{\"quest\":" + jsonString(id) + "}";
    EventDispatcher::instance().post("event_common_send_stat_cstring",
                                     const_cast<void*>(static_cast<const void*>(kQuestStatistic)), payload.c_str());
    rewardsFixed = false;
    // the rewards and the finished quest are kept together: a reward is never paid twice
    RPGGame::instance().requestSave();
}

void RPGQuest::offerAgain() {
    current_ = stages_.begin();
    active = false;
    completed = false;
}

// --- rewards ------------------------------------------------------------------------------------

void RPGQuest::computeRewards() { computeRewardsAt(questHeroLevel()); }

// For level 4 the factor is 5: bases of 20 experience and 50 gold give 100 and 250, and an
// experience multiplier of 1.5 makes 150. The gold multiplier waits for splitReward, which applies
// it according to the reward type.
void RPGQuest::computeRewardsAt(int level) {
    if (active || rewardsFixed) return;
    const long long factor = static_cast<long long>(level) + 1;
    experienceReward = questTruncate(static_cast<double>(experienceBase) * static_cast<double>(factor));
    goldReward = questTruncate(static_cast<double>(goldBase) * static_cast<double>(factor));
    experienceReward = questTruncate(RPGGame::instance().getXpMultiplier() * experienceReward);
    qzSrand(static_cast<unsigned>(questClockSeconds()));
    rewardType = qzRand() % 3;
    splitReward();
    rewardsFixed = true;
}

// A gold reward is multiplied in place, so a second call would multiply it twice: at 2, 100
// becomes 200 and then 400. computeRewardsAt prevents that with rewardsFixed, and deserialize by
// skipping gold rewards.
void RPGQuest::splitReward() {
    const double goldMultiplier = RPGGame::instance().getGoldMultiplier();
    if (rewardType != kHealthBottles && rewardType != kPowerBottles) {
        goldReward = questTruncate(goldMultiplier * goldReward);
        rewardAmount = 0;
        remainderGold = 0;
        return;
    }
    RPGObjectInfo* bottle = RPGDatabase::instance().getObject(rewardType == kHealthBottles ? "health" : "power");
    if (!bottle) return;
    const double price = jsonNumber(bottle->getInfo().getMember("price"), 0.0);
    // Written as a negation so that a NaN price also lands here. Past it the truncated price is at
    // least 1, so the remainder below never divides by zero.
    if (!(price >= 1.0)) {
        // no usable price: the whole reward is paid in gold, as a gold reward is
        rewardType = kGold;
        splitReward();
        return;
    }
    // With 250 gold and a price of 60 this gives 4 bottles and 10 gold over; a gold multiplier of
    // 2 raises just that remainder, to 20.
    rewardAmount = questTruncate(goldReward / price);
    const int whole = questTruncate(price);
    remainderGold = questTruncate(goldMultiplier * (goldReward % whole));
}

// --- stages -------------------------------------------------------------------------------------

void RPGQuest::startStageGoals() {
    for (RPGGoal* goal : currentStageGoals()) goal->start();
}

void RPGQuest::stopStageGoals() {
    for (RPGGoal* goal : currentStageGoals()) goal->stop();
}

bool RPGQuest::isStageComplete(int stage) const {
    auto it = stages_.find(stage);
    if (it == stages_.end()) return true;
    for (const std::unique_ptr<RPGGoal>& goal : it->second)
        if (!goal->isCompleted()) return false;
    return true;
}

int RPGQuest::currentStageNumber() const { return current_ == stages_.end() ? -1 : current_->first; }

std::vector<RPGGoal*> RPGQuest::currentStageGoals() const {
    std::vector<RPGGoal*> goals;
    if (current_ == stages_.end()) return goals;
    for (const std::unique_ptr<RPGGoal>& goal : current_->second) goals.push_back(goal.get());
    return goals;
}

bool RPGQuest::isActiveOrCurrent() const {
    if (active) return true;
    const std::string& heroQuest = RPGGame::instance().getHeroLogic().quest();
    // Without the empty test a quest with an empty id would count as current whenever the hero has
    // none.
    return !heroQuest.empty() && heroQuest == id_;
}

uint32_t RPGQuest::skipPrice() const {
    unsigned open = 0;
    double share = 0.0;
    for (const auto& stage : stages_) {
        if (isStageComplete(stage.first)) continue;
        for (const std::unique_ptr<RPGGoal>& goal : stage.second) {
            if (goal->isCompleted()) continue;
            ++open;
            const double progress = goal->progress();
            const double target = goal->target();
            // An untouched goal counts in full whatever its target; a begun one counts by what is
            // left, and with a target of 0 or less it adds nothing but still raises open.
            if (progress == 0.0) {
                share += 1.0;
            } else if (target > 0.0) {
                share += 1.0 - progress / target;
            }
        }
    }
    if (open == 0) return 0;
    Application* application = Application::instance();
    Config* config = application ? application->getConfig() : nullptr;
    // read as a price (0, a text or a negative number would make skipping free or wrap round)
    const uint32_t coefficient = config ? readPrice(*config, "quest_reward_coefficient", 1u) : 1u;
    // Formed in 64 bits, since the product of two 32-bit factors can need them. With coefficient
    // 2, 300 experience and two open goals, one untouched and one at 3 of 4, the share is 1.25 and
    // the price 600 x 1.25 / 2 = 375.
    const uint64_t product = uint64_t(coefficient) * static_cast<uint32_t>(experienceReward);
    const double price = static_cast<double>(product) * share / open;
    // while a goal is open the skip is never free: a sliver left (0.4 gold of a goal nearly
    // done, or a reward of 0) still costs one gold
    if (!(price >= 1.0)) return 1;
    return price >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(price);
}

// --- texts --------------------------------------------------------------------------------------

std::string RPGQuest::goalText() {
    if (stages_.empty()) return std::string();
    // This writes to the quest: asking for the text of one that is not active, a finished one
    // included, rewinds it to its first stage. update still leaves a finished quest alone because
    // it tests completed first.
    if (!active) current_ = stages_.begin();
    const std::vector<RPGGoal*> goals = currentStageGoals();
    if (goals.empty()) return std::string();
    for (RPGGoal* goal : goals)
        if (!goal->isCompleted()) return goal->remainingText();
    return goals.front()->remainingText();
}

std::string RPGQuest::text() {
    Localization* localization = Localization::instance();
    const std::string described = localization ? localization->getString(description_) : description_;
    return described + " " + goalText();
}

// --- save ---------------------------------------------------------------------------------------

bool RPGQuest::serialize(TiXmlElement* element) {
    if (!element) return false;
    element->SetAttribute("id", id_);
    element->SetAttribute("stage", currentStageNumber());
    element->SetAttribute("rewardXP", experienceReward);
    element->SetAttribute("rewardCost", goldReward);
    element->SetAttribute("rewardType", rewardType);
    element->SetAttribute("rewardAmount", rewardAmount);
    for (RPGGoal* goal : currentStageGoals()) goal->save(addXmlChild("Goal", element));
    return true;
}

bool RPGQuest::deserialize(TiXmlElement* element) {
    if (!element) return false;
    active = true;
    completed = false;
    RPGGame::instance().getHeroLogic().setQuest(id_);
    experienceReward = questTruncate(savedAttributeReal(element, "rewardXP", experienceReward));
    goldReward = questTruncate(savedAttributeReal(element, "rewardCost", goldReward));
    rewardType = questTruncate(savedAttributeReal(element, "rewardType", rewardType));
    if (rewardType < kGold || rewardType > kPowerBottles) rewardType = kGold;
    rewardAmount = savedAttributeInt(element, "rewardAmount", rewardAmount);
    if (rewardAmount == 0 && rewardType != kGold) splitReward();
    rewardsFixed = true;
    savedStage = savedAttributeInt(element, "stage", 0);
    current_ = stages_.find(savedStage);
    if (current_ == stages_.end()) {
        // a stage the quest does not have (also past the end): the quest starts over
        current_ = stages_.begin();
        startStageGoals();
        return true;
    }
    // the goals of the saved stage, taken before loading: a loaded goal may complete the
    // stage and start the next one
    const std::vector<RPGGoal*> goals = currentStageGoals();
    // Runs parallel to goals by index. Marking a goal as taken lets two with the same id each
    // receive their own saved element, in order; those left unmarked are considered for a fresh
    // start at the end, unless loading has already moved the quest to another stage.
    std::vector<bool> loaded(goals.size(), false);
    for (TiXmlElement* child = element->FirstChildElement("Goal"); child; child = child->NextSiblingElement("Goal")) {
        const std::string id = getXmlAttribute(child, "id", std::string());
        for (std::size_t i = 0; i < goals.size(); ++i) {
            if (loaded[i] || goals[i]->getId() != id) continue;
            loaded[i] = true;
            goals[i]->load(child);
            break;
        }
    }
    // a goal of the stage the save does not mention starts afresh, so the stage can end
    if (currentStageNumber() == savedStage)
        for (std::size_t i = 0; i < goals.size(); ++i)
            if (!loaded[i] && !goals[i]->isCompleted() && !goals[i]->isTargetFixed()) goals[i]->start();
    return true;
}

}  // namespace rpg
