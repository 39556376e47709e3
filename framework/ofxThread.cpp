/*
 * Runs one worker thread, with the running flag telling the body when to end and a mutex keeping a
 * start and a wait from overlapping.
 */
#include "ofxThread.h"

ofxThread::~ofxThread() {
    waitForThread();
}

void ofxThread::startThread() {
    ScopedLock guard(startMutex_);
    if (threadRunning_.load())
        return;
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();  // restarted from its own last step
        else
            thread_.join();
    }
    // Set after the join, because run() clears the flag as its last step, and before the new
    // thread exists, so its body begins with the flag set.
    threadRunning_.store(true);
    thread_ = std::thread(&ofxThread::run, this);
}

void ofxThread::waitForThread() {
    ScopedLock guard(startMutex_);
    threadRunning_.store(false);
    if (!thread_.joinable())
        return;
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

void ofxThread::run() {
    threadId_.store(std::this_thread::get_id());
    threadedFunction();
    threadRunning_.store(false);
}
