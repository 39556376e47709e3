/*
 * Allocates a new object per call and keeps no pointer to it, even for repeated paths.
 */
#include "desktop/WinSoundFactory.h"

#include "desktop/WinMusic.h"
#include "desktop/WinSound.h"

Sound* WinSoundFactory::createSound(const std::string& path, bool loop) {
    return new WinSound(path, loop);
}

Music* WinSoundFactory::createMusic(const std::string& path) { return new WinMusic(path); }
