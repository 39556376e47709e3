#pragma once
// Settings files as the game and earlier releases saved them, and the edits players make to
// them, each with what reading it must give. The oracle is the edit, never the reader's rule:
// the settings read are the save's settings the edit left untouched plus the whole lines typed
// outside the game's text (the later of two winning); a setting of the save the edit touched
// (its line or its check lie on a line of letters the edit changed) is read as saved or named
// (by key where the save's form names its keys); nothing else is read; a file with no edit is
// read as saved, naming nothing.
//
// The saves: this release's (the text with each key and check in its first line, in lines of 76
// letters), an earlier release's with checks alone on one line (as it was, or folded at 76),
// an earlier release's plain Base64 (one line, or wrapped at 76 as base64 writes it), and decoded
// copies (with or without the game's two lines, also encoded again by hand). The edits: a letter
// changed, put in or taken out; a stray byte, a blank, or typed words put in (with or without
// Enter); a line deleted, doubled, or swapped with the next; lines typed between the lines of
// an earlier save; the text wrapped at another width; CR LF; a byte order mark; blanks, tabs and
// blank lines; and, in decoded copies, values changed, key=value, tabs, leading blanks, notes.
// Around any of them, lines typed above and below (settings, keys alone, and slips that must
// cost only themselves).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/CheckedSettings.h"
#include "app/EditedSettings.h"
#include "utils/Base64.h"

namespace settingsedits {

using Settings = std::map<std::string, std::string>;
// A choice among n (0 to n - 1).
using Pick = std::function<std::size_t(std::size_t)>;

struct Case {
    std::string file;
    Settings expected;  // read exactly
    Settings touched;   // read as saved, or named
    bool keysNamed = true;
    bool asSaved = false;
    std::string steps;
};

inline const std::vector<std::string>& gameKeys() {
    static const std::vector<std::string> keys = {
        "chest_bonuses", "commodity_hint1_amount", "fortune_spin_price", "initgame_params_mana",
        "options_language", "player_name", "price_shop_discounts", "session_num", "sound_enabled",
        "tutorial_complete", "notify_first_run_time", "social_net_messagebox_game_progress_threshold",
        "promo_universe_end_time_a_long_promotion_name_that_makes_the_key_longer_than_sixty_four",
        "my_new_key", "player_motto", "inapp2", "a.b-c", "music_volume", "daily_bonus_state"};
    return keys;
}

inline std::string pickValue(const Pick& pick, bool earlier) {
    static const std::vector<std::string> values = {
        "0", "1", "4321", "RU", "\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0 Lee", "", "{\"hint1\":2,\"mana\":30}",
        "\xC2\xA0" "padded\xE2\x80\x83",  // Unicode spaces at both ends: the value's own
        "I2NoZWNrZWQgMDAwMDAwMDEgMjg2ZWM1YjUKZGVtb191bmxvY2tfcXVlc3RzIDEKI2VuZAo=",  // the start letters
        "x#end", "a/12345678 b/87654321", "aW5pdGdhbWVfcGFyYW1zX21hbmEgMjQwMAo=", "http://127.0.0.1:8000/graph/",
        "tab\there", "\xEF\xBB\xBFmarked", "#checked 00000001 k/00000000"};
    if (pick(6) == 0) {
        const std::size_t size = 40 + pick(300);
        return std::string(size, static_cast<char>('a' + pick(26)));
    }
    // (an earlier release's save holding a value that begins with "#checked " where a line of its
    // letters begins reads from there as the game's text)
    const std::string& value = values[pick(values.size())];
    return earlier && value.compare(0, 9, "#checked ") == 0 ? "1" : value;
}

inline Settings pickSettings(const Pick& pick, bool earlier) {
    Settings s;
    const std::size_t n = 1 + pick(gameKeys().size());
    for (std::size_t i = 0; i < n; ++i) s[gameKeys()[pick(gameKeys().size())]] = pickValue(pick, earlier);
    return s;
}

inline std::string linesOf(const Settings& s) {
    std::string text;
    for (const auto& e : s) text += e.first + ' ' + e.second + '\n';
    return text;
}

inline std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t feed; (feed = text.find('\n', at)) != std::string::npos; at = feed + 1)
        lines.push_back(text.substr(at, feed - at));
    if (at < text.size()) lines.push_back(text.substr(at));
    return lines;
}

