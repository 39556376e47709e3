#pragma once
// Replacing a file's content without ever leaving it half written: the new content goes to
// a unique temporary file in the same folder, is flushed to disk, and is renamed over the
// old file. When anything fails, the old file is left exactly as it was and the temporary
// file is removed.
#include <cstddef>
#include <string>

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size,
                         std::string* error = nullptr);

inline bool writeFileAtomically(const std::string& path, const std::string& content,
                                std::string* error = nullptr) {
    return writeFileAtomically(path, content.data(), content.size(), error);
}

// Moves a file that could not be read aside (to "<path>.bad", or "<path>.bad.N" when that
// exists) so that writing defaults afterwards never destroys it. Returns the new name, or
// the empty string when the file does not exist or cannot be moved.
std::string keepBadFileAside(const std::string& path);
