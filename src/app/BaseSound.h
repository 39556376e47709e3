#pragma once
// The sound objects the music manager and the sound-effect table play: a root class, music
// tracks and sound effects. The platform creates them through the process-wide SoundFactory.
#include <string>

#include "ofSoundPlayer.h"

class BaseSound {
public:
    explicit BaseSound(const std::string& path) : path(path) {}
    virtual ~BaseSound() {}
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void setVolume(float volume) = 0;

    // the text the object was created from
    std::string path;
    // base volume of a music track (the music manager multiplies in its fade level);
    // sound effects leave it at 1 and get their volume through setVolume
    float volume = 1.0f;
};

class Music;

class MusicDelegate {
public:
    virtual ~MusicDelegate() {}
    virtual void onMusicFinished(Music* music) = 0;
};

// A music track. Its per-frame update takes the frame time in milliseconds.
class Music : public BaseSound {
public:
    explicit Music(const std::string& path) : BaseSound(path) {}
    virtual bool isPlaying() = 0;
    virtual void pause() = 0;
    virtual double getPosition() = 0;  // milliseconds
    virtual bool canSeek() = 0;
    virtual void setPosition(const double& ms) = 0;
    virtual void update(double& frameTime) = 0;

    MusicDelegate* delegate = nullptr;  // not owned
};

// A sound effect; overlapping plays each get a channel.
class Sound : public BaseSound {
public:
    Sound(const std::string& path, bool loop) : BaseSound(path), loop(loop) {}
    virtual ofSoundChannel playChannel(bool loop) = 0;
    virtual void stopChannel(ofSoundChannel& channel) = 0;

    bool loop = false;
};
