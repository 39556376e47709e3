/*
 * Plays a sound effect that can overlap itself: with multi-play on, play() adds a voice unless the
 * player is paused, in which case it resumes.
 */
#include "platform/win/WinSound.h"

WinSound::WinSound(const std::string& path, bool loop) : Sound(path, loop), player(new ofSoundPlayer()) {
    player->loadSound(path, false);
    player->setMultiPlay(true);
}

WinSound::~WinSound() { delete player; }

void WinSound::play() {
    if (player->getIsPlaying() && player->getPaused()) {
        player->setPaused(false);
        return;
    }
    player->play();
}

void WinSound::stop() { player->stopNewest(); }

void WinSound::setVolume(float value) { player->setVolume(value); }

ofSoundChannel WinSound::playChannel(bool loopIt) {
    ofSoundChannel channel = player->play();
    player->setChannelLoop(channel, loopIt);
    return channel;
}

void WinSound::stopChannel(ofSoundChannel& channel) {
    // Channel 0 stands for no channel, so there is nothing to stop.
    if (channel != 0) player->stopChannel(channel);
}
