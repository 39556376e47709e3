#include "app/Config.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <set>
#include <vector>

#include <sys/stat.h>

#include "app/CheckedSettings.h"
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

const char kByteOrderMark[] = "\xEF\xBB\xBF";

// The largest value first.
bool largerValue(const std::map<std::string, std::string>::iterator& a, const std::map<std::string, std::string>::iterator& b) {
    return a->second.size() > b->second.size();
}

// The bytes of the settings file the store device writes for these values (lines of Base64 of the
// settings lines, their keys and checks and the end line): at most kMaxWritableBytes, so the game
// never writes a file it would refuse to read.
std::size_t lineBytes(const std::string& key, const std::string& value) {
    return key.size() + value.size() + 2 + key.size() + 10;  // "key value\n" and " key/xxxxxxxx"
}
std::size_t fileBytes(std::size_t decoded) {
    const std::size_t letters = (decoded + 2) / 3 * 4;
    return letters + (letters + kBase64LineLetters - 1) / kBase64LineLetters;
}

// The Unicode spaces a typed line takes for white space between a key and its value
// (app/EditedSettings.h): no part of a key.
bool keyHoldsUnicodeSpace(const std::string& key) {
    static const char* const spaces[] = {"\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
    for (const char* space : spaces)
        if (key.find(space) != std::string::npos) return true;
    for (std::size_t at = key.find("\xE2\x80"); at != std::string::npos; at = key.find("\xE2\x80", at + 1))
        if (at + 2 < key.size() && static_cast<unsigned char>(key[at + 2]) <= 0x8A) return true;
    return false;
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
    // (a byte order mark or a control byte in a key is no key of a typed line)
    // (a line that starts with "#" is never a setting of the file)
    // (a Unicode space parts a typed line's key from its value; a typed "key=value" is no setting)
    if (key.empty() || key[0] == '#' || key.find("\xEF\xBB\xBF") != std::string::npos || keyHoldsUnicodeSpace(key) ||
        key.find('=') != std::string::npos)
        return false;
    for (char c : key)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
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
    if (!storeValue(key, value, true)) {
        ofLog(OF_ERROR, "Config: refused a value of %zu bytes for the key \"%s\": the settings file would pass its limit of %zu bytes",
              value.size(), key.size() <= 64 ? key.c_str() : "(long key)", kMaxWritableBytes);
        return;
    }
    dirty_ = true;
}

bool Config::storeValue(const std::string& key, const std::string& value, bool bounded) {
    auto stored = values_.find(key);
    const std::size_t total =
        storedBytes_ - (stored == values_.end() ? 0 : lineBytes(key, stored->second)) + lineBytes(key, value);
    if (bounded && fileBytes(total) > kMaxWritableBytes) return false;
    if (stored == values_.end())
        values_.emplace(key, value);
    else
        stored->second = value;
    storedBytes_ = total;
    return true;
}

void Config::eraseValue(std::map<std::string, std::string>::iterator entry) {
    storedBytes_ -= lineBytes(entry->first, entry->second);
    values_.erase(entry);
}

void Config::clearValues() {
    values_.clear();
    storedBytes_ = emptyFileDecodedBytes();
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
    ScopedLock guard(lock_);
    std::size_t refused = 0;
    parseLineInto(rawLine, true, &refused);
}

bool Config::parseLineInto(const std::string& rawLine, bool bounded, std::size_t* refused) {
    std::size_t start = 0;
    while (start < rawLine.size() && isSpace(rawLine[start])) ++start;
    std::size_t keyEnd = start;
    while (keyEnd < rawLine.size() && !isSpace(rawLine[keyEnd])) ++keyEnd;
    if (keyEnd == start) return true;  // nothing but white space
    // A single word is ignored; a key followed by white space and no value is the empty
    // value that save writes as "key \n". A line that starts with "#" is no setting.
    if (keyEnd == rawLine.size() || rawLine[start] == '#') return true;
    const std::string key = rawLine.substr(start, keyEnd - start);
    const std::string value = trimString(rawLine.substr(keyEnd));
    if (storeValue(key, value, bounded)) return true;
    if (refused && (*refused)++ < 10)
        ofLog(OF_ERROR, "Config: the value of %zu bytes for the key \"%s\" is left out: the settings file would pass its limit of %zu bytes",
              value.size(), key.size() <= 64 ? key.c_str() : "(long key)", kMaxWritableBytes);
    return false;
}

void Config::parse(const std::string& text, Config& target, bool /*takeLock*/) {
    ScopedLock guard(target.lock_);
    target.parseInto(text, true);
}

void Config::parseInto(const std::string& text, bool bounded) {
    std::size_t refused = 0;
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != '\r') clean.push_back(c);
    std::size_t pos = 0;
    while (pos < clean.size()) {
        std::size_t next = clean.find('\n', pos);
        if (next == std::string::npos) next = clean.size();
        if (next > pos) parseLineInto(clean.substr(pos, next - pos), bounded, &refused);
        pos = next + 1;
    }
    if (refused > 10) ofLog(OF_ERROR, "Config: %zu more values left out", refused - 10);
}

