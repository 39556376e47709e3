#include "graphics/ImageLoaderThread.h"

#include <chrono>
#include <thread>

#include "graphics/ImageManager.h"

namespace {

const auto kIdleSleep = std::chrono::milliseconds(5);

}  // namespace

ImageLoaderThread::ImageLoaderThread(ImageManager* manager) : manager_(manager) { startThread(); }

ImageLoaderThread::~ImageLoaderThread() {
    // the body uses the request list and lock: it must be gone before they are
    waitForThread();
    ScopedLock guard(requestLock_);
    requests_.clear();
}

void ImageLoaderThread::enqueue(const std::string& name) {
    ImageLoadRequest request;
    request.name = name;
    ScopedLock guard(requestLock_);
    requests_.push_back(request);
}

size_t ImageLoaderThread::pendingCount() {
    ScopedLock guard(requestLock_);
    return requests_.size();
}

void ImageLoaderThread::serveRequests() {
    requestLock_.lock();
    while (!requests_.empty()) {
        ImageLoadRequest request = requests_.back();
        requests_.pop_back();
        // the two locks are never held together: the manager takes the cache lock
        requestLock_.unlock();
        manager_->loadImage(request.name, request.keepPixels, request.rawPath, 0);
        requestLock_.lock();
    }
    requestLock_.unlock();
}

void ImageLoaderThread::threadedFunction() {
    while (isThreadRunning()) {
        serveRequests();
        std::this_thread::sleep_for(kIdleSleep);
    }
}