inline std::string join(const std::vector<std::string>& lines, const std::string& end = "\n") {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

inline std::string wrap(const std::string& letters, std::size_t width) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < letters.size(); at += width) lines.push_back(letters.substr(at, width));
    return join(lines);
}

// An earlier release's text: the checks alone in its first line.
inline std::string checksAloneText(const std::string& lines) {
    std::string head = "#checked " + std::string(8, '0');
    std::size_t count = 0;
    for (const std::string& line : split(lines)) {
        const std::uint32_t check = settingsLineCheck((line + '\n').data(), line.size() + 1);
        char hex[10];
        std::snprintf(hex, sizeof hex, " %08x", check);
        head += hex;
        ++count;
    }
    char countHex[9];
    std::snprintf(countHex, sizeof countHex, "%08zx", count);
    head.replace(9, 8, countHex);
    while ((head.size() + 1 + lines.size()) % 3 != 0) head += ' ';
    return head + '\n' + lines + "#end\n";
}

// The settings of `saved` whose lines or checks stand on the lines of letters `touchedLines`
// (lines of `width` letters of the Base64 of `text`).
inline Settings touchedBy(const Settings& saved, const std::string& text, const std::set<std::size_t>& touchedLines,
                          std::size_t width) {
    Settings out;
    const std::size_t bytesPerLine = width / 4 * 3;
    const std::string head = text.substr(0, text.find('\n'));
    const bool checksAlone = head.find('/') == std::string::npos;
    std::size_t body = head.size() + 1, index = 0;
    const auto hits = [&](std::size_t b, std::size_t e) {
        for (std::size_t line : touchedLines)
            if (b < (line + 1) * bytesPerLine && e > line * bytesPerLine) return true;
        return false;
    };
    for (const auto& entry : saved) {
        const std::string line = entry.first + ' ' + entry.second + '\n';
        const std::size_t at = text.find(line, body);
        const std::string token = ' ' + entry.first + '/';
        const std::size_t headAt = checksAlone ? 17 + 9 * index++ : head.find(token);
        // (the blank after an entry parts it from the next: a change of it touches both)
        const std::size_t headEnd = headAt + (checksAlone ? 9 : token.size() + 8) + 1;
        // (the line feed before a line is the line's start)
        if (hits(at - 1, at + line.size()) || (headAt != std::string::npos && hits(headAt, headEnd))) out.insert(entry);
        body = at + line.size();
    }
    return out;
}

// Lines typed above or below a text, each with the settings it makes (none for a slip).
using Typed = std::vector<std::pair<std::string, Settings>>;

inline void applyTyped(const Typed& lines, Settings& into) {
    for (const auto& line : lines)
        for (const auto& e : line.second) into[e.first] = e.second;
}

inline std::string joinTyped(const Typed& lines) {
    std::string text;
    for (const auto& line : lines) text += line.first + '\n';
    return text;
}

inline Typed typedLines(const Pick& pick, std::string& steps, bool besideAnEarlierSave = false) {
    static const std::vector<std::pair<std::string, Settings>> lines = {
        {"my_new_key 12", {{"my_new_key", "12"}}},
        {"options_language EN", {{"options_language", "EN"}}},
        {"player_motto I2NoZWNrZWQgMDAwMDAwMDEgMjg2ZWM1YjUKZGVtb191bmxvY2tfcXVlc3RzIDEKI2VuZAo=",
         {{"player_motto", "I2NoZWNrZWQgMDAwMDAwMDEgMjg2ZWM1YjUKZGVtb191bmxvY2tfcXVlc3RzIDEKI2VuZAo="}}},
        {"flag_only", {{"flag_only", ""}}},
        {"sound_enabled\t0", {{"sound_enabled", "0"}}},
        {"  music_volume 7  ", {{"music_volume", "7"}}},
        {"player_name\xC2\xA0" "Ann", {{"player_name", "Ann"}}},
        {"my_new_key=12", {}},
        {"#a note", {}},
        {"cloud", {}},
        {"", {}},
    };
    Typed out;
    const std::size_t n = pick(3);
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(lines[pick(lines.size())]);
        // (beside an earlier save, a word of Base64 letters alone is read as its letters)
        if (besideAnEarlierSave && out.back().first == "cloud") out.back().first = "cloud!";
        steps += " typed \"" + out.back().first + "\";";
    }
    return out;
}

