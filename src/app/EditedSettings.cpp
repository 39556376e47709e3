#include "app/EditedSettings.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "app/CheckedSettings.h"
#include "utils/Base64.h"

// (a namespace of its own: the build compiles this file in one unit with others)
namespace edited_settings {

const std::string kStartMark = "I2NoZWNrZWQg";  // "#checked "
const std::string kEndMark = "I2VuZAo=";        // "#end\n"
const std::string kEndLine = "#end\n";
const char kByteOrderMark[] = "\xEF\xBB\xBF";

bool isBase64Letter(unsigned char c) { return base64Value(static_cast<char>(c)) >= 0; }
bool isLetter(unsigned char c) { return c == '=' || isBase64Letter(c); }
// white space and control bytes: skipped between the letters of a text
bool isBlankOrControl(unsigned char c) { return c <= 0x20 || c == 0x7f; }
bool isKeyByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}
// a key byte that no Base64 letter is
bool isMarkedKeyByte(unsigned char c) { return c == '_' || c == '-' || c == '.'; }

// The length of the white space that starts at a byte of a typed line: 1 for a blank, a tab, a
// vertical tab or a form feed, 2 or 3 for a Unicode space in UTF-8 (U+00A0 no-break space,
// U+1680, U+2000 to U+200A, U+202F, U+205F, U+3000); 0 for any other byte.
std::size_t blankAt(const char* at, const char* end) {
    const std::size_t left = static_cast<std::size_t>(end - at);
    auto byte = [at](std::size_t i) { return static_cast<unsigned char>(at[i]); };
    if (left == 0) return 0;
    if (byte(0) == ' ' || byte(0) == '\t' || byte(0) == '\v' || byte(0) == '\f') return 1;
    if (left >= 2 && byte(0) == 0xC2 && byte(1) == 0xA0) return 2;
    if (left < 3) return 0;
    const unsigned lead = byte(0), second = byte(1), third = byte(2);
    const bool space = (lead == 0xE2 && second == 0x80 && ((third >= 0x80 && third <= 0x8A) || third == 0xAF)) ||
                       (lead == 0xE2 && second == 0x81 && third == 0x9F) || (lead == 0xE3 && second == 0x80 && third == 0x80) ||
                       (lead == 0xE1 && second == 0x9A && third == 0x80);
    return space ? 3 : 0;
}

// The first byte from at on that starts no white space.
const char* skipBlanks(const char* at, const char* end) {
    while (const std::size_t n = blankAt(at, end)) at += n;
    return at;
}

// The end of a typed line's text without the white space at its end.
const char* trimBlanks(const char* begin, const char* end) {
    for (bool more = true; more && end > begin;) {
        more = false;
        for (std::size_t n = 1; n <= 3 && !more; ++n)
            if (static_cast<std::size_t>(end - begin) >= n && blankAt(end - n, end) == n) {
                end -= n;
                more = true;
            }
    }
    return end;
}

// The end of the word that starts at a byte (the first white space after it, or end).
const char* wordEnd(const char* at, const char* end) {
    while (at < end && blankAt(at, end) == 0) ++at;
    return at;
}

bool isKeyName(const char* begin, const char* end) {
    if (begin == end || end - begin > 64) return false;
    for (const char* at = begin; at != end; ++at)
        if (!isKeyByte(static_cast<unsigned char>(*at))) return false;
    return true;
}

// The bytes of a text's letters decoded from one letter on (one of the four groupings), with
// where each run of whole groups starts ("=" closes a group; the letters after it start
// groups of their own).
struct Decoded {
    std::string bytes;
    std::vector<std::pair<std::size_t, std::size_t>> runs;  // (first byte, first letter)

    // The letter that starts the group a byte was decoded from.
    std::size_t letterOf(std::size_t byte) const {
        auto run = std::upper_bound(runs.begin(), runs.end(), byte,
                                    [](std::size_t b, const std::pair<std::size_t, std::size_t>& r) { return b < r.first; });
        --run;
        return run->second + (byte - run->first) / 3 * 4;
    }
    // The letter after the last one a byte is decoded from (the second of the group's letters
    // for its first byte, the third for its second, the fourth for its third).
    std::size_t letterAfter(std::size_t byte) const {
        auto run = std::upper_bound(runs.begin(), runs.end(), byte,
                                    [](std::size_t b, const std::pair<std::size_t, std::size_t>& r) { return b < r.first; });
        --run;
        return run->second + (byte - run->first) / 3 * 4 + (byte - run->first) % 3 + 2;
    }
};

// Base64 letters into bytes a group at a time: four letters give three bytes; "=" (or the end of
// the letters) closes a group of two or three letters into one or two, and one letter alone
// into nothing.
class Groups {
public:
    // The letters of the group not yet closed.
    int pending() const { return count_; }
    template <typename Sink>
    void letter(char c, Sink&& sink) {
        bits_ = (bits_ << 6) | static_cast<unsigned>(base64Value(c));
        if (++count_ < 4) return;
        sink(static_cast<unsigned char>(bits_ >> 16));
        sink(static_cast<unsigned char>(bits_ >> 8));
        sink(static_cast<unsigned char>(bits_));
        bits_ = 0;
        count_ = 0;
    }
    template <typename Sink>
    void close(Sink&& sink) {
        if (count_ == 2) sink(static_cast<unsigned char>(bits_ >> 4));
        if (count_ == 3) {
            sink(static_cast<unsigned char>(bits_ >> 10));
            sink(static_cast<unsigned char>(bits_ >> 2));
        }
        bits_ = 0;
        count_ = 0;
    }

private:
    unsigned bits_ = 0;
    int count_ = 0;
};

Decoded decode(const std::string& letters, std::size_t from) {
    Decoded out;
    out.bytes.reserve(letters.size() * 3 / 4 + 3);
    out.runs.emplace_back(0, from);
    Groups groups;
    auto put = [&](unsigned char b) { out.bytes.push_back(static_cast<char>(b)); };
    for (std::size_t i = from; i < letters.size(); ++i) {
        if (letters[i] != '=') {
            groups.letter(letters[i], put);
            continue;
        }
        // "=" closes a group of two or three letters; one before any other letter is a stray
        // byte, and a letter alone before it decodes into nothing
        groups.close(put);
        out.runs.emplace_back(out.bytes.size(), i + 1);
    }
    // a last group without its "=" (a tool that leaves it off, or an "=" skipped)
    groups.close(put);
    return out;
}

// Whether text is word with one letter changed, put in or taken out.
bool oneLetterOff(const std::string& text, const std::string& word) {
    if (text.size() == word.size()) {
        std::size_t differ = 0;
        for (std::size_t i = 0; i < text.size(); ++i) differ += text[i] != word[i];
        return differ == 1;
    }
    if (text.size() + 1 != word.size() && word.size() + 1 != text.size()) return false;
    const std::string& longer = text.size() > word.size() ? text : word;
    const std::string& shorter = text.size() > word.size() ? word : text;
    for (std::size_t skip = 0; skip < longer.size(); ++skip)
        if (longer.compare(0, skip, shorter, 0, skip) == 0 &&
            longer.compare(skip + 1, std::string::npos, shorter, skip, std::string::npos) == 0)
            return true;
    return false;
}

