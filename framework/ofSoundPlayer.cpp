/*
 * Plays loaded sounds through the shared SoundSystem and keeps, for each player, the list of
 * channels it started. loadSound starts the system if needed and replaces the held sound; play
 * adds a channel to the list, and later calls first drop or refuse channels that have ended.
 * Player-wide settings are stored for later plays as well as applied to running channels, while
 * the channel calls change one channel only. The public methods here hold one process-wide lock
 * and call each other under it, so it has to be re-entrant.
 */
#include "ofSoundPlayer.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "ofLog.h"
#include "ofLogFile.h"
#include "ofUtils.h"
#include "base/SoundSystem.h"
#include "base/Mutex.h"

namespace {
// Created on first use and never destroyed: players in static objects may outlive it.
Mutex& soundLock() {
    static Mutex* lock = new Mutex();
    return *lock;
}

// Atomic because ofSoundUpdate reads it before taking the lock.
std::atomic<bool> g_initialised{false};

SoundSystem& sys() { return SoundSystem::instance(); }

SoundSystem::ChannelId idOf(ofSoundChannel channel) {
    return static_cast<SoundSystem::ChannelId>(channel);
}
}  // namespace

void ofSoundInitialize() {
    ScopedLock guard(soundLock());
    if (g_initialised.load()) return;
    // Has to come before init, so that the libraries are already quiet while the device is being
    // opened.
    SoundSystem::quietLibraryMessages();
    sys().init(OF_SOUND_MAX_CHANNELS);
    // Set even when there is no device: loading and playing go on as usual, and the notice is not
    // repeated on each load.
    g_initialised.store(true);
    // one line instead of the libraries' own (quieted above), in the log and on standard error
    if (!sys().hasDevice()) {
        const std::string line =
            "sound: no sound device could be opened (no sound card, or no sound server answered); playing without sound";
        std::fprintf(stderr, "%s\n", line.c_str());
        ofLogToFile(OF_WARNING, line);
    }
}

void ofSoundUpdate() {
    if (!g_initialised.load()) return;
    ScopedLock guard(soundLock());
    sys().update();
}

void ofSoundShutdown() {
    ScopedLock guard(soundLock());
    if (!g_initialised.load()) return;
    sys().close();
    g_initialised.store(false);
}

ofSoundPlayer::ofSoundPlayer() {}

ofSoundPlayer::~ofSoundPlayer() {
    ScopedLock guard(soundLock());
    unloadSound();
}

void ofSoundPlayer::loadSound(std::string fileName, bool stream) {
    ScopedLock guard(soundLock());
    std::string path = ofToDataPath(fileName, false);
    multiPlay_ = false;
    ofSoundInitialize();
    // The old sound goes before the new one is created, so a failed load leaves the player empty
    // rather than holding the previous sound.
    unloadSound();
    SoundSystem::Sound* created = nullptr;
    loadResult_ = sys().createSound(path, stream, &created);
    if (loadResult_ != SoundSystem::OK) {
        loaded_ = false;
        sound_ = nullptr;
        ofLog(OF_ERROR, "ofSoundPlayer: Could not load sound file %s", path.c_str());
        return;
    }
    sound_ = created;
    loaded_ = true;
    length_ = sys().getLength(created);
    isStream_ = stream;
}

void ofSoundPlayer::unloadSound() {
    ScopedLock guard(soundLock());
    if (!loaded_) return;
    // The channels are stopped first, since they play the sound that is released next.
    stop();
    // streams are released too: each stream keeps its own decoder only while it plays
    sys().releaseSound(static_cast<SoundSystem::Sound*>(sound_));
    sound_ = nullptr;
    loaded_ = false;
}

// Not a pure query: a channel found to have ended is also stopped in the sound system. The list is
// left alone, so removing the handle is up to the caller.
bool ofSoundPlayer::stillPlaying(ofSoundChannel channel) {
    if (sys().isPlaying(idOf(channel))) return true;
    sys().stop(idOf(channel));
    return false;
}

void ofSoundPlayer::prune() {
    // remove_if keeps the order of the remaining channels, so the last one is still the newest.
    channels_.erase(std::remove_if(channels_.begin(), channels_.end(),
                                  [this](ofSoundChannel c) { return !stillPlaying(c); }),
                   channels_.end());
}

// Gate for the channel calls: refuses handles that are not in this player's list, including those
// of other players, and drops a listed one that has ended. Call it with the lock held.
bool ofSoundPlayer::checkChannel(ofSoundChannel channel) {
    if (!loaded_) return false;
    auto it = std::find(channels_.begin(), channels_.end(), channel);
    if (it == channels_.end()) return false;
    if (stillPlaying(channel)) return true;
    channels_.erase(it);
    return false;
}

