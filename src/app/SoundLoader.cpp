/*
 * Creates an entry's sound on a separate thread and publishes it through the entry's atomic
 * pointer. The entry must outlive the thread, which uses it without owning it.
 */
#include "app/SoundLoader.h"

#include "app/BaseSound.h"
#include "app/SoundEntry.h"
#include "app/SoundFactory.h"

SoundLoader::SoundLoader(SoundEntry* entry, bool playWhenLoaded)
    : entry_(entry), playWhenLoaded_(playWhenLoaded) {}

SoundLoader::~SoundLoader() { waitForThread(); }

void SoundLoader::startThread() {
    // Assigning over a joinable std::thread would terminate the program.
    if (thread_.joinable()) return;
    thread_ = std::thread([this] { threadedFunction(); });
}

void SoundLoader::waitForThread() {
    // A thread cannot join itself, so a call from the loader's own thread returns at once.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void SoundLoader::threadedFunction() {
    if (entry_->sound.load(std::memory_order_acquire)) {
        done_.store(true, std::memory_order_release);
        return;
    }
    {
        ScopedLock guard(entry_->lock);
        // Checked again under the lock, as another loader may have filled the entry since the
        // first test.
        BaseSound* sound = entry_->sound.load(std::memory_order_acquire);
        if (!sound && soundFactory) {
            sound = soundFactory->createSound(entry_->path, entry_->loop);
            if (sound) {
                // The volume is set before the release store, so whoever loads the pointer sees it
                // applied.
                sound->setVolume(entry_->volume);
                entry_->sound.store(sound, std::memory_order_release);
            }
        }
        if (sound && playWhenLoaded_) sound->play();
    }
    done_.store(true, std::memory_order_release);
}
