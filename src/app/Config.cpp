#include "app/Config.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <set>
#include <vector>

#include <sys/stat.h>

#include "app/ConfigCipher.h"
#include "app/Device.h"
#include "app/EditedSettings.h"
#include "ofLog.h"
#include "utils/AtomicFile.h"
#include "utils/Base64.h"
#include "utils/ResourceAccess.h"
#include "utils/StringUtils.h"

namespace {

Config::OlderReleaseDetector g_olderReleaseDetector = nullptr;
Config::RemoteConfigRequest g_remoteConfigRequest = nullptr;
Mutex g_hookLock;

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The writable configuration holds the player's values and the server's: a larger file is
// none of ours.
const std::size_t kMaxWritableBytes = 4u * 1024u * 1024u;

// Reads a file through the device when one is published, else directly: only a regular file
// of at most kMaxWritableBytes, checked before it is read. unreadable tells a file that exists
// but could not be read (as opposed to a missing one), tooLarge one over the bound.
bool readWholeFile(const std::string& path, std::string& out, bool* unreadable = nullptr, bool* tooLarge = nullptr) {
    out.clear();
    if (unreadable) *unreadable = false;
    if (tooLarge) *tooLarge = false;
    if (path.empty()) return false;
    resource_access::FileReadBound bound(kMaxWritableBytes);
    bool ok;
    if (Device* device = Device::instance()) {
        ok = device->readFile(path, out);
    } else {
        ok = resource_access::readFileFromDisk(path, out);
    }
    if (ok && out.size() > kMaxWritableBytes) ok = false;
    if (!ok) {
        out.clear();
        struct stat info;
        if (unreadable) *unreadable = ::stat(path.c_str(), &info) == 0;
        if (tooLarge) *tooLarge = bound.outcome() == resource_access::FileRead::TooLarge;
    }
    return ok;
}

// Whether a text is settings lines as save writes them, whatever bytes the values hold: every
// line a key (bytes that are no white space), one blank, the value (any bytes but a line break)
// and a line feed.
bool isSavedSettingsText(const std::string& text) {
    enum class Phase { Start, Key, Value } phase = Phase::Start;
    for (char c : text) {
        if (c == '\r') return false;
        switch (phase) {
            case Phase::Start:
                if (isSpace(c)) return false;
                phase = Phase::Key;
                break;
            case Phase::Key:
                if (c == ' ')
                    phase = Phase::Value;
                else if (isSpace(c))
                    return false;
                break;
            case Phase::Value:
                if (c == '\n') phase = Phase::Start;
                break;
        }
    }
    return phase == Phase::Start;
}

const char kByteOrderMark[] = "\xEF\xBB\xBF";

// The bytes of the settings file the store device writes for these values (Base64 of the lines,
// their checks and end line, and a line feed): at most kMaxWritableBytes, so the game never
// writes a file it would refuse to read.
std::size_t lineBytes(const std::string& key, const std::string& value) {
    return key.size() + value.size() + 2 + 9;  // "key value\n" and its check " xxxxxxxx"
}
std::size_t decodedBytes(const std::map<std::string, std::string>& values) {
    std::size_t decoded = 9 + 8 + 2 + 1 + 5;  // "#checked ", the count, padding, line feed, "#end\n"
    for (const auto& entry : values) decoded += lineBytes(entry.first, entry.second);
    return decoded;
}
std::size_t fileBytes(std::size_t decoded) { return (decoded + 2) / 3 * 4 + 1; }
std::size_t savedFileBytes(const std::map<std::string, std::string>& values, std::size_t less = 0, std::size_t more = 0) {
    return fileBytes(decodedBytes(values) - less + more);
}

// The mark some text editors write at the start of a UTF-8 file: no part of any setting.
void dropByteOrderMark(std::string& text) {
    if (text.compare(0, 3, kByteOrderMark) == 0) text.erase(0, 3);
}

}  // namespace

Config::Config() = default;

Config::~Config() = default;

