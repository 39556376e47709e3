/*
 * Wraps POSIX file calls so that failures come back as false, with the empty path handled before
 * the system sees it. Whole-file reads and writes are handed to shared helpers. The folder
 * functions look at entries with lstat, so that links are treated as links, while exists uses stat
 * and so follows them.
 */
#include "platform/linux/FileOps.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "utils/AtomicFile.h"
#include "utils/ResourceAccess.h"

namespace linuxfs {

// A link whose target is gone counts as not existing, because stat follows it.
bool exists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool readFileAppend(const std::string& path, std::string& out) {
    return resource_access::readFileFromDisk(path, out);
}

bool writeFile(const std::string& path, const std::string& content) {
    return !path.empty() && writeFileAtomically(path, content);
}

bool deleteFile(const std::string& path) {
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

bool isLink(const std::string& path) {
    // With a trailing "/" lstat would resolve the link and describe its target, so the slashes go
    // first; a lone "/" stays.
    std::string name = path;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    struct stat st;
    return !name.empty() && ::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool listFolder(const std::string& path, std::vector<Entry>& out) {
    DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
    if (!dir) return false;
    std::string prefix = path.empty() ? std::string() : path;
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    // Collected and sorted apart from out, so entries the caller already had there keep their
    // place in front.
    std::vector<Entry> found;
    while (struct dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        Entry entry;
        entry.name = e->d_name;
        // lstat: a link is listed as what it is, never as the folder it points to, so that
        // no walk over a listing (a clean-up above all) steps out of the folder it was given
        struct stat st;
        entry.isFolder = ::lstat((prefix + entry.name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        found.push_back(std::move(entry));
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    out.insert(out.end(), found.begin(), found.end());
    return true;
}

bool createFolder(const std::string& path) {
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty() || exists(folder)) return false;
    std::string::size_type slash = folder.find_last_of('/');
    // Works from the outside in: for "a/b/c" it first calls itself for "a/b", which calls itself
    // for "a". The result is ignored because false also means the parent was already there; mkdir
    // below tells whether the path was usable. A slash at position 0 is the root, which needs no
    // creating.
    if (slash != std::string::npos && slash > 0) createFolder(folder.substr(0, slash));
    return ::mkdir(folder.c_str(), 0755) == 0;
}

namespace {

// Empties the folder but leaves the folder itself to the caller. The names are gathered and the
// directory closed before anything is removed, so deletions do not disturb the reading and deep
// trees do not hold one open descriptor per level.
void removeTree(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (struct dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : names) {
        std::string full = folder + "/" + name;
        struct stat st;
        if (::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            removeTree(full);
            ::rmdir(full.c_str());
        } else {
            ::unlink(full.c_str());
        }
    }
}

}  // namespace

bool deleteFolderFiles(const std::string& path) {
    if (path.empty()) return false;
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    struct stat st;
    // A link to a folder is refused here, since lstat on the name without slashes sees the link.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    removeTree(folder);
    ::rmdir(folder.c_str());
    return true;
}

}  // namespace linuxfs
