/*
 * Creates the WinSound and WinMusic objects behind the factory interface, keeping no pointer to
 * them.
 */
#include "platform/win/WinSoundFactory.h"

#include "platform/win/WinMusic.h"
#include "platform/win/WinSound.h"

Sound* WinSoundFactory::createSound(const std::string& path, bool loop) {
    return new WinSound(path, loop);
}

Music* WinSoundFactory::createMusic(const std::string& path) { return new WinMusic(path); }