void Config::setResourcePath(const std::string& path) {
    ScopedLock guard(lock_);
    resourcePath_ = path;
}

std::string Config::getResourcePath() const {
    ScopedLock guard(lock_);
    return resourcePath_;
}

void Config::setWritablePath(const std::string& path) {
    ScopedLock guard(lock_);
    writablePath_ = path;
}

void Config::setWritablePathFunction(PathFunction function) {
    ScopedLock guard(lock_);
    writablePathFunction_ = function;
}

std::string Config::currentWritablePath() const {
    ScopedLock guard(lock_);
    return writablePathFunction_ ? writablePathFunction_() : writablePath_;
}

bool Config::findValue(const std::string& key, std::string& out) const {
    auto stored = values_.find(key);
    if (stored != values_.end()) {
        out = stored->second;
        return true;
    }
    auto fallback = defaults_.find(key);
    if (fallback != defaults_.end()) {
        out = fallback->second;
        return true;
    }
    out.clear();
    return false;
}

std::string Config::getString(const std::string& key) const {
    ScopedLock guard(lock_);
    std::string value;
    findValue(key, value);
    return value;
}

bool Config::isStorable(const std::string& key, const std::string& value) {
    // (a key that begins with a byte order mark would lose it when it comes first in the file)
    if (key.empty() || key.compare(0, 3, "\xEF\xBB\xBF") == 0) return false;
    for (char c : key)
        if (isSpace(c)) return false;
    if (value.find_first_of("\r\n") != std::string::npos) return false;
    return value.empty() || (!isSpace(value.front()) && !isSpace(value.back()));
}

void Config::setString(const std::string& key, const std::string& value) {
    if (!isStorable(key, value)) {
        // the value itself may be a secret: only its length is logged
        ofLog(OF_ERROR, "Config: refused a value of %zu bytes for the key \"%s\": the settings file cannot hold it",
              value.size(), key.size() <= 64 && key.find_first_of("\r\n") == std::string::npos ? key.c_str() : "(unprintable)");
        return;
    }
    // Comparison and write under one hold, so a concurrent merge cannot slip between them.
    ScopedLock guard(lock_);
    std::string current;
    findValue(key, current);
    if (current == value) return;
    auto stored = values_.find(key);
    const std::size_t before = stored == values_.end() ? 0 : lineBytes(key, stored->second);
    if (savedFileBytes(values_, before, lineBytes(key, value)) > kMaxWritableBytes) {
        ofLog(OF_ERROR, "Config: refused a value of %zu bytes for the key \"%s\": the settings file would pass its limit of %zu bytes",
              value.size(), key.size() <= 64 ? key.c_str() : "(long key)", kMaxWritableBytes);
        return;
    }
    values_[key] = value;
    dirty_ = true;
}

bool Config::hasKey(const std::string& key) const {
    if (key.empty()) return false;
    ScopedLock guard(lock_);
    return values_.count(key) != 0 || defaults_.count(key) != 0;
}

uint32_t Config::getUInt(const std::string& key) const {
    bool ok = false;
    uint32_t value = parseUnsigned(getString(key), ok);
    return ok ? value : 0;
}

void Config::setUInt(const std::string& key, uint32_t value) { setString(key, uintToString(value)); }

int64_t Config::getStamp(const std::string& key) const {
    const std::string text = getString(key);
    if (!text.empty() && text.size() <= 19 && text.find_first_not_of("0123456789") == std::string::npos) {
        errno = 0;
        const long long value = std::strtoll(text.c_str(), nullptr, 10);
        if (errno == 0) return int64_t(value);
    }
    return int64_t(getUInt(key));
}

void Config::setStamp(const std::string& key, int64_t value) { setString(key, std::to_string(value)); }

int32_t Config::getInt(const std::string& key) const {
    bool ok = false;
    int32_t value = parseInt(getString(key), ok);
    return ok ? value : 0;
}

void Config::setInt(const std::string& key, int32_t value) { setString(key, longToString(value)); }

