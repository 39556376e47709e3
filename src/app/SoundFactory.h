#pragma once
// Creates the platform's sound objects from file paths. One factory is installed for the
// whole process (WinQZApp installs the platform's before anything loads a sound).
#include <string>

class Sound;
class Music;

class SoundFactory {
public:
    virtual ~SoundFactory() {}
    // A new sound effect, owned by the caller (the base answers null).
    virtual Sound* createSound(const std::string& path, bool loop);
    // A new music track, owned by the caller (the base answers null).
    virtual Music* createMusic(const std::string& path);
};

// The installed factory, null until one is installed.
extern SoundFactory* soundFactory;

// Installs a factory, deleting the one installed before unless it is the same object.
void setSoundFactory(SoundFactory* factory);