// Settings lines decoded from letters with no checks (an earlier release's save): every line
// a key name, a blank and a value of any bytes but a line feed, or a key name alone; blank lines
// between them. Fed a byte at a time; whole() tells whether what was fed ends a line.
class PlainLines {
public:
    bool feed(unsigned char c) {
        if (broken_) return false;
        switch (phase_) {
            case Phase::Start:
                if (c == '\n') return true;
                if (!isKeyByte(c)) return fail();
                phase_ = Phase::Key;
                keyBytes_ = 1;
                return true;
            case Phase::Key:
                if (c == ' ' || c == '\n') {
                    phase_ = c == ' ' ? Phase::Value : Phase::Start;
                    ++lines_;
                    return true;
                }
                if (!isKeyByte(c) || ++keyBytes_ > 64) return fail();
                return true;
            case Phase::Value:
                if (c == '\n') phase_ = Phase::Start;
                return true;
        }
        return false;
    }
    bool broken() const { return broken_; }
    bool whole() const { return !broken_ && phase_ == Phase::Start; }
    std::size_t lines() const { return lines_; }

private:
    bool fail() {
        broken_ = true;
        return false;
    }
    enum class Phase { Start, Key, Value } phase_ = Phase::Start;
    bool broken_ = false;
    std::size_t keyBytes_ = 0;
    std::size_t lines_ = 0;
};

class Reader {
public:
    Reader(const std::string& raw, EditedSettings& out) : raw_(raw), out_(out) {}

    void run() {
        splitLines();
        std::size_t line = 0, from = lines_.empty() ? 0 : lines_[0].begin;
        while (line < lines_.size()) {
            Position start;
            if (findStart(line, from, start)) {
                // something typed right before the text's first letters is a slip, never a setting
                for (std::size_t i = from; i < start.markBegin; ++i)
                    if (!isBlankOrControl(static_cast<unsigned char>(raw_[i]))) {
                        leaveOut(line, "something typed right before the game's text, on its line (not read)");
                        break;
                    }
                const Position end = readText(start);
                line = end.line;
                from = end.at;
                if (line < lines_.size() && from >= lines_[line].end) from = nextLine(line);
                continue;
            }
            outsidePiece(line, from, lines_[line].end);
            from = nextLine(line);
        }
        readLetterRuns();
        finish();
    }

private:
    struct Line {
        std::size_t begin, end;  // the line's bytes without its line break
        std::size_t number;      // as a text editor shows it (parts of one line share it)
    };
    struct Position {
        std::size_t line = 0, at = 0;  // a byte of a line
        std::size_t markBegin = 0;     // where a start mark begins on the first line
    };
    // A line read as typed, by its place in the file (typed lines are read in that order).
    struct Typed {
        std::size_t line, order;
        std::string text;  // "key value\n"
    };
    // A piece of a line of Base64 letters alone outside the game's texts.
    struct LetterPiece {
        std::size_t line, begin, end;
        bool glued;       // letters with something else typed right after them
        bool blankAfter;  // a word with a blank after it: a key alone, in a file without a text of the game
        bool spaced;      // letters with blanks between them: a typed line, unless read as letters
    };
    // A text of the game: its checks and which of them were matched.
    struct CheckedText {
        std::vector<std::uint32_t> checks;
        std::vector<bool> matched;
        std::string lines;  // its settings read, in the order read
    };

    std::size_t nextLine(std::size_t& line) {
        ++line;
        return line < lines_.size() ? lines_[line].begin : raw_.size();
    }

    void splitLines() {
        std::size_t at = 0, rawLines = 0;
        while (at < raw_.size()) {
            std::size_t end = at;
            while (end < raw_.size() && raw_[end] != '\n' && raw_[end] != '\r') ++end;
            std::size_t begin = at;
            // a text editor's byte order mark, at the file's start or where files were put
            // together, is no part of a line; one before the line's first white space (files put
            // together without a line break between them) parts it there
            const std::size_t number = ++rawLines;
            for (;;) {
                while (begin + 3 <= end && raw_.compare(begin, 3, kByteOrderMark) == 0) begin += 3;
                std::size_t part = begin;
                while (part < end && (raw_[part] == ' ' || raw_[part] == '\t')) ++part;
                while (part < end && raw_[part] != ' ' && raw_[part] != '\t' &&
                       !(part + 3 <= end && raw_.compare(part, 3, kByteOrderMark) == 0))
                    ++part;
                if (part < end && raw_[part] != ' ' && raw_[part] != '\t' && part > begin) {
                    lines_.push_back({begin, part, number});
                    begin = part;
                    continue;
                }
                break;
            }
            lines_.push_back({begin, end, number});
            if (end < raw_.size() && raw_[end] == '\r' && end + 1 < raw_.size() && raw_[end + 1] == '\n') ++end;
            at = end + 1;
        }
    }

    void leaveOut(std::size_t line, std::string why) {
        ++out_.unreadCount;
        if (out_.unread.size() < EditedSettings::kMaxNamed) out_.unread.push_back({lines_[line].number, std::move(why)});
    }

    // --- finding a text of the game -------------------------------------------------------

    // The letters of raw[begin, end) and where each is.
    void lettersOf(std::size_t begin, std::size_t end, std::string& letters, std::vector<std::size_t>* at) const {
        letters.clear();
        if (at) at->clear();
        for (std::size_t i = begin; i < end; ++i) {
            if (!isLetter(static_cast<unsigned char>(raw_[i]))) continue;
            letters.push_back(raw_[i]);
            if (at) at->push_back(i);
        }
    }

    // Whether the piece [from, end of line) holds a start mark (or, at its first letters, one
    // with one letter changed, put in or taken out), or ends with the first letters of one that
    // the next lines complete; start tells where the mark begins and where the text's letters
    // after it begin.
    bool findStart(std::size_t line, std::size_t from, Position& start) {
        // the piece's letters, then up to 13 of the next lines' (blank lines between): a mark
        // that line breaks parted
        std::string letters;
        auto take = [&](std::size_t l, std::size_t begin, std::size_t limit) {
            for (std::size_t i = begin; i < lines_[l].end && letters.size() < limit; ++i)
                if (isLetter(static_cast<unsigned char>(raw_[i]))) letters.push_back(raw_[i]);
        };
        take(line, from, std::string::npos);
        if (letters.empty()) return false;
        const std::size_t own = letters.size();
        std::size_t found = letters.find(kStartMark);
        std::size_t markLetters = kStartMark.size();
        if (found == std::string::npos) {
            const std::size_t limit = own + kStartMark.size() + 5;
            for (std::size_t next = line + 1; next < lines_.size() && letters.size() < limit; ++next) take(next, lines_[next].begin, limit);
            found = letters.find(kStartMark, own > kStartMark.size() ? own - kStartMark.size() : 0);
            if (found >= own) {
                found = 0;
                markLetters = nearStartMark(letters);
                if (markLetters == 0) return false;
                leaveOut(line, "the first letters of the game's text changed (its settings are read by their checks)");
            }
        }
        // where the mark's first and last letters stand
        const std::size_t lastMark = found + markLetters - 1;
        std::size_t index = 0;
        bool begun = false;
        for (std::size_t l = line; l < lines_.size(); ++l) {
            for (std::size_t i = l == line ? from : lines_[l].begin; i < lines_[l].end; ++i) {
                if (!isLetter(static_cast<unsigned char>(raw_[i]))) continue;
                if (index == found && !begun) {
                    start.markBegin = i;
                    begun = true;
                }
                if (index++ == lastMark) {
                    start.line = l;
                    start.at = i + 1;
                    for (std::size_t k = line; k <= start.line; ++k)
                        nameStrays(k, k == line ? start.markBegin : lines_[k].begin, k == start.line ? start.at : lines_[k].end);
                    return true;
                }
            }
        }
        return false;
    }

