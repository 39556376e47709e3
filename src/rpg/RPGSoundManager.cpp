/*
 * Plays the mini game's effects and loops through the application's SoundTable and switches its
 * music playlist. loops_ maps each requested loop to its channel, with 0 for one that is silent:
 * while the game is live, stop sets the channels to 0 but keeps the names, and start plays them
 * again. Effects need the game to be live; music does not.
 */
#include "rpg/RPGSoundManager.h"

#include "app/Application.h"
#include "app/MusicManager.h"
#include "app/SoundTable.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "rpg/RPGGame.h"

namespace rpg {

namespace {
RPGSoundManager* g_manager = nullptr;
}  // namespace

RPGSoundManager& RPGSoundManager::instance() {
    // Made on first use and kept until resetForTests; a reference held across that reset would
    // dangle.
    if (!g_manager) g_manager = new RPGSoundManager();
    return *g_manager;
}

void RPGSoundManager::resetForTests() {
    delete g_manager;
    g_manager = nullptr;
}

RPGSoundManager::~RPGSoundManager() { stopListening(); }

bool RPGSoundManager::isLive() { return RPGGame::instance().live == 1; }

SoundTable* RPGSoundManager::effects() {
    Application* application = Application::instance();
    SoundTable* table = application ? application->getSoundTable() : nullptr;
    // Null also while sounds are switched off, so callers treat muted and missing alike.
    return table && table->soundsEnabled ? table : nullptr;
}

void RPGSoundManager::start() {
    EventDispatcher& events = EventDispatcher::instance();
    events.addListener("e_hero_step", this);
    events.addListener("e_boost_cliked", this);
    events.addListener("e_heal_cliked", this);
    if (!isLive()) return;
    SoundTable* table = effects();
    for (auto& [name, channel] : loops_) {
        // A loop that already has a channel is left alone, so a second start does not double it.
        if (channel == 0) channel = table ? table->play(name, SoundTable::SOUNDS, true) : 0;
    }
}

void RPGSoundManager::stop() {
    if (isLive()) {
        SoundTable* table = effects();
        for (auto& [name, channel] : loops_) {
            if (table) table->stop(name, SoundTable::SOUNDS, channel);
            channel = 0;
        }
    }
    // Done whether live or not, as start registers before its own live test.
    EventDispatcher::instance().removeListener(this);
}

void RPGSoundManager::playSound(bool loop, const std::string& name) {
    if (!isLive()) return;
    SoundTable* table = effects();
    if (!loop) {
        if (table) table->play(name, SoundTable::SOUNDS, false);
        return;
    }
    // A repeated request for a known loop is ignored, even a silent one; that waits for start.
    if (loops_.count(name)) return;
    loops_[name] = table ? table->play(name, SoundTable::SOUNDS, true) : 0;
}

void RPGSoundManager::stopSound(const std::string& name) {
    auto it = loops_.find(name);
    if (it == loops_.end()) return;
    if (SoundTable* table = effects()) table->stop(name, SoundTable::SOUNDS, it->second);
    loops_.erase(it);
}

void RPGSoundManager::playMusic(const std::string& name) {
    Application* application = Application::instance();
    MusicManager* music = application ? application->getMusicManager() : nullptr;
    if (music && music->getCurrentPlayListName() != name) music->setPlayList(name);
}

bool RPGSoundManager::onEvent(Event* event) {
    if (!event || !isLive()) return false;
    const std::string& name = event->name();
    if (name == "e_boost_cliked" || name == "e_heal_cliked")
        playSound(false, "message_ding");
    else if (name == "e_hero_step")
        playSound(false, "steps");
    return false;
}

}  // namespace rpg
