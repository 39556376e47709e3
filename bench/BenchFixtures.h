#pragma once
// Set-up shared by the benchmark programs.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

// The folder for this program's files: made under /tmp on the first call (the prefix and six
// random characters) and removed with everything in it when the program ends; "/tmp" itself
// when it cannot be made, and then nothing is removed. Later calls give the same folder,
// whatever their prefix.
inline const std::string& scratchFolder(const char* prefix) {
    struct Folder {
        explicit Folder(const char* prefix) {
            std::string pattern = std::string("/tmp/") + prefix + "XXXXXX";
            if (::mkdtemp(&pattern[0])) {
                path = pattern;
                made = true;
            }
        }
        ~Folder() {
            if (!made) return;
            std::error_code error;
            std::filesystem::remove_all(path, error);
        }
        Folder(const Folder&) = delete;
        Folder& operator=(const Folder&) = delete;
        std::string path = "/tmp";
        bool made = false;
    };
    static const Folder folder(prefix);
    return folder.path;
}

}  // namespace bench
