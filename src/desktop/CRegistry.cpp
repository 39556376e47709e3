#include "desktop/CRegistry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "ofLog.h"
#include "ofUtils.h"
#include "utils/AtomicFile.h"
#include "utils/ResourceAccess.h"

const char* const kRegistryFileVariable = "QZ_REGISTRY_FILE";

namespace {

// The settings file holds a few short lines: a larger one is none of ours.
const std::size_t kMaxSettingsBytes = 1024u * 1024u;

// File lines: "K<TAB>key" for a key, "V<TAB>key<TAB>name<TAB>value" for a value; backslash,
// tab, line feed and carriage return inside a field are written as \\, \t, \n and \r.
struct Entry {
    bool isValue = false;
    std::string key, name, value;
};

uint32_t errorFromErrno(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return 3;  // path not found
    case EACCES:
    case EPERM:
    case EISDIR:
        return CRegistry::kAccessDenied;
    case EROFS:
        return 19;  // write protected
    case ENOSPC:
        return 112;  // disk full
    default:
        return 31;  // general failure
    }
}

std::string escapeField(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

bool unescapeField(const std::string& text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return false;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return false;
        }
    }
    return true;
}

bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = x - 'A' + 'a';
        if (y >= 'A' && y <= 'Z') y = y - 'A' + 'a';
        if (x != y) return false;
    }
    return true;
}

// Reads the settings file; a missing file is an empty one. malformed tells that some line
// could not be read (the file is then kept aside before it is replaced); so does a file in its
// place that is no regular file (never opened for reading, so a named pipe does not wait for
// a writer) or one larger than kMaxSettingsBytes (never read: tooLarge, it is moved aside).
uint32_t readEntries(const std::string& path, std::vector<Entry>& entries, bool* malformed,
                     bool* tooLarge = nullptr) {
    entries.clear();
    if (malformed) *malformed = false;
    if (tooLarge) *tooLarge = false;
    std::string text;
    errno = 0;
    switch (resource_access::readRegularFile(path, text, kMaxSettingsBytes)) {
    case resource_access::FileRead::Read:
        break;
    case resource_access::FileRead::Missing:
        // Nothing there yet is an empty store; creating a key makes the file.
        return CRegistry::kSuccess;
    case resource_access::FileRead::TooLarge:
        if (tooLarge) *tooLarge = true;
        [[fallthrough]];  // unreadable as a whole
    case resource_access::FileRead::NotRegular: {
        // a folder in its place cannot be the file (nor be kept aside as one)
        struct stat info;
        if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return errorFromErrno(EISDIR);
        ofLog(OF_ERROR, "registry: %s is no settings file that can be read", path.c_str());
        if (malformed) *malformed = true;
        return CRegistry::kSuccess;
    }
    case resource_access::FileRead::Failed:
        return errorFromErrno(errno);
    }

    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty()) continue;
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (;;) {
            std::size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos
                                                                         : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        Entry entry;
        bool ok = false;
        if (fields.size() == 2 && fields[0] == "K") {
            ok = unescapeField(fields[1], entry.key);
        } else if (fields.size() == 4 && fields[0] == "V") {
            entry.isValue = true;
            ok = unescapeField(fields[1], entry.key) && unescapeField(fields[2], entry.name) &&
                 unescapeField(fields[3], entry.value);
        }
        if (ok)
            entries.push_back(entry);
        else if (malformed)
            *malformed = true;
    }
    return CRegistry::kSuccess;
}

std::string formatEntries(const std::vector<Entry>& entries) {
    std::string text;
    for (const Entry& e : entries) {
        if (e.isValue)
            text += "V\t" + escapeField(e.key) + "\t" + escapeField(e.name) + "\t" +
                    escapeField(e.value) + "\n";
        else
            text += "K\t" + escapeField(e.key) + "\n";
    }
    return text;
}

