#pragma once
// The model of an actor (hero, enemy, boss, item): its state bits, its behaviours, its four
// parameters, its experience, level and skill points, a running flag, a direction, walking
// and running speeds, and its target.
//
// State pass (changeState with a new state, and reapplyAll for every logic): each behaviour
// in list order is stopped when it is active and (it stops on every change or the state
// lost its bits), then started when the state holds its bits and it is not active. After the
// pass "e_rpg_entity_change_state" is posted (sender the logic). Any listener, behaviour or
// handler called from the logic may destroy the logic: the logic stops touching itself then.
//
// Events: "e_rpg_entity_change_state", "e_entity_on_run" (the running flag changed),
// "e_rpg_enemy_dies" (text {"x":X, "y":Y, "enemy_level":L} when the health ratio reaches 0),
// "e_rpg_show_message" {"type":"levelup"} and "e_level_up" {"old", "new", "level"} when a
// level is gained, "e_rpg_skill_point_change_val" {"val"} when the skill points change.
//
// Every logic is in one process-wide registry while it lives. A destroyed logic clears every
// target that points at it.
//
// Save form (the "logic" element of its actor):
//   <logic state="2"><run>0</run><dir>-1.000000</dir><level val="2"/><skillPoint val="4"/>
//       <experience val="350"/><parameter id="0">...</parameter><target>7</target></logic>
//
// Main thread.
#include <map>
#include <memory>
#include <vector>

#include "rpg/AParameter.h"
#include "rpg/Experience.h"
#include "rpg/IRPGSerialize.h"
#include "rpg/Sigslot.h"
#include "utils/json/JsonValue.h"

namespace rpg {

class RPGEntity;
class RPGEntityAI;
class RPGEntityLogic;
class RPGGraphObject;
class RPGObjectInfo;

// What an actor aims at: the world object's id (saved) and, once resolved, its logic.
class RPGTarget {
public:
    virtual ~RPGTarget() = default;
    // The target's logic: a pending id is looked up once among the world objects; an id
    // naming no actor, or an actor without logic, resolves to none.
    RPGEntityLogic* resolve();
    void clear() {
        targetId = 0;
        targetLogic = nullptr;
        pending = false;
    }

    int targetId = 0;
    RPGEntityLogic* targetLogic = nullptr;
    bool pending = false;
};

class RPGEntityLogic : public sigslot::has_slots<sigslot::single_threaded>, public IRPGSerialize {
public:
    enum State {
        kIdle = 1,
        kMoving = 2,
        kFighting = 8,
        kBossFighting = 16,
        kFlirting = 64,
        kDead = 256,
        kRecovering = 512,
        kDrinking = 1024,
        kMenuIdle = 2048
    };
    enum ParameterId { kPower = 0, kHealth = 1, kAttack = 2, kDefense = 3 };

    RPGEntityLogic();
    ~RPGEntityLogic() override;
    RPGEntityLogic(const RPGEntityLogic&) = delete;
    RPGEntityLogic& operator=(const RPGEntityLogic&) = delete;

    // Reads level and speeds from the prototype's info and keeps the prototype and the
    // actor; nothing for a null prototype.
    virtual void init(RPGObjectInfo* prototype, RPGGraphObject* graphObject);
    // The level the prototype gives, taken by init (here through the level's setValue).
    virtual void initLevel(int prototypeLevel);
    virtual void detach() { graphObject_ = nullptr; }
    // Lowers the health by the absolute amount (nothing without a health parameter).
    virtual void changeHealth(double amount);
    virtual void onPowerChanged();
    virtual void onHealthChanged();
    virtual void onExperienceChanged(int newValue, int oldValue);
    virtual void onLevelChanged(int newValue, int oldValue);
    virtual void onSkillPointsChanged(int newValue, int oldValue);

    bool serialize(TiXmlElement* element) override;
    bool deserialize(TiXmlElement* element) override;

    int getState() const { return state_; }
    void changeState(int state);
    // The state pass and its event for every registered logic, in registration order.
    static void reapplyAll();

    // Takes the behaviour (true) unless it is null or belongs to a logic already (false: the
    // caller keeps it). A behaviour of the same mask is destroyed without onStop. The new one
    // starts at the next state pass.
    bool addBehaviour(RPGEntityAI* behaviour);
    void update(double frameTime);
    const std::vector<std::unique_ptr<RPGEntityAI>>& getBehaviours() const { return behaviours_; }

    AParameter* getParameter(int id) const;
    // Fills the parameter from its prototype JSON ({"val", "max", "skillPoint": {"mult"}}),
    // replaces one of the same id and connects its change to the handler of its id. Null
    // (and nothing taken) for a null parameter or an absent JSON.
    AParameter* addParameter(const JsonValue& json, AParameter* parameter);
    const std::map<int, std::unique_ptr<AParameter>>& getParameters() const { return parameters_; }
    void recomputeParameters();
    float getHealthValue() const;

    bool isRunning() const { return running_; }
    void setRunning(bool running);
    float getSpeedFactor() const;
    float getMoveSpeed() const { return moveSpeed_; }
    float getRunSpeed() const { return runSpeed_; }
    void setSpeeds(float move, float run) {
        moveSpeed_ = move;
        runSpeed_ = run;
    }
    float getDirection() const { return direction_; }
    void setDirection(float direction) { direction_ = direction; }

    RPGTarget& getTarget() { return target_; }
    void setTarget(RPGEntity* entity);

    Experience& getExperience() { return *experience_; }
    TTLevel& getLevel() { return *level_; }
    SkillPointController& getSkillPoints() { return *skillPoints_; }
    RPGObjectInfo* getPrototype() const { return prototype_; }
    RPGGraphObject* getGraphObject() const { return graphObject_; }

    // A token that turns false when the logic is destroyed: for callers that go on after
    // a call that may destroy it (a state change, an event).
    std::shared_ptr<bool> aliveToken() const { return alive_; }
    // The parameter's value, ratio or maximum; 0 when the logic has no such parameter.
    double parameterValue(int id) const;
    double parameterRatio(int id) const;

    // Every living logic, in order of construction.
    static const std::vector<RPGEntityLogic*>& all();
    // Tests only: checks that no logic is left over from an earlier test.
    static std::size_t registeredCount();

protected:
    // The state pass and its event; false when the logic was destroyed meanwhile.
    bool runStatePass();
    void connectParameter(AParameter* parameter);
    // The parameter from the info member of that name (addParameter), or none when the member
    // is absent: an earlier parameter of its id is dropped and the new one freed.
    void addParameterFromInfo(const JsonValue& info, const char* name, AParameter* parameter);

    int state_ = 0;
    float moveSpeed_ = 40.0f;
    float runSpeed_ = 80.0f;
    bool running_ = false;
    float direction_ = -1.0f;
    RPGGraphObject* graphObject_ = nullptr;
    RPGObjectInfo* prototype_ = nullptr;
    RPGTarget target_;
    std::map<int, std::unique_ptr<AParameter>> parameters_;
    std::unique_ptr<SkillPointController> skillPoints_;
    std::unique_ptr<Experience> experience_;
    std::unique_ptr<TTLevel> level_;
    std::vector<std::unique_ptr<RPGEntityAI>> behaviours_;
    // Shared with the calls running on this logic: false once it is destroyed.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace rpg
