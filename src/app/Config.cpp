#include "app/Config.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "app/ConfigCipher.h"
#include "ofLog.h"
#include "ofUtils.h"
#include "utils/AtomicFile.h"

namespace {

Config::OlderReleaseDetector g_olderReleaseDetector = nullptr;
Config::RemoteConfigRequest g_remoteConfigRequest = nullptr;
Mutex g_hookLock;

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Reads the digits of a decimal number the way the C library's strtoul/strtol do: leading
// white space, an optional sign, then digits. Returns false when no digit was found; end is
// the index after the last digit. magnitude saturates far above the 32-bit range.
bool scanDecimal(const std::string& text, std::size_t& end, bool& negative, uint64_t& magnitude) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::size_t digitsStart = i;
    magnitude = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        if (magnitude < (uint64_t(1) << 40)) magnitude = magnitude * 10 + uint64_t(text[i] - '0');
        ++i;
    }
    if (i == digitsStart) return false;
    end = i;
    return true;
}

// strtoul with Windows' 32-bit unsigned long; ok when the whole text was consumed (the
// empty text counts as consumed, as strtoul leaves the end at the start).
uint32_t parseUInt32(const std::string& text, bool& ok) {
    std::size_t end = 0;
    bool negative = false;
    uint64_t magnitude = 0;
    if (!scanDecimal(text, end, negative, magnitude)) {
        ok = text.empty();
        return 0;
    }
    ok = end == text.size();
    uint32_t value = magnitude > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(magnitude);
    if (negative && magnitude <= 0xFFFFFFFFull) value = uint32_t(0u - value);
    return value;
}

// strtol with Windows' 32-bit long (out-of-range values clamp).
int32_t parseInt32(const std::string& text, std::size_t* endOut, bool& ok) {
    std::size_t end = 0;
    bool negative = false;
    uint64_t magnitude = 0;
    if (!scanDecimal(text, end, negative, magnitude)) {
        ok = text.empty();
        if (endOut) *endOut = 0;
        return 0;
    }
    if (endOut) *endOut = end;
    ok = end == text.size();
    if (negative) return magnitude >= 0x80000000ull ? INT32_MIN : -int32_t(magnitude);
    return magnitude > 0x7FFFFFFFull ? INT32_MAX : int32_t(magnitude);
}

