#pragma once
// Things other than a small regular file where a player's file belongs, for the tests of the
// readers that must refuse them: a named pipe, a huge sparse file.
//
//   oddfiles::PipeUnblocker unblock(path);   // a reader that waits on the pipe is let go
//   ... the read under test ...
//
// A read that wrongly opens the pipe for reading waits for a writer for ever; the unblocker
// is that writer (it opens and closes the pipe whenever a reader waits on it), so such a read
// returns with nothing and the test fails on its checks instead of hanging.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace oddfiles {

inline bool makePipe(const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

// A file of `size` bytes that takes no room on disk.
inline bool makeSparse(const std::string& path, std::uint64_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool sized = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    return ::close(fd) == 0 && sized;
}

inline bool isPipe(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

inline bool isRegular(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The inode of a path (0 when it does not exist): a file moved keeps it, a copy does not.
inline std::uint64_t inodeOf(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_ino) : 0;
}

class PipeUnblocker {
public:
    explicit PipeUnblocker(std::string path) : path_(std::move(path)), thread_([this] { run(); }) {}
    ~PipeUnblocker() {
        stop_ = true;
        thread_.join();
    }
    PipeUnblocker(const PipeUnblocker&) = delete;
    PipeUnblocker& operator=(const PipeUnblocker&) = delete;

private:
    void run() {
        while (!stop_) {
            // opens only while a reader has the pipe open (ENXIO otherwise), never waits
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
            std::this_thread::yield();
        }
    }

    std::string path_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace oddfiles
