#pragma once
// The framework's thread class: one thread running threadedFunction() while the running
// flag is set. A derived class stops and joins its thread in its own destructor, before
// the members the thread body uses go away.
#include <atomic>
#include <thread>

#include "base/Mutex.h"

class ofxThread {
public:
    ofxThread() = default;
    virtual ~ofxThread();
    ofxThread(const ofxThread&) = delete;
    ofxThread& operator=(const ofxThread&) = delete;

    bool isThreadRunning() const { return threadRunning_.load(); }
    // Sets the running flag and starts the thread body; does nothing while it runs.
    // A thread that ended earlier is joined first.
    void startThread();
    // Clears the running flag; the body ends at its next check.
    void stopThread() { threadRunning_.store(false); }
    // Clears the flag and waits for the body to end (not from the thread itself).
    void waitForThread();
    bool isCurrentThread() const { return std::this_thread::get_id() == threadId_.load(); }

    bool lock() { mutex_.lock(); return true; }
    bool unlock() { mutex_.unlock(); return true; }

protected:
    virtual void threadedFunction() {}

private:
    void run();

    std::atomic<bool> threadRunning_{false};
    std::atomic<std::thread::id> threadId_{};
    std::thread thread_;
    Mutex startMutex_;
    Mutex mutex_;
};
