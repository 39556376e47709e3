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

// Follows a text byte by byte and tells whether it is settings text as parse reads it: every
// line that is not blank a key with white space after it (the value, which may be empty,
// follows). With textBytesOnly (a text a player typed) no control byte but white space either,
// NUL included; without it (the text save wrote) any byte that a stored key or value may hold.
// Carriage returns are dropped, as parse drops them.
class SettingsTextCheck {
public:
    explicit SettingsTextCheck(bool textBytesOnly = true) : textBytesOnly_(textBytesOnly) {}
    void add(char c) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (textBytesOnly_ && ((byte < 0x20 && !isSpace(c)) || byte == 0x7f)) ok_ = false;
        lineEnded_ = c == '\n';
        if (!ok_ || c == '\r') return;
        if (c == '\n') {
            if (phase_ == Phase::Key) ok_ = false;  // a key without a value
            phase_ = Phase::Start;
        } else if (isSpace(c)) {
            if (phase_ == Phase::Key) phase_ = Phase::Value;
        } else if (phase_ == Phase::Start) {
            phase_ = Phase::Key;
        }
    }
    bool ok() const { return ok_; }
    // Settings text whose last byte is a line break.
    bool endsALine() const { return ok_ && lineEnded_; }
    // Settings text, its last line (with or without a line break) included.
    bool whole() const { return ok_ && phase_ != Phase::Key; }

private:
    enum class Phase { Start, Key, Value };
    bool textBytesOnly_;
    Phase phase_ = Phase::Start;
    bool ok_ = true;
    bool lineEnded_ = false;
};

bool isSettingsText(const std::string& text, bool textBytesOnly = true) {
    SettingsTextCheck check(textBytesOnly);
    for (char c : text) {
        check.add(c);
        if (!check.ok()) return false;
    }
    return check.whole();
}

// The mark some text editors write at the start of a UTF-8 file: no part of any setting.
void dropByteOrderMark(std::string& text) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
}

// The lines of a text, carriage returns dropped (as parse reads them).
std::vector<std::string> settingsFileLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else if (c != '\r')
            lines.back().push_back(c);
    }
    return lines;
}

// A key with white space after it (the value, which may be empty, follows).
bool isSettingLine(const std::string& line) {
    std::size_t start = 0;
    while (start < line.size() && isSpace(line[start])) ++start;
    std::size_t keyEnd = start;
    while (keyEnd < line.size() && !isSpace(line[keyEnd])) ++keyEnd;
    return keyEnd > start && keyEnd < line.size();
}

// The length of the longest start of text, at least minimum and shorter than the text, that
// is whole Base64 of settings text ending in a line break (what save writes, encoded); npos
// when there is none. A line added right after the encoded text, without a line break between
// them, begins with it.
std::size_t encodedSettingsLength(const std::string& text, std::size_t minimum) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::size_t run = std::min(text.find_first_not_of(kAlphabet), text.size());
    // the bytes of text up to the first character outside the alphabet
    const std::string decoded = base64Decode(text);
    std::size_t best = std::string::npos;
    auto consider = [&](std::size_t length) {
        if (length >= minimum && length < text.size()) best = length;
    };
    SettingsTextCheck check;
    for (std::size_t n = 0; n < decoded.size(); ++n) {
        check.add(decoded[n]);
        if (!check.ok()) return best;
        // whole groups of four characters give three bytes each
        if ((n + 1) % 3 == 0 && check.endsALine()) consider((n + 1) / 3 * 4);
    }
    // a last group of two or three characters closed by its padding
    const std::size_t padding = decoded.size() % 3 == 1 ? 2 : decoded.size() % 3 == 2 ? 1 : 0;
    if (padding > 0 && check.endsALine() && text.compare(run, padding, std::string(padding, '=')) == 0)
        consider(run + padding);
    return best;
}

// Where the lines of Base64 that begin at one line of a run of one-word lines may end.
struct Base64Scan {
    // every line after which the words so far, joined, are whole Base64 of settings text that
    // ends in a line break (text bytes only), in ascending order
    std::vector<std::size_t> ends;
    // every word taken, no padding, and the bytes so far settings text: the encoded text may go
    // on into the key of the setting line after the run
    bool open = false;
};

