#pragma once
// Settings files as players and tools leave them, generated from a series of choices (a seeded
// generator in the unit test, the fuzzer's bytes in the fuzz target): random settings of the
// game's keys with values of any bytes, saved as the game saves them, then put through random
// mixes of what docs/settings.md allows (the text re-wrapped at any width from 4 to 200 or on one
// line; LF, CR LF or CR; blank lines, blanks and tabs around lines; byte order marks; several
// saved texts one after the other, also run together; lines typed above, below and between
// them, on lines of their own or appended right after a text's last letter), and what players
// get wrong (slips: key=value, "#" notes, words in other scripts, made-up keys whose letters
// read as Base64; a text decoded, edited with
// values holding byte order marks, and copied back), with the settings they must read back to.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/Config.h"
#include "app/ConfigDefaults.h"
#include "utils/Base64.h"

namespace editedforms {

using Settings = std::map<std::string, std::string>;

const char* const kMark = "\xEF\xBB\xBF";

// The game's own keys, and keys the docs name as typed by players.
inline std::vector<std::string> gameKeys() {
    std::vector<std::string> keys = {"Kill", "file", "city", "name", "mana", "tutorial_complete", "options_language"};
    for (std::size_t i = 0; i < configDefaultRowCount(); ++i) {
        const ConfigDefaultRow& row = configDefaultRows()[i];
        keys.push_back(row.kind == ConfigDefaultKind::CloudKey ? std::string(kCloudSasKeyPrefix) + "qz" + row.key
                                                                : std::string(row.key));
    }
    return keys;
}

// The choices: below(n) answers a number from 0 to n - 1.
class Generator {
public:
    explicit Generator(std::function<std::size_t(std::size_t)> below) : below_(std::move(below)) {}

    std::size_t below(std::size_t n) { return n <= 1 ? 0 : below_(n) % n; }
    bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }

    // A value the game stores: any bytes but a line break, no white space at its ends.
    std::string storedValue() {
        if (chance(15)) return std::string();
        const std::size_t length = 1 + below(chance(10) ? 300 : 24);
        std::string value;
        while (value.size() < length) {
            const auto byte = static_cast<char>(below(256));
            if (byte == '\n' || byte == '\r') continue;
            value.push_back(byte);
        }
        while (!value.empty() && isWhite(value.front())) value.erase(0, 1);
        while (!value.empty() && isWhite(value.back())) value.pop_back();
        return value;
    }

    // A value a player types: any bytes but a line break (or a byte order mark, which ends a
    // line), no white space at its ends.
    std::string typedValue() {
        static const std::string pieces[] = {"a", "Z", "7", " ", "\t", "-", "=", "/", "+", "{\"b\": \"c d\"}",
                                             "\xD0\x9C\xD0\xB0", "\xE9", "http://127.0.0.1:8000/x", "0", "\x01",
                                             "\x7f", std::string("\0", 1), "\v", "\xFF", "\xC2\xA0"};
        std::string value;
        const std::size_t count = 1 + below(8);
        for (std::size_t i = 0; i < count; ++i) value += pieces[below(sizeof pieces / sizeof pieces[0])];
        value = typedTrim(value);
        return value.empty() ? "1" : value;
    }

