/*
 * Ends a blocked socket call from another thread, either by an abort or when the deadline passes.
 * One mutex guards the descriptor and both flags, so a shutdown cannot meet a descriptor that
 * attach or detach is closing. HttpDeadlineWatch runs watchDeadline on a thread of its own until
 * the deadline, an abort or a release ends the wait.
 */
#include "HttpRequestControl.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

HttpRequestControl::HttpRequestControl(Clock::duration budget) : deadline_(Clock::now() + budget) {}

void HttpRequestControl::abort() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        aborted_ = true;
        if (fd_ >= 0)
            ::shutdown(fd_, SHUT_RDWR);
    }
    changed_.notify_all();
}

bool HttpRequestControl::aborted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return aborted_;
}

bool HttpRequestControl::finished() const {
    return aborted() || Clock::now() >= deadline_;
}

// Clamped to 1 ms even after the deadline, because a zero socket time-out means waiting without
// limit.
std::chrono::milliseconds HttpRequestControl::remaining() const {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
    return left.count() < 1 ? std::chrono::milliseconds(1) : left;
}

HttpRequestControl::~HttpRequestControl() {
    if (fd_ >= 0)
        ::close(fd_);
}

void HttpRequestControl::attach(int fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (fd_ >= 0)
        ::close(fd_);
    // a descriptor of our own for the same socket: whatever the session does with its own
    // (it may close it on an error), ours cannot be reused for something else meanwhile
    fd_ = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    // An abort that came before this attach had no descriptor to shut down, so it is applied here.
    if (aborted_ && fd_ >= 0)
        ::shutdown(fd_, SHUT_RDWR);
}

void HttpRequestControl::detach() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void HttpRequestControl::watchDeadline() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate also catches an abort or release made before this wait began, whose
    // notification is already gone.
    if (changed_.wait_until(lock, deadline_, [this] { return aborted_ || released_; }))
        return;
    aborted_ = true;
    if (fd_ >= 0)
        ::shutdown(fd_, SHUT_RDWR);
}

void HttpRequestControl::release() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
    }
    changed_.notify_all();
}

HttpDeadlineWatch::HttpDeadlineWatch(std::shared_ptr<HttpRequestControl> control)
    : control_(std::move(control)) {
    if (!control_)
        return;
    thread_ = std::thread([control = control_] { control->watchDeadline(); });
}

HttpDeadlineWatch::~HttpDeadlineWatch() {
    if (!control_)
        return;
    // Must come before the join, which would otherwise last until the deadline or an abort.
    control_->release();
    thread_.join();
}
