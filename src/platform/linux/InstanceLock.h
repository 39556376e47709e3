#pragma once
// One running copy per writable folder: an exclusive advisory lock (flock) on a lock file
// inside the folder, held for as long as the object lives. The system releases it when the
// process ends in any way, so a copy killed with SIGKILL never blocks the next start. The
// descriptor is closed on exec, so programs started by the game do not keep the lock.
#include <string>

class InstanceLock {
public:
    static constexpr const char* kFileName = "instance.lock";

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class Result { Acquired, HeldElsewhere, Failed };
    // Takes the lock of the folder's lock file without waiting (the folder must exist).
    // HeldElsewhere: another process (or another InstanceLock) holds it; Failed: the lock
    // file cannot be opened (errno tells why).
    Result acquire(const std::string& folder);
    bool held() const { return fd_ >= 0; }
    void release();
    std::string path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};
