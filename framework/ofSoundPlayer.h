#pragma once
// The framework's sound player: one loaded sound, played on as many channels at once as the
// caller asks for. Sounds are loaded on worker threads and played from the main thread, so
// every operation that touches the sound system or a player's channel list runs under one
// process-wide (re-entrant) lock. The sound system starts on the first load, is updated once
// per frame (ofSoundUpdate) and closed at exit (ofSoundShutdown).
#include <cstdint>
#include <string>
#include <vector>

// A started play: opaque, 0 for none; never equal to the handle of a later play.
typedef std::uintptr_t ofSoundChannel;

// The sound system mixes at most this many channels.
constexpr int OF_SOUND_MAX_CHANNELS = 32;

void ofSoundInitialize();
void ofSoundUpdate();
void ofSoundShutdown();

class ofSoundPlayer {
public:
    ofSoundPlayer();
    virtual ~ofSoundPlayer();
    ofSoundPlayer(const ofSoundPlayer&) = delete;
    ofSoundPlayer& operator=(const ofSoundPlayer&) = delete;

    // Resolves the name against the data folder, unloads what was held and opens the file
    // whole into memory or, with stream, as a stream. Turns multi-play off.
    void loadSound(std::string fileName, bool stream = false);
    void unloadSound();

    // Starts the sound on a new channel (0 and nothing done when not loaded).
    ofSoundChannel play();
    void stop();
    void stopNewest();
    void stopChannel(ofSoundChannel channel);

    bool getIsPlaying();
    bool getPaused();
    void setPaused(bool paused);
    void setVolume(float volume);
    void setMultiPlay(bool multiPlay);

    // Channel operations act only on this player's channels that still play.
    bool isChannelPlaying(ofSoundChannel channel);
    double getChannelPosition(ofSoundChannel channel);
    void setChannelPosition(ofSoundChannel channel, unsigned ms);
    void setChannelLoop(ofSoundChannel channel, bool loop);
    bool getChannelPaused(ofSoundChannel channel);
    void setChannelPaused(ofSoundChannel channel, bool paused);
    void setChannelVolume(ofSoundChannel channel, float volume);

    bool isLoaded() const { return loaded_; }
    int getLoadResult() const { return loadResult_; }
    unsigned getLength() const { return length_; }
    float getVolume() const { return volume_; }
    float getPan() const { return pan_; }
    bool getMultiPlay() const { return multiPlay_; }
    // Channels in the list, ended ones included until the next walk prunes them.
    std::size_t getChannelCount() const { return channels_.size(); }

private:
    bool stillPlaying(ofSoundChannel channel);
    void prune();
    bool checkChannel(ofSoundChannel channel);

    int loadResult_ = 0;
    void* sound_ = nullptr;
    std::vector<ofSoundChannel> channels_;  // oldest first
    unsigned length_ = 0;
    bool loaded_ = false;
    bool isStream_ = false;
    bool multiPlay_ = false;
    bool loop_ = false;
    bool paused_ = false;
    float pan_ = 0.0f;  // centre
    float volume_ = 1.0f;
    float speed_ = 1.0f;
    float internalFreq_ = 44100.0f;
};
