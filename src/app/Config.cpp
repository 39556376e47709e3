#include "app/Config.h"

#include <algorithm>
#include <array>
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
// Carriage returns are dropped, as parse drops them. A check of decoded text may also ask for
// UTF-8 (whole sequences, none cut by a line break); it may start inside a text (state).
class SettingsTextCheck {
public:
    enum class Phase { Start, Key, Value };
    // a phase and the continuation bytes of a UTF-8 sequence still to come, as one number
    static const std::size_t kStates = 12;
    explicit SettingsTextCheck(bool textBytesOnly = true) : textBytesOnly_(textBytesOnly) {}
    SettingsTextCheck(bool textBytesOnly, bool utf8, std::size_t state)
        : textBytesOnly_(textBytesOnly), utf8_(utf8), phase_(static_cast<Phase>(state / 4)), pending_(state % 4) {}
    void add(char c) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (textBytesOnly_ && ((byte < 0x20 && !isSpace(c)) || byte == 0x7f)) ok_ = false;
        if (utf8_) addUtf8(byte);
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
    std::size_t state() const { return static_cast<std::size_t>(phase_) * 4 + pending_; }
    // Settings text whose last byte is a line break.
    bool endsALine() const { return ok_ && lineEnded_; }
    // Settings text, its last line (with or without a line break) included.
    bool whole() const { return ok_ && phase_ != Phase::Key; }

private:
    void addUtf8(unsigned char byte) {
        if (pending_ > 0) {
            if ((byte & 0xc0) != 0x80) ok_ = false;
            --pending_;
        } else if (byte >= 0x80) {
            if (byte >= 0xc2 && byte <= 0xdf) pending_ = 1;
            else if (byte >= 0xe0 && byte <= 0xef) pending_ = 2;
            else if (byte >= 0xf0 && byte <= 0xf4) pending_ = 3;
            else ok_ = false;
        }
    }

