#pragma once
// File and folder operations of the desktop devices, over POSIX. Paths are byte strings with
// "/" as the separator; they are used as given (a leading "/" makes a path absolute).
// Nothing here keeps state, so every function is safe on any thread.
#include <string>
#include <vector>

namespace linuxfs {

// True when the path names a file or a folder.
bool exists(const std::string& path);

// Reads the file in blocks and appends its bytes to `out` (not cleared first). False when
// it cannot be opened (nothing appended) or a read failed part-way.
bool readFileAppend(const std::string& path, std::string& out);

// Replaces the file's content through writeFileAtomically: the old content stays whole
// when anything fails.
bool writeFile(const std::string& path, const std::string& content);

// True when the path (a trailing "/" ignored) is itself a symbolic link, whatever it points to.
bool isLink(const std::string& path);

// Removes one file (not a folder).
bool deleteFile(const std::string& path);

struct Entry {
    std::string name;
    bool isFolder = false;
};
// The folder's entries in byte order of their names, leaving out every name that begins
// with "." (so "." and ".." too). A symbolic link is never a folder here, even when it
// points to one: removing such an entry with deleteFile removes the link alone. False when
// the folder cannot be opened.
bool listFolder(const std::string& path, std::vector<Entry>& out);

// Creates the folder and every missing folder above it, from the outside in. False when the
// path already exists (or is empty) and when the deepest folder could not be made.
bool createFolder(const std::string& path);

// Removes everything inside the folder (sub-folders recursively; a symbolic link is removed
// itself, never followed) and then the folder. False for the empty path and when the
// folder cannot be opened; otherwise true, even when some entry could not be removed.
bool deleteFolderFiles(const std::string& path);

}  // namespace linuxfs
