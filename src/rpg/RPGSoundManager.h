#pragma once
// The mini game's sounds over the application's sound-effect table and music manager.
//
// Looping sounds (a fight, a drink, a flirt) are remembered by name until stopSound: stop
// silences them and keeps their entries, start plays every silent entry again, so a paused
// fight resumes its sound with the game. One-shot sounds are played and forgotten. While
// started, the manager hears "e_hero_step" (the sound "steps") and "e_boost_cliked" /
// "e_heal_cliked" (the sound "message_ding").
//
// Nothing plays, and no loop is registered, while the mini game is not live (the time away
// being replayed); with sound effects off (the table's switch) nothing is played or stopped
// and loops are registered without a channel, to play at the next start with effects on.
// stopSound forgets a loop whatever the live flag.
//
// Made on the first call of instance() and kept until the process ends. Main thread.
#include <map>
#include <string>

#include "core/EventListener.h"
#include "ofSoundPlayer.h"

class SoundTable;

namespace rpg {

class RPGSoundManager : public EventListener {
public:
    // The manager, made on the first call.
    static RPGSoundManager& instance();
    // Tests only: stops listening and forgets every loop.
    static void resetForTests();

    RPGSoundManager(const RPGSoundManager&) = delete;
    RPGSoundManager& operator=(const RPGSoundManager&) = delete;

    // Listens to the step and button events; when live, plays every silent loop again.
    void start();
    // When live, silences every loop (the entries stay); stops listening in any case.
    void stop();
    // loop: registers and plays the loop unless it is registered already; otherwise plays
    // the sound once. Nothing while not live.
    void playSound(bool loop, const std::string& name);
    // Silences and forgets the loop of that name.
    void stopSound(const std::string& name);
    // Switches the music to the play list unless it is the current one.
    void playMusic(const std::string& name);
    bool onEvent(Event* event) override;

    // The registered loops and their channels (0: not playing).
    const std::map<std::string, ofSoundChannel>& getLoops() const { return loops_; }

private:
    RPGSoundManager() = default;
    ~RPGSoundManager() override;

    static bool isLive();
    // The table when sound effects are on; null otherwise.
    static SoundTable* effects();

    std::map<std::string, ofSoundChannel> loops_;
};

}  // namespace rpg