// Joins the words from first on and decodes them group by group as far as they are Base64 of
// settings text. Padding closes the text (and the scan) at the end of its word. work counts the
// characters looked at.
Base64Scan scanBase64Lines(const std::vector<std::string>& words, std::size_t first, std::size_t& work) {
    Base64Scan scan;
    SettingsTextCheck check;
    unsigned group = 0;
    int count = 0;
    auto feed = [&check](unsigned bits) { check.add(static_cast<char>(static_cast<unsigned char>(bits & 0xffu))); };
    for (std::size_t line = first; line < words.size(); ++line) {
        const std::string& word = words[line];
        work += word.size();
        for (std::size_t at = 0; at < word.size(); ++at) {
            const int value = base64Value(word[at]);
            if (value < 0) {
                const std::size_t padding = count == 2 ? 2 : count == 3 ? 1 : 0;
                if (padding == 0 || word.compare(at, std::string::npos, std::string(padding, '=')) != 0) return scan;
                if (count == 2) {
                    feed(group >> 4);
                } else {
                    feed(group >> 10);
                    feed(group >> 2);
                }
                if (check.endsALine()) scan.ends.push_back(line + 1);
                return scan;
            }
            group = (group << 6) | static_cast<unsigned>(value);
            if (++count == 4) {
                feed(group >> 16);
                feed(group >> 8);
                feed(group);
                group = 0;
                count = 0;
                if (!check.ok()) return scan;
            }
        }
        if (count == 0 && check.endsALine()) scan.ends.push_back(line + 1);
    }
    scan.open = check.ok();
    return scan;
}

std::string joinedWords(const std::vector<std::string>& words, std::size_t first, std::size_t end) {
    std::string joined;
    for (std::size_t line = first; line < end; ++line) joined += words[line];
    return joined;
}

// A run of lines of one word each, and the setting line right after it, if any.
struct WordRun {
    std::vector<std::string> words;  // trimmed
    std::vector<bool> keyLines;      // the word had white space after it: a key with the empty value
    bool settingAfter = false;
    std::string key;   // of the setting line after the run
    std::string rest;  // the rest of that line, from the white space after its key
};

// Reads a run of one-word lines into out: each word with white space after it as a key with
// the empty value (as save writes it), and lines of Base64 (joined, a text that padding closes
// decoded on its own) where they decode into settings text ending in a line break; the last
// lines of Base64 may go on into the key of the setting line after the run (a line added right
// after the encoded text), which is then read too (tookSetting). Where a word reads either way,
// the key is taken first, and Base64 where only that reads the rest. False when the run cannot be
// read, or when reading it would look at more than budget characters (work counts them).
bool readWordRun(const WordRun& run, std::string& out, bool& tookSetting, std::size_t& work, std::size_t budget) {
    enum class Reading { Key, Encoded, EncodedIntoKey };
    struct Choice {
        std::size_t next;  // the line read next
        Reading how;
    };
    struct Frame {
        std::size_t at;
        std::vector<Choice> choices;  // in the order they are tried
        std::size_t tried;
    };
    const std::vector<std::string>& words = run.words;
    const std::size_t count = words.size();
    std::vector<char> dead(count + 1, 0);  // no way on from that line reads the rest
    std::vector<Frame> path;
    auto open = [&](std::size_t at) {
        Frame frame{at, {}, 0};
        if (at < count) {
            if (run.keyLines[at]) frame.choices.push_back({at + 1, Reading::Key});
            const Base64Scan scan = scanBase64Lines(words, at, work);
            if (scan.open && run.settingAfter) {
                const std::string joined = joinedWords(words, at, count);
                work += joined.size() + run.key.size();
                if (encodedSettingsLength(joined + run.key, std::max<std::size_t>(joined.size(), 1)) != std::string::npos)
                    frame.choices.push_back({count, Reading::EncodedIntoKey});
            }
            for (auto end = scan.ends.rbegin(); end != scan.ends.rend(); ++end)
                frame.choices.push_back({*end, Reading::Encoded});
        }
        path.push_back(std::move(frame));
    };
    // A depth-first search over the lines, each line's dead end remembered: every line is
    // scanned once at most.
    open(0);
    while (!path.empty()) {
        Frame& top = path.back();
        if (top.at == count) break;
        if (top.tried == top.choices.size()) {
            dead[top.at] = 1;
            path.pop_back();
            continue;
        }
        const Choice choice = top.choices[top.tried++];
        if (choice.how == Reading::EncodedIntoKey) break;
        if (dead[choice.next]) continue;
        if (work > budget) return false;
        open(choice.next);
    }
    if (path.empty()) return false;

    tookSetting = false;
    for (const Frame& frame : path) {
        if (frame.at == count) break;
        const Choice& choice = frame.choices[frame.tried - 1];
        if (choice.how == Reading::Key) {
            out += words[frame.at] + " \n";
        } else if (choice.how == Reading::Encoded) {
            out += base64Decode(joinedWords(words, frame.at, choice.next));
        } else {
            const std::string joined = joinedWords(words, frame.at, count) + run.key;
            const std::size_t encoded =
                encodedSettingsLength(joined, std::max<std::size_t>(joined.size() - run.key.size(), 1));
            out += base64Decode(joined.substr(0, encoded));
            out += joined.substr(encoded) + run.rest + "\n";
            tookSetting = true;
        }
    }
    return true;
}