    bool textBytesOnly_;
    bool utf8_ = false;
    Phase phase_ = Phase::Start;
    std::size_t pending_ = 0;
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

const char kByteOrderMark[] = "\xEF\xBB\xBF";

// The mark some text editors write at the start of a UTF-8 file: no part of any setting.
void dropByteOrderMark(std::string& text) {
    if (text.compare(0, 3, kByteOrderMark) == 0) text.erase(0, 3);
}

// What save writes, as the device gave it back: settings text of any bytes, without the
// carriage returns that save never writes.
bool isSavedSettingsText(const std::string& text) {
    return text.find('\r') == std::string::npos && isSettingsText(text, false);
}

// ---- A settings file edited as text ----
//
// Each line is read on its own, white space at its ends and a byte order mark at its start
// dropped. The game's own text comes first: consecutive lines of Base64 that are the encoded
// text as save writes it (one line, or lines all as long as the first, which is longer than
// any key name, and a last line no longer; padded as base64Encode pads) and decode into lines
// as save writes them (a key, one blank, a value of any bytes but a line break, a line feed),
// whatever bytes the values hold; its last line may run on into the key of the next line. No
// line beside it joins it: a key alone of Base64 letters above it stays a key. The other lines are read by
// the typed-line rule: a key, white space and the value, or a word alone, which is a key with
// the empty value; consecutive lines of one word of Base64 each are read as the settings they
// decode into where joined they decode into whole lines of settings in UTF-8; the last of them
// may run on into the key of the next line. A line that is none of these is left out and
// named. The file is read in one pass; what is held at once is one run of Base64 lines.

// Follows a text byte by byte and tells whether it is lines as save writes them: a key (bytes
// that are no white space), one blank, the value (any bytes but a line feed or a carriage
// return) and a line feed. It may start inside such a text (state).
class SavedLinesCheck {
public:
    enum class Phase { Start, Key, Value };
    static const std::size_t kStates = 3;
    explicit SavedLinesCheck(std::size_t state = 0) : phase_(static_cast<Phase>(state)) {}
    void add(char c) {
        lineEnded_ = c == '\n';
        if (!ok_) return;
        switch (phase_) {
            case Phase::Start:
                if (isSpace(c))
                    ok_ = false;
                else
                    phase_ = Phase::Key;
                break;
            case Phase::Key:
                if (c == ' ')
                    phase_ = Phase::Value;
                else if (isSpace(c))
                    ok_ = false;
                break;
            case Phase::Value:
                if (c == '\n')
                    phase_ = Phase::Start;
                else if (c == '\r')
                    ok_ = false;
                break;
        }
    }
    bool ok() const { return ok_; }
    std::size_t state() const { return static_cast<std::size_t>(phase_); }
    // Saved lines whose last byte is a line feed.
    bool endsALine() const { return ok_ && lineEnded_; }

private:
    Phase phase_;
    bool ok_ = true;
    bool lineEnded_ = false;
};

const std::size_t kStates = SettingsTextCheck::kStates;

bool isKeyNameByte(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == '.';
}

// A word alone names a key of at most this many letters, digits, "_", "-" and ".".
const std::size_t kMaxKeyNameBytes = 64;

bool isKeyName(const std::string& word) {
    return !word.empty() && word.size() <= kMaxKeyNameBytes && std::all_of(word.begin(), word.end(), isKeyNameByte);
}

bool isBase64Word(const std::string& word, bool& padded) {
    padded = false;
    if (word.empty() || word.size() % 4 != 0) return false;
    std::size_t end = word.size();
    while (end > 0 && word.size() - end < 2 && word[end - 1] == '=') --end;
    padded = end < word.size();
    if (padded && word.size() - end == 2 && end % 4 != 2) return false;
    if (padded && word.size() - end == 1 && end % 4 != 3) return false;
    for (std::size_t at = 0; at < end; ++at)
        if (base64Value(word[at]) < 0) return false;
    return true;
}

// Whether a word of Base64 (isBase64Word) is as base64Encode writes it: the bits of its last
// group that its padding leaves over are 0.
bool isCanonicalBase64(const std::string& word) {
    if (word.size() >= 2 && word[word.size() - 2] == '=') return (base64Value(word[word.size() - 3]) & 0x0f) == 0;
    if (!word.empty() && word.back() == '=') return (base64Value(word[word.size() - 2]) & 0x03) == 0;
    return true;
}

// The longest start of key, shorter than the key and at most maxLength long, that is Base64
// (whole groups of four, or a group closed by its padding, as base64Encode writes it where
// canonical) decoding into text that check, read on from its state, takes as ending a line;
// npos when there is none.
template <class Check>
std::size_t keyPrefixEndingALine(const std::string& key, Check check, std::size_t maxLength, bool canonical) {
    std::size_t best = std::string::npos;
    unsigned group = 0;
    int count = 0;
    auto feed = [&check](unsigned bits) { check.add(static_cast<char>(static_cast<unsigned char>(bits & 0xffu))); };
    for (std::size_t at = 0; at < key.size() && at < maxLength; ++at) {
        const int value = base64Value(key[at]);
        if (value < 0) {
            const std::size_t padding = count == 2 ? 2 : count == 3 ? 1 : 0;
            if (padding == 0 || key.compare(at, padding, std::string(padding, '=')) != 0) return best;
            if (at + padding > maxLength) return best;
            if (canonical && (group & (count == 2 ? 0x0fu : 0x03u)) != 0) return best;
            if (count == 2) {
                feed(group >> 4);
            } else {
                feed(group >> 10);
                feed(group >> 2);
            }
            if (check.endsALine() && at + padding < key.size()) best = at + padding;
            return best;
        }
        group = (group << 6) | static_cast<unsigned>(value);
        if (++count == 4) {
            feed(group >> 16);
            feed(group >> 8);
            feed(group);
            group = 0;
            count = 0;
            if (!check.ok()) return best;
            if (check.endsALine() && at + 1 < key.size()) best = at + 1;
        }
    }
    return best;
}

// The start of a typed key that is Base64 decoding into settings text in UTF-8 that ends a
// line when read on from state (the typed-line rule); npos when there is none.
std::size_t encodedKeyPrefix(const std::string& key, std::size_t state) {
    return keyPrefixEndingALine(key, SettingsTextCheck(true, true, state), key.size(), false);
}

// The start of a key that is the end of the game's own text, read on from state, at most
// maxLength long; npos when there is none.
std::size_t savedKeyPrefix(const std::string& key, std::size_t state, std::size_t maxLength) {
    return keyPrefixEndingALine(key, SavedLinesCheck(state), maxLength, true);
}

bool hasNonTextByte(const std::string& line) {
    for (char c : line) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && !isSpace(c)) || byte == 0x7f) return true;
    }
    return false;
}

