#pragma once
// Settings files of this release (the game's text with its checks) as players and tools leave
// them, generated from a series of choices: random settings of the game's keys with values of
// any bytes, saved as the store device writes them, then re-wrapped at any width from 4 to 200
// or left on one line, with LF, CR LF or CR, blank lines and blanks around lines, a byte order
// mark, two saves put together, lines typed before, between and after (with control bytes,
// key=value habits and notes among them), and at most one change of the game's letters: a blank
// or a stray byte put into a line, a letter replaced by any byte or put in, a wrapped line put
// twice, deleted or moved. The promise (docs/settings.md): every setting whose letters the
// change does not touch and every typed line are read exactly, no key or value is read that
// neither the game saved nor the player typed, and every change or slip is named.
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
    Settings expected;                               // read exactly
    std::multimap<std::string, std::string> optional;  // read as one of these or not at all
    bool mustName = false;                           // a change or a slip: something named
    bool clean = true;                               // nothing may be named
    std::string steps;
};

// The promise of the earlier files' generator: every expected setting exactly, no key but
// those, a change named where one must be and nothing named in a clean file.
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
    Settings settings;
    std::string letters;
    std::vector<std::pair<std::string, std::pair<std::size_t, std::size_t>>> spans;  // key, letters
};

inline Saved save(Generator& g, const std::vector<std::string>& keys) {
    Config config;
    const std::size_t count = 1 + g.below(g.chance(10) ? 60 : 16);
    for (std::size_t i = 0; i < count; ++i) config.setString(g.key(keys), g.storedValue());
    // (the store device writes no text for no settings)
    if (config.storedValues().empty()) config.setString("mana", "1");
    Saved saved;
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

inline std::string typedKey(Generator& g, const std::vector<std::string>& keys) {
    static const char* const madeUp[] = {"stamp", "amount", "key", "cloud", "a2V5", "cGxheWVy", "Undo", "ends"};
    return g.chance(70) ? g.key(keys) : madeUp[g.below(8)];
}

// A slip: named, read as nothing.
inline std::string slip(Generator& g) {
    static const char* const slips[] = {"options_language=RU", "#note", "# a note", "sound_enabled:",
                                        "soundEnabled=0", "\xD1\x8F\xD0\xB7\xD1\x8B\xD0\xBA RU",
                                        "sound_enabled\x1b[D 0", "mana\x01 5"};
    return slips[g.below(8)];
}

inline Case generate(Generator& g, const std::vector<std::string>& keys) {
    Case c;
    std::string& steps = c.steps;
    const std::size_t texts = g.chance(15) ? 2 : 1;
    struct Part {
        std::vector<std::string> lines;  // the file's lines, without their ends
        bool text = false;
        bool mayBeTaken = false;  // typed right after a text whose end letters were changed
        bool changed = false;     // a text whose letters were changed
        std::string key, value;   // a typed line's setting (key empty: a slip)
    };
    std::vector<Part> parts;
    auto typed = [&](bool between) {
        Part p;
        if (g.chance(20)) {
            p.lines.push_back(slip(g));
            steps += "slip; ";
        } else {
            p.key = typedKey(g, keys);
            p.value = between || g.chance(80) ? g.typedValue() : std::string();
            p.lines.push_back(p.key + (g.chance(20) ? "\t" : " ") + p.value);
            if (p.value.empty()) p.lines.back() = p.key;
            steps += "typed " + p.key + "; ";
        }
        return p;
    };
    for (std::size_t i = g.below(3); i > 0; --i) parts.push_back(typed(false));
    std::vector<Saved> saved;
    std::vector<std::set<std::string>> lost(texts);
    std::pair<std::size_t, std::size_t> window;  // the letters a change touched
    const std::size_t changed = g.chance(60) ? g.below(texts) : texts;
    for (std::size_t t = 0; t < texts; ++t) {
        saved.push_back(save(g, keys));
        const Saved& s = saved.back();
        Part p;
        p.text = true;
        // decoded, lines added after its end line, encoded again (base64 -d, echo >>, base64)
        std::string letters = s.letters;
        std::vector<Part> added;
        if (texts == 1 && t != changed && g.chance(8)) {
            std::string decoded = base64Decode(letters);
            for (std::size_t i = 1 + g.below(3); i > 0; --i) {
                Part a;
                a.key = g.key(keys);
                a.value = g.typedValue();
                decoded += a.key + " " + a.value + "\n";
                added.push_back(a);
            }
            letters = base64Encode(decoded);
            steps += "decoded, lines added and encoded again; ";
        }
        const std::size_t width = g.chance(45) ? letters.size() : 4 + g.below(197);
        steps += "text of " + std::to_string(s.settings.size()) + " at width " + std::to_string(width) + "; ";
        std::vector<std::pair<std::string, std::size_t>> lines;  // letters and where they start
        for (std::size_t at = 0; at < letters.size(); at += width) lines.push_back({letters.substr(at, width), at});
        if (t == changed) {
            c.mustName = true;
            int kind = static_cast<int>(g.below(lines.size() >= 3 ? 7 : 4));
            if (kind == 6 && (lines.size() < 4 || width < 16)) kind = 4;
            auto interior = [&](std::size_t& line, std::size_t& at) {
                // a place between two letters of one line
                for (int tries = 0; tries < 20; ++tries) {
                    line = g.below(lines.size());
                    if (lines[line].first.size() >= 2) break;
                }
                at = lines[line].first.size() >= 2 ? 1 + g.below(lines[line].first.size() - 1) : 0;
            };
            std::size_t line = 0, at = 0;
            window = {s.letters.size() + 100, s.letters.size() + 100};
            if (kind == 0 || kind == 1) {
                // a blank or a stray byte between two letters: costs nothing
                static const char strays[] = {' ', '\t', '!', '#', '_', '-', '.', '\x01', '\x1b', '"'};
                interior(line, at);
                if (at > 0) lines[line].first.insert(at, 1, strays[g.below(sizeof strays)]);
                steps += "a stray byte put in line " + std::to_string(line + 1) + "; ";
                if (at == 0) c.mustName = false;
            } else if (kind == 2) {
                // a letter replaced by any byte but a line break
                interior(line, at);
                char byte;
                do byte = static_cast<char>(g.below(256));
                while (byte == '\n' || byte == '\r' || byte == lines[line].first[at] ||
                       (Generator::isWhite(byte) && (at == 0 || at + 1 == lines[line].first.size())));
                const std::size_t where = lines[line].second + at;
                lost[t] = touched(s, where, where + 1);
                window = {where, where + 1};
                lines[line].first[at] = byte;
                steps += "a letter of line " + std::to_string(line + 1) + " replaced; ";
            } else if (kind == 3) {
                // a letter put in
                interior(line, at);
                const std::size_t where = lines[line].second + at;
                lost[t] = touched(s, where, where);
                window = {where, where};
                lines[line].first.insert(at, 1, "AZaz09+/"[g.below(8)]);
                steps += "a letter put in line " + std::to_string(line + 1) + "; ";
            } else {
                // (the first line, which holds the checks, and the last stay in their place when
                // a line is moved: docs/settings.md)
                const std::size_t k = kind == 6 ? 1 + g.below(lines.size() - 2) : g.below(lines.size());
                const auto whole = lines[k];
                window = {whole.second, whole.second + whole.first.size()};
                const std::size_t from = whole.second, to = whole.second + whole.first.size();
                if (kind == 4) {
                    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(k) + 1, whole);
                    lost[t] = touched(s, to, to);
                    steps += "line " + std::to_string(k + 1) + " put twice; ";
                } else if (kind == 5) {
                    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(k));
                    lost[t] = touched(s, from, to);
                    steps += "line " + std::to_string(k + 1) + " deleted; ";
                    // the line of checks gone: the whole text is lost
                    if (k == 0) for (const auto& entry : s.settings) lost[t].insert(entry.first);
                } else {
                    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(k));
                    // before another line but the first, never after the last
                    std::size_t j = 1 + g.below(lines.size() - 2);
                    if (j == k) j = k + 1 <= lines.size() - 1 ? k + 1 : k - 1;
                    const std::size_t place = j < lines.size() ? lines[j].second : s.letters.size();
                    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(j), whole);
                    lost[t] = touched(s, from, to);
                    for (const std::string& key : touched(s, place, place)) lost[t].insert(key);
                    if (k == 0 || j == 0) for (const auto& entry : s.settings) lost[t].insert(entry.first);
                    if (j == 0 || k == 0) window = {0, s.letters.size()};
                    else window = {std::min(from, place), std::max(to, place)};
                    steps += "line " + std::to_string(k + 1) + " moved before line " + std::to_string(j + 1) + "; ";
                }
                // a line of the start mark (its first 12 letters) put twice, deleted or moved: the
                // text is not found by its start, and nothing of it is read
                if (from < 12)
                    for (const auto& entry : s.settings) lost[t].insert(entry.first);
            }
        }
        for (const auto& l : lines) p.lines.push_back(l.first);
        p.changed = t == changed;
        // a typed line between two lines of the text (with its value: a line of letters alone as
        // long as the text's lines would read as one of them)
        // (not inside its last eight letters, which the end is known by: docs/settings.md)
        // (nor between the lines of a text encoded again: docs/settings.md)
        if (lines.size() >= 3 && t != changed && added.empty() && lines.back().first.size() > 8 && g.chance(10)) {
            Part between = typed(true);
            // (not inside its first 12 letters, which the start is known by)
            std::size_t k = 1 + g.below(lines.size() - 1);
            while (lines[k].second < 12 && k + 1 < lines.size()) ++k;
            p.lines.insert(p.lines.begin() + static_cast<std::ptrdiff_t>(k), between.lines[0]);
            // (beside a change of the text's letters it may be taken for a line of them)
            between.mayBeTaken = t == changed;
            if (!between.key.empty()) {
                // read after the text's settings
                parts.push_back(p);
                between.lines.clear();
                parts.push_back(between);
                p = Part();
            } else {
                c.mustName = true;
            }
            steps += "(between lines " + std::to_string(k) + " and " + std::to_string(k + 1) + "); ";
        }
        if (!p.lines.empty() || p.text) parts.push_back(p);
        parts.insert(parts.end(), added.begin(), added.end());
        // a change at the text's last letters: the lines typed right after it may be taken as its rest
        const bool atEnd = t == changed && window.second + 12 >= s.letters.size() && window.first <= s.letters.size();
        for (std::size_t i = g.below(3); i > 0; --i) {
            parts.push_back(typed(false));
            parts.back().mayBeTaken = atEnd;
        }
    }
    // a key typed alone that is the same as a line of the game's text is taken for a copy of it
    std::set<std::string> textLines;
    for (const Part& p : parts)
        if (p.text) textLines.insert(p.lines.begin(), p.lines.end());
    for (Part& p : parts)
        if (!p.text && !p.key.empty() && p.value.empty() && textLines.count(p.key)) p.mayBeTaken = true;
    // a key typed alone right before or after a changed wrapped text, as long as its lines, may
    // be taken for one of them moved there
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i].text || parts[i].lines.size() < 2 || !parts[i].changed) continue;
        const std::size_t width = parts[i].lines[0].size();
        auto alone = [&](const Part& p) {
            return !p.text && !p.key.empty() && p.value.empty() && p.key.size() == width &&
                   p.key.find_first_of("_-.") == std::string::npos;
        };
        for (std::size_t j = i; j-- > 0 && alone(parts[j]);) parts[j].mayBeTaken = true;
        for (std::size_t j = i + 1; j < parts.size() && alone(parts[j]); ++j) parts[j].mayBeTaken = true;
    }
    // what must be read: the texts in order, a setting a change touched read as saved or not at
    // all (or as an earlier text saved it), then every typed line
    std::multimap<std::string, std::string>& optional = c.optional;
    std::size_t t = 0;
    for (const Part& p : parts) {
        if (!p.text) continue;
        for (const auto& entry : saved[t].settings) {
            if (lost[t].count(entry.first)) {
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
        ++t;
    }
    for (const Part& p : parts) {
        if (p.text) continue;
        if (p.key.empty()) {
            if (!p.lines.empty()) c.mustName = true;
            continue;
        }
        if (p.mayBeTaken) {
            auto had = c.expected.find(p.key);
            if (had != c.expected.end()) {
                optional.emplace(had->first, had->second);
                c.expected.erase(had);
            }
            optional.emplace(p.key, p.value);
            continue;
        }
        c.expected[p.key] = p.value;
        optional.erase(p.key);
    }
    // the file: lines with their ends, blanks around them, blank lines, a byte order mark
    if (g.chance(10)) c.file += "\xEF\xBB\xBF";
    const std::string end = g.lineEnd();
    for (const Part& p : parts) {
        for (const std::string& line : p.lines) {
            c.file += (p.text ? g.blanks() : std::string()) + line + (p.text ? g.blanks() : std::string()) +
                      (g.chance(5) ? end : std::string()) + end;
        }
    }
    c.clean = !c.mustName;
    return c;
}

}  // namespace checkedforms