// An edit of a text of lines of letters: what it did, and the lines it touched.
inline std::vector<std::string> editLetters(const Pick& pick, std::vector<std::string> lines, bool letterChangeAllowed,
                                            std::set<std::size_t>& touched, std::string& steps, Settings* typedAmong = nullptr) {
    const std::size_t k = pick(lines.size());
    std::string& line = lines[k];
    const std::size_t at = pick(line.size() + 1);
    static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // (an earlier save has no checks: a letter changed, a stray byte or words typed into its
    // letters, a line moved, doubled or deleted read as they then stand)
    const std::size_t kind = letterChangeAllowed ? pick(10) : std::vector<std::size_t>{1, 2, 8, 9}[pick(4)];
    steps += " line " + std::to_string(k + 1) + " at " + std::to_string(at) + ": ";
    touched.insert(k);
    if (kind == 0 && letterChangeAllowed && at < line.size()) {
        char c = letters[pick(64)];
        if (c == line[at]) c = c == 'A' ? 'B' : 'A';
        line[at] = c;
        steps += "a letter changed";
    } else if (kind <= 1) {
        line.insert(at, 1, letters[pick(64)]);
        steps += "a letter put in";
    } else if (kind == 2 && at < line.size() && line[at] != '=') {
        line.erase(at, 1);
        steps += "a letter taken out";
    } else if (kind == 3) {
        static const std::string stray = "!_#-.,;:*@\x01\x7f";
        line.insert(at, 1, stray[pick(stray.size())]);
        steps += "a stray byte put in";
    } else if (kind == 4) {
        line.insert(k == 0 ? std::max<std::size_t>(at, 1) : at, pick(2) ? " my_new_key 12 " : "my_new_key 12\n");
        steps += "typed words put in";
    } else if (kind == 5 && k > 0) {  // (the start line deleted leaves no text of the game's)
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(k));
        steps += "the line deleted";
    } else if (kind == 6) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(k), line);
        steps += "the line doubled";
    } else if (kind == 7 && k + 1 < lines.size()) {
        std::swap(lines[k], lines[k + 1]);
        touched.insert(k + 1);
        steps += "swapped with the next";
    } else if (kind == 8 && k + 1 < lines.size()) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(k + 1), "my_new_key 12");
        steps += "a line typed after it";
        // among an earlier save's lines it is typed; in the game's text, letters of the text
        if (typedAmong) (*typedAmong)["my_new_key"] = "12", touched.erase(k);
        else touched.insert(k + 1);
    } else {
        touched.erase(k);
        // (in an earlier save on one line, a blank within its first letters parts a key from them)
        // (nor in a short line of it: its words would be a typed key and value)
        std::size_t place = at;
        if (!letterChangeAllowed && lines.size() == 1) place = line.size() > 24 ? std::max<std::size_t>(at, 24) : 0;
        if (!letterChangeAllowed && line.size() < 16) place = 0;
        line.insert(place, pick(2) ? " " : "\t");
        steps += "a blank put in";
    }
    // letters that meet where lines were moved, put in or taken out touch the lines beside
    if (touched.count(k) && kind != 0) {
        if (k > 0) touched.insert(k - 1);
        touched.insert(k + 1);
        if (kind == 7) touched.insert(k + 2);
    }
    return lines;
}

// White space a tool or an editor leaves: CR LF, blanks and tabs at line ends, blank lines, a
// byte order mark.
inline std::string reformatted(const Pick& pick, const std::string& file, std::string& steps) {
    std::vector<std::string> lines = split(file);
    std::string end = "\n";
    if (pick(4) == 0) end = "\r\n", steps += " CR LF;";
    if (pick(4) == 0) {
        // (not after a word alone: "key " is a key with the empty value)
        for (std::string& line : lines) {
            const std::size_t b = line.find_first_not_of(" \t"), e = line.find_last_not_of(" \t");
            if (pick(3) == 0 && b != std::string::npos && line.find_first_of(" \t", b) < e) line += pick(2) ? " " : "\t";
        }
        steps += " blanks at line ends;";
    }
    if (pick(5) == 0 && !lines.empty()) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(pick(lines.size())), "");
        steps += " a blank line;";
    }
    std::string out = join(lines, end);
    if (pick(6) == 0) out = "\xEF\xBB\xBF" + out, steps += " a byte order mark;";
    return out;
}

