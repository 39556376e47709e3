#include "app/SoundLoader.h"

#include "app/BaseSound.h"
#include "app/SoundEntry.h"
#include "app/SoundFactory.h"

SoundLoader::SoundLoader(SoundEntry* entry, bool playWhenLoaded)
    : entry(entry), playWhenLoaded(playWhenLoaded) {}

SoundLoader::~SoundLoader() { waitForThread(); }

void SoundLoader::startThread() {
    if (thread.joinable()) return;
    thread = std::thread([this] { threadedFunction(); });
}

void SoundLoader::waitForThread() {
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
}

void SoundLoader::threadedFunction() {
    if (entry->sound.load(std::memory_order_acquire)) {
        done.store(true, std::memory_order_release);
        return;
    }
    {
        ScopedLock guard(entry->lock);
        BaseSound* sound = entry->sound.load(std::memory_order_acquire);
        if (!sound && soundFactory) {
            sound = soundFactory->createSound(entry->path, entry->loop);
            if (sound) {
                sound->setVolume(entry->volume);
                entry->sound.store(sound, std::memory_order_release);
            }
        }
        if (sound && playWhenLoaded) sound->play();
    }
    done.store(true, std::memory_order_release);
}
