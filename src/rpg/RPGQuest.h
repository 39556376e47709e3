#pragma once
// One quest of the mini game's catalogue: numbered stages of goals (RPGGoal.h) run in
// ascending order; when every goal of the current stage is completed the next stage starts;
// after the last one the quest completes and pays experience plus gold or bottles.
//
// Rewards are drawn when the quest is shown (computeRewards): experience base x (level + 1)
// times the experience multiplier, gold base x (level + 1); the reward type (0 gold, 1 health
// bottles, 2 power bottles) is drawn from the program's generator seeded with the clock in
// seconds, so draws within one second agree. Bottle rewards split the gold by the price of
// the "health" or "power" prototype into bottles and a remainder; a price below 1 (or none)
// pays the whole gold reward as gold.
//
// Events (sender the quest): "e_rpg_quest_accepted" (the id as text) after the first stage's
// goals started; "e_rpg_stage_complete" (the stage number as integer); "e_rpg_quest_complete"
// (the id as text); then the statistic "event_common_send_stat_cstring" (sender the text
// "STAT_RPG_QUEST_COMPLETE", data the JSON text {"quest": id}).
//
// Saved form (child of "quests"): <Quest id= stage= rewardXP= rewardCost= rewardType=
// rewardAmount=> with one <Goal> per goal of the current stage. A saved stage the quest does
// not have restarts it at its first stage.
//
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace rpg {

class RPGGoal;

class RPGQuest {
public:
    using Goals = std::vector<std::unique_ptr<RPGGoal>>;
    using Stages = std::map<int, Goals>;
    using Clock = int64_t (*)();

    enum RewardType { kGold = 0, kHealthBottles = 1, kPowerBottles = 2 };

    RPGQuest(const std::string& id, const std::string& title, const std::string& description, int experienceBase,
             int goldBase);
    ~RPGQuest();
    RPGQuest(const RPGQuest&) = delete;
    RPGQuest& operator=(const RPGQuest&) = delete;

    // The clock in seconds that seeds the reward draw (null: the system clock).
    static void setClock(Clock clock);

    // Adds a goal to stage `stage` (made on its first goal); the quest owns it.
    void addGoal(int stage, RPGGoal* goal);

    void accept();
    void complete();
    void completeStage();
    void update(double frameTime);

    // Draws the rewards for the hero's level unless the quest is active or they are fixed.
    void computeRewards();
    // The same for a given hero level.
    void computeRewardsAt(int level);
    void splitReward();

    void startStageGoals();
    void stopStageGoals();
    // Whether every goal of that stage is completed (true for a stage the quest lacks).
    bool isStageComplete(int stage) const;

    // The localised description, a blank and the goal text.
    std::string text();
    // What is left of the first open goal of the current stage (of its first goal when all
    // are done); empty without stages.
    std::string goalText();
    // Active, or the hero's current quest.
    bool isActiveOrCurrent() const;
    // The current stage's number, or -1 past the end.
    int currentStageNumber() const;
    // The goals of the current stage, in reading order (none past the end).
    std::vector<RPGGoal*> currentStageGoals() const;
    // The gold that finishes the quest at once: the reward's share of the open goals, whole
    // gold left over dropped, at least 1 while a goal is open; 0 when none is.
    uint32_t skipPrice() const;
    // Back to the first stage, offered (after the completion dialog).
    void offerAgain();

    bool serialize(TiXmlElement* element);
    bool deserialize(TiXmlElement* element);

    const std::string& getId() const { return id_; }
    const std::string& getTitle() const { return title_; }
    const std::string& getDescription() const { return description_; }
    const Stages& getStages() const { return stages_; }
    bool hasStages() const { return !stages_.empty(); }

    int savedStage = 0;
    bool active = false;
    bool completed = false;
    bool rewardsFixed = false;
    int experienceBase = 0;
    int goldBase = 0;
    int experienceReward = 0;
    int goldReward = 0;
    int rewardType = kGold;
    int rewardAmount = 0;
    int remainderGold = 0;

private:
    std::string id_;
    std::string title_;
    std::string description_;
    Stages stages_;
    Stages::iterator current_;
};

}  // namespace rpg