bool Config::getBool(const std::string& key) const {
    bool ok = false;
    bool value = parseBool(getString(key), ok);
    return ok && value;
}

void Config::setBool(const std::string& key, bool value) { setString(key, boolToString(value)); }

std::pair<int32_t, int32_t> Config::getIntPair(const std::string& key) const {
    bool ok = false;
    std::pair<int32_t, int32_t> pair = parseLongPair(getString(key), ok);
    return ok ? pair : std::make_pair(0, 0);
}

void Config::setDefaultString(const std::string& key, const std::string& value) {
    ScopedLock guard(lock_);
    defaults_[key] = value;
}

void Config::setDefaultUInt(const std::string& key, uint32_t value) {
    setDefaultString(key, uintToString(value));
}

void Config::setDefaultBool(const std::string& key, bool value) {
    setDefaultString(key, boolToString(value));
}

void Config::setDefaultIntPair(const std::string& key, int32_t first, int32_t second) {
    setDefaultString(key, longPairToString(first, second));
}

std::string Config::getDecodedString(const std::string& key) const {
    return decipherConfigValue(getString(key));
}

void Config::collectKeysWithPrefix(const std::string& prefix, std::vector<std::string>& out) const {
    std::set<std::string> keys;
    {
        ScopedLock guard(lock_);
        for (const auto* map : {&values_, &defaults_}) {
            for (auto it = map->lower_bound(prefix); it != map->end(); ++it) {
                if (it->first.compare(0, prefix.size(), prefix) != 0) break;
                keys.insert(it->first);
            }
        }
    }
    out.insert(out.end(), keys.begin(), keys.end());
}

void Config::parseLine(const std::string& rawLine) {
    std::size_t start = 0;
    while (start < rawLine.size() && isSpace(rawLine[start])) ++start;
    std::size_t keyEnd = start;
    while (keyEnd < rawLine.size() && !isSpace(rawLine[keyEnd])) ++keyEnd;
    if (keyEnd == start) return;  // nothing but white space
    // A single word is ignored; a key followed by white space and no value is the empty
    // value that save writes as "key \n".
    if (keyEnd == rawLine.size()) return;
    std::string key = rawLine.substr(start, keyEnd - start);
    ScopedLock guard(lock_);
    values_[key] = trimString(rawLine.substr(keyEnd));
}

void Config::parse(const std::string& text, Config& target, bool /*takeLock*/) {
    ScopedLock guard(target.lock_);
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != '\r') clean.push_back(c);
    std::size_t pos = 0;
    while (pos <= clean.size()) {
        std::size_t next = clean.find('\n', pos);
        if (next == std::string::npos) next = clean.size();
        if (next > pos) target.parseLine(clean.substr(pos, next - pos));
        pos = next + 1;
    }
}

