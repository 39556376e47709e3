#pragma once
// Settings files of this release (the game's text with its checks) as players and tools leave
// them, generated from a series of choices: random settings of the game's keys with values of
// any bytes (some crafted to hold the checks of other lines and bytes that decode, in another
// grouping of the letters, into other settings lines), saved as the store device writes them,
// then left on one line or re-wrapped at any width from 4 to 200, with LF, CR LF or CR, blank
// lines and blanks around lines, a byte order mark, two saves put together, a save decoded and
// copied back with or without the game's two lines, a decoded save with lines added and encoded
// again, lines typed before, between and after (with the slips players make among them, and
// Unicode spaces around and between their words), and
// at most one change of the game's letters: a blank or a stray byte put in, a letter replaced by
// any byte, put in or taken out, a wrapped line put twice, deleted or moved.
//
// The oracle is the rule of docs/settings.md, sentence by sentence: every setting whose letters
// and check lie more than four letters from the change is read exactly; every typed line is read
// (the later of two winning, over the text); nothing is read that neither the game saved nor
// the player typed; a change or a slip is named, a file with neither names nothing.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "EditedSettingsForms.h"
#include "app/CheckedSettings.h"
#include "app/Config.h"
#include "utils/Base64.h"

namespace checkedforms {

using editedforms::Generator;
using Settings = std::map<std::string, std::string>;

struct Case {
    std::string file;
    Settings expected;                                 // read exactly
    std::multimap<std::string, std::string> optional;  // read as one of these or not at all
    bool mustName = false;                             // a change or a slip: something named
    bool clean = true;                                 // nothing may be named
    std::string steps;
};

inline bool keepsThePromise(const Case& c, const Settings& read, std::size_t named, std::string* why) {
    editedforms::Case same;
    same.expected = c.expected;
    same.optional = c.optional;
    same.mustName = c.mustName ? 1 : 0;
    same.clean = c.clean;
    return editedforms::keepsThePromise(same, read, named, why);
}

// One text of the game: its settings, letters, and for each setting the letters that hold it
// and its check.
struct Saved {
    bool crafted = false;  // a value crafted against the reader
    Settings settings;
    std::string letters;
    std::vector<std::pair<std::string, std::pair<std::size_t, std::size_t>>> spans;  // key, letters
};

inline std::string hex8(std::uint32_t value) {
    static const char digits[] = "0123456789abcdef";
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = digits[value & 15u];
    return out;
}

// A value crafted against the reader: the check of another settings line, then bytes whose
// letters, read from a letter that starts no group of the text, decode into that line. Empty
// where no such bytes were found for this place.
inline std::string craftedValue(Generator& g, const std::string& otherLine, std::size_t shift) {
    const std::string target = "\n" + otherLine;
    const std::string encoded = base64Encode(target);
    // letters before the target's so that it starts shift letters into a group, and after it to
    // a whole group; the bytes they decode into must be a value the game stores
    for (int tries = 0; tries < 40; ++tries) {
        std::string letters;
        for (std::size_t i = 0; i < shift; ++i) letters += "QUJDRGVm"[g.below(8)];
        // the target's letters without its padding (an "=" never stands inside a value's letters)
        std::string body = encoded.substr(0, encoded.find('='));
        letters += body;
        while (letters.size() % 4 != 0) letters += "AQgw"[g.below(4)];
        const std::string bytes = base64Decode(letters);
        if (bytes.find_first_of("\r\n") != std::string::npos) continue;
        if (Generator::isWhite(bytes.front()) || Generator::isWhite(bytes.back())) continue;
        return " " + hex8(settingsLineCheck(otherLine.data(), otherLine.size())) + " " + bytes;
    }
    return std::string();
}

inline Saved save(Generator& g, const std::vector<std::string>& keys, std::string& steps) {
    Config config;
    const std::size_t count = 1 + g.below(g.chance(10) ? 60 : 16);
    for (std::size_t i = 0; i < count; ++i) config.setString(g.key(keys), g.storedValue());
    if (config.storedValues().empty()) config.setString("mana", "1");
    bool craftedOne = false;
    if (g.chance(15)) {
        // a value holding another line's check and its letters at another grouping: put at each
        // of the places its value may start until one gives the shifted letters in the text
        const std::string key = g.key(keys), other = g.key(keys) + " " + g.typedValue() + "\n";
        for (std::size_t pad = 0; pad < 6; ++pad) {
            const std::string crafted = craftedValue(g, other, 1 + g.below(3));
            if (crafted.empty()) break;
            config.setString(key, "v" + std::string(pad, 'p') + crafted);
            const std::string letters = base64Encode(checkedSettingsText(config.text()));
            bool shifted = false;
            for (std::size_t from = 1; from < 4 && !shifted; ++from)
                shifted = base64Decode(letters.substr(from, (letters.size() - from) / 4 * 4)).find("\n" + other) != std::string::npos;
            if (shifted) {
                craftedOne = true;
                steps += "a value crafted with the check and shifted letters of \"" + other.substr(0, other.size() - 1) + "\"; ";
                break;
            }
        }
    }
    Saved saved;
    saved.crafted = craftedOne;
    saved.settings = config.storedValues();
    const std::string lines = config.text();
    const std::string text = checkedSettingsText(lines);
    saved.letters = base64Encode(text);
    const std::size_t head = text.find('\n') + 1;
    std::size_t at = 0, index = 0;
    for (const auto& entry : saved.settings) {
        const std::size_t length = entry.first.size() + entry.second.size() + 2;
        const std::size_t b0 = head + at, b1 = head + at + length;
        // its letters and those of its check in the first line (17 + 9 i: " xxxxxxxx")
        const std::size_t c0 = 17 + 9 * index, c1 = c0 + 9;
        saved.spans.push_back({entry.first, {b0 / 3 * 4, (b1 + 2) / 3 * 4}});
        saved.spans.push_back({entry.first, {c0 / 3 * 4, (c1 + 2) / 3 * 4}});
        at += length;
        ++index;
    }
    return saved;
}

// The keys whose letters (or check) lie within four letters of [from, to).
inline std::set<std::string> touched(const Saved& saved, std::size_t from, std::size_t to) {
    std::set<std::string> keys;
    const std::size_t lo = from >= 4 ? from - 4 : 0, hi = to + 4;
    for (const auto& span : saved.spans)
        if (span.second.first < hi && span.second.second > lo) keys.insert(span.first);
    return keys;
}

// A line a player types, and the setting it sets (key empty: a slip, named and read as nothing).
struct TypedLine {
    std::string line, key, value;
};

inline bool holdsMarkedKeyByte(const std::string& key) { return key.find_first_of("_-.") != std::string::npos; }

inline TypedLine typedLine(Generator& g, const std::vector<std::string>& keys, bool between) {
    static const char* const slips[] = {"options_language=RU", "#note", "# a note", "sound_enabled:",
                                        "soundEnabled=0", "\xD1\x8F\xD0\xB7\xD1\x8B\xD0\xBA RU",
                                        "sound_enabled\x1b[D 0", "mana\x01 5", "canFeedback", "a2V5"};
    TypedLine t;
    if (between) {
        // between the text's lines: a note, or a key with "_", "-" or "." and a value
        if (g.chance(20)) {
            t.line = "#note";
            return t;
        }
        do t.key = g.key(keys);
        while (!holdsMarkedKeyByte(t.key));
        t.value = g.typedValue();
        t.line = t.key + g.separator() + t.value;
        return t;
    }
    if (g.chance(20)) {
        t.line = slips[g.below(sizeof slips / sizeof slips[0])];
        return t;
    }
    t.key = g.key(keys);
    if (g.chance(80)) {
        t.value = g.typedValue();
        t.line = t.key + g.separator() + t.value;
    } else if (holdsMarkedKeyByte(t.key)) {
        // a key alone (one of letters and digits alone is a slip beside the game's text)
        t.line = g.chance(70) ? t.key : t.key + " ";
    } else {
        t.value = "1";
        t.line = t.key + " 1";
    }
    return t;
}

inline Case generate(Generator& g, const std::vector<std::string>& keys) {
    Case c;
    std::string& steps = c.steps;
    struct Part {
        std::vector<std::string> lines;  // the file's lines, without their ends
        bool text = false;
        std::size_t index = 0;             // the text's, of saved
        TypedLine typed;                   // a typed line's
        std::vector<TypedLine> between;    // a text's: lines typed between its lines
        bool mayBeTaken = false;           // typed right after a text whose last letters changed
        std::string before, after;         // a typed line's white space around it
    };
    std::vector<Part> parts;
    bool mayName = false;  // a change the reader may name or not (a stray "=")
    auto typedPart = [&](const TypedLine& t) {
        Part p;
        p.lines.push_back(t.line);
        p.typed = t;
        steps += "typed \"" + t.line.substr(0, 40) + "\"; ";
        return p;
    };
    for (std::size_t i = g.below(3); i > 0; --i) parts.push_back(typedPart(typedLine(g, keys, false)));
    const std::size_t texts = g.chance(15) ? 2 : 1;
    std::vector<Saved> saved;
    std::vector<std::set<std::string>> lost(texts);
    const std::size_t changed = g.chance(60) ? g.below(texts) : texts;
    for (std::size_t t = 0; t < texts; ++t) {
        saved.push_back(save(g, keys, steps));
        const Saved& s = saved.back();
        // copied back decoded, as the docs of an earlier release said (the game's two lines kept
        // or taken off): typed lines, read as such, nothing named
        if (texts == 1 && t != changed && g.chance(6)) {
            std::string decoded = base64Decode(s.letters);
            if (g.chance(50)) decoded = decoded.substr(decoded.find('\n') + 1, decoded.size() - decoded.find('\n') - 1 - 5);
            steps += "decoded and copied back; ";
            std::size_t at = 0;
            while (at < decoded.size()) {
                const std::size_t lineFeed = decoded.find('\n', at);
                const std::string line = decoded.substr(at, lineFeed - at);
                TypedLine typed;
                typed.line = line;
                if (line[0] != '#') {
                    typed.key = line.substr(0, line.find(' '));
                    typed.value = Generator::typedTrim(line.substr(line.find(' ') + 1));
                    // a key alone keeps its blank (save writes "key \n")
                }
                Part p;
                p.lines.push_back(line);
                p.typed = typed;
                parts.push_back(p);
                at = lineFeed + 1;
            }
            for (std::size_t i = g.below(3); i > 0; --i) parts.push_back(typedPart(typedLine(g, keys, false)));
            continue;
        }
        Part p;
        p.text = true;
        p.index = t;
        // decoded, lines added after its end line, encoded again (base64 -d, echo >>, base64)
        std::string letters = s.letters;
        std::vector<Part> added;
        if (texts == 1 && t != changed && g.chance(8)) {
            std::string decoded = base64Decode(letters);
            for (std::size_t i = 1 + g.below(3); i > 0; --i) {
                TypedLine a;
                a.key = g.key(keys);
                a.value = g.typedValue();
                decoded += a.key + " " + a.value + "\n";
                Part part;
                part.typed = a;
                added.push_back(part);
            }
            letters = base64Encode(decoded);
            steps += "decoded, lines added and encoded again; ";
        }
        const std::size_t width = g.chance(45) ? letters.size() : 4 + g.below(197);
        steps += "text of " + std::to_string(s.settings.size()) + " at width " + std::to_string(width) + "; ";
        std::vector<std::pair<std::string, std::size_t>> lines;  // letters and where they start
        for (std::size_t at = 0; at < letters.size(); at += width) lines.push_back({letters.substr(at, width), at});
        auto interior = [&](std::size_t& line, std::size_t& at) {
            // a place between two letters of one line
            for (int tries = 0; tries < 20; ++tries) {
                line = g.below(lines.size());
                if (lines[line].first.size() >= 2) break;
            }
            at = lines[line].first.size() >= 2 ? 1 + g.below(lines[line].first.size() - 1) : 0;
        };
        bool endChanged = false;  // a change among its last letters (docs/settings.md)
        auto loseAll = [&]() {
            for (const auto& entry : s.settings) lost[t].insert(entry.first);
            // (its start moved: where it ends is no more known)
            endChanged = true;
        };
        if (t == changed) {
            int kind = static_cast<int>(g.below(lines.size() >= 3 ? 8 : 5));
            // (a crafted value's letters moved into the checks put its crafted check among them:
            // the one form the rule cannot tell, docs/settings.md)
            if (s.crafted && kind == 7) kind = 6;
            std::size_t line = 0, at = 0;
            if (kind == 0 || kind == 1) {
                // a blank or a stray byte between two letters: costs nothing; a stray byte is named
                static const char strays[] = {' ', '\t', '!', '#', '_', '-', '.', '\x01', '\x1b', '"', '\0', '\x7f', '='};
                const char stray = kind == 0 ? " \t"[g.below(2)] : strays[2 + g.below(sizeof strays - 2)];
                interior(line, at);
                if (at > 0) {
                    lines[line].first.insert(at, 1, stray);
                    c.mustName = c.mustName || (stray != ' ' && stray != '\t' && stray != '=');
                    // (one among the first letters may be taken for a letter of the start changed)
                    mayName = mayName || stray == '=';
                }
                steps += "a stray byte put in line " + std::to_string(line + 1) + "; ";
            } else if (kind == 2) {
                // a letter replaced by any byte but a line break
                interior(line, at);
                char byte;
                do byte = static_cast<char>(g.below(256));
                while (byte == '\n' || byte == '\r' || byte == lines[line].first[at]);
                const std::size_t where = lines[line].second + at;
                lost[t] = touched(s, where, where + 1);
                endChanged = where + 12 >= s.letters.size();
                // (a padding "=" replaced by white space is one taken out where the reader needs
                // none: it may go unnamed)
                bool silent = lines[line].first[at] == '=' && Generator::isWhite(byte);
                lines[line].first[at] = byte;
                // (nor is a letter replaced by one that decodes into the same bytes: the bits
                // a last group of two or three letters leaves over)
                if (base64Value(byte) >= 0) {
                    std::string now;
                    for (const auto& l : lines) now += l.first;
                    silent = silent || base64Decode(now) == base64Decode(s.letters);
                }
                c.mustName = c.mustName || !silent;
                mayName = mayName || silent;
                steps += "a letter of line " + std::to_string(line + 1) + " replaced; ";
            } else if (kind == 3 || kind == 4) {
                // a letter put in or taken out
                interior(line, at);
                const std::size_t where = lines[line].second + at;
                lost[t] = touched(s, where, where + 1);
                endChanged = where + 12 >= s.letters.size();
                if (kind == 3) {
                    lines[line].first.insert(at, 1, "AZaz09+/"[g.below(8)]);
                    c.mustName = true;
                } else {
                    // (the end's "=" taken out costs nothing and may go unnamed)
                    c.mustName = c.mustName || lines[line].first[at] != '=';
                    mayName = mayName || lines[line].first[at] == '=';
                    lines[line].first.erase(at, 1);
                }
                steps += std::string(kind == 3 ? "a letter put in" : "a letter taken out of") + " line " + std::to_string(line + 1) + "; ";
            } else {
                const std::size_t k = g.below(lines.size());
                const auto whole = lines[k];
                const std::size_t from = whole.second, to = whole.second + whole.first.size();
                endChanged = to + 12 >= s.letters.size();
                const bool namedBefore = c.mustName;
                c.mustName = true;
                if (kind == 5) {
                    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(k) + 1, whole);
                    lost[t] = touched(s, to, to);
                    steps += "line " + std::to_string(k + 1) + " put twice; ";
                } else if (kind == 6) {
                    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(k));
                    lost[t] = touched(s, from, to);

                    steps += "line " + std::to_string(k + 1) + " deleted; ";
                } else {
                    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(k));
                    std::size_t j = g.below(lines.size() + 1);
                    if (j == k) j = k + 1 <= lines.size() ? k + 1 : k - 1;
                    const std::size_t place = j < lines.size() ? lines[j].second : s.letters.size();
                    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(j), whole);
                    lost[t] = touched(s, from, to);
                    for (const std::string& key : touched(s, place, place)) lost[t].insert(key);
                    // (the start's line or the end's moved, or a line moved into the checks: a
                    // text without its whole first line, or ended before its other lines)
                    const std::size_t checksEnd = (base64Decode(s.letters).find('\n') + 3) / 3 * 4;
                    if (j == 0 || k == 0 || k + 1 == lines.size() || place < checksEnd + width) loseAll();
                    steps += "line " + std::to_string(k + 1) + " moved before line " + std::to_string(j + 1) + "; ";
                    // (past lines of the same letters: the text is as it was, nothing to name)
                    std::string now;
                    for (const auto& moved : lines) now += moved.first;
                    if (now == s.letters) c.mustName = namedBefore;
                }
                // the start mark cut: the text is not found by its start
                if (from < 12) loseAll();
                // (a line of the end's "=" alone costs nothing and may go unnamed)
                if (whole.first.find_first_not_of('=') == std::string::npos) {
                    c.mustName = false;
                    mayName = true;
                }
            }
        }
        for (const auto& l : lines) p.lines.push_back(l.first);
        // a line typed between two lines of the text (not among the first 12 letters or the last
        // 8, which the text is known by)
        if (lines.size() >= 3 && t != changed && added.empty() && g.chance(10)) {
            const TypedLine between = typedLine(g, keys, true);
            std::size_t k = 1 + g.below(lines.size() - 1);
            while (lines[k].second < 12 && k + 1 < lines.size()) ++k;
            if (lines[k].second >= 12 && lines.back().first.size() >= 8) {
                p.lines.insert(p.lines.begin() + static_cast<std::ptrdiff_t>(k), between.line);
                p.between.push_back(between);
                if (between.key.empty()) c.mustName = true;
                steps += "\"" + between.line.substr(0, 30) + "\" typed between lines " + std::to_string(k) + " and " + std::to_string(k + 1) + "; ";
            }
        }
        parts.push_back(p);
        parts.insert(parts.end(), added.begin(), added.end());
        for (std::size_t i = g.below(3); i > 0; --i) {
            parts.push_back(typedPart(typedLine(g, keys, false)));
            // (the letters of a key alone typed right after a changed end may be taken for the
            // text's: named, never made up)
            parts.back().mayBeTaken = endChanged;
        }
    }
    // what must be read: the texts in order, a setting a change touched read as saved or not at
    // all (or as an earlier text saved it), then every typed line in the file's order
    std::multimap<std::string, std::string>& optional = c.optional;
    for (const Part& p : parts) {
        if (!p.text) continue;
        for (const auto& entry : saved[p.index].settings) {
            if (lost[p.index].count(entry.first)) {
                auto had = c.expected.find(entry.first);
                if (had != c.expected.end()) {
                    optional.emplace(had->first, had->second);
                    c.expected.erase(had);
                }
                optional.emplace(entry.first, entry.second);
            } else {
                c.expected[entry.first] = entry.second;
                optional.erase(entry.first);
            }
        }
    }
    // a line outside the texts whose letters (with the next lines') hold the game's first
    // letters from within it starts a text of the game there (rule 1): in a decoded text copied
    // back, a value of any bytes may; the settings from that line on may be taken into it
    {
        std::vector<std::size_t> partOf;
        std::string letters;
        std::vector<std::size_t> letterLine;
        for (std::size_t i = 0; i < parts.size(); ++i)
            for (const std::string& line : parts[i].lines) {
                for (char ch : line)
                    if (ch == '=' || base64Value(ch) >= 0) {
                        letters.push_back(ch);
                        letterLine.push_back(partOf.size());
                    }
                partOf.push_back(i);
            }
        for (std::size_t at = letters.find("I2NoZWNrZWQg"); at != std::string::npos; at = letters.find("I2NoZWNrZWQg", at + 1)) {
            const std::size_t from = partOf[letterLine[at]];
            if (parts[from].text) continue;
            for (std::size_t i = from; i < parts.size(); ++i) parts[i].mayBeTaken = true;
            // (and the file holds a text now: a key alone without "_", "-" or "." before it, as
            // a decoded save writes the empty value, is a word of letters)
            for (std::size_t i = 0; i < from; ++i)
                if (!parts[i].text && parts[i].typed.value.empty() && !holdsMarkedKeyByte(parts[i].typed.key))
                    parts[i].mayBeTaken = true;
            mayName = true;
            break;
        }
    }
    std::vector<TypedLine> typed;
    std::vector<bool> mayBeTaken;
    bool anyText = false;
    for (const Part& p : parts) anyText = anyText || p.text;
    for (Part& p : parts) {
        if (p.text) {
            typed.insert(typed.end(), p.between.begin(), p.between.end());
            mayBeTaken.resize(typed.size(), false);
            continue;
        }
        p.before = g.typedBlanks();
        p.after = g.typedBlanks();
        typed.push_back(p.typed);
        // a word with white space after it, in a file without the game's text, is a key alone
        // (as a decoded save writes the empty value): a slip of one may be read so
        const std::string& word = p.typed.line;
        if (p.typed.key.empty() && !anyText && !p.after.empty() && !word.empty() &&
            std::all_of(word.begin(), word.end(), [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0; })) {
            typed.back().key = word;
            mayBeTaken.push_back(true);
            mayName = true;
            continue;
        }
        mayBeTaken.push_back(p.mayBeTaken);
    }
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const TypedLine& t = typed[i];
        if (t.key.empty()) {
            if (!t.line.empty() && t.line.compare(0, 8, "#checked") != 0 && t.line != "#end") c.mustName = true;
            continue;
        }
        if (mayBeTaken[i]) {
            auto had = c.expected.find(t.key);
            if (had != c.expected.end()) {
                optional.emplace(had->first, had->second);
                c.expected.erase(had);
            }
            optional.emplace(t.key, t.value);
            continue;
        }
        c.expected[t.key] = t.value;
        optional.erase(t.key);
    }
    // the file: lines with their ends, white space around them, blank lines, a byte order mark
    if (g.chance(10)) c.file += "\xEF\xBB\xBF";
    const std::string end = g.lineEnd();
    for (const Part& p : parts) {
        for (const std::string& line : p.lines) {
            c.file += (p.text ? g.blanks() : p.before) + line + (p.text ? g.blanks() : p.after) + (g.chance(5) ? end : std::string()) +
                      end;
        }
    }
    c.clean = !c.mustName && !mayName;
    return c;
}

}  // namespace checkedforms
