#pragma once
// The mini game's sounds. The sound tables of the mini game are not part of the game yet:
// a sound is only asked for, and asked for only while the mini game runs live (never while
// the time away is replayed). A listener may follow the requests that pass (the sound layer
// and tests use it).
//
// Main thread.
#include <functional>
#include <string>

namespace rpg {

class RPGSoundManager {
public:
    using Listener = std::function<void(const std::string&)>;

    // The manager, made on the first call and kept until the process ends.
    static RPGSoundManager& instance();

    // Plays the named sound once; false when the mini game is not live.
    bool playSound(const std::string& name);
    void setListener(Listener listener) { listener_ = std::move(listener); }

private:
    Listener listener_;
};

}  // namespace rpg
