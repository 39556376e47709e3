#pragma once
// For fuzz targets whose reader takes a file name: one private temporary folder per process,
// and the input written to a file in it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzfiles {

// The folder, removed with its files when the process ends.
inline const std::string& folder() {
    struct Folder {
        Folder() {
            char pattern[] = "/tmp/qzfuzz.XXXXXX";
            const char* made = mkdtemp(pattern);
            if (!made) std::abort();
            path = made;
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        std::string path;
    };
    static const Folder made;
    return made.path;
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

}  // namespace fuzzfiles