ofSoundChannel ofSoundPlayer::play() {
    ScopedLock guard(soundLock());
    if (!loaded_) return 0;
    // With multi-play the running channels carry on and only ended ones are dropped; without it
    // everything is stopped, so the list holds at most one channel after a play.
    if (multiPlay_)
        prune();
    else
        stop();
    SoundSystem::ChannelId id = 0;
    // The stored pause state is passed along, so a player paused beforehand starts its new channel
    // paused.
    if (sys().playSound(static_cast<SoundSystem::Sound*>(sound_), paused_, &id) != SoundSystem::OK)
        return 0;
    // The channel's own rate is read before it is scaled: 22050 at speed 1 stays 22050, at speed 2
    // it would become 44100.
    sys().getFrequency(id, &internalFreq_);
    sys().setVolume(id, volume_);
    sys().setPan(id, pan_);
    sys().setFrequency(id, internalFreq_ * speed_);
    sys().setLoop(id, loop_);
    ofSoundChannel channel = static_cast<ofSoundChannel>(id);
    channels_.push_back(channel);
    return channel;
}

void ofSoundPlayer::stop() {
    ScopedLock guard(soundLock());
    for (ofSoundChannel c : channels_) sys().stop(idOf(c));
    channels_.clear();
}

void ofSoundPlayer::stopNewest() {
    ScopedLock guard(soundLock());
    for (auto it = channels_.rbegin(); it != channels_.rend(); ++it) {
        // Walks from the newest back, passing over ended channels, so one that is really playing
        // gets stopped.
        if (stillPlaying(*it)) {
            sys().stop(idOf(*it));
            // A reverse iterator's base() lies one element further on, so it is advanced first.
            // With three channels and the newest found, this gives begin() + 2, the element
            // itself; it.base() would be end().
            channels_.erase(std::next(it).base());
            return;
        }
    }
}

void ofSoundPlayer::stopChannel(ofSoundChannel channel) {
    ScopedLock guard(soundLock());
    auto it = std::find(channels_.begin(), channels_.end(), channel);
    // An ended channel stays in the list here until a later prune removes it.
    if (it == channels_.end() || !stillPlaying(channel)) return;
    channels_.erase(it);
    sys().stop(idOf(channel));
}

bool ofSoundPlayer::getIsPlaying() {
    ScopedLock guard(soundLock());
    if (!loaded_) return false;
    prune();
    return !channels_.empty();
}

bool ofSoundPlayer::getPaused() {
    ScopedLock guard(soundLock());
    prune();
    if (channels_.empty()) return false;
    bool p = false;
    // The newest channel answers for the whole player. With nothing playing the result is false,
    // whatever paused_ holds.
    sys().getPaused(idOf(channels_.back()), &p);
    return p;
}

void ofSoundPlayer::setPaused(bool value) {
    ScopedLock guard(soundLock());
    prune();
    for (ofSoundChannel c : channels_) sys().setPaused(idOf(c), value);
    // Kept even when no channel is running, so that the next play picks it up.
    paused_ = value;
}

void ofSoundPlayer::setVolume(float value) {
    ScopedLock guard(soundLock());
    prune();
    // Overrides volumes given to single channels through setChannelVolume.
    for (ofSoundChannel c : channels_) sys().setVolume(idOf(c), value);
    volume_ = value;
}

void ofSoundPlayer::setMultiPlay(bool value) {
    ScopedLock guard(soundLock());
    // Takes effect at the next play; channels already running are not touched.
    multiPlay_ = value;
}

bool ofSoundPlayer::isChannelPlaying(ofSoundChannel channel) {
    ScopedLock guard(soundLock());
    return checkChannel(channel);
}

double ofSoundPlayer::getChannelPosition(ofSoundChannel channel) {
    ScopedLock guard(soundLock());
    // 0 therefore means either a refused channel or one at its very start.
    if (!checkChannel(channel)) return 0;
    unsigned ms = 0;
    sys().getPosition(idOf(channel), &ms);
    return ms;
}

void ofSoundPlayer::setChannelPosition(ofSoundChannel channel, unsigned ms) {
    ScopedLock guard(soundLock());
    if (checkChannel(channel)) sys().setPosition(idOf(channel), ms);
}

void ofSoundPlayer::setChannelLoop(ofSoundChannel channel, bool value) {
    ScopedLock guard(soundLock());
    // loop_ is left as it is, so later plays do not inherit this.
    if (checkChannel(channel)) sys().setLoop(idOf(channel), value);
}

bool ofSoundPlayer::getChannelPaused(ofSoundChannel channel) {
    ScopedLock guard(soundLock());
    if (!checkChannel(channel)) return false;
    bool p = false;
    sys().getPaused(idOf(channel), &p);
    return p;
}

void ofSoundPlayer::setChannelPaused(ofSoundChannel channel, bool value) {
    ScopedLock guard(soundLock());
    if (checkChannel(channel)) sys().setPaused(idOf(channel), value);
}

void ofSoundPlayer::setChannelVolume(ofSoundChannel channel, float value) {
    ScopedLock guard(soundLock());
    // volume_ does not change, so getVolume and later plays keep the player's own volume.
    if (checkChannel(channel)) sys().setVolume(idOf(channel), value);
}
