/*
 * Drives one owned player in multi-play mode. Pausing and volume go through the player as a whole,
 * while playChannel() returns a channel number that the caller can later pass to stopChannel() to
 * end just that play.
 */
#include "desktop/WinSound.h"

WinSound::WinSound(const std::string& path, bool loop) : Sound(path, loop), player_(new ofSoundPlayer()) {
    player_->loadSound(path, false);
    player_->setMultiPlay(true);
}

WinSound::~WinSound() { delete player_; }

void WinSound::play() {
    if (player_->getIsPlaying() && player_->getPaused()) {
        player_->setPaused(false);
        return;
    }
    player_->play();
}

void WinSound::stop() { player_->stopNewest(); }

void WinSound::setVolume(float value) { player_->setVolume(value); }

ofSoundChannel WinSound::playChannel(bool loopIt) {
    ofSoundChannel channel = player_->play();
    player_->setChannelLoop(channel, loopIt);
    return channel;
}

void WinSound::stopChannel(ofSoundChannel& channel) {
    // Channel 0 counts as no channel, so nothing is stopped.
    if (channel != 0) player_->stopChannel(channel);
}
