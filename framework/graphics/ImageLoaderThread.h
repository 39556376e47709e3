#pragma once
// The worker that decodes announced pictures ahead of use. Requests are served newest
// first; each one asks the image manager to load the picture's pixels, and the texture is
// made on the main thread when the picture is first acquired. Sleeps 5 ms when idle.
#include <string>
#include <vector>

#include "ofxThread.h"
#include "base/Mutex.h"

class ImageManager;

struct ImageLoadRequest {
    std::string name;
    bool keepPixels = false;
    bool rawPath = false;
};

class ImageLoaderThread : public ofxThread {
public:
    // Keeps the manager (not owned) and starts the thread without waiting for it.
    explicit ImageLoaderThread(ImageManager* manager);
    // Stops and joins the thread; the requests still queued are dropped.
    ~ImageLoaderThread() override;

    // Main thread: asks for the picture to be preloaded (no flags set).
    void enqueue(const std::string& name);
    // Requests not yet taken by the thread.
    size_t pendingCount();

protected:
    void threadedFunction() override;

private:
    // Serves the list until it is empty, newest request first.
    void serveRequests();

    std::vector<ImageLoadRequest> requests_;  // oldest first
    Mutex requestLock_;
    ImageManager* manager_;
};
