#include "graphics/ImageLoaderThread.h"

#include <chrono>
#include <thread>

#include "graphics/ImageManager.h"

namespace {

const auto kIdleSleep = std::chrono::milliseconds(5);

}  // namespace

ImageLoaderThread::ImageLoaderThread(ImageManager* manager) : manager(manager) { startThread(); }

ImageLoaderThread::~ImageLoaderThread() {
    // the body uses the request list and lock: it must be gone before they are
    waitForThread();
    ScopedLock guard(requestLock);
    requests.clear();
}

void ImageLoaderThread::enqueue(const std::string& name) {
    ImageLoadRequest request;
    request.name = name;
    ScopedLock guard(requestLock);
    requests.push_back(request);
}

size_t ImageLoaderThread::pendingCount() {
    ScopedLock guard(requestLock);
    return requests.size();
}

void ImageLoaderThread::serveRequests() {
    requestLock.lock();
    while (!requests.empty()) {
        ImageLoadRequest request = requests.back();
        requests.pop_back();
        // the two locks are never held together: the manager takes the cache lock
        requestLock.unlock();
        manager->loadImage(request.name, request.keepPixels, request.rawPath, 0);
        requestLock.lock();
    }
    requestLock.unlock();
}

void ImageLoaderThread::threadedFunction() {
    while (isThreadRunning()) {
        serveRequests();
        std::this_thread::sleep_for(kIdleSleep);
    }
}