void Config::load() {
    ScopedLock guard(lock_);
    std::string buffer;
    // the read-only file is plain text and never a save: it is read straight from disk, not
    // through the device, which takes every file of the save's name for an encoded save
    if (!resourcePath_.empty() && resource_access::readFileFromDisk(resourcePath_, buffer)) {
        dropByteOrderMark(buffer);
        parse(buffer, *this, true);
    }
    buffer.clear();

    std::string path = writablePathFunction_ ? writablePathFunction_() : writablePath_;
    if (!path.empty()) removeStaleTemporaryFilesOnce(folderOfPath(path));
    unsavablePath_.clear();
    bool unreadable = false;
    bool tooLarge = false;
    bool read = readWholeFile(path, buffer, &unreadable, &tooLarge);
    // a byte order mark that a text editor wrote before the text, typed or encoded, is skipped
    dropByteOrderMark(buffer);
    // Anything but what save wrote, byte for byte (plain, or encoded as the store device keeps
    // it, with its final line break or, as earlier releases wrote it, without), is read as a
    // file a player edited, line by line; the next save writes it as the device keeps it.
    bool keptAside = false;
    std::string raw;
    const bool rawRead = (read || (unreadable && !tooLarge)) &&
                         resource_access::readRegularFile(path, raw, kMaxWritableBytes) == resource_access::FileRead::Read;
    const bool asSaved = read && rawRead && isSavedSettingsText(buffer) &&
                         (raw == buffer || raw == base64Encode(buffer) + "\n" || raw == base64Encode(buffer));
    if (!asSaved && (read || (unreadable && !tooLarge))) {
        if (rawRead) {
            const EditedSettings edited = readEditedSettings(raw);
            if (edited.linesRead > 0 || edited.unread.empty()) {
                if (!edited.asSaved)
                    ofLog(OF_NOTICE, "Config: %s is not as the game saved it; read line by line", path.c_str());
                buffer = edited.text;
                read = true;
                unreadable = false;
                if (!edited.unread.empty()) {
                    keptAside = true;
                    const std::string aside = keepBadFileAside(path, BadFileKeeping::Copy);
                    // a few lines are named; the copy holds every one
                    const std::size_t named = std::min<std::size_t>(edited.unread.size(), 10);
                    for (std::size_t i = 0; i < named; ++i)
                        ofLog(OF_ERROR, "Config: %s line %zu not read: %s", path.c_str(), edited.unread[i].line,
                              edited.unread[i].why);
                    if (named < edited.unreadCount)
                        ofLog(OF_ERROR, "Config: %s: %zu more lines not read", path.c_str(), edited.unreadCount - named);
                    if (aside.empty()) {
                        unsavablePath_ = path;
                        ofLog(OF_ERROR, "Config: could not keep a copy of %s; it will not be overwritten", path.c_str());
                    } else {
                        ofLog(OF_ERROR, "Config: the lines of %s that were not read are kept in %s", path.c_str(),
                              aside.c_str());
                    }
                }
            } else {
                // no line of it can be read
                ofLog(OF_ERROR, "Config: %s holds no line of settings", path.c_str());
                buffer.clear();
                read = false;
                unreadable = true;
            }
        }
    }
    if (!read) {
        buffer.clear();
        // The player's values must not be replaced by the next save: keep a copy first (one
        // too large to read is moved aside, not copied).
        if (unreadable) {
            std::string aside = keepBadFileAside(path, tooLarge ? BadFileKeeping::Move : BadFileKeeping::Copy);
            if (aside.empty()) {
                unsavablePath_ = path;
                ofLog(OF_ERROR, "Config: could not read %s and could not keep a copy; it will not be overwritten",
                      path.c_str());
            } else {
                ofLog(OF_ERROR, "Config: could not read %s, kept a copy as %s", path.c_str(), aside.c_str());
            }
        }
    }

    Config scratch;
    parse(buffer, scratch, true);
    OlderReleaseDetector detector;
    {
        ScopedLock hookGuard(g_hookLock);
        detector = g_olderReleaseDetector;
    }
    if (!buffer.empty() && detector && detector(scratch)) {
        pendingConversionText_ = buffer;
    } else {
        parse(buffer, *this, true);
    }
    // values the file can no longer hold (typed by hand, or data/config.txt's with them) are left
    // out, the largest first, so that the next save writes a file the next start reads
    if (savedFileBytes(values_) > kMaxWritableBytes) {
        // the largest first, each sum kept (a file of many small values takes one sort)
        std::vector<std::map<std::string, std::string>::iterator> bySize;
        for (auto it = values_.begin(); it != values_.end(); ++it) bySize.push_back(it);
        std::sort(bySize.begin(), bySize.end(), [](const auto& a, const auto& b) { return a->second.size() > b->second.size(); });
        std::size_t decoded = decodedBytes(values_), leftOut = 0;
        for (auto it : bySize) {
            if (fileBytes(decoded) <= kMaxWritableBytes) break;
            decoded -= lineBytes(it->first, it->second);
            if (++leftOut <= 10)
                ofLog(OF_ERROR, "Config: the setting \"%s\" of %zu bytes is left out: the settings file would pass its limit of %zu bytes",
                      it->first.size() <= 64 ? it->first.c_str() : "(long key)", it->second.size(), kMaxWritableBytes);
            values_.erase(it);
        }
        if (leftOut > 10) ofLog(OF_ERROR, "Config: %zu more settings left out", leftOut - 10);
        if (!keptAside && !path.empty() && unsavablePath_.empty()) {
            keptAside = true;
            const std::string aside = keepBadFileAside(path, BadFileKeeping::Copy);
            if (aside.empty())
                unsavablePath_ = path;
            else
                ofLog(OF_ERROR, "Config: %s is kept as %s", path.c_str(), aside.c_str());
        }
    }
    // with lines left out (and a copy of them kept) the next save writes the file without them
    dirty_ = keptAside && unsavablePath_.empty();
}