std::string trimmed(const std::string& text) {
    std::size_t first = 0;
    while (first < text.size() && isSpace(text[first])) ++first;
    std::size_t last = text.size();
    while (last > first && isSpace(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// unreadable tells a file that exists but could not be read (as opposed to a missing one).
bool readWholeFile(const std::string& path, std::string& out, bool* unreadable = nullptr) {
    out.clear();
    if (unreadable) *unreadable = false;
    if (path.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        if (unreadable) *unreadable = errno != ENOENT && errno != ENOTDIR;
        return false;
    }
    char block[4096];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) out.append(block, got);
    bool ok = !std::ferror(file);
    std::fclose(file);
    if (!ok) out.clear();
    if (unreadable) *unreadable = !ok;
    return ok;
}

}  // namespace

Config::Config() = default;

Config::~Config() = default;

void Config::setResourcePath(const std::string& path) {
    ScopedLock guard(lock);
    resourcePath = path;
}

std::string Config::getResourcePath() const {
    ScopedLock guard(lock);
    return resourcePath;
}

void Config::setWritablePath(const std::string& path) {
    ScopedLock guard(lock);
    writablePath = path;
}

void Config::setWritablePathFunction(PathFunction function) {
    ScopedLock guard(lock);
    writablePathFunction = function;
}

std::string Config::currentWritablePath() const {
    ScopedLock guard(lock);
    return writablePathFunction ? writablePathFunction() : writablePath;
}

bool Config::findValue(const std::string& key, std::string& out) const {
    auto stored = values.find(key);
    if (stored != values.end()) {
        out = stored->second;
        return true;
    }
    auto fallback = defaults.find(key);
    if (fallback != defaults.end()) {
        out = fallback->second;
        return true;
    }
    out.clear();
    return false;
}

std::string Config::getString(const std::string& key) const {
    ScopedLock guard(lock);
    std::string value;
    findValue(key, value);
    return value;
}

void Config::setString(const std::string& key, const std::string& value) {
    // Comparison and write under one hold, so a concurrent merge cannot slip between them.
    ScopedLock guard(lock);
    std::string current;
    findValue(key, current);
    if (current == value) return;
    values[key] = value;
    dirty = true;
}

bool Config::hasKey(const std::string& key) const {
    if (key.empty()) return false;
    ScopedLock guard(lock);
    return values.count(key) != 0 || defaults.count(key) != 0;
}

uint32_t Config::getUInt(const std::string& key) const {
    bool ok = false;
    uint32_t value = parseUInt32(getString(key), ok);
    return ok ? value : 0;
}

void Config::setUInt(const std::string& key, uint32_t value) {
    setString(key, formatString("%lu", static_cast<unsigned long>(value)));
}

int32_t Config::getInt(const std::string& key) const {
    bool ok = false;
    int32_t value = parseInt32(getString(key), nullptr, ok);
    return ok ? value : 0;
}

void Config::setInt(const std::string& key, int32_t value) {
    setString(key, formatString("%ld", static_cast<long>(value)));
}

bool Config::getBool(const std::string& key) const {
    bool ok = false;
    uint32_t value = parseUInt32(getString(key), ok);
    return ok && value != 0;
}

void Config::setBool(const std::string& key, bool value) { setString(key, value ? "1" : "0"); }

std::pair<int32_t, int32_t> Config::getIntPair(const std::string& key) const {
    // "%ld %ld": each number skips leading white space; the blank between them matches any
    // run of white space, including none.
    std::string text = getString(key);
    std::size_t end = 0;
    bool ok = false;
    int32_t first = parseInt32(text, &end, ok);
    if (end == 0) return {0, 0};
    std::string rest = text.substr(end);
    std::size_t secondEnd = 0;
    int32_t second = parseInt32(rest, &secondEnd, ok);
    if (secondEnd == 0) return {0, 0};
    return {first, second};
}

void Config::setDefaultString(const std::string& key, const std::string& value) {
    ScopedLock guard(lock);
    defaults[key] = value;
}

void Config::setDefaultUInt(const std::string& key, uint32_t value) {
    setDefaultString(key, formatString("%lu", static_cast<unsigned long>(value)));
}

void Config::setDefaultBool(const std::string& key, bool value) {
    setDefaultString(key, value ? "1" : "0");
}

void Config::setDefaultIntPair(const std::string& key, int32_t first, int32_t second) {
    setDefaultString(key,
                     formatString("%ld %ld", static_cast<long>(first), static_cast<long>(second)));
}

std::string Config::getDecodedString(const std::string& key) const {
    return decipherConfigValue(getString(key));
}

void Config::collectKeysWithPrefix(const std::string& prefix, std::vector<std::string>& out) const {
    std::set<std::string> keys;
    {
        ScopedLock guard(lock);
        for (const auto* map : {&values, &defaults}) {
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
    ScopedLock guard(lock);
    values[key] = trimmed(rawLine.substr(keyEnd));
}

void Config::parse(const std::string& text, Config& target, bool /*takeLock*/) {
    ScopedLock guard(target.lock);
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
    ScopedLock guard(lock);
    std::string buffer;
    if (!resourcePath.empty() && readWholeFile(resourcePath, buffer)) parse(buffer, *this, true);

    std::string path = writablePathFunction ? writablePathFunction() : writablePath;
    bool unreadable = false;
    if (!readWholeFile(path, buffer, &unreadable)) {
        buffer.clear();
        // The player's values must not be replaced by the next save: keep the file aside.
        if (unreadable) {
            std::string aside = keepBadFileAside(path);
            ofLog(OF_ERROR, "Config: could not read %s, kept aside as %s", path.c_str(),
                  aside.c_str());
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
        pendingConversionText = buffer;
    } else {
        parse(buffer, *this, true);
    }
    dirty = false;
}

bool Config::save() const {
    ScopedLock guard(lock);
    std::string text;
    for (const auto& entry : values) {
        text += entry.first;
        text += ' ';
        text += entry.second;
        text += '\n';
    }
    std::string path = writablePathFunction ? writablePathFunction() : writablePath;
    if (path.empty()) return false;
    std::string error;
    if (!writeFileAtomically(path, text, &error)) {
        ofLog(OF_WARNING, "Config: could not write %s: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool Config::isDirty() const {
    ScopedLock guard(lock);
    return dirty;
}

void Config::clearDirty() {
    ScopedLock guard(lock);
    dirty = false;
}

std::string Config::getPendingConversionText() const {
    ScopedLock guard(lock);
    return pendingConversionText;
}

void Config::clearPendingConversionText() {
    ScopedLock guard(lock);
    pendingConversionText.clear();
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
        ScopedLock guard(lock);
        values.clear();
        if (defaultsWritten) setDefaults(defaultsVersion, defaultsGameID);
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
    ScopedLock guard(lock);
    return values;
}

void collectShopBonusConfigs(const Config& config, std::vector<std::string>& out) {
    static const std::string prefix = "shop_bonus_";
    std::vector<std::string> keys;
    config.collectKeysWithPrefix(prefix, keys);
    std::map<uint32_t, std::string> byNumber;
    for (const std::string& key : keys) {
        std::string suffix = key.substr(prefix.size());
        bool ok = false;
        uint32_t number = parseUInt32(suffix, ok);
        if (!ok || suffix.empty()) continue;
        byNumber.emplace(number, key);  // the first key in key order keeps the number
    }
    out.clear();
    for (const auto& entry : byNumber) out.push_back(entry.second);
}
