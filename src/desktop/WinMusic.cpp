/*
 * Forwards music calls to one player that the object owns, steering the track by the channel
 * number the latest play() stored. If that channel is paused, play() resumes it where it stood;
 * otherwise play() starts a new channel and stores its number.
 */
#include "desktop/WinMusic.h"

WinMusic::WinMusic(const std::string& path) : Music(path), player_(new ofSoundPlayer()) {
    player_->loadSound(path, true);
}

WinMusic::~WinMusic() { delete player_; }

void WinMusic::play() {
    if (player_->isChannelPlaying(channel_) && player_->getChannelPaused(channel_)) {
        player_->setChannelPaused(channel_, false);
        return;
    }
    // not multi-play: the new play ends any earlier channel of this track
    channel_ = player_->play();
}

void WinMusic::stop() { player_->stopChannel(channel_); }

void WinMusic::setVolume(float value) {
    player_->setChannelVolume(channel_, value);
    player_->setVolume(value);
}

bool WinMusic::isPlaying() { return player_->getIsPlaying() && !player_->getPaused(); }

void WinMusic::pause() { player_->setChannelPaused(channel_, true); }

double WinMusic::getPosition() { return player_->getChannelPosition(channel_); }

bool WinMusic::canSeek() { return true; }

void WinMusic::setPosition(const double& ms) {
    // Converting a negative double to unsigned is undefined, so such a position is dropped before
    // the cast; 1500.9 seeks to 1500.
    if (ms < 0) return;
    player_->setChannelPosition(channel_, static_cast<unsigned>(ms));
}

void WinMusic::update(double&) {}