namespace {

// Names in the log every setting of the game's text and every line of the file that was not read.
void logUnreadSettings(const std::string& path, const EditedSettings& edited) {
    std::string keys;
    std::size_t listed = 0;
    for (std::size_t i = 0; i < edited.lostKeys.size(); ++i) {
        keys += (listed++ == 0 ? "" : ", ") + edited.lostKeys[i];
        if (keys.size() >= 900 || i + 1 == edited.lostKeys.size()) {
            ofLogString(OF_ERROR, "Config: " + path + ": settings not read (their letters or checks were changed): " + keys);
            keys.clear();
            listed = 0;
        }
    }
    if (edited.lostUnnamed > 0)
        ofLog(OF_ERROR, "Config: %s: %zu more settings not read, whose keys were changed with them", path.c_str(),
              edited.lostUnnamed);
    for (const EditedSettings::Unread& line : edited.unread)
        ofLog(OF_ERROR, "Config: %s line %zu not read: %s", path.c_str(), line.line, line.why.c_str());
    if (edited.unread.size() < edited.unreadCount)
        ofLog(OF_ERROR, "Config: %s: %zu more lines not read", path.c_str(), edited.unreadCount - edited.unread.size());
}

}  // namespace

void Config::load() {
    ScopedLock guard(lock_);
    std::string buffer;
    // the read-only file is plain text and never a save: it is read straight from disk
    if (!resourcePath_.empty() && resource_access::readFileFromDisk(resourcePath_, buffer)) {
        dropByteOrderMark(buffer);
        parseInto(buffer, false);
    }
    buffer.clear();

    std::string path = writablePathFunction_ ? writablePathFunction_() : writablePath_;
    if (!path.empty()) removeStaleTemporaryFilesOnce(folderOfPath(path));
    unsavablePath_.clear();
    bool keptAside = false;
    // keeps the file aside before the next save writes over it; false where no copy could be kept
    auto keepAside = [&](BadFileKeeping how, const char* why) {
        keptAside = true;
        const std::string aside = keepBadFileAside(path, how);
        if (aside.empty()) {
            unsavablePath_ = path;
            ofLog(OF_ERROR, "Config: %s %s, and no copy of it could be kept; it will not be overwritten", path.c_str(), why);
        } else {
            ofLog(OF_ERROR, "Config: %s %s; it is kept as %s", path.c_str(), why, aside.c_str());
        }
    };
    // Every settings file, as the game wrote it or as a player, a text editor or a tool left it,
    // is read by the one reader of app/EditedSettings.h; the next save writes it as the device
    // keeps it.
    std::string raw;
    const resource_access::FileRead outcome =
        path.empty() ? resource_access::FileRead::Missing : resource_access::readRegularFile(path, raw, kMaxWritableBytes);
    if (outcome == resource_access::FileRead::Read) {
        const EditedSettings edited = readEditedSettings(raw);
        buffer = edited.text;
        if (!edited.asSaved && edited.text != raw)
            ofLog(OF_NOTICE, "Config: %s is not as the game saved it; read line by line", path.c_str());
        if (edited.lostAny()) {
            logUnreadSettings(path, edited);
            keepAside(BadFileKeeping::Copy, edited.linesRead > 0 ? "holds settings or lines that were not read"
                                                                 : "holds no setting that could be read");
        }
    } else if (outcome == resource_access::FileRead::TooLarge) {
        keepAside(BadFileKeeping::Move, "is larger than the 4 MiB the game reads (nothing of it was read)");
    } else if (outcome != resource_access::FileRead::Missing) {
        keepAside(BadFileKeeping::Copy, "could not be read");
    }

    Config scratch;
    scratch.parseInto(buffer, false);
    OlderReleaseDetector detector;
    {
        ScopedLock hookGuard(g_hookLock);
        detector = g_olderReleaseDetector;
    }
    if (!buffer.empty() && detector && detector(scratch)) {
        pendingConversionText_ = buffer;
    } else {
        parseInto(buffer, false);
    }
    // values the file can no longer hold (typed by hand, or data/config.txt's with them) are left
    // out, the largest first, so that the next save writes a file the next start reads
    if (fileBytes(storedBytes_) > kMaxWritableBytes) {
        std::vector<std::map<std::string, std::string>::iterator> bySize;
        for (auto it = values_.begin(); it != values_.end(); ++it) bySize.push_back(it);
        std::sort(bySize.begin(), bySize.end(), largerValue);
        std::size_t leftOut = 0;
        for (auto it : bySize) {
            if (fileBytes(storedBytes_) <= kMaxWritableBytes) break;
            if (++leftOut <= 10)
                ofLog(OF_ERROR, "Config: the setting \"%s\" of %zu bytes is left out: the settings file would pass its limit of %zu bytes",
                      it->first.size() <= 64 ? it->first.c_str() : "(long key)", it->second.size(), kMaxWritableBytes);
            eraseValue(it);
        }
        if (leftOut > 10) ofLog(OF_ERROR, "Config: %zu more settings left out", leftOut - 10);
        if (!keptAside && !path.empty() && outcome == resource_access::FileRead::Read)
            keepAside(BadFileKeeping::Copy, "holds more than the settings file can keep");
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
    // the device may encode the file (the store device keeps it in Base64); it writes atomically.
    // An encoded file's text names each setting with its check, so that the reader tells the
    // game's letters from what a player changed (app/CheckedSettings.h).
    if (Device* device = Device::instance()) {
        const std::string lines = text();
        const bool checked = !lines.empty() && device->isEncodedFile(path);
        if (!device->writeFile(path, checked ? checkedSettingsText(lines) : lines)) {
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
        clearValues();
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
