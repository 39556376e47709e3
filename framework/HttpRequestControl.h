#pragma once
// What bounds one running HTTP request: an overall deadline, and an abort that any thread
// may call (cancelling the request's listener, destroying the client). Both end a request
// that is blocked on its socket at once: the socket in use is registered here while it is
// open, and aborting shuts it down, which wakes every read, write or connect waiting on it.
// The control shuts down a duplicate descriptor of its own, so a descriptor number the
// session has closed and the system has reused is never touched.
//
//   auto control = std::make_shared<HttpRequestControl>(std::chrono::seconds(90));
//   HttpDeadlineWatch watch(control);  // aborts the request when the deadline passes
//   ... run the request, registering its socket with attach/detach ...
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class HttpRequestControl {
public:
    using Clock = std::chrono::steady_clock;

    explicit HttpRequestControl(Clock::duration budget);
    ~HttpRequestControl();
    HttpRequestControl(const HttpRequestControl&) = delete;
    HttpRequestControl& operator=(const HttpRequestControl&) = delete;

    // Ends the request as soon as possible; later attaches are shut down at once.
    void abort();
    bool aborted() const;
    // Aborted, or the deadline has passed.
    bool finished() const;
    Clock::time_point deadline() const { return deadline_; }
    // Time left before the deadline, at least 1 ms (for socket time-outs).
    std::chrono::milliseconds remaining() const;

    // The socket descriptor the request is using now (the control keeps a duplicate until
    // detach or its own end).
    void attach(int fd);
    void detach();

    // Blocks until abort(), release() or the deadline, and aborts when the deadline came
    // first. Run by HttpDeadlineWatch.
    void watchDeadline();
    // Ends watchDeadline without aborting (the request is over).
    void release();

private:
    const Clock::time_point deadline_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int fd_ = -1;
    bool aborted_ = false;
    bool released_ = false;
};

// Watches a request's deadline on a small thread of its own and aborts the request when it
// passes; the destructor ends the watch (the request is over).
class HttpDeadlineWatch {
public:
    explicit HttpDeadlineWatch(std::shared_ptr<HttpRequestControl> control);
    ~HttpDeadlineWatch();
    HttpDeadlineWatch(const HttpDeadlineWatch&) = delete;
    HttpDeadlineWatch& operator=(const HttpDeadlineWatch&) = delete;

private:
    std::shared_ptr<HttpRequestControl> control_;
    std::thread thread_;
};