// Reads the lines one by one, holding a run of Base64 lines until the line after it tells
// where the run's encoded texts end.
class EditedSettingsReader {
public:
    explicit EditedSettingsReader(EditedSettings& result) : result_(result) {}

    // One line, white space at its ends and its byte order mark dropped; blank ones too (they
    // end a run).
    void line(std::size_t number, std::string text) {
        if (text.empty()) {
            endRun(nullptr);
            return;
        }
        if (hasNonTextByte(text)) {
            endRun(nullptr);
            leaveOut(number, "a byte that is no text");
            return;
        }
        const std::size_t keyEnd = text.find_first_of(" \t\v\f");
        if (keyEnd != std::string::npos) {
            // a setting, which may begin with the end of the encoded text before it
            const std::string key = text.substr(0, keyEnd);
            std::size_t taken = 0;
            if (endRun(&key, &taken)) {
                // the run took the start of its key
                result_.text += text.substr(taken) + "\n";
                return;
            }
            // the game's own text on one line, run on into the key; else the typed-line rule
            std::size_t prefix = savedKeyPrefix(key, 0, key.size());
            if (prefix == std::string::npos) prefix = encodedKeyPrefix(key, 0);
            if (prefix != std::string::npos) {
                result_.text += base64Decode(key.substr(0, prefix));
                result_.text += text.substr(prefix) + "\n";
            } else {
                result_.text += text + "\n";
            }
            ++result_.linesRead;
            return;
        }
        bool padded = false;
        if (isBase64Word(text, padded)) {
            RunLine run;
            run.number = number;
            run.padded = padded;
            run.canonical = isCanonicalBase64(text);
            const std::string decoded = base64Decode(text);
            for (std::size_t p = 0; p < kStates; ++p) run.typed[p] = stepOf(SettingsTextCheck(true, true, p), decoded);
            for (std::size_t p = 0; p < kSavedStates; ++p) run.saved[p] = stepOf(SavedLinesCheck(p), decoded);
            run.text = std::move(text);
            run_.push_back(std::move(run));
            return;
        }
        endRun(nullptr);
        wordAlone(number, text, false);
    }

    void finish() { endRun(nullptr); }

private:
    static const std::size_t kSavedStates = SavedLinesCheck::kStates;
    struct Step {
        bool ok = false;
        unsigned char state = 0;
        bool endsALine = false;
    };
    struct RunLine {
        std::size_t number = 0;
        bool padded = false;
        bool canonical = true;  // padded as base64Encode pads
        std::string text;
        std::array<Step, kStates> typed{};       // the typed-line rule's reading
        std::array<Step, kSavedStates> saved{};  // the game's own text's
    };

    template <class Check>
    static Step stepOf(Check check, const std::string& decoded) {
        for (char c : decoded) {
            check.add(c);
            if (!check.ok()) break;
        }
        return {check.ok(), static_cast<unsigned char>(check.state()), check.endsALine()};
    }

    // Reads the encoded text of the run's lines from `at` to end / 2 (their steps by `rule`) as
    // one settings line, and, for an odd end, the start of the next line's key that it runs on
    // into (true then).
    template <std::size_t N, std::size_t P>
    bool appendText(std::size_t at, int64_t end, std::array<Step, N> RunLine::*rule,
                    const std::array<std::size_t, P>& prefix, const std::string* nextKey, std::size_t* taken) {
        const std::size_t last = static_cast<std::size_t>(end / 2);
        std::size_t state = 0;
        for (std::size_t n = at; n < last; ++n) {
            result_.text += base64Decode(run_[n].text);
            state = (run_[n].*rule)[state].state;
        }
        ++result_.linesRead;
        if (end % 2 == 0) return false;
        // the key of the next line begins with the end of the encoded text
        result_.text += base64Decode(nextKey->substr(0, prefix[state]));
        if (taken) *taken = prefix[state];
        return true;
    }