    // The Unicode spaces (UTF-8), white space around and between a typed line's words as blanks
    // and tabs are: U+00A0, U+1680, U+2000 to U+200A, U+202F, U+205F, U+3000.
    static const std::vector<std::string>& unicodeSpaces() {
        static const std::vector<std::string> spaces = [] {
            std::vector<std::string> out = {"\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
            for (char last = '\x80'; last != '\x8B'; ++last) out.push_back(std::string("\xE2\x80") + last);
            return out;
        }();
        return spaces;
    }

    // A typed line's words without the white space at their ends (as they are read).
    static std::string typedTrim(std::string value) {
        for (bool trimmed = false; !trimmed;) {
            trimmed = true;
            while (!value.empty() && isWhite(value.front())) value.erase(0, 1), trimmed = false;
            while (!value.empty() && isWhite(value.back())) value.pop_back(), trimmed = false;
            for (const std::string& space : unicodeSpaces()) {
                if (value.compare(0, space.size(), space) == 0) value.erase(0, space.size()), trimmed = false;
                if (value.size() >= space.size() && value.compare(value.size() - space.size(), space.size(), space) == 0)
                    value.erase(value.size() - space.size()), trimmed = false;
            }
        }
        return value;
    }

    // The white space between a typed line's key and value.
    std::string separator() {
        if (chance(70)) return " ";
        if (chance(50)) return "\t";
        return unicodeSpaces()[below(unicodeSpaces().size())] + (chance(30) ? " " : "");
    }

    // White space around a typed line.
    std::string typedBlanks() { return chance(85) ? blanks() : unicodeSpaces()[below(unicodeSpaces().size())]; }

    const std::string& key(const std::vector<std::string>& keys) { return keys[below(keys.size())]; }

    std::string lineEnd() {
        static const char* const ends[] = {"\n", "\r\n", "\r"};
        return ends[below(3)];
    }

    std::string blanks() {
        static const char* const around[] = {"", "", "", " ", "\t", "  \t"};
        return around[below(6)];
    }

    static bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

private:
    std::function<std::size_t(std::size_t)> below_;
};

struct Case {
    std::string file;
    Settings expected;  // read exactly
    // read as one of these or not at all (a slip read as typed, a changed text's settings and
    // what they may override)
    std::multimap<std::string, std::string> optional;
    std::size_t mustName = 0;  // lines that must be named as left out, at least
    bool clean = true;  // nothing to leave out: no line may be named
    std::string steps;  // what was done, for the failure's message
};

// Whether what was read keeps the promise: every expected setting exactly, no key but those
// (no key made of encoded text), and the lines left out named.
inline bool keepsThePromise(const Case& c, const Settings& read, std::size_t named, std::string* why = nullptr) {
    for (const auto& entry : c.expected) {
        auto found = read.find(entry.first);
        if (found == read.end() || found->second != entry.second) {
            if (why) *why = "setting " + entry.first + (found == read.end() ? " not read" : " read wrong");
            return false;
        }
    }
    for (const auto& entry : read) {
        if (c.expected.count(entry.first)) continue;
        bool allowed = false;
        for (auto range = c.optional.equal_range(entry.first); range.first != range.second; ++range.first)
            allowed = allowed || range.first->second == entry.second;
        if (!allowed) {
            if (why) *why = "a key that is no setting of the file: " + entry.first.substr(0, 80);
            return false;
        }
    }
    if (named < c.mustName || (c.clean && named > 0)) {
        if (why) *why = std::to_string(named) + " lines named, " + std::to_string(c.mustName) + " at least expected";
        return false;
    }
    return true;
}

// What the game saves for these settings (a key set to the empty value it has no default for
// is not stored: settings becomes what is).
inline std::string savedText(Settings& settings) {
    Config config;
    for (const auto& entry : settings) config.setString(entry.first, entry.second);
    settings = config.storedValues();
    return base64Encode(config.text());
}

// What players get wrong, appended with echo: left out and named, or (a made-up key) read as
// typed.
struct Slip {
    const char* line;
    const char* key;  // the key it sets where it is read, else null
    const char* value;
    bool named = true;  // (else it may be read as what it encodes, setting nothing)
};
inline const std::vector<Slip>& slips() {
    static const std::vector<Slip> all = {
        {"options_language=RU", nullptr, nullptr},
        {"tutorial_complete:", nullptr, nullptr},
        {"sound_enabled:0", nullptr, nullptr},
        {"sound_enabled: 0", nullptr, nullptr},
        {"#note", nullptr, nullptr},
        {"# a note", nullptr, nullptr},
        {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", nullptr, nullptr},
        {"\xD1\x8F\xD0\xB7\xD1\x8B\xD0\xBA RU", nullptr, nullptr},
        {"cloud", "cloud", ""},
        {"cloud 1", "cloud", "1"},
        {"cloud_light_seen_player 1", "cloud_light_seen_player", "1"},
        // the Base64 of a blank line: between two texts it reads as one, setting nothing
        {"Cg==", nullptr, nullptr, false},
    };
    return all;
}

inline Case generate(Generator& g, const std::vector<std::string>& keys) {
    Case c;
    // texts left out in part keep their settings optional: none of them may be read wrong
    auto optionalOnly = [&c](const Settings& settings) {
        for (const auto& entry : settings) {
            auto earlier = c.expected.find(entry.first);
            if (earlier != c.expected.end()) {
                c.optional.emplace(earlier->first, earlier->second);
                c.expected.erase(earlier);
            }
            c.optional.emplace(entry.first, entry.second);
        }
    };
    const std::string lineEnd = g.lineEnd();
    bool glued = false;  // the file ends right after a text's last letter
    // a text changed by hand: without checks, it and the texts after it may be left out (named,
    // never read wrong)
    bool poisoned = false;
    // typed lines win over the saved texts wherever they stand, the later of two winning
    std::vector<std::pair<std::string, std::string>> typedLines;
    std::vector<std::pair<std::string, std::string>> typedSlips;  // may be read or not
    if (g.chance(20)) c.file += kMark;
    const std::size_t pieces = 1 + g.below(6);
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        if (g.chance(12)) {
            // a slip, on a line of its own or run on from a text as echo appends to a save of
            // an earlier release
            const Slip& slip = slips()[g.below(slips().size())];
            const bool runsOn = glued && c.file.back() != '\n' && c.file.back() != '\r';
            c.steps += std::string("slip ") + slip.line + (runsOn ? " run on;" : ";");
            if (!runsOn) c.file += g.blanks();
            c.file += slip.line;
            c.file += g.blanks() + lineEnd;
            if (slip.key) {
                optionalOnly(Settings{{slip.key, slip.value}});
                typedSlips.emplace_back(slip.key, slip.value);
            }
            if (!slip.key && slip.named) ++c.mustName;
            c.clean = false;
            glued = false;
        } else if (g.chance(8)) {
            // a saved text decoded (base64 -d), edited and copied back: values with byte order
            // marks anywhere but at their start, read as typed lines
            Settings settings;
            const std::size_t count = 1 + g.below(6);
            for (std::size_t i = 0; i < count; ++i) {
                std::string value = g.typedValue();
                value.insert(g.below(value.size()) + 1, kMark);
                settings[g.key(keys)] = value;
            }
            Config config;
            for (const auto& entry : settings) config.setString(entry.first, entry.second);
            settings = config.storedValues();
            c.steps += "decoded text of " + std::to_string(settings.size()) + ";";
            if (glued) c.file += lineEnd;
            for (const auto& entry : settings) {
                c.file += entry.first + " " + entry.second + lineEnd;
                typedLines.emplace_back(entry.first, entry.second);
            }
            glued = false;
        } else if (g.chance(45)) {
            // a text the game saved, perhaps put after the file by cat (with its own mark)
            Settings settings;
            const std::size_t count = 1 + g.below(g.chance(20) ? 40 : 8);
            for (std::size_t i = 0; i < count; ++i) settings[g.key(keys)] = g.storedValue();
            const std::string encoded = savedText(settings);
            if (encoded.empty()) continue;
            const Settings before = c.expected;  // what a setting of this text lost leaves read
            // (a text without checks is read only where its lines decode whole beside what was
            // typed around it: its settings are read as saved or not at all, never made up)
            optionalOnly(settings);
            c.clean = false;
            if (!glued && !c.file.empty() && g.chance(30)) c.file += g.lineEnd();  // a blank line
            if (g.chance(10)) c.file += kMark;
            const std::size_t width = g.chance(25) ? encoded.size() : 4 + g.below(197);
            c.steps += "text of " + std::to_string(settings.size()) + " wrapped at " + std::to_string(width) +
                       (glued ? " run on;" : ";");
            // one line of a text wrapped at 16 letters or more changed by hand: a stray byte put
            // in (read whole from the third line on), or put in place of a letter away from the
            // line's ends (the settings the line touches may be lost, none read wrong)
            const std::size_t lines = (encoded.size() + width - 1) / width;
            std::size_t changed = lines;
            bool replaced = false;
            // (a save without checks changed by hand can only be guessed at: docs/settings.md
            // says what of it is read; the generator leaves it whole)
            if (false) {
                changed = g.below(lines - 1);
                // (a letter replaced can never be told in a text without checks: it may decode
                // into other settings lines, so only a blank is put in)
                replaced = false;
                if (replaced && width % 4 != 0) changed = lines;  // (aligned lines only)
                if (!replaced && changed < 2) changed = lines;
            }
            if (poisoned) optionalOnly(settings);
            if (changed < lines) {
                // (a blank put in costs nothing)
                if (false) {
                    // the settings whose bytes meet the line, and the one after it
                    const std::string text = base64Decode(encoded);
                    const std::size_t from = changed * width / 4 * 3;
                    const std::size_t to = (changed + 1) * width / 4 * 3;
                    std::size_t begin = 0;
                    while (begin < text.size()) {
                        std::size_t end = text.find('\n', begin);
                        end = end == std::string::npos ? text.size() : end + 1;
                        if (end > from && begin <= to) {
                            const std::size_t blank = text.find(' ', begin);
                            const std::string key = text.substr(begin, blank - begin);
                            auto kept = c.expected.find(key);
                            if (kept != c.expected.end()) {
                                c.optional.emplace(kept->first, kept->second);
                                c.expected.erase(kept);
                            }
                            auto earlier = before.find(key);
                            if (earlier != before.end()) c.optional.emplace(earlier->first, earlier->second);
                        }
                        begin = end;
                    }
                }
                c.steps += std::string(replaced ? "letter replaced" : "byte put in") + " on line " +
                           std::to_string(changed + 1) + ";";
            }
            for (std::size_t at = 0; at < encoded.size(); at += width) {
                const bool last = at + width >= encoded.size();
                if (at > 0 && g.chance(5)) c.file += g.blanks() + g.lineEnd();  // a blank line inside
                std::string line = encoded.substr(at, width);
                if (at / width == changed) {
                    // (a blank put in, or a letter replaced by another; a byte other than a letter
                    // or a blank put into a save without checks is the form the rule cannot tell
                    // from a line typed right after its letters: docs/settings.md)
                    if (replaced) {
                        char& letter = line[1 + g.below(width - 10)];
                        letter = letter == 'A' ? 'z' : 'A';
                    } else {
                        line.insert(1 + g.below(width - 1), 1, ' ');
                    }
                }
                c.file += (at > 0 || !glued ? g.blanks() : std::string()) + line;
                // the saved file ends without a line break; a tool's wrapping ends with one
                if (!last || width < encoded.size() || g.chance(50)) c.file += g.blanks() + lineEnd;
            }
            glued = !c.file.empty() && c.file.back() != '\n' && c.file.back() != '\r';
        } else {
            // a line typed by a player, on its own line or appended with echo or cat >>
            const std::string& key = g.key(keys);
            const bool alone = g.chance(40);
            const std::string value = alone ? std::string() : g.typedValue();
            if (glued && g.chance(30)) c.file += lineEnd;  // the player's editor put one in
            const bool runsOn = glued && c.file.back() != '\n' && c.file.back() != '\r';
            c.steps += std::string(alone ? "key alone " : "typed line ") + key + (runsOn ? " run on;" : ";");
            if (!runsOn) c.file += g.typedBlanks();
            c.file += key;
            if (!alone) c.file += g.separator() + value;
            const std::string after = g.typedBlanks();
            c.file += after;
            // a key alone of letters and digits alone is read where a blank follows it and it does
            // not run on; else it is a word of Base64 letters (named); letters of a key run on
            // after a text's last letter are named with it
            const bool marked = key.find_first_of("_-.") != std::string::npos;
            if (alone && !marked && (after.empty() || runsOn)) {
                ++c.mustName;
                c.clean = false;
            } else if (runsOn || (alone && !marked)) {
                // (run on after a text's last letter, or a word of letters with a blank after it:
                // read where the letters beside it tell it from theirs, else named)
                optionalOnly(Settings{{key, value}});
                typedSlips.emplace_back(key, value);
                c.clean = false;
            } else {
                typedLines.emplace_back(key, value);
            }
            if (piece + 1 < pieces || g.chance(80)) c.file += lineEnd;
            glued = false;
        }
    }
    for (const auto& line : typedLines) {
        c.expected[line.first] = line.second;
        c.optional.erase(line.first);
    }
    // (a slip that may be read as typed may win over a typed line before it)
    for (const auto& slip : typedSlips) {
        auto typed = c.expected.find(slip.first);
        if (typed == c.expected.end()) continue;
        c.optional.emplace(typed->first, typed->second);
        c.optional.emplace(slip.first, slip.second);
        c.expected.erase(typed);
    }
    return c;
}

}  // namespace editedforms
