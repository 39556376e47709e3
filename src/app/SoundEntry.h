#pragma once
// One sound file named in a music or sound list, with the sound object made from it.
#include <atomic>
#include <string>

#include "base/Mutex.h"

class BaseSound;

struct SoundEntry {
    SoundEntry() {}
    // Copies the values and the sound pointer; the copy gets a lock of its own.
    SoundEntry(const SoundEntry& other);
    SoundEntry& operator=(const SoundEntry& other);

    std::string path;
    float volume = 1.0f;
    bool loop = false;
    bool preload = true;
    // guards the lazy creation of sound
    Mutex lock;
    // Not deleted by the entry: the table holding it owns it. A loader thread stores the
    // finished object with release order and the main thread loads it with acquire order,
    // so it sees either null or a completely built object.
    std::atomic<BaseSound*> sound{nullptr};
};
