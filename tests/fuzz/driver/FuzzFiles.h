#pragma once
// For fuzz targets whose reader takes a file name: one private temporary folder per process,
// and the input written to a file in it. The folder lies in memory (/dev/shm) when the machine
// has it: the engine flushes every file it replaces to disk, which on a busy disk costs more
// than everything else one input does.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fuzzfiles {

// The mkdtemp pattern of a private folder whose name starts with prefix: in /dev/shm when that
// is a writable folder, else in the system's temporary folder. Every target that writes files
// makes its folder from this pattern.
inline std::string scratchPattern(const std::string& prefix) {
    std::error_code ignored;
    std::string base = "/dev/shm";
    if (!std::filesystem::is_directory(base, ignored) || ::access(base.c_str(), W_OK) != 0)
        base = std::filesystem::temp_directory_path(ignored).string();
    if (base.empty()) base = "/tmp";
    return base + "/" + prefix + ".XXXXXX";
}

namespace detail {
// The folders makeScratchFolder made in this process. Kept in a list that is never destroyed,
// so that the removal at exit finds it whatever the order of the other objects' ends.
inline std::vector<std::string>& madeFolders() {
    static auto* folders = new std::vector<std::string>();
    return *folders;
}
inline void removeMadeFolders() {
    for (const std::string& path : madeFolders()) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}
}  // namespace detail

// A new private folder made from scratchPattern; empty when none can be made. It is removed
// with its files when the process exits (a target may keep its world, and with it the folder,
// to the end of the process without destroying it), after the objects made before the folder
// have ended.
inline std::string makeScratchFolder(const std::string& prefix) {
    std::string pattern = scratchPattern(prefix);
    if (!::mkdtemp(&pattern[0])) return std::string();
    static const bool removedAtExit = std::atexit(detail::removeMadeFolders) == 0;
    (void)removedAtExit;
    detail::madeFolders().push_back(pattern);
    return pattern;
}

// The folder, removed with its files when the process ends.
inline const std::string& folder() {
    static const std::string made = makeScratchFolder("qzfuzz");
    if (made.empty()) std::abort();
    return made;
}

// Writes the bytes to folder()/name and gives the file's path.
inline std::string write(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = folder() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

// Writes text to folder()/relative (folders made as needed) and gives the file's path.
inline std::string writeText(const std::string& relative, const std::string& text) {
    const std::string path = folder() + "/" + relative;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return write(relative, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace fuzzfiles
