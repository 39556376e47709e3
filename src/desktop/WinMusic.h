#pragma once
// A music track played as a stream through the framework's sound player.
#include "app/BaseSound.h"
#include "ofSoundPlayer.h"

class WinMusic : public Music {
public:
    explicit WinMusic(const std::string& path);
    ~WinMusic() override;

    void play() override;
    void stop() override;
    void setVolume(float volume) override;
    bool isPlaying() override;
    void pause() override;
    double getPosition() override;
    bool canSeek() override;
    void setPosition(const double& ms) override;
    void update(double& frameTime) override;

private:
    ofSoundPlayer* player_;
    ofSoundChannel channel_ = 0;
};
