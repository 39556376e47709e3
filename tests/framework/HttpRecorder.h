#pragma once
// A listener for the HTTP tests: records every call (they come on the client's worker
// thread) and lets the test wait for a number of them.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "ofxHttpTypes.h"

class HttpRecorder : public ofxHttpEventListener {
public:
    struct Call {
        bool error = false;
        ofxHttpResponse response;
    };

    ~HttpRecorder() override { cancelHttpRequests(); }

    void onResponse(ofxHttpResponse& response) override { record(false, response); }
    void onError(ofxHttpResponse& response) override { record(true, response); }

    bool waitFor(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return calls_.size() >= count; });
    }

    std::vector<Call> calls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

    Call only() {
        auto all = calls();
        return all.size() == 1 ? all[0] : Call{true, ofxHttpResponse{}};
    }

    // Runs inside the callback, after the call is recorded.
    std::function<void()> onCall;

private:
    void record(bool error, const ofxHttpResponse& response) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            calls_.push_back(Call{error, response});
        }
        changed_.notify_all();
        if (onCall)
            onCall();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Call> calls_;
};
