#pragma once
// The four parameters of an actor (id 0 power, 1 health, 2 attack, 3 defense), their
// skill-point modifier and their value processes.
//
// A parameter keeps `val` (current value), `max` (base maximum), `modMax` (maximum after the
// skill points) and `modifier` (the equipment's bonus); getMax() = modifier + modMax. It
// announces `changed` when a new value is set that differs from the old one (the requested
// value counts, not the stored result). The classes differ in three operations:
//
//   class                getValue             setValue(x)                      recompute
//   TEnemyParamValMax    val                  val = clampValue(x)              modifier 0, modMax = max
//   TEnemyParamVal       modMax               max = val = x, recompute         as above
//   TPlayerParamValMax   val                  as TEnemyParamValMax             modifier = inventory
//   TPlayerParamVal      modifier + modMax    as TEnemyParamVal                bonus, modMax = skill
//                                                                              points applied to max
//
// clampValue: without processes x is limited to [0, getMax()]; with processes x passes
// through each in order (a bottle process keeps its result within [0, getMax()]); a value
// that is not a number leaves the value as it is. A ratio of a parameter whose maximum is 0
// or less is 0.
//
// Save form (inside the "parameter" element the logic writes):
//   <val>10.000000</val><max>100.000000</max><modMax>100.000000</modMax>
//   <modifier>0.000000</modifier><skillPoint><val>1.000000</val><mult>5.000000</mult></skillPoint>
// Reading a "skillPoint" recomputes "modMax" and "modifier" from the current points and
// equipment; "mult" is not read back (it comes from the prototype).
//
// Main thread.
#include <memory>
#include <vector>

#include "rpg/IRPGSerialize.h"
#include "rpg/Sigslot.h"

namespace rpg {

class AParameter;

class PRGParamModifier {
public:
    virtual ~PRGParamModifier() = default;
    virtual double apply(double x) { return x; }
};

// Skill points spent on one parameter: apply(x) = x + mult x points.
class SkillPointModifier : public PRGParamModifier, public IRPGSerialize {
public:
    explicit SkillPointModifier(int id) : id_(id) {}
    double apply(double x) override { return x + mult_ * points_; }
    bool serialize(TiXmlElement* element) override;
    // Reads "val" (0 when absent) into the points and announces `changed`.
    bool deserialize(TiXmlElement* element) override;

    int getId() const { return id_; }
    double getPoints() const { return points_; }
    // Stores the points and announces `changed`.
    void setPoints(double points);
    double getMult() const { return mult_; }
    // Announces `changed` only when the multiplier changes.
    void setMult(double mult);

    sigslot::signal0<sigslot::single_threaded> changed;

private:
    int id_;
    double points_ = 0.0;
    double mult_ = 1.0;
};

class AParamProcess {
public:
    virtual ~AParamProcess() = default;
    virtual double apply(double x) = 0;
};

// The hero's automatic bottle: a value that would fall to 0 or below drinks one bottle of
// the type (unless the stock is empty or the hero fights a boss) and becomes the maximum
// minus the overshoot, never less than 0.
class TButtleItemProcess : public AParamProcess {
public:
    TButtleItemProcess(AParameter* parameter, int bottleType) : parameter_(parameter), bottleType_(bottleType) {}
    double apply(double x) override;
    int getBottleType() const { return bottleType_; }

private:
    AParameter* parameter_;
    int bottleType_;
};

class AParameter : public IRPGSerialize, public sigslot::has_slots<sigslot::single_threaded> {
public:
    explicit AParameter(int id);
    ~AParameter() override;
    AParameter(const AParameter&) = delete;
    AParameter& operator=(const AParameter&) = delete;

    virtual double getValue() const = 0;
    virtual double getMax() const = 0;
    virtual void setValue(double x) = 0;
    virtual void add(double x) = 0;
    virtual void sub(double x) = 0;
    virtual double getRatio() const = 0;
    virtual void setRatio(double r) = 0;
    virtual void setRange(double lower, double upper) = 0;
    virtual double getModMax() const = 0;
    virtual double getModifier() const = 0;
    virtual void recompute() = 0;

    double clampValue(double x);

    int getId() const { return id_; }
    SkillPointModifier& getSkillModifier() { return *skillModifier_; }
    // The parameter owns the process.
    void addProcess(std::unique_ptr<AParamProcess> process) { processes_.push_back(std::move(process)); }
    const std::vector<std::unique_ptr<AParamProcess>>& getProcesses() const { return processes_; }

    sigslot::signal0<sigslot::single_threaded> changed;

protected:
    int id_;
    std::unique_ptr<SkillPointModifier> skillModifier_;
    std::vector<std::unique_ptr<AParamProcess>> processes_;
};

class TEnemyParamValMax : public AParameter {
public:
    explicit TEnemyParamValMax(int id) : AParameter(id) {}

    bool serialize(TiXmlElement* element) override;
    bool deserialize(TiXmlElement* element) override;
    double getValue() const override { return val_; }
    double getMax() const override { return modifier_ + modMax_; }
    void setValue(double x) override;
    void add(double x) override;
    void sub(double x) override;
    double getRatio() const override;
    void setRatio(double r) override;
    void setRange(double lower, double upper) override;
    double getModMax() const override { return modMax_; }
    double getModifier() const override { return modifier_; }
    void recompute() override;

protected:
    // The player's recompute: the equipment's bonus and the skill points.
    void recomputeForPlayer();

    double val_ = 0.0;
    double max_ = 0.0;
    double modMax_ = 0.0;
    double modifier_ = 0.0;
};

class TEnemyParamVal : public TEnemyParamValMax {
public:
    explicit TEnemyParamVal(int id) : TEnemyParamValMax(id) {}
    double getValue() const override { return modMax_; }
    void setValue(double x) override;
};

class TPlayerParamValMax : public TEnemyParamValMax {
public:
    explicit TPlayerParamValMax(int id) : TEnemyParamValMax(id) {}
    void recompute() override { recomputeForPlayer(); }
};

class TPlayerParamVal : public TEnemyParamVal {
public:
    explicit TPlayerParamVal(int id) : TEnemyParamVal(id) {}
    double getValue() const override { return modifier_ + modMax_; }
    void recompute() override { recomputeForPlayer(); }
};

}  // namespace rpg
