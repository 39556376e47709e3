/*
 * Copying is written out because the atomic pointer cannot be copied by default. Original and copy
 * then share one sound object, and neither operation takes either entry's lock.
 */
#include "app/SoundEntry.h"

SoundEntry::SoundEntry(const SoundEntry& other)
    : path(other.path),
      volume(other.volume),
      loop(other.loop),
      preload(other.preload),
      sound(other.sound.load(std::memory_order_acquire)) {}

SoundEntry& SoundEntry::operator=(const SoundEntry& other) {
    if (this == &other) return *this;
    path = other.path;
    volume = other.volume;
    loop = other.loop;
    preload = other.preload;
    sound.store(other.sound.load(std::memory_order_acquire), std::memory_order_release);
    return *this;
}
