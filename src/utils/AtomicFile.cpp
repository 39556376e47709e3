#include "utils/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kTemporarySuffix = ".tmp";
constexpr std::size_t kRandomPart = 6;  // mkstemp's XXXXXX
constexpr int kMaxBadCopies = 1000;

void setError(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
}

std::string folderOf(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Makes and locks a new temporary file for path. A cleaner in another process removes a
// temporary file only while holding its lock, so a file that lost its name between mkstemp
// and flock is given up and another one made.
int createLockedTemporary(const std::string& path, std::string& name) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        name = path + kTemporarySuffix + "XXXXXX";
        int fd = ::mkostemp(&name[0], O_CLOEXEC);
        if (fd < 0) return -1;
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat st;
        if (::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

bool writeAll(int fd, const char* bytes, std::size_t left) {
    while (left > 0) {
        ssize_t n = ::write(fd, bytes, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

void syncFolder(const std::string& path) {
    int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Copies a regular file to target, which must not exist yet. False with errno set.
bool copyToNew(const std::string& path, const std::string& target) {
    int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        int saved = errno;
        ::close(in);
        errno = saved;
        return false;
    }
    char block[8192];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) { ok = false; break; }
        if (n == 0) break;
        if (!writeAll(out, block, static_cast<std::size_t>(n))) { ok = false; break; }
    }
    int saved = errno;
    if (ok && ::fsync(out) != 0) { ok = false; saved = errno; }
    if (::close(out) != 0 && ok) { ok = false; saved = errno; }
    ::close(in);
    if (!ok) {
        ::unlink(target.c_str());
        errno = saved;
    }
    return ok;
}

}  // namespace

std::string folderOfPath(const std::string& path) { return folderOf(path); }

void removeStaleTemporaryFilesOnce(const std::string& folder) {
    // never destroyed: writes may happen during static destruction
    static std::mutex* mutex = new std::mutex;
    static std::set<std::string>* cleaned = new std::set<std::string>;
    {
        std::lock_guard<std::mutex> lock(*mutex);
        if (!cleaned->insert(folder).second) return;
    }
    removeStaleTemporaryFiles(folder);
}

bool isAtomicTemporaryName(const std::string& name) {
    const std::size_t suffix = std::strlen(kTemporarySuffix);
    if (name.size() <= suffix + kRandomPart) return false;
    std::size_t at = name.size() - kRandomPart - suffix;
    if (name.compare(at, suffix, kTemporarySuffix) != 0) return false;
    for (std::size_t i = name.size() - kRandomPart; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

int removeStaleTemporaryFiles(const std::string& folder) {
    const std::string base = folder.empty() ? std::string(".") : folder;
    DIR* dir = ::opendir(base.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (struct dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (!isAtomicTemporaryName(name)) continue;
        std::string path = base + "/" + name;
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st;
        // a writer that is alive holds the lock until its file has its final name
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (::unlink(path.c_str()) == 0) ++removed;
        }
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size,
                         std::string* error) {
    if (path.empty()) {
        if (error) *error = "empty path";
        return false;
    }
    removeStaleTemporaryFilesOnce(folderOf(path));
    std::string tmp;
    int fd = createLockedTemporary(path, tmp);
    if (fd < 0) {
        setError(error, "cannot create temporary file for " + path);
        return false;
    }
    // Keep the permissions of the file being replaced, but always readable and writable by its
    // owner (a file the owner could not read would be lost at the next start); new files get
    // the usual 0644.
    struct stat st;
    mode_t mode = 0644;
    if (::stat(path.c_str(), &st) == 0) mode = (st.st_mode & 07777) | S_IRUSR | S_IWUSR;
    ::fchmod(fd, mode);

    auto failWith = [&](const std::string& what) {
        setError(error, what);
        int saved = errno;
        ::unlink(tmp.c_str());
        ::close(fd);
        errno = saved;
        return false;
    };
    if (!writeAll(fd, static_cast<const char*>(data), size)) return failWith("cannot write " + tmp);
    if (::fsync(fd) != 0) return failWith("cannot flush " + tmp);
    // renamed while still locked, so a cleaner never takes a file that is about to be used
    if (::rename(tmp.c_str(), path.c_str()) != 0) return failWith("cannot replace " + path);
    if (::close(fd) != 0) {
        setError(error, "cannot close " + path);
        return false;
    }
    // Make the rename itself durable.
    syncFolder(path);
    return true;
}

std::string keepBadFileAside(const std::string& path, BadFileKeeping how) {
    struct stat st;
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return std::string();
    const bool regular = S_ISREG(st.st_mode) && how == BadFileKeeping::Copy &&
                         static_cast<unsigned long long>(st.st_size) <= kMaxBadFileCopyBytes;
    for (int i = 0; i < kMaxBadCopies; ++i) {
        std::string target = path + ".bad";
        if (i > 0) target += "." + std::to_string(i);
        struct stat taken;
        if (::lstat(target.c_str(), &taken) == 0) continue;
        bool kept;
        if (regular) {
            // O_EXCL and link never replace an existing name. A copy first: a link would
            // share the bad content with whatever later writes the file in place; a link
            // where the file cannot be read at all.
            kept = copyToNew(path, target);
            if (!kept && errno != EEXIST) kept = ::link(path.c_str(), target.c_str()) == 0;
        } else {
            // a folder (or other object) in the file's place, or a file too large to copy: no
            // file is lost by moving it, and nothing of it is read
            kept = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0;
        }
        if (kept) {
            syncFolder(path);
            return target;
        }
        if (errno != EEXIST) return std::string();
    }
    return std::string();
}