std::string Config::text() const {
    ScopedLock guard(lock_);
    std::string text;
    for (const auto& entry : values_) {
        text += entry.first;
        text += ' ';
        text += entry.second;
        text += '\n';
    }
    return text;
}

bool Config::save() const {
    ScopedLock guard(lock_);
    std::string path = writablePathFunction_ ? writablePathFunction_() : writablePath_;
    if (path.empty()) return false;
    if (path == unsavablePath_) {
        ofLog(OF_WARNING, "Config: not writing %s: it could not be read and no copy was kept", path.c_str());
        return false;
    }
    // the device may encode the file (the store device keeps it in Base64); it writes atomically
    if (Device* device = Device::instance()) {
        if (!device->writeFile(path, text())) {
            ofLog(OF_WARNING, "Config: the device could not write %s", path.c_str());
            return false;
        }
        return true;
    }
    std::string error;
    if (!writeFileAtomically(path, text(), &error)) {
        ofLog(OF_WARNING, "Config: could not write %s: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool Config::isDirty() const {
    ScopedLock guard(lock_);
    return dirty_;
}

void Config::clearDirty() {
    ScopedLock guard(lock_);
    dirty_ = false;
}

std::string Config::getPendingConversionText() const {
    ScopedLock guard(lock_);
    return pendingConversionText_;
}

void Config::clearPendingConversionText() {
    ScopedLock guard(lock_);
    pendingConversionText_.clear();
}

std::unique_ptr<Config> Config::openPendingConversion() const {
    std::string text = getPendingConversionText();
    if (text.empty()) return nullptr;
    std::unique_ptr<Config> older(new Config);
    parse(text, *older, true);
    return older;
}

void Config::reload() {
    {
        ScopedLock guard(lock_);
        values_.clear();
        if (defaultsWritten_) setDefaults(defaultsVersion_, defaultsGameID_);
        load();
    }
    RemoteConfigRequest request;
    {
        ScopedLock hookGuard(g_hookLock);
        request = g_remoteConfigRequest;
    }
    if (request) request();
}

void Config::setOlderReleaseDetector(OlderReleaseDetector detector) {
    ScopedLock guard(g_hookLock);
    g_olderReleaseDetector = detector;
}

void Config::setRemoteConfigRequest(RemoteConfigRequest request) {
    ScopedLock guard(g_hookLock);
    g_remoteConfigRequest = request;
}

std::map<std::string, std::string> Config::storedValues() const {
    ScopedLock guard(lock_);
    return values_;
}

void collectShopBonusConfigs(const Config& config, std::vector<std::string>& out) {
    static const std::string prefix = "shop_bonus_";
    std::vector<std::string> keys;
    config.collectKeysWithPrefix(prefix, keys);
    std::map<uint32_t, std::string> byNumber;
    for (const std::string& key : keys) {
        std::string suffix = key.substr(prefix.size());
        bool ok = false;
        uint32_t number = parseUnsigned(suffix, ok);
        if (!ok || suffix.empty()) continue;
        byNumber.emplace(number, key);  // the first key in key order keeps the number
    }
    out.clear();
    for (const auto& entry : byNumber) out.push_back(entry.second);
}
