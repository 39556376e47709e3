#pragma once
// Makes the sound objects that play through the framework's sound player. A file that fails
// to load still gives an object; its plays do nothing.
#include "app/SoundFactory.h"

class WinSoundFactory : public SoundFactory {
public:
    Sound* createSound(const std::string& path, bool loop) override;
    Music* createMusic(const std::string& path) override;
};
