#pragma once
// Replacing a file's content without ever leaving it half written: the new content goes to
// a unique temporary file in the same folder ("<name>.tmpXXXXXX"), is flushed to disk, and
// is renamed over the old file. When anything fails, the old file is left exactly as it was
// and the temporary file is removed.
//
// A process killed during a write leaves its temporary file behind. The first write into a
// folder (and removeStaleTemporaryFiles) removes such leftovers: only names of that
// pattern, only regular files, and only files no live writer holds (a writer keeps an
// exclusive lock on its temporary file until it has been renamed).
#include <cstddef>
#include <string>

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size,
                         std::string* error = nullptr);

inline bool writeFileAtomically(const std::string& path, const std::string& content,
                                std::string* error = nullptr) {
    return writeFileAtomically(path, content.data(), content.size(), error);
}

// How keepBadFileAside keeps a file.
enum class BadFileKeeping {
    Copy,  // a copy next to it; the file stays (a file larger than kMaxBadFileCopyBytes is moved)
    Move,  // renamed: for a file too large to be read, which is not copied either
};
const std::size_t kMaxBadFileCopyBytes = 32u * 1024u * 1024u;

// Keeps a copy of a file that could not be read ("<path>.bad", or "<path>.bad.N" for the
// first free N up to 999) so that writing defaults afterwards never destroys it. The file
// itself stays where it is (a copy, or a hard link when it cannot be read), so a process
// killed at any moment leaves the live name in place. A file too large to copy (Move, or
// above kMaxBadFileCopyBytes), and anything other than a regular file in the file's place (a
// folder, a named pipe, a device, a link to one), is renamed instead: no byte of it is read.
// Never replaces an existing copy. Returns the copy's name, or the empty string when the
// file does not exist or no copy could be made: the caller must then not overwrite the file.
std::string keepBadFileAside(const std::string& path, BadFileKeeping how = BadFileKeeping::Copy);

// Removes leftover temporary files of writeFileAtomically from the folder (see above).
// Returns how many were removed.
int removeStaleTemporaryFiles(const std::string& folder);
// The same, once per folder and process (a later call for that folder does nothing).
void removeStaleTemporaryFilesOnce(const std::string& folder);
// The folder part of a path ("." when it has none).
std::string folderOfPath(const std::string& path);

// Whether a file name has the pattern of writeFileAtomically's temporary files.
bool isAtomicTemporaryName(const std::string& name);
