#pragma once
// A behaviour of an actor: it runs while its logic's state shares a bit with stateMask().
// The logic's state pass starts (onStart) and stops (onStop) it; update runs every frame
// while it is active. A behaviour that answers true to stopOnStateChange is stopped and
// started again by every state pass that keeps its bits set.
//
// State bits: 1 idle, 2 moving, 8 fighting, 16 boss fighting, 64 flirting, 256 dead,
// 512 recovering, 1024 drinking, 2048 menu idle.
namespace rpg {

class RPGEntityLogic;

class RPGEntityAI {
public:
    virtual ~RPGEntityAI() = default;
    virtual void setLogic(RPGEntityLogic* logic) { logic_ = logic; }
    virtual bool stopOnStateChange() { return false; }
    virtual int stateMask() = 0;
    // Frame time in milliseconds.
    virtual void update(double frameTime) {}
    virtual void onStart() {}
    virtual void onStop() {}

    bool isActive() const { return active_; }
    void setActive(bool active) { active_ = active; }
    RPGEntityLogic* getLogic() const { return logic_; }

protected:
    bool active_ = false;
    RPGEntityLogic* logic_ = nullptr;
};

}  // namespace rpg