    // Reads the run of Base64 lines held: the game's own texts first, the lines between them by
    // the typed-line rule. nextKey: the key of the settings line right after it, if any; true
    // when an encoded text runs on into that key, whose first taken characters it has read.
    bool endRun(const std::string* nextKey, std::size_t* taken = nullptr) {
        if (run_.empty()) return false;
        const std::size_t count = run_.size();
        std::array<std::size_t, kSavedStates> prefix;
        const std::vector<int64_t> saved = savedTexts(nextKey, prefix);
        bool tookNext = false;
        for (std::size_t at = 0; at < count;) {
            const int64_t end = saved[at];
            if (end >= 0) {
                if (appendText(at, end, &RunLine::saved, prefix, nextKey, taken)) tookNext = true;
                at = static_cast<std::size_t>(end / 2);
                continue;
            }
            std::size_t stop = at;
            while (stop < count && saved[stop] < 0) ++stop;
            if (readTyped(at, stop, stop == count ? nextKey : nullptr, taken)) tookNext = true;
            at = stop;
        }
        run_.clear();
        return tookNext;
    }

    // Where the game's own text that begins at each line of the run ends, the longest one: 2 * n
    // after line n - 1, 2 * count + 1 inside the next line's key (whose start the prefix, by the
    // state the lines before it end in, tells); -1 for none. Its lines but the last are all as
    // long as its first, which is longer than a key name, and unpadded; its last is no longer;
    // joined they are Base64 as base64Encode writes it and decode into lines as save writes
    // them. From the last line back, each line's ends from every state found from the next
    // line's, as the last line of a text or as one that goes on (linear).
    std::vector<int64_t> savedTexts(const std::string* nextKey, std::array<std::size_t, kSavedStates>& prefix) const {
        const std::size_t count = run_.size();
        const RunLine& lastLine = run_.back();
        const bool lastGoesOn = lastLine.text.size() > kMaxKeyNameBytes && !lastLine.padded;
        prefix.fill(std::string::npos);
        if (nextKey && lastGoesOn)
            for (std::size_t p = 0; p < kSavedStates; ++p)
                prefix[p] = savedKeyPrefix(*nextKey, p, lastLine.text.size());
        // the ends found from the next line: as a text's last line, or also going on
        std::array<int64_t, kSavedStates> nextLast, nextOn, hereLast, hereOn;
        for (std::size_t p = 0; p < kSavedStates; ++p)
            nextLast[p] = nextOn[p] = prefix[p] != std::string::npos ? 2 * static_cast<int64_t>(count) + 1 : -1;
        std::vector<int64_t> furthest(count, -1);
        for (std::size_t at = count; at-- > 0;) {
            const RunLine& line = run_[at];
            const std::array<int64_t, kSavedStates>* next = nullptr;
            if (line.text.size() > kMaxKeyNameBytes && !line.padded) {
                if (at + 1 == count || run_[at + 1].text.size() == line.text.size())
                    next = &nextOn;
                else if (run_[at + 1].text.size() < line.text.size())
                    next = &nextLast;
            }
            for (std::size_t p = 0; p < kSavedStates; ++p) {
                const Step& step = line.saved[p];
                int64_t last = -1;
                int64_t on = -1;
                if (step.ok) {
                    if (step.endsALine && line.canonical) last = 2 * static_cast<int64_t>(at + 1);
                    on = last;
                    if (next) on = std::max(on, (*next)[step.state]);
                }
                hereLast[p] = last;
                hereOn[p] = on;
            }
            furthest[at] = hereOn[0];
            nextLast = hereLast;
            nextOn = hereOn;
        }
        return furthest;
    }