inline Case generate(const Pick& pick) {
    Case c;
    const std::size_t form = pick(6);
    const Settings saved = pickSettings(pick, form >= 2);
    const std::string lines = linesOf(saved);
    std::string steps;
    const Typed above = typedLines(pick, steps, form >= 2);
    Typed below;
    Settings among;  // lines typed among an earlier save's lines
    std::string body;
    std::set<std::size_t> touched;
    Settings lost;
    bool endTouched = false;  // lines typed below are then no lines of their own (the text runs on)
    if (form == 0 || form == 1) {  // this release's save, or an earlier one's with checks alone
        const std::string text = form == 0 ? checkedSettingsText(lines) : checksAloneText(lines);
        const std::string letters = base64Encode(text);
        std::size_t width = form == 0 || pick(2) ? 76 : letters.size();
        c.steps = form == 0 ? "this release's save;" : width == 76 ? "an earlier checked save folded at 76;" : "an earlier checked save;";
        std::vector<std::string> wrapped = split(wrap(letters, width));
        if (pick(4) == 0 && form == 0) {  // wrapped again: costs nothing
            width = 16 + pick(185);  // (the start letters on a line of their own)
            wrapped = split(wrap(letters, width));
            c.steps += " wrapped at " + std::to_string(width) + ";";
        } else if (pick(3) != 0) {
            const std::size_t last = wrapped.size() - 1;
            wrapped = editLetters(pick, wrapped, true, touched, c.steps);
            // (where lines were moved, a setting whose line and entry both meet a moved edge is
            // counted, not named)
            if (c.steps.find("swapped") != std::string::npos || c.steps.find("deleted") != std::string::npos ||
                c.steps.find("doubled") != std::string::npos)
                c.keysNamed = false;
            // an earlier release's checks go with its lines in order: it pays from the change on
            if (form == 1 && !touched.empty())
                for (std::size_t k = *touched.begin(); k <= last; ++k) touched.insert(k);
            endTouched = touched.count(last) > 0;
        }
        body = join(wrapped);
        lost = touchedBy(saved, text, touched, width);
        c.keysNamed = c.keysNamed && form == 0;
    } else if (form == 2 || form == 3) {  // an earlier release's plain Base64
        // (it has no checks: a line moved, doubled or deleted, or a letter changed, reads as it
        // then stands, which no reader can tell from the save)
        const std::string letters = base64Encode(lines);
        const std::size_t width = form == 3 ? 76 : letters.size();
        c.steps = form == 3 ? "an earlier plain save in lines of 76;" : "an earlier plain save on one line;";
        std::vector<std::string> wrapped = split(wrap(letters, width));
        if (pick(2) == 0) wrapped = editLetters(pick, wrapped, false, touched, c.steps, &among);
        body = join(wrapped);
        below = typedLines(pick, steps, true);
        // (typed on after the letters of a save shorter than 16 letters is a typed line: no reader
        // tells them from a key)
        if (form == 2 && pick(2) == 0 && touched.empty() && letters.size() >= 16) {
            // typed on right after its last letter: the line it stands in is the save's
            body.pop_back();
            c.steps += " no line feed at its end;";
            if (!below.empty()) below.front().second.clear(), touched.insert(0);
        }
        // its lines have no checks: a setting on a touched line may only be lost (the line named)
        for (const auto& e : saved) {
            const std::string line = e.first + ' ' + e.second + '\n';
            const std::size_t at = lines.find(line);
            for (std::size_t k : touched)
                if (at < (k + 1) * (width / 4 * 3) + 3 && at + line.size() + 3 > k * (width / 4 * 3)) lost.insert(e);
        }
        c.keysNamed = false;
    } else {  // a decoded copy, with or without the game's two lines, perhaps encoded again
        const bool twoLines = form == 4;
        std::vector<std::string> decoded = split(twoLines ? checkedSettingsText(lines) : lines);
        c.steps = twoLines ? "a decoded copy;" : "the decoded lines;";
        Settings edited = saved;
        std::string editedKey;
        bool encodedAgain = false;
        if (!decoded.empty() && pick(2) == 0) {
            const std::size_t k = pick(decoded.size());
            std::string& line = decoded[k];
            const std::size_t blank = line.find(' ');
            const bool setting = line[0] != '#' && blank != std::string::npos;
            const std::string key = setting ? line.substr(0, blank) : std::string();
            editedKey = key;
            switch (pick(5)) {
            case 0:
                if (setting) line = key + " 99", edited[key] = "99", c.steps += " a value changed;";
                break;
            case 1:
                if (setting && edited[key].empty() == false) line[blank] = '\t', c.steps += " a tab for the blank;";
                break;
            case 2:
                if (setting) line = "  " + line, c.steps += " blanks before a line;";
                break;
            case 3:
                if (setting) line = key + "=" + edited[key], edited.erase(key), c.steps += " key=value;";
                break;
            default:
                decoded.insert(decoded.begin() + static_cast<std::ptrdiff_t>(k), "#a note"), c.steps += " a note;";
            }
        }
        const bool crlf = pick(3) == 0;
        std::string copy = join(decoded, crlf ? "\r\n" : "\n");
        if (crlf) c.steps += " CR LF;";
        // encoded again by hand: the checks of a changed line no longer hold, the lines without
        // them are an earlier release's form
        if (pick(2) == 0 && !copy.empty()) {
            const bool changed = edited != saved || decoded != split(twoLines ? checkedSettingsText(lines) : lines);
            const std::string encoded = base64Encode(copy);
            endTouched = twoLines && encoded.compare(encoded.size() - 8, 8, "I2VuZAo=") != 0;
            copy = pick(2) ? base64Encode(copy) + "\n" : wrap(base64Encode(copy), 76);
            c.steps += " encoded again;";
            encodedAgain = true;
            if (twoLines && changed) {
                for (const auto& e : saved)
                    if (!edited.count(e.first) || edited.at(e.first) != e.second || e.first == editedKey) lost.insert(e);
                c.keysNamed = true;
                for (auto& e : lost) edited.erase(e.first);
            }
        }
        body = copy;
        // lines typed above a copy read as typed are read before it (the later line wins)
        if (!encodedAgain) applyTyped(above, c.expected);
        for (const auto& e : edited) c.expected[e.first] = e.second;
        for (const auto& e : lost) c.touched.insert(e), c.expected.erase(e.first);
        below = typedLines(pick, steps, true);
        if (endTouched) below.clear();
        c.file = reformatted(pick, joinTyped(above) + body + joinTyped(below), c.steps);
        if (encodedAgain) applyTyped(above, c.expected);
        applyTyped(below, c.expected);
        for (const auto& e : c.expected) c.touched.erase(e.first);
        c.steps += steps;
        return c;
    }
    for (const auto& e : saved)
        if (!lost.count(e.first)) c.expected.insert(e);
    c.touched = lost;
    if (form < 2) below = typedLines(pick, steps);
    if (endTouched) below.clear();
    c.asSaved = form == 0 && touched.empty() && above.empty() && below.empty() && c.steps == "this release's save;";
    std::string file = joinTyped(above) + body + joinTyped(below);
    if (!c.asSaved) file = reformatted(pick, file, c.steps);
    c.file = file;
    applyTyped(above, c.expected);
    for (const auto& e : among) c.expected[e.first] = e.second;
    applyTyped(below, c.expected);
    for (const auto& e : c.expected) c.touched.erase(e.first);
    c.steps += steps;
    return c;
}

