#pragma once
// A short-lived thread that creates the sound object of one table entry and plays it.
#include <atomic>
#include <thread>

struct SoundEntry;

class SoundLoader {
public:
    SoundLoader(SoundEntry* entry, bool playWhenLoaded);
    // Joins the thread; the table deletes only loaders whose work is done, so this does not wait.
    virtual ~SoundLoader();
    SoundLoader(const SoundLoader&) = delete;
    SoundLoader& operator=(const SoundLoader&) = delete;

    void startThread();
    // Blocks until the thread body has returned.
    void waitForThread();
    bool isDone() const { return done_.load(std::memory_order_acquire); }
    SoundEntry* getEntry() const { return entry_; }

protected:
    virtual void threadedFunction();

private:
    std::atomic<bool> done_{false};
    SoundEntry* entry_;
    bool playWhenLoaded_;
    std::thread thread_;
};
