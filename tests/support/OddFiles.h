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
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

// What can stand where a Base64-encoded record belongs and is none: text that does not decode
// (plain XML, a "!" before the encoded text, the encoded text cut short), a named pipe, a file
// over any bound.
enum class OddRecord { kText, kPipe, kHuge };
struct OddRecordCase {
    const char* what;
    OddRecord kind;
    std::string text;  // the file's text (kText)
};
inline std::vector<OddRecordCase> undecodableRecordCases(const std::string& plain, const std::string& encoded) {
    return {
        {"plain XML", OddRecord::kText, plain},
        {"a leading \"!\"", OddRecord::kText, "!" + encoded},
        {"cut short by a character", OddRecord::kText, encoded.substr(0, encoded.size() - 1)},
        {"a named pipe", OddRecord::kPipe, ""},
        {"a huge sparse file", OddRecord::kHuge, ""},
    };
}
// What a text editor may make of a Base64-encoded record that is still that record: the line
// break it adds at the end, CR LF line ends, a line break before it, the text wrapped.
struct EditedRecordForm {
    const char* what;
    std::string text;
};
inline std::vector<EditedRecordForm> editedRecordForms(const std::string& encoded) {
    std::string wrapped;
    for (std::size_t at = 0; at < encoded.size(); at += 76) wrapped += encoded.substr(at, 76) + "\r\n";
    return {
        {"a line break after it", encoded + "\n"},
        {"CR LF after it", encoded + "\r\n"},
        {"a line break before it", "\n" + encoded},
        {"wrapped in lines ending in CR LF", wrapped},
        {"blanks, a tab and blank lines around it", " \t" + encoded + " \n\n"},
    };
}

// The case's file at path (256 MiB for the huge one); false when it cannot be made.
inline bool placeOddRecord(const OddRecordCase& c, const std::string& path) {
    if (c.kind == OddRecord::kPipe) return makePipe(path);
    if (c.kind == OddRecord::kHuge) return makeSparse(path, 256ull << 20);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << c.text;
    return static_cast<bool>(out.flush());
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
