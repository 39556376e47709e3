#pragma once
// The whole-number values an entity logic owns: experience, level and skill points. Each
// announces its changes through `changed` (new value, old value) and saves itself as the
// attribute "val" of the element it is given; reading stores "val" (0 when absent) as it is
// and then announces it once with equal new and old values, so the owner catches up.
//
// Levels from experience: steps[0] = 1 and steps[i] = fib(i + 1) + fib(i) (1, 2, 3, 5, 8, ...
// 17711); the threshold of level i is 100 times the sum of steps[0..i] (100, 300, 600, 1100,
// ...); the level is the first i whose threshold is above the experience, 21 at most.
#include "rpg/IRPGSerialize.h"
#include "rpg/Sigslot.h"
#include "rpg/TTValue.h"

namespace rpg {

class RPGIntValue : public TTValue<int>, public IRPGSerialize {
public:
    void onChange(int newValue, int oldValue) override { changed.emit(newValue, oldValue); }
    // Sets the value without announcing it (setting an owner up is no change of the value).
    void store(int v) { value_ = v; }
    bool serialize(TiXmlElement* element) override;
    bool deserialize(TiXmlElement* element) override;

    sigslot::signal2<int, int, sigslot::single_threaded> changed;
};

class Experience : public RPGIntValue {
public:
    static constexpr int kSteps = 21;
    static constexpr int kMaxLevel = 21;

    Experience();
    // Adds |trunc(x)| (non-finite amounts add nothing).
    virtual void addExperience(double x);
    // 0 for i < 0; i above 20 counts as 20.
    int getThreshold(int i) const;
    int getLevel() const;

private:
    int steps_[kSteps];
};

class TTLevel : public RPGIntValue {};

class SkillPointController : public RPGIntValue {};

}  // namespace rpg
