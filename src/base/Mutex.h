#pragma once
// The lock pair every locking class uses. The section re-enters on the same thread,
// as the original critical sections do.
#include <mutex>

class Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    void lock() { m_.lock(); }
    void unlock() { m_.unlock(); }
    bool tryLock() { return m_.try_lock(); }
    std::recursive_mutex& native() { return m_; }

private:
    std::recursive_mutex m_;
};

class ScopedLock {
public:
    explicit ScopedLock(Mutex& m) : m_(&m) { m_->lock(); }
    explicit ScopedLock(Mutex* m) : m_(m) { if (m_) m_->lock(); }
    ~ScopedLock() { if (m_) m_->unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    Mutex* m_;
};
