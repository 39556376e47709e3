/*
 * Routes file reads and text lookups to installed functions, with a guarded disk read as the
 * fallback for files. Disk reads through readFileFromDisk() take their size limit from a
 * per-thread bound that FileReadBound objects lower and restore, and report their outcome to the
 * innermost such object. An installed reader is subject to that bound only if it ends up in
 * readFileFromDisk().
 */
#include "utils/ResourceAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

namespace resource_access {

namespace {
std::atomic<FileReader> g_reader{nullptr};
std::atomic<TextLookup> g_lookup{nullptr};

// SIZE_MAX stands for no bound.
thread_local std::size_t t_bound = SIZE_MAX;
thread_local FileReadBound* t_scope = nullptr;

// Closes the descriptor on every way out of readRegularFile().
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};
}  // namespace

void setFileReader(FileReader reader) { g_reader.store(reader); }
void setTextLookup(TextLookup lookup) { g_lookup.store(lookup); }

bool readFile(const std::string& path, std::string& out) {
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // installs a reader in between.
    FileReader reader = g_reader.load();
    return reader ? reader(path, out) : readFileFromDisk(path, out);
}

bool lookupText(const std::string& key, std::string& out) {
    TextLookup lookup = g_lookup.load();
    return lookup ? lookup(key, out) : false;
}

FileRead readRegularFile(const std::string& path, std::string& out, std::size_t maxBytes) {
    if (path.empty()) return FileRead::Missing;
    // O_NONBLOCK: a named pipe opens at once instead of waiting for a writer; the check on the
    // descriptor below then refuses it before any read could wait
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    // ENOTDIR means a parent in the path is not a folder, so the name cannot exist.
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Failed;
    Descriptor file(fd);
    struct stat info;
    // Checking the descriptor rather than the path means the file examined is the one read, even
    // if the name is replaced meanwhile.
    if (::fstat(fd, &info) != 0) return FileRead::Failed;
    if (!S_ISREG(info.st_mode)) return FileRead::NotRegular;
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) return FileRead::TooLarge;
    const std::size_t start = out.size();
    out.reserve(start + static_cast<std::size_t>(info.st_size));
    char block[16384];
    // Reads until end of file instead of relying on the reported size. A file of 20000 bytes
    // typically takes reads of 16384, 3616 and 0.
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FileRead::Failed;
        if (n == 0) break;
        // a file that grows while it is read is held to the same bound
        if (out.size() - start + static_cast<std::size_t>(n) > maxBytes) {
            // Cuts back to the starting length, so what the caller already had in out survives.
            out.resize(start);
            out.shrink_to_fit();
            return FileRead::TooLarge;
        }
        out.append(block, static_cast<std::size_t>(n));
    }
    return FileRead::Read;
}

bool readFileFromDisk(const std::string& path, std::string& out) {
    const FileRead outcome = readRegularFile(path, out, t_bound);
    if (t_scope) t_scope->outcome_ = outcome;
    return outcome == FileRead::Read;
}

// Scopes must end in reverse order on the thread that created them, as local variables do. Inside
// a bound of 1000, a scope of 5000 leaves 1000 in force, while one of 200 lowers it until its end.
// An outer scope's outcome is not updated by reads made under an inner one.
FileReadBound::FileReadBound(std::size_t maxBytes) : previousBound_(t_bound), previousScope_(t_scope) {
    if (maxBytes < t_bound) t_bound = maxBytes;
    t_scope = this;
}

FileReadBound::~FileReadBound() {
    t_bound = previousBound_;
    t_scope = previousScope_;
}

}  // namespace resource_access
