/*
 * Plays one music track through a sound player that the object creates and deletes, with pause,
 * stop and seek acting on the channel the latest play() stored.
 */
#include "platform/win/WinMusic.h"

WinMusic::WinMusic(const std::string& path) : Music(path), player(new ofSoundPlayer()) {
    player->loadSound(path, true);
}

WinMusic::~WinMusic() { delete player; }

void WinMusic::play() {
    // A paused channel is resumed where it stopped; starting a new play would replace the stored
    // channel.
    if (player->isChannelPlaying(channel) && player->getChannelPaused(channel)) {
        player->setChannelPaused(channel, false);
        return;
    }
    // not multi-play: the new play ends any earlier channel of this track
    channel = player->play();
}

void WinMusic::stop() { player->stopChannel(channel); }

void WinMusic::setVolume(float value) {
    player->setChannelVolume(channel, value);
    player->setVolume(value);
}

bool WinMusic::isPlaying() { return player->getIsPlaying() && !player->getPaused(); }

void WinMusic::pause() { player->setChannelPaused(channel, true); }

double WinMusic::getPosition() { return player->getChannelPosition(channel); }

bool WinMusic::canSeek() { return true; }

void WinMusic::setPosition(const double& ms) {
    // Converting a negative double to unsigned is undefined, so such positions are ignored; 1500.9
    // seeks to 1500.
    if (ms < 0) return;
    player->setChannelPosition(channel, static_cast<unsigned>(ms));
}

void WinMusic::update(double&) {}