// A writable file that a player edited with a text editor: lines of settings typed in (a
// plain file), and lines of Base64 holding settings text (the encoded file with lines added
// before or after it, also right after its last character; several encoded texts, each read on
// its own). The settings text in out, in the order of the lines; false for anything else, so
// that a file that is neither is kept aside as unreadable instead of being read as no settings.
bool readEditedSettings(const std::string& raw, std::string& out) {
    out.clear();
    const std::vector<std::string> lines = settingsFileLines(raw);
    // a bound on the characters looked at however the lines may be read: the usual file takes one
    // look at each
    const std::size_t budget = 8 * raw.size() + 4096;
    std::size_t work = 0;
    std::size_t at = 0;
    while (at < lines.size()) {
        const std::string word = trimString(lines[at]);
        if (word.empty()) {
            ++at;
            continue;
        }
        if (isSettingLine(word)) {
            // a setting, or one added right after the encoded text on its line
            const std::size_t keyEnd = word.find_first_of(" \t\v\f");
            const std::string key = word.substr(0, keyEnd);
            work += key.size();
            const std::size_t encoded = encodedSettingsLength(key, 1);
            if (encoded == std::string::npos) {
                out += lines[at] + "\n";
            } else {
                out += base64Decode(key.substr(0, encoded));
                out += key.substr(encoded) + word.substr(keyEnd) + "\n";
            }
            ++at;
            continue;
        }
        WordRun run;
        for (; at < lines.size(); ++at) {
            std::string one = trimString(lines[at]);
            if (one.empty() || isSettingLine(one)) break;
            run.keyLines.push_back(isSettingLine(lines[at]));
            run.words.push_back(std::move(one));
        }
        if (at < lines.size()) {
            const std::string next = trimString(lines[at]);
            if (!next.empty()) {
                const std::size_t keyEnd = next.find_first_of(" \t\v\f");
                run.settingAfter = true;
                run.key = next.substr(0, keyEnd);
                run.rest = next.substr(keyEnd);
            }
        }
        bool tookSetting = false;
        if (!readWordRun(run, out, tookSetting, work, budget)) return false;
        if (tookSetting) ++at;
    }
    // (a file of blank lines is read here only when a byte order mark came before them)
    return isSettingsText(out);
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
    // The device may keep the file encoded and then refuses (or decodes into no settings) a
    // file that a player wrote or added lines to with a text editor: such a file is read as
    // the text it is. The next save writes it as the device keeps it.
    if (Device::instance() && (read ? !isSettingsText(buffer) : unreadable && !tooLarge)) {
        std::string raw, edited;
        if (resource_access::readRegularFile(path, raw, kMaxWritableBytes) == resource_access::FileRead::Read) {
            dropByteOrderMark(raw);
            if (readEditedSettings(raw, edited)) {
                ofLog(OF_NOTICE, "Config: %s holds settings as plain text; read as such", path.c_str());
                buffer.swap(edited);
                read = true;
            } else if (read && buffer != raw && !isSettingsText(buffer, false)) {
                // the device decoded it into something that is no settings at all
                ofLog(OF_ERROR, "Config: %s does not decode into settings", path.c_str());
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
    dirty_ = false;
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
