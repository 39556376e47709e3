#pragma once
// A sound effect held whole in memory; several plays overlap, each on its own channel.
#include "app/BaseSound.h"
#include "ofSoundPlayer.h"

class WinSound : public Sound {
public:
    WinSound(const std::string& path, bool loop);
    ~WinSound() override;

    void play() override;
    void stop() override;
    void setVolume(float volume) override;
    ofSoundChannel playChannel(bool loop) override;
    void stopChannel(ofSoundChannel& channel) override;

private:
    ofSoundPlayer* player_;
};