// Holds an exclusive advisory lock on "<path>.lock" while a read-modify-write runs, so
// that two processes writing at once do not lose each other's values.
class FileLock {
public:
    explicit FileLock(const std::string& path) {
        fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

// Applies change to the file's entries and writes them back; the whole step is locked.
template <typename Change>
uint32_t updateEntries(Change change) {
    std::string path = CRegistry::settingsFilePath();
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec) return errorFromErrno(ec.value());
    }
    FileLock guard(path);
    std::vector<Entry> entries;
    bool malformed = false;
    bool tooLarge = false;
    uint32_t code = readEntries(path, entries, &malformed, &tooLarge);
    if (code != CRegistry::kSuccess) return code;
    if (!change(entries)) return CRegistry::kSuccess;  // nothing to write
    if (malformed) {
        // the lines that could not be read are kept in a copy; without one, nothing is written
        std::string aside = keepBadFileAside(path, tooLarge ? BadFileKeeping::Move : BadFileKeeping::Copy);
        if (aside.empty()) {
            int error = errno;
            ofLog(OF_ERROR, "registry: %s has unreadable lines and no copy could be kept; not writing it",
                  path.c_str());
            return errorFromErrno(error);
        }
        ofLog(OF_ERROR, "registry: %s has unreadable lines, kept a copy as %s", path.c_str(), aside.c_str());
    }
    if (!writeFileAtomically(path, formatEntries(entries))) return errorFromErrno(errno);
    return CRegistry::kSuccess;
}

void ensureKey(std::vector<Entry>& entries, const std::string& key, bool& added) {
    added = false;
    for (const Entry& e : entries)
        if (sameName(e.key, key)) return;
    Entry entry;
    entry.key = key;
    entries.push_back(entry);
    added = true;
}

}  // namespace

std::string CRegistry::settingsFilePath() {
    const char* overridden = std::getenv(kRegistryFileVariable);
    if (overridden && *overridden) return overridden;
    return "temp/registry.txt";
}

CRegistry::CRegistry(const char* subKey) {
    if (!subKey) throw std::invalid_argument("pszSubKey is a NULL Pointer");

    // The user root: the settings file must be readable when it exists. Temporary files
    // left by a process killed while writing it are removed first.
    removeStaleTemporaryFilesOnce(folderOfPath(settingsFilePath()));
    std::vector<Entry> entries;
    uint32_t code = readEntries(settingsFilePath(), entries, nullptr);
    if (code != kSuccess) {
        std::string message;
        formatSystemError(message, code);
        throw std::runtime_error("Couldn't open a Registry Key HKEY_CURRENT_USER. " + message);
    }
    userRoot_ = true;

    std::string wanted = subKey;
    code = updateEntries([&](std::vector<Entry>& all) {
        bool added = false;
        ensureKey(all, wanted, added);
        return added;
    });
    if (code != kSuccess) {
        userRoot_ = false;
        std::string message;
        formatSystemError(message, code);
        throw std::runtime_error("Couldn't open or create a Registry Key. " + message);
    }
    key_ = wanted;
}

CRegistry::~CRegistry() {
    key_.clear();
    userRoot_ = false;
}

uint32_t CRegistry::writeString(const char* name, const char* value) {
    if (!value) return kInvalidParameter;
    std::string valueName = name ? name : "";
    std::string text = value;
    const std::string& subKey = key_;
    return updateEntries([&](std::vector<Entry>& all) {
        bool added = false;
        ensureKey(all, subKey, added);  // the key may have gone since it was opened
        for (Entry& e : all) {
            if (e.isValue && sameName(e.key, subKey) && sameName(e.name, valueName)) {
                if (e.value == text && !added) return false;
                e.value = text;
                return true;
            }
        }
        Entry entry;
        entry.isValue = true;
        entry.key = subKey;
        entry.name = valueName;
        entry.value = text;
        all.push_back(entry);
        return true;
    });
}

uint32_t CRegistry::readString(std::string& out, const char* name) const {
    std::string valueName = name ? name : "";
    std::vector<Entry> entries;
    uint32_t code = readEntries(settingsFilePath(), entries, nullptr);
    if (code != kSuccess) return code;
    for (const Entry& e : entries) {
        if (e.isValue && sameName(e.key, key_) && sameName(e.name, valueName)) {
            out = e.value;
            return kSuccess;
        }
    }
    return kFileNotFound;
}

void formatSystemError(std::string& out, uint32_t code) {
    switch (code) {
    case 0: out = "The operation completed successfully."; return;
    case 2: out = "The system cannot find the file specified."; return;
    case 3: out = "The system cannot find the path specified."; return;
    case 5: out = "Access is denied."; return;
    case 19: out = "The media is write protected."; return;
    case 31: out = "A device attached to the system is not functioning."; return;
    case 87: out = "The parameter is incorrect."; return;
    case 112: out = "There is not enough space on the disk."; return;
    default: out = formatString("Unknown Error (%u)", code); return;
    }
}
