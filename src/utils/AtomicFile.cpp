#include "utils/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void setError(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
}

std::string folderOf(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size,
                         std::string* error) {
    if (path.empty()) {
        if (error) *error = "empty path";
        return false;
    }
    std::string tmpl = path + ".tmpXXXXXX";
    int fd = ::mkstemp(&tmpl[0]);
    if (fd < 0) {
        setError(error, "cannot create temporary file for " + path);
        return false;
    }
    // Keep the permissions of the file being replaced; new files get the usual 0644.
    struct stat st;
    mode_t mode = 0644;
    if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
    ::fchmod(fd, mode);

    const char* bytes = static_cast<const char*>(data);
    std::size_t left = size;
    while (left > 0) {
        ssize_t n = ::write(fd, bytes, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            setError(error, "cannot write " + tmpl);
            ::close(fd);
            ::unlink(tmpl.c_str());
            return false;
        }
        bytes += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        setError(error, "cannot flush " + tmpl);
        ::close(fd);
        ::unlink(tmpl.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        setError(error, "cannot close " + tmpl);
        ::unlink(tmpl.c_str());
        return false;
    }
    if (::rename(tmpl.c_str(), path.c_str()) != 0) {
        setError(error, "cannot replace " + path);
        ::unlink(tmpl.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::string keepBadFileAside(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::string();
    std::string target = path + ".bad";
    for (int i = 1; ::stat(target.c_str(), &st) == 0 && i < 1000; ++i)
        target = path + ".bad." + std::to_string(i);
    if (::rename(path.c_str(), target.c_str()) != 0) return std::string();
    return target;
}