    // Reads the lines [begin, stop) of the run, none of them the game's own text, by the
    // typed-line rule. nextKey: the key of the settings line right after them, if any; true when
    // they run on into that key, whose first taken characters they have read.
    bool readTyped(std::size_t begin, std::size_t stop, const std::string* nextKey, std::size_t* taken) {
        // Where the longest stretch of the lines that begins at a line, read on from a state,
        // ends as whole lines of settings: 2 * n after line n - 1, 2 * stop + 1 inside the next
        // line's key; -1 for none. From the last line back, each line's ends from every state
        // found from the next line's (linear); a stretch begins at the start of a line (state
        // 0), so only those ends are kept.
        std::array<std::size_t, kStates> prefix;
        prefix.fill(std::string::npos);
        if (nextKey)
            for (std::size_t p = 0; p < kStates; ++p) prefix[p] = encodedKeyPrefix(*nextKey, p);
        std::array<int64_t, kStates> next, here;
        for (std::size_t p = 0; p < kStates; ++p)
            next[p] = prefix[p] != std::string::npos ? 2 * static_cast<int64_t>(stop) + 1 : -1;
        std::vector<int64_t> furthest(stop - begin, -1);
        for (std::size_t at = stop; at-- > begin;) {
            const RunLine& line = run_[at];
            for (std::size_t p = 0; p < kStates; ++p) {
                const Step& step = line.typed[p];
                int64_t end = -1;
                if (step.ok) {
                    if (step.endsALine) end = 2 * static_cast<int64_t>(at + 1);
                    if (!line.padded) end = std::max(end, next[step.state]);
                }
                here[p] = end;
            }
            furthest[at - begin] = here[0];
            next = here;
        }
        bool tookNext = false;
        for (std::size_t at = begin; at < stop;) {
            const int64_t end = furthest[at - begin];
            if (end < 0) {
                wordAlone(run_[at].number, run_[at].text, true);
                ++at;
                continue;
            }
            if (appendText(at, end, &RunLine::typed, prefix, nextKey, taken)) tookNext = true;
            at = static_cast<std::size_t>(end / 2);
        }
        return tookNext;
    }

    void wordAlone(std::size_t number, const std::string& word, bool base64) {
        if (isKeyName(word)) {
            result_.text += word + " \n";
            ++result_.linesRead;
        } else {
            leaveOut(number, base64 ? "Base64 that does not decode into settings" : "a word alone that is no key name");
        }
    }

    void leaveOut(std::size_t number, const char* why) {
        ++result_.unreadCount;
        if (result_.unread.size() < EditedSettings::kMaxNamed) result_.unread.push_back({number, why});
    }

    EditedSettings& result_;
    std::vector<RunLine> run_;
};

}  // namespace

EditedSettings readEditedSettings(const std::string& raw) {
    EditedSettings result;
    EditedSettingsReader reader(result);
    // LF, CR LF and CR each end a line; a byte order mark starts a new part (two files put
    // together) and so a new line, which keeps the number of the line it stands in
    std::size_t number = 1;
    std::size_t start = 0;
    auto take = [&](std::size_t end) { reader.line(number, trimString(raw.substr(start, end - start))); };
    for (std::size_t at = 0; at < raw.size();) {
        const char c = raw[at];
        if (c == '\n' || c == '\r') {
            take(at);
            at += c == '\r' && at + 1 < raw.size() && raw[at + 1] == '\n' ? 2 : 1;
            start = at;
            ++number;
        } else if (raw.compare(at, 3, kByteOrderMark) == 0) {
            take(at);
            at += 3;
            start = at;
        } else {
            ++at;
        }
    }
    take(raw.size());
    reader.finish();
    return result;
}

namespace {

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
    // Anything but what save wrote, byte for byte (plain, or encoded as the store device keeps
    // it), is read as a file a player edited, line by line; the next save writes it as the
    // device keeps it.
    bool keptAside = false;
    std::string raw;
    const bool rawRead = (read || (unreadable && !tooLarge)) &&
                         resource_access::readRegularFile(path, raw, kMaxWritableBytes) == resource_access::FileRead::Read;
    const bool asSaved = read && rawRead && isSavedSettingsText(buffer) && (raw == buffer || raw == base64Encode(buffer));
    if (!asSaved && (read || (unreadable && !tooLarge))) {
        if (rawRead) {
            const EditedSettings edited = readEditedSettings(raw);
            if (edited.linesRead > 0 || edited.unread.empty()) {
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