// Whether what was read keeps the promise of the case; why not in `why`.
inline bool keepsThePromise(const Case& c, const Settings& read, const EditedSettings& edited, std::string* why) {
    for (const auto& e : c.expected) {
        auto it = read.find(e.first);
        if (it == read.end() || it->second != e.second) {
            *why = "not read as saved or typed: " + e.first;
            return false;
        }
    }
    std::size_t lostTouched = 0;
    for (const auto& e : read) {
        if (c.expected.count(e.first)) continue;
        auto it = c.touched.find(e.first);
        if (it == c.touched.end() || it->second != e.second) {
            *why = "read but neither saved nor typed: " + e.first;
            return false;
        }
    }
    for (const auto& e : c.touched) {
        if (read.count(e.first)) continue;
        ++lostTouched;
        if (c.keysNamed && std::find(edited.lostKeys.begin(), edited.lostKeys.end(), e.first) == edited.lostKeys.end()) {
            *why = "lost without its key named: " + e.first;
            return false;
        }
    }
    if (lostTouched > 0 && !edited.lostAny()) {
        *why = "settings lost and nothing named";
        return false;
    }
    if (c.asSaved && (!edited.asSaved || edited.lostAny())) {
        *why = "the game's own file not read as saved";
        return false;
    }
    return true;
}

}  // namespace settingsedits
