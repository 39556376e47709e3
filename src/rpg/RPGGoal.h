#pragma once
// One task of a quest stage: kill enemies (optionally of one kind), collect gold, or run a
// distance. The target grows with the hero's level, (level + 1) x level coefficient + start
// coefficient, and is fixed when the goal starts; until then it follows the hero's level.
//
// Every change of progress posts "e_rpg_quest_progress" (sender the goal, JSON
// {"min": start value, "max": target, "val": progress}; the start posts min 0, max the target,
// val 0). A goal whose progress reaches its target completes: it posts "e_rpg_goal_complete"
// (sender the goal, the goal id as text), lets its quest complete the stage when every goal
// of the stage is done (which may start the next stage or complete the quest), and stops.
//
// Database element (child of "Stage"):
//   <Goal id="g1" type="kill|collect|run" description="KEY" start_coefficient="2"
//         level_coefficient="1" targetKill="1" target="goblin" targetName="KEY" isStopAllowed="0"/>
// The description is a translated text holding one integer conversion (the amount left);
// a kill goal with a target kind has a text conversion first (the kind's name). Texts are
// filled through the safe formatter, never handed to printf.
//
// Saved element (child of the saved "Quest"): "id", "startValue", "value", "finalResul",
// "isCompleted" (integers), then the kind's own attributes.
//
// Kinds:
//   kill     counts "e_player_kill" (data the defeated logic); with a target kind only
//            enemies of that prototype id. The kind is chosen at start when none is given
//            (a random enemy of the hero's level; none fits: any enemy counts).
//   collect  counts the gains of "e_rpg_change_money" (spending never lowers it). The event
//            is not consumed: the purse display and every later listener still hear it.
//   run      adds hero speed x seconds x 0.01 every frame (one unit is 100 world units);
//            with "isStopAllowed" 0 the hero's death resets the distance.
//
// Main thread only.
#include <string>

#include "core/EventListener.h"

class TiXmlElement;

namespace rpg {

class RPGQuest;

class RPGGoal {
public:
    RPGGoal(const std::string& id, const std::string& description, double startCoefficient,
            double levelCoefficient);
    virtual ~RPGGoal() = default;
    RPGGoal(const RPGGoal&) = delete;
    RPGGoal& operator=(const RPGGoal&) = delete;

    // The goal of a database element's "type" ("kill", "collect", "run"), its own attributes
    // read; null for any other type.
    static RPGGoal* create(const TiXmlElement* element);

    // The localised description, in the form for the number left (pluralLocalizedString),
    // filled with that number.
    virtual std::string remainingText();
    // Fixes the target at the hero's level and posts the first progress event.
    virtual void start();
    virtual double progress() const = 0;
    virtual void stop() = 0;
    // One frame (milliseconds).
    virtual void update(double frameTime) = 0;
    virtual void readExtra(const TiXmlElement* element) {}
    // Sets the progress and reports it (which may complete the goal).
    virtual void setProgress(double value) = 0;
    virtual void writeExtra(TiXmlElement* element) const {}

    // The fixed target, or the one of the hero's current level.
    double target() const;
    // Posts the progress, then completes the goal when it reached its target.
    void reportProgress();
    void checkComplete();
    void complete();
    void postProgress(double min, double max, double value);

    // The saved "Goal" element: loading a goal that is not completed starts it.
    void load(const TiXmlElement* element);
    void save(TiXmlElement* element) const;

    void setQuest(RPGQuest* quest, int stage) {
        quest_ = quest;
        stage_ = stage;
    }
    RPGQuest* getQuest() const { return quest_; }
    int getStage() const { return stage_; }
    const std::string& getId() const { return id_; }
    const std::string& getDescription() const { return description_; }
    double getStartValue() const { return startValue_; }
    double getStartCoefficient() const { return startCoefficient_; }
    double getLevelCoefficient() const { return levelCoefficient_; }
    bool isCompleted() const { return completed_; }
    bool isTargetFixed() const { return targetFixed_; }

protected:
    // The target at the hero's current level, as a 32-bit real.
    double levelTarget() const;

    double startValue_ = 0.0;
    double finalResult_ = 0.0;
    double startCoefficient_;
    double levelCoefficient_;
    std::string description_;
    std::string id_;
    RPGQuest* quest_ = nullptr;
    int stage_ = 0;
    bool completed_ = false;
    bool targetFixed_ = false;
};

class RPGKillGoal : public RPGGoal, public EventListener {
public:
    using RPGGoal::RPGGoal;
    ~RPGKillGoal() override;

    std::string remainingText() override;
    void start() override;
    double progress() const override { return kills_; }
    void stop() override;
    void update(double frameTime) override {}
    void readExtra(const TiXmlElement* element) override;
    void setProgress(double value) override;
    void writeExtra(TiXmlElement* element) const override;
    bool onEvent(Event* event) override;

    // A random enemy of the hero's level becomes the target (none: the target stays empty).
    void chooseTarget();

    const std::string& getTarget() const { return target_; }
    const std::string& getTargetName() const { return targetName_; }
    bool hasTargetKind() const { return targetKind_; }

private:
    int kills_ = 0;
    std::string target_;
    std::string targetName_;
    bool targetKind_ = false;
};

class RPGCollectGoal : public RPGGoal, public EventListener {
public:
    using RPGGoal::RPGGoal;
    ~RPGCollectGoal() override;

    void start() override;
    double progress() const override { return collected_; }
    void stop() override;
    void update(double frameTime) override {}
    void setProgress(double value) override;
    bool onEvent(Event* event) override;

private:
    double collected_ = 0.0;
};

class RPGRunGoal : public RPGGoal, public EventListener {
public:
    using RPGGoal::RPGGoal;
    ~RPGRunGoal() override;

    void start() override;
    double progress() const override { return distance_; }
    void stop() override;
    void update(double frameTime) override;
    void readExtra(const TiXmlElement* element) override;
    void setProgress(double value) override;
    void writeExtra(TiXmlElement* element) const override;
    bool onEvent(Event* event) override;

    bool isStopAllowed() const { return stopAllowed_; }

private:
    double distance_ = 0.0;
    bool stopAllowed_ = true;
};

}  // namespace rpg
