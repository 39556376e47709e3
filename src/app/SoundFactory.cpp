/*
 * Holds the installed factory; the same-pointer check keeps setSoundFactory from deleting the
 * object it is about to store.
 */
#include "app/SoundFactory.h"

SoundFactory* soundFactory = nullptr;

Sound* SoundFactory::createSound(const std::string&, bool) { return nullptr; }

Music* SoundFactory::createMusic(const std::string&) { return nullptr; }

void setSoundFactory(SoundFactory* factory) {
    if (factory == soundFactory) return;
    delete soundFactory;
    soundFactory = factory;
}