    // Names a stray byte among letters of the game's text (white space re-wraps it).
    void nameStrays(std::size_t line, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const unsigned char c = static_cast<unsigned char>(raw_[i]);
            if (!isLetter(c) && c != ' ' && c != '\t') {
                leaveOut(line, "a stray byte in the game's text (skipped, nothing lost)");
                return;
            }
        }
    }

    // The start mark parted by line breaks: its first letters end the piece, the next lines'
    // first letters (blank lines between them) are the rest.
    bool findPartedStart(std::size_t line, const std::string& letters, const std::vector<std::size_t>& at, Position& start) {
        for (std::size_t k = std::min(letters.size(), kStartMark.size() - 1); k > 0; --k) {
            if (letters.compare(letters.size() - k, k, kStartMark, 0, k) != 0) continue;
            std::string rest;
            for (std::size_t next = line + 1; next < lines_.size(); ++next) {
                std::string more;
                std::vector<std::size_t> moreAt;
                lettersOf(lines_[next].begin, lines_[next].end, more, &moreAt);
                const std::size_t take = std::min(more.size(), kStartMark.size() - k - rest.size());
                rest += more.substr(0, take);
                if (kStartMark.compare(k, rest.size(), rest) != 0) return false;
                if (k + rest.size() == kStartMark.size()) {
                    start.markBegin = at[letters.size() - k];
                    start.line = next;
                    start.at = moreAt[take - 1] + 1;
                    nameStrays(line, start.markBegin, lines_[line].end);
                    for (std::size_t between = line + 1; between < next; ++between)
                        nameStrays(between, lines_[between].begin, lines_[between].end);
                    nameStrays(next, lines_[next].begin, start.at);
                    return true;
                }
            }
            return false;
        }
        return false;
    }

    // How many of a piece's first letters are a start mark with one letter changed, put in or
    // taken out (0 when they are none).
    static std::size_t nearStartMark(const std::string& letters) {
        // (a padding "=" before them ends the text before; it puts no letter into this one)
        if (!letters.empty() && letters[0] == '=') return 0;
        // (and followed by the count's first letters, "MDAw": "000", so that a text's own
        // letters, "_checked " at the start of a line say, are no start)
        for (std::size_t length : {kStartMark.size(), kStartMark.size() + 1, kStartMark.size() - 1})
            if (letters.size() >= length && oneLetterOff(letters.substr(0, length), kStartMark) &&
                letters.compare(length, 4, "MDAw") == 0)
                return length;
        return 0;
    }

    // --- a text of the game -----------------------------------------------------------------

    // Whether letters end with the end letters but their "=", or with them with one letter
    // changed, put in or taken out.
    static bool nearEndMark(const std::string& letters) {
        const std::string mark = kEndMark.substr(0, kEndMark.size() - 1);
        for (const std::size_t n : {mark.size(), mark.size() + 1, mark.size() - 1}) {
            if (letters.size() < n) continue;
            const std::string tail = letters.substr(letters.size() - n);
            if (tail == mark || oneLetterOff(tail, mark)) return true;
        }
        return false;
    }

    // Whether a line's first letters (and the next lines', where line breaks part them) are a
    // start mark, or one with a letter changed, put in or taken out.
    bool startsText(std::size_t line) const {
        std::string first;
        for (std::size_t l = line; l < lines_.size() && first.size() < kStartMark.size() + 5; ++l) {
            for (std::size_t i = lines_[l].begin; i < lines_[l].end && first.size() < kStartMark.size() + 5; ++i)
                if (isLetter(static_cast<unsigned char>(raw_[i]))) first.push_back(raw_[i]);
            if (l == line && first.empty()) return false;
        }
        return first.compare(0, kStartMark.size(), kStartMark) == 0 || nearStartMark(first) > 0;
    }

    // A line between the lines of a text that is no part of it (rule 1): a note ("#" first), or
    // a key holding "_", "-" or "." and a value after white space.
    bool typedInside(std::size_t line) const {
        const char* begin = raw_.data() + lines_[line].begin;
        const char* end = raw_.data() + lines_[line].end;
        while (begin < end && isBlankOrControl(static_cast<unsigned char>(*begin))) ++begin;
        begin = skipBlanks(begin, end);
        if (begin < end && *begin == '#') return true;  // a note, no letters of the text
        const char* key = begin;
        bool marked = false;
        while (begin < end && isKeyByte(static_cast<unsigned char>(*begin))) marked |= isMarkedKeyByte(static_cast<unsigned char>(*begin++));
        if (!marked || !isKeyName(key, begin) || blankAt(begin, end) == 0) return false;
        return skipBlanks(begin, end) < end;
    }

    // Reads the text whose letters begin at start; answers where the file goes on after it.
    Position readText(const Position& start) {
        std::string letters;
        std::vector<std::pair<std::size_t, std::size_t>> lineOfLetter;  // (first letter, line)
        std::vector<std::size_t> padding;  // where an "=" was skipped (before that letter)
        Position end;
        end.line = lines_.size();
        end.at = raw_.size();
        bool ended = false;
        for (std::size_t line = start.line; line < lines_.size() && !ended; ++line) {
            std::size_t from = line == start.line ? start.at : lines_[line].begin;
            if (line != start.line && startsText(line)) {
                // another text of the game: this one ends before it
                end.line = line;
                end.at = lines_[line].begin;
                break;
            }
            if (line != start.line && typedInside(line)) {
                typedLine(line, lines_[line].begin, lines_[line].end);
                continue;
            }
            lineOfLetter.emplace_back(letters.size(), line);
            bool stray = false;
            for (std::size_t i = from; i < lines_[line].end; ++i) {
                const unsigned char c = static_cast<unsigned char>(raw_[i]);
                if (!isLetter(c)) {
                    // white space re-wraps the text; any other byte is a slip, skipped and named
                    if (!stray && c != ' ' && c != '\t') leaveOut(line, "a stray byte in the game's text (skipped, nothing lost)");
                    stray = stray || (c != ' ' && c != '\t');
                    continue;
                }
                if (c == '=') {
                    // the game pads its text only at its end: "=" anywhere else is skipped, so
                    // that the letters after it group as before; its end letters with one letter
                    // changed, put in or taken out end it too
                    if (nearEndMark(letters)) {
                        letters.push_back('=');
                        ended = true;
                        end.line = line;
                        end.at = i + 1;
                        break;
                    }
                    padding.push_back(letters.size());
                    continue;
                }
                letters.push_back(static_cast<char>(c));
            }
        }
        // the mark's own letters are not decoded: the first line's count comes right after them
        CheckedText text;
        const std::size_t typedBefore = typed_.size();
        const std::size_t lastRead = readLetters(letters, lineOfLetter, padding, text);
        texts_.push_back(std::move(text));
        if (!lineOfLetter.empty()) {
            // the text ends with the line of the last it read (its end line, or its last setting
            // where its end was changed), and the lines after it are read as what they are
            // (typed lines, another text, or its letters out of place)
            // (read to its last letters, "=" aside: it ends where its letters end)
            const std::size_t last = lastRead == 0 ? start.line : lineOfLetterAt(lineOfLetter, lastRead - 1);
            // letters left on that line are named; those on the lines after it are read again
            // (the end letters' "=" is no letter left)
            const bool left = lastRead + (letters.back() == '=' ? 1 : 0) < letters.size();
            if (noEnd_) leaveOut(last, "the game's text has no end line, or its end was changed");
            noEnd_ = false;
            if (left && lastRead > 0 && lineOfLetterAt(lineOfLetter, lastRead) == last)
                leaveOut(last, "letters after the end of the game's text, or its last letters changed (not read)");
            if (left && ended && last < end.line) leaveOut(end.line, "letters of the game's text changed, put in or taken out near its end (not read)");
            if (left && !ended && last < end.line && last + 1 < lines_.size()) {
                forgetFrom(last + 1, typedBefore);
                end.line = last + 1;
                end.at = lines_[end.line].begin;
            }
        }
        return end;
    }

    // Takes back what a text said of the lines from the given one on (typed lines and lines
    // named), which are read again outside it.
    void forgetFrom(std::size_t line, std::size_t typedBefore) {
        typed_.erase(std::remove_if(typed_.begin() + static_cast<std::ptrdiff_t>(typedBefore), typed_.end(),
                                    [&](const Typed& t) { return t.line >= line; }),
                     typed_.end());
        const std::size_t before = out_.unread.size();
        out_.unread.erase(std::remove_if(out_.unread.begin(), out_.unread.end(),
                                         [&](const EditedSettings::Unread& u) { return u.line >= lines_[line].number && u.line != 0; }),
                          out_.unread.end());
        out_.unreadCount -= before - out_.unread.size();
    }

    std::size_t lineOfLetterAt(const std::vector<std::pair<std::size_t, std::size_t>>& lineOfLetter, std::size_t letter) const {
        auto it = std::upper_bound(lineOfLetter.begin(), lineOfLetter.end(), letter,
                                   [](std::size_t l, const std::pair<std::size_t, std::size_t>& p) { return l < p.first; });
        return it == lineOfLetter.begin() ? lineOfLetter.front().second : std::prev(it)->second;
    }

    // Reads a text's letters (those after its start mark): its checks from its first line, then
    // each settings line against its own check, in order.
    // Answers the letter after the last line read (its end line, or its last setting read).
    std::size_t readLetters(const std::string& letters, const std::vector<std::pair<std::size_t, std::size_t>>& lineOfLetter,
                            const std::vector<std::size_t>& padding, CheckedText& text) {
        if (lineOfLetter.empty()) return 0;
        std::size_t lastRead = 0;
        Decoded groupings[4];
        for (std::size_t g = 0; g < 4; ++g) groupings[g] = decode(letters, std::min(g, letters.size()));
        auto named = [&](std::size_t letter, const std::string& why) { leaveOut(lineOfLetterAt(lineOfLetter, letter), why); };

        // its first line: the count, then a check of each setting, then blanks
        std::unordered_map<std::uint32_t, std::vector<std::size_t>> byCheck;
        std::size_t g = 0, b = 0;
        if (!readChecks(groupings, text, byCheck, g, b)) named(0, "the checks of the game's text changed (a setting whose check is lost is not read)");
        text.matched.assign(text.checks.size(), false);

        // the settings, each against its own check, in order
        // the check of a line, not matched yet, or npos (each check is one line's)
        auto checkOf = [&](const std::string& bytes, std::size_t at, std::size_t size) -> std::size_t {
            auto it = byCheck.find(settingsLineCheck(bytes.data() + at, size));
            if (it == byCheck.end()) return std::string::npos;
            for (std::size_t index : it->second)
                if (!text.matched[index]) return index;
            return std::string::npos;
        };
        bool endFound = false, changed = false;
        std::size_t lastCheck = 0;
        std::size_t lineStarts[4] = {0, 0, 0, 0};
        std::size_t resumeAfter = 0;  // the letter of the changed line
        bool resync = b == std::string::npos;
        for (;;) {
            if (!resync) {
                const std::string& bytes = groupings[g].bytes;
                if (b >= bytes.size()) break;
                const std::size_t lineFeed = bytes.find('\n', b);
                if (lineFeed == std::string::npos) {
                    // no line end in this grouping: its letters were changed, or the text cut off
                    changed = true;
                    named(groupings[g].letterOf(b), "letters of the game's text changed, put in or taken out, or its end cut off (not read)");
                    resumeAfter = groupings[g].letterOf(b);
                    resync = true;
                    continue;
                }
                const std::size_t size = lineFeed + 1 - b;
                if (bytes.compare(b, size, kEndLine) == 0) {
                    endFound = true;
                    b = lineFeed + 1;
                    break;
                }
                const std::size_t check = checkOf(bytes, b, size);
                if (check != std::string::npos) {
                    // (read all the same: each line has its own check; a line of checks moved
                    // puts them out of the settings' order)
                    if (check < lastCheck && !changed) {
                        changed = true;
                        named(groupings[g].letterOf(b), "lines of the game's text out of their order (every setting read)");
                    }
                    lastCheck = check;
                    text.matched[check] = true;
                    lastRead = std::max(lastRead, groupings[g].letterAfter(lineFeed));
                    savedLine(text, bytes.substr(b, size));
                    b = lineFeed + 1;
                    continue;
                }
                changed = true;
                named(groupings[g].letterOf(b), describe(bytes, b, size));
                resumeAfter = groupings[g].letterOf(b);
            }
            // reading goes on at the first line, in any grouping, that starts after the changed
            // one and matches a check not matched yet (or is the end line)
            std::size_t best = std::string::npos;
            for (std::size_t h = 0; h < 4; ++h) {
                const std::string& bytes = groupings[h].bytes;
                std::size_t& s = lineStarts[h];
                while (s < bytes.size()) {
                    const std::size_t lineFeed = bytes.find('\n', s);
                    if (lineFeed == std::string::npos) {
                        s = bytes.size();
                        break;
                    }
                    if (s > 0 && bytes[s - 1] == '\n' && groupings[h].letterOf(s) > resumeAfter &&
                        (bytes.compare(s, lineFeed + 1 - s, kEndLine) == 0 || checkOf(bytes, s, lineFeed + 1 - s) != std::string::npos))
                        break;
                    s = lineFeed + 1;
                }
                if (s < bytes.size() && groupings[h].letterOf(s) < best) {
                    best = groupings[h].letterOf(s);
                    g = h;
                }
            }
            if (best == std::string::npos) break;
            b = lineStarts[g];
            resync = false;
        }
        for (std::size_t i = 0; i < text.checks.size(); ++i) unmatched_ += text.matched[i] ? 0 : 1;
        if (!endFound) {
            noEnd_ = true;
            return lastRead;
        }
        // lines after the end line in the same letters (a decoded text with lines added and
        // encoded again) are typed, up to its padding ("=") or a line that is no typed line,
        // where the letters of what follows it begin
        const Decoded& decoded = groupings[g];
        lastRead = decoded.letterAfter(b - 1);
        const auto pad = std::lower_bound(padding.begin(), padding.end(), lastRead);
        const std::size_t padAt = pad == padding.end() ? letters.size() : *pad;
        while (b < decoded.bytes.size()) {
            const std::size_t lineFeed = decoded.bytes.find('\n', b);
            if (lineFeed == std::string::npos || decoded.letterAfter(lineFeed) > padAt ||
                !isTypedLine(decoded.bytes.data() + b, decoded.bytes.data() + lineFeed))
                break;
            typedBytes(lineOfLetterAt(lineOfLetter, decoded.letterOf(b)), decoded.bytes.data() + b, decoded.bytes.data() + lineFeed, true);
            b = lineFeed + 1;
            lastRead = decoded.letterAfter(lineFeed);
        }
        return lastRead;
    }

    // A line typed in a decoded text: a key name, then a blank and the value or nothing, or a
    // note.
    static bool isTypedLine(const char* begin, const char* end) {
        if (begin == end || *begin == '#') return true;
        const char* key = begin;
        while (key < end && isKeyByte(static_cast<unsigned char>(*key))) ++key;
        return isKeyName(begin, key) && (key == end || blankAt(key, end) > 0);
    }

    // The checks of a text's first line, from the first grouping; where a change cut them, they
    // go on at the first check another grouping decodes after it, and the line ends at a line
    // feed that a settings line matching a check read so far follows. False where a change was
    // met; b is npos where the line's end was not found.
    static bool readChecks(const Decoded (&groupings)[4], CheckedText& text,
                           std::unordered_map<std::uint32_t, std::vector<std::size_t>>& byCheck, std::size_t& g,
                           std::size_t& b) {
        bool whole = true, first = true;
        std::uint32_t count = 0;
        std::size_t scan[4] = {0, 0, 0, 0};
        auto endsChecks = [&](const std::string& bytes, std::size_t lineFeed) {
            const std::size_t next = bytes.find('\n', lineFeed + 1);
            if (next == std::string::npos) return false;
            const std::size_t size = next - lineFeed;
            return bytes.compare(lineFeed + 1, size, kEndLine) == 0 ||
                   byCheck.count(settingsLineCheck(bytes.data() + lineFeed + 1, size)) != 0;
        };
        for (;;) {
            const std::string& bytes = groupings[g].bytes;
            while (b < bytes.size() && bytes[b] == ' ') ++b;
            std::uint32_t value = 0;
            if (b < bytes.size() && bytes[b] == '\n') {
                ++b;
                // (a line feed among the checks, where a changed letter put one: they go on)
                if (text.checks.size() < count && checkAt(bytes, b, value)) {
                    whole = false;
                    continue;
                }
                return whole && count == text.checks.size();
            }
            if (checkAt(bytes, b, value)) {
                if (first) count = value;
                if (!first) {
                    byCheck[value].push_back(text.checks.size());
                    text.checks.push_back(value);
                }
                first = false;
                b += 8;
                continue;
            }
            whole = false;
            first = false;
            // (a byte that needs letters after those of the changed one)
            const std::size_t changedAt = groupings[g].letterAfter(std::min(b, bytes.empty() ? 0 : bytes.size() - 1));
            std::size_t best = std::string::npos;
            for (std::size_t h = 0; h < 4; ++h) {
                const std::string& other = groupings[h].bytes;
                std::size_t& s = scan[h];
                for (; s < other.size(); ++s) {
                    if (groupings[h].letterAfter(s) <= changedAt) continue;
                    if ((other[s] == ' ' && checkAt(other, s + 1, value)) || (other[s] == '\n' && endsChecks(other, s))) break;
                }
                if (s < other.size() && groupings[h].letterOf(s) < best) {
                    best = groupings[h].letterOf(s);
                    g = h;
                }
            }
            if (best == std::string::npos) {
                b = std::string::npos;
                return false;
            }
            b = scan[g];
        }
    }

    // 8 lower-case hex digits at bytes[at], then a blank or a line feed.
    static bool checkAt(const std::string& bytes, std::size_t at, std::uint32_t& value) {
        if (at + 8 >= bytes.size()) return false;
        if (bytes[at + 8] != ' ' && bytes[at + 8] != '\n') return false;
        value = 0;
        for (std::size_t i = at; i < at + 8; ++i) {
            const char c = bytes[i];
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0) return false;
            value = (value << 4) | static_cast<std::uint32_t>(digit);
        }
        return true;
    }

    // Why a line of the game's text is not read, naming its key where it still has one.
    static std::string describe(const std::string& bytes, std::size_t at, std::size_t size) {
        std::size_t key = at;
        while (key < at + size && isKeyByte(static_cast<unsigned char>(bytes[key]))) ++key;
        if (key > at && key < at + size && bytes[key] == ' ' && isKeyName(bytes.data() + at, bytes.data() + key))
            return "the setting \"" + bytes.substr(at, key - at) +
                   "\" of the game's text changed (its check does not match; not read)";
        return "letters of the game's text changed, put in, taken out or moved (not read)";
    }

    void savedLine(CheckedText& text, const std::string& line) {
        text.lines += line;
        ++out_.linesRead;
    }

    // --- lines outside the game's texts ----------------------------------------------------

    void outsidePiece(std::size_t line, std::size_t begin, std::size_t end) {
        // (a control byte before a key is no white space: the line is no setting)
        begin = static_cast<std::size_t>(skipBlanks(raw_.data() + begin, raw_.data() + end) - raw_.data());
        std::size_t blank = begin;
        while (blank < end && isBlankOrControl(static_cast<unsigned char>(raw_[blank]))) ++blank;
        if (blank == end) {
            // (white space alone is a blank line; control bytes are a slip)
            for (std::size_t i = begin; i < end; ++i)
                if (raw_[i] != ' ' && raw_[i] != '\t' && raw_[i] != '\v' && raw_[i] != '\f') {
                    leaveOut(line, "control bytes, no setting");
                    break;
                }
            return;
        }
        // a word of Base64 letters alone is no key (rule 3): it is read with the letters beside it
        const std::size_t last = static_cast<std::size_t>(trimBlanks(raw_.data() + begin, raw_.data() + end) - raw_.data());
        bool lettersAlone = true, spaced = false;
        for (std::size_t i = begin; i < last && lettersAlone; ++i) {
            const char c = raw_[i];
            spaced = spaced || c == ' ' || c == '\t';
            lettersAlone = isLetter(static_cast<unsigned char>(c)) || c == ' ' || c == '\t';
        }
        if (lettersAlone) {
            // (a text's padding on a line of its own, after it was read: nothing)
            if (raw_.find_first_not_of('=', begin) >= last) return;
            // letters with blanks between them: a typed line, or a line of an earlier release's
            // save with a blank put in, which the letters beside it tell
            letterPieces_.push_back({line, begin, last, false, last != end && !spaced, spaced});
            return;
        }
        // letters with something typed right after them (a line appended to a save of an
        // earlier release, which ended without a line break): parted once the file is known to
        // hold no text of the game
        std::size_t letters = begin;
        while (letters < end && isLetter(static_cast<unsigned char>(raw_[letters]))) ++letters;
        if (letters - begin >= 4) {
            letterPieces_.push_back({line, begin, end, true, false, false});
            return;
        }
        typedLine(line, begin, end);
    }

    void typedLine(std::size_t line, std::size_t begin, std::size_t end) {
        typedBytes(line, raw_.data() + begin, raw_.data() + end, false);
    }

    // A typed line (rule 3), or one of a decoded text after its end line.
    void typedBytes(std::size_t line, const char* begin, const char* end, bool decoded) {
        const char* first = skipBlanks(begin, end);
        const char* last = trimBlanks(first, end);
        if (first == last) return;
        if (*first == '#') {
            const std::string word(first, wordEnd(first, last));
            // the game's own two lines, in a decoded text copied back
            if (word == "#checked" || (word == "#end" && last - first == 4)) return;
            leaveOut(line, "a note, no setting (a line that starts with \"#\")");
            return;
        }
        const char* keyEnd = wordEnd(first, last);
        for (const char* at = first; at != last; ++at) {
            const unsigned char c = static_cast<unsigned char>(*at);
            if (c < 0x20 || c == 0x7f) {
                if (at < keyEnd) {
                    leaveOut(line, "a key with a control byte (no setting)");
                    return;
                }
            }
        }
        if (!isKeyName(first, keyEnd)) {
            leaveOut(line, std::find(first, keyEnd, '=') != keyEnd
                               ? "no setting: \"key value\" with a blank, not \"=\""
                               : "no setting: no key name (letters, digits, \"_\", \"-\", \".\") before its value");
            return;
        }
        std::string text(first, keyEnd);
        text += ' ';
        if (keyEnd == last) {
            bool marked = false;
            for (const char* at = first; at != keyEnd; ++at) marked |= isMarkedKeyByte(static_cast<unsigned char>(*at));
            if (!decoded && !marked) {
                leaveOut(line, "a word of Base64 letters alone, no key (a key alone needs \"_\", \"-\" or \".\"; give it a value)");
                return;
            }
        } else {
            text.append(skipBlanks(keyEnd, last), last);
        }
        text += '\n';
        typed_.push_back({line, typed_.size(), std::move(text)});
    }

    // Lines of Base64 letters alone outside the game's texts: its own lines moved, where their
    // checks prove it; in a file without a text of the game, earlier releases' saves.
    void readLetterRuns() {
        if (!texts_.empty()) {
            readMovedLines();
            return;
        }
        // the first or last letters of the game's text where no text was found (its first line
        // changed): its letters are never read without their checks
        std::string all;
        for (const LetterPiece& piece : letterPieces_)
            if (!piece.glued) all.append(raw_, piece.begin, piece.end - piece.begin);
        {
            // (a line moved or a line break may part them: pieces of them tell as well)
            bool game = false;
            for (const char* piece : {"I2NoZWNr", "I2VuZAo", "VuZAo"}) game = game || all.find(piece) != std::string::npos;
            if (game) {
                for (const LetterPiece& other : letterPieces_) {
                    if (other.glued || other.spaced) {
                        typedLine(other.line, other.begin, other.end);
                        continue;
                    }
                    leaveOut(other.line, "letters of the game's text without its first line, or a word of Base64 letters alone (not read)");
                }
                return;
            }
        }
        // runs of such lines next to each other (blank lines between them join them); letters
        // with something typed after them end a run
        std::size_t first = 0;
        while (first < letterPieces_.size()) {
            std::size_t last = first + 1;
            while (last < letterPieces_.size() && !letterPieces_[last - 1].glued && !letterPieces_[last - 1].spaced &&
                   adjacent(letterPieces_[last - 1].line, letterPieces_[last].line))
                ++last;
            if (changedText_) {
                // after a saved text changed by a byte put into its letters, the lines of letters
                // that follow may be its rest: never read as settings of their own
                for (std::size_t p = first; p < last; ++p) {
                    if (letterPieces_[p].glued || letterPieces_[p].spaced)
                        typedLine(letterPieces_[p].line, letterPieces_[p].begin, letterPieces_[p].end);
                    else
                        leaveOut(letterPieces_[p].line, "Base64 letters after a changed saved text (not read)");
                }
            } else {
                readPlainRun(first, last);
            }
            first = last;
        }
    }

    // Whether only blank lines lie between two lines.
    bool adjacent(std::size_t a, std::size_t b) const {
        for (std::size_t line = a + 1; line < b; ++line)
            for (std::size_t i = lines_[line].begin; i < lines_[line].end; ++i)
                if (!isBlankOrControl(static_cast<unsigned char>(raw_[i]))) return false;
        return true;
    }

    // An earlier release's save: read where the whole run decodes into settings lines. Letters with something typed after them at the run's end are
    // read as far as they end whole settings lines, and the rest of their line as typed.
    void readPlainRun(std::size_t first, std::size_t last) {
        // a line of letters with a blank inside ends a run: a blank put into the text's letters
        // (the whole run decodes with it), else a line typed after it (its first word may run on
        // from the text's last letter)
        if (letterPieces_[last - 1].spaced) {
            std::string all;
            for (std::size_t p = first; p < last; ++p)
                for (std::size_t i = letterPieces_[p].begin; i < letterPieces_[p].end; ++i)
                    if (isLetter(static_cast<unsigned char>(raw_[i]))) all.push_back(raw_[i]);
            if (wholeCut(all, all.size()) == all.size()) {
                plainLines(all, letterPieces_[first].line);
                return;
            }
        }
        const bool endsTyped = letterPieces_[last - 1].glued || letterPieces_[last - 1].spaced;
        const LetterPiece* glued = endsTyped ? &letterPieces_[last - 1] : nullptr;
        const std::size_t lettersEnd = glued ? last - 1 : last;
        std::string letters;
        for (std::size_t p = first; p < lettersEnd; ++p)
            for (std::size_t i = letterPieces_[p].begin; i < letterPieces_[p].end; ++i)
                if (isLetter(static_cast<unsigned char>(raw_[i]))) letters.push_back(raw_[i]);
        if (glued) {
            const std::size_t runLetters = letters.size();
            std::size_t prefixEnd = glued->begin;
            while (prefixEnd < glued->end && isLetter(static_cast<unsigned char>(raw_[prefixEnd]))) ++prefixEnd;
            const std::string prefix = raw_.substr(glued->begin, prefixEnd - glued->begin);
            // read with the lines above it, or else on its own after them
            std::size_t cut = wholeCut(letters + prefix, runLetters + 1);
            const bool withRun = cut != std::string::npos;
            if (!withRun) {
                cut = wholeCut(prefix, 1);
                readPlainPieces(first, lettersEnd);
            }
            if (cut != std::string::npos) {
                const std::size_t from = withRun ? runLetters : 0;
                plainLines((withRun ? letters + prefix : prefix).substr(0, cut), withRun ? letterPieces_[first].line : glued->line);
                const std::size_t rest = glued->begin + (cut - from);
                // (what follows is no typed setting but 16 letters in a row: the text with a byte put in)
                std::size_t restLetters = 0, stretch = 0;
                for (std::size_t i = rest; i < glued->end; ++i) {
                    stretch = isBase64Letter(static_cast<unsigned char>(raw_[i])) ? stretch + 1 : 0;
                    restLetters = std::max(restLetters, stretch);
                }
                // (a line of letters and blanks whose rest starts inside its letters is a line of
                // a text with a blank put in unless its first word is as short as a key of letters)
                std::size_t word = rest;
                while (word < glued->end && raw_[word] != ' ' && raw_[word] != '\t') ++word;
                if (glued->spaced && rest > glued->begin && word - rest > 32) {
                    leaveOut(glued->line, "Base64 letters with a blank put in (not read)");
                    return;
                }
                const std::size_t unread = out_.unreadCount;
                typedLine(glued->line, rest, glued->end);
                if (out_.unreadCount > unread && restLetters >= 16 && !glued->spaced) changedText_ = true;
                return;
            }
            std::size_t firstWord = glued->begin;
            while (firstWord < glued->end && raw_[firstWord] != ' ' && raw_[firstWord] != '\t') ++firstWord;
            if (glued->spaced && first < lettersEnd && firstWord - glued->begin > 32) {
                // (beside other lines of letters that do not decode with it: one of theirs)
                leaveOut(glued->line, "Base64 letters with a blank put in (not read)");
                return;
            }
            typedLine(glued->line, glued->begin, glued->end);
            // (16 letters or more before another byte: a line of a saved text with a byte put in)
            if (prefixEnd - glued->begin >= 16 && !glued->spaced) changedText_ = true;
            return;
        }
        readPlainPieces(first, lettersEnd);
    }

    void readPlainPieces(std::size_t first, std::size_t lettersEnd) {
        // the longest run of lines from the first on that decodes whole is read, then the
        // longest from the line after it; a line whose first letters decode into no settings
        // line (a word typed beside the text) is named and reading goes on after it; a key alone
        // with a blank after it (as save writes the empty value) is read as that; where decoding
        // broke further in (a changed text), the lines from there on are named, never read as
        // pieces of settings
        std::size_t at = first;
        bool retried = false;
        while (at < lettersEnd) {
            std::size_t broke = at;
            bool early = false;
            const std::size_t whole = wholePieces(at, lettersEnd, broke, early);
            if (whole > at) {
                std::string part;
                for (std::size_t q = at; q < whole; ++q)
                    for (std::size_t i = letterPieces_[q].begin; i < letterPieces_[q].end; ++i)
                        if (isLetter(static_cast<unsigned char>(raw_[i]))) part.push_back(raw_[i]);
                plainLines(part, letterPieces_[at].line);
                at = whole;
                continue;
            }
            if (!early) {
                // letters run on after a text's last letter (typed with no line break before
                // them): the text is read as far as its letters end whole settings lines, and the
                // rest of that line is named
                std::string part;
                std::size_t before = 0;
                // (or, where the letters ran out, a text cut short: read up to its last whole line)
                const std::size_t lastPiece = std::min(broke, lettersEnd - 1);
                for (std::size_t q = at; q <= lastPiece; ++q) {
                    if (q == lastPiece) before = part.size();
                    for (std::size_t i = letterPieces_[q].begin; i < letterPieces_[q].end; ++i)
                        if (isLetter(static_cast<unsigned char>(raw_[i]))) part.push_back(raw_[i]);
                }
                const std::size_t cut = wholeCut(part, before + 1);
                if (cut != std::string::npos) {
                    plainLines(part.substr(0, cut), letterPieces_[at].line);
                    leaveOut(letterPieces_[lastPiece].line, "letters run on after an earlier release's saved text, or the text cut short (not read)");
                    at = lastPiece + 1;
                    continue;
                }
            }
            const LetterPiece& piece = letterPieces_[at];
            if (piece.spaced) {
                // a line typed right after a text's last letter, its key letters and digits alone
                std::size_t blank = piece.begin;
                while (blank < piece.end && raw_[blank] != ' ' && raw_[blank] != '\t') ++blank;
                const std::string prefix = raw_.substr(piece.begin, blank - piece.begin);
                const std::size_t cut = prefix.size() > 4 ? wholeCut(prefix, 1) : std::string::npos;
                if (cut != std::string::npos) plainLines(prefix.substr(0, cut), piece.line);
                typedLine(piece.line, piece.begin + (cut == std::string::npos ? 0 : cut), piece.end);
                ++at;
                continue;
            }
            if (piece.blankAfter) {
                // a key alone; or a text's last letters with a key alone run on after them, where
                // the lines after it broke the decoding: the text up to where its letters end
                // whole settings lines, then the key
                const std::string word = raw_.substr(piece.begin, piece.end - piece.begin);
                const std::size_t cut = word.size() > 4 ? wholeCut(word, 1) : std::string::npos;
                const bool parted = cut != std::string::npos && cut < word.size() && isKeyName(word.data() + cut, word.data() + word.size());
                if (parted || isKeyName(word.data(), word.data() + word.size())) {
                    if (parted) plainLines(word.substr(0, cut), piece.line);
                    typed_.push_back({piece.line, typed_.size(), word.substr(parted ? cut : 0) + " \n"});
                    ++at;
                    continue;
                }
            }
            // (a word typed above a text, whose letters ran on into it: the text is read from the
            // next line, once a run, so that every line is decoded a bounded number of times)
            const std::size_t next = early || (at == first && retried == false) ? at + 1 : lettersEnd;
            if (!early && at == first) retried = true;
            for (; at < next; ++at)
                leaveOut(letterPieces_[at].line, "Base64 letters that decode into no settings lines, or a word of them alone (not read)");
        }
    }

    // The end of the most pieces from the first on whose letters decode into whole settings lines
    // (first where none do); broke is the piece where decoding broke.
    // early tells whether it broke within the first piece's first group of four letters.
    std::size_t wholePieces(std::size_t first, std::size_t end, std::size_t& broke, bool& early) const {
        PlainLines lines;
        Groups groups;
        auto feed = [&](unsigned char b) { lines.feed(b); };
        std::size_t whole = first;
        broke = end;
        early = false;
        for (std::size_t p = first; p < end; ++p) {
            for (std::size_t i = letterPieces_[p].begin; i < letterPieces_[p].end; ++i) {
                const char c = raw_[i];
                if (c == ' ' || c == '\t') continue;
                if (lines.broken() || (c == '=' && groups.pending() == 1)) {
                    broke = p;
                    early = p == first && i <= letterPieces_[p].begin + 4;
                    return whole;
                }
                if (c == '=')
                    groups.close(feed);
                else
                    groups.letter(c, feed);
            }
            if (lines.broken()) {
                broke = p;
                return whole;
            }
            // a last group without its "=" ends a text where it ends whole
            if (groups.pending() == 0 && lines.whole() && lines.lines() > 0) {
                whole = p + 1;
            } else if (groups.pending() >= 2) {
                PlainLines rest = lines;
                Groups closed = groups;
                closed.close([&](unsigned char b) { rest.feed(b); });
                // (decoding goes on with the group: where it breaks, reading starts again here)
                if (rest.whole() && rest.lines() > 0) whole = p + 1;
            }
        }
        return whole;
    }

    // The most letters from the first on, at least minimum of them, that decode into whole
    // settings lines (PlainLines), or npos.
    static std::size_t wholeCut(const std::string& letters, std::size_t minimum) {
        PlainLines lines;
        Groups groups;
        auto feed = [&](unsigned char b) { lines.feed(b); };
        std::size_t cut = std::string::npos;
        auto consider = [&](std::size_t end) {
            if (end >= minimum && groups.pending() == 0 && lines.whole() && lines.lines() > 0) cut = end;
        };
        for (std::size_t i = 0; i < letters.size() && !lines.broken(); ++i) {
            if (letters[i] == '=') {
                if (groups.pending() == 1) break;
                groups.close(feed);
            } else {
                groups.letter(letters[i], feed);
            }
            consider(i + 1);
        }
        if (groups.pending() >= 2 && !lines.broken() && letters.size() >= minimum) {
            // a last group without its "=" (a tool that leaves it off)
            groups.close(feed);
            consider(letters.size());
        }
        return cut;
    }

    // The settings lines of letters that wholeCut took whole, read as saved.
    void plainLines(const std::string& letters, std::size_t line) {
        const std::string bytes = decode(letters, 0).bytes;
        std::size_t at = 0;
        while (at < bytes.size()) {
            std::size_t lineFeed = bytes.find('\n', at);
            if (lineFeed == std::string::npos) lineFeed = bytes.size();
            if (lineFeed > at) {
                std::string text = bytes.substr(at, lineFeed - at);
                if (text.find(' ') == std::string::npos) text += ' ';
                plainSaved_.push_back({line, plainSaved_.size(), text + '\n'});
            }
            at = lineFeed + 1;
        }
    }

    // Letters of the game's text moved out of it: each line that a run of such lines (blank
    // lines between them join them) decodes into whole, in any grouping, and whose check is one
    // of a text's not matched, is read; every line of the run is named.
    void readMovedLines() {
        std::unordered_map<std::uint32_t, std::pair<std::size_t, std::size_t>> open;  // check: text, index
        for (std::size_t t = 0; t < texts_.size(); ++t)
            for (std::size_t i = 0; i < texts_[t].checks.size(); ++i)
                if (!texts_[t].matched[i]) open.emplace(texts_[t].checks[i], std::make_pair(t, i));
        std::size_t first = 0;
        while (first < letterPieces_.size()) {
            if (letterPieces_[first].glued || letterPieces_[first].spaced) {
                typedLine(letterPieces_[first].line, letterPieces_[first].begin, letterPieces_[first].end);
                ++first;
                continue;
            }
            std::size_t last = first + 1;
            while (last < letterPieces_.size() && !letterPieces_[last].glued && !letterPieces_[last].spaced &&
                   adjacent(letterPieces_[last - 1].line, letterPieces_[last].line))
                ++last;
            std::string letters;
            for (std::size_t p = first; p < last; ++p)
                for (std::size_t i = letterPieces_[p].begin; i < letterPieces_[p].end; ++i)
                    if (raw_[i] != '=') letters.push_back(raw_[i]);
            bool any = false;
            for (std::size_t g = 0; g < 4 && g < letters.size() && !open.empty(); ++g) {
                const std::string bytes = decode(letters, g).bytes;
                std::size_t at = bytes.find('\n');
                while (at != std::string::npos) {
                    const std::size_t lineFeed = bytes.find('\n', at + 1);
                    if (lineFeed == std::string::npos) break;
                    auto it = open.find(settingsLineCheck(bytes.data() + at + 1, lineFeed - at));
                    if (it != open.end()) {
                        const std::pair<std::size_t, std::size_t> check = it->second;
                        open.erase(it);
                        texts_[check.first].matched[check.second] = true;
                        --unmatched_;
                        savedLine(texts_[check.first], bytes.substr(at + 1, lineFeed - at));
                        any = true;
                    }
                    at = lineFeed;
                }
            }
            for (std::size_t p = first; p < last; ++p)
                leaveOut(letterPieces_[p].line, any ? "letters of the game's text out of their place (the settings they hold whole are read)"
                                                    : "letters of the game's text out of their place, or a word of Base64 letters alone (not read)");
            first = last;
        }
    }

    void finish() {
        std::stable_sort(plainSaved_.begin(), plainSaved_.end(),
                         [](const Typed& a, const Typed& b) { return a.line < b.line; });
        // the texts in order (a setting of a later one wins), each with its lines found moved
        for (const CheckedText& text : texts_) saved_ += text.lines;
        for (const Typed& line : plainSaved_) {
            saved_ += line.text;
            ++out_.linesRead;
        }
        std::stable_sort(typed_.begin(), typed_.end(), [](const Typed& a, const Typed& b) {
            return a.line != b.line ? a.line < b.line : a.order < b.order;
        });
        out_.text = saved_;
        for (const Typed& line : typed_) {
            out_.text += line.text;
            ++out_.linesRead;
        }
        if (unmatched_ > 0) {
            // settings whose lines were lost with a change: the copy aside holds them
            ++out_.unreadCount;
            if (out_.unread.size() < EditedSettings::kMaxNamed)
                out_.unread.push_back({0, std::to_string(unmatched_) + " setting" + (unmatched_ == 1 ? "" : "s") +
                                              " of the game's text not read"});
        }
        std::stable_sort(out_.unread.begin(), out_.unread.end(),
                         [](const EditedSettings::Unread& a, const EditedSettings::Unread& b) { return a.line < b.line; });
        out_.asSaved = out_.unreadCount == 0 && texts_.size() == 1 && typed_.empty() && plainSaved_.empty() &&
                       (raw_ == base64Encode(checkedSettingsText(saved_)) + "\n" ||
                        raw_ == base64Encode(checkedSettingsText(saved_)));
    }

    const std::string& raw_;
    EditedSettings& out_;
    std::vector<Line> lines_;
    std::vector<CheckedText> texts_;
    std::vector<LetterPiece> letterPieces_;
    std::vector<Typed> typed_;
    std::vector<Typed> plainSaved_;
    std::string saved_;
    std::size_t unmatched_ = 0;
    bool noEnd_ = false;  // the text read last has no end line
    bool changedText_ = false;  // a saved text of an earlier release with a byte put in
};

}  // namespace edited_settings

EditedSettings readEditedSettings(const std::string& raw) {
    EditedSettings result;
    edited_settings::Reader reader(raw, result);
    reader.run();
    return result;
}

bool isSettingsKeyName(const std::string& word) {
    return edited_settings::isKeyName(word.data(), word.data() + word.size());
}
