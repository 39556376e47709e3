#include "app/EditedSettings.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>

#include "app/CheckedSettings.h"
#include "utils/Base64.h"

// (a namespace of its own: the build compiles this file in one unit with others)
namespace edited_settings {

const std::string kStart = "I2NoZWNrZWQg";  // "#checked "
const std::string kEnd = "I2VuZAo=";        // "#end\n"
using Span = std::pair<std::size_t, std::size_t>;  // [first, second) of a text
// White space within a line (C's class but the line feed).
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }
bool isLetter(char c) { return base64Value(c) >= 0 || c == '='; }
// A key holds no control byte and no byte order mark.
bool printable(const std::string& key) {
    for (unsigned char c : key)
        if (c < 0x20 || c == 0x7f) return false;
    return key.find("\xEF\xBB\xBF") == std::string::npos;
}

// The bytes of a Unicode space at p (U+00A0, U+1680, U+2000-U+200A, U+202F, U+205F, U+3000), or 0.
std::size_t unicodeSpace(const std::string& s, std::size_t p, std::size_t end) {
    const auto at = [&](std::size_t i) { return p + i < end ? static_cast<unsigned char>(s[p + i]) : 0u; };
    const unsigned a = at(0), b = at(1), c = at(2);
    if (a == 0xC2 && b == 0xA0) return 2;
    const bool three = (a == 0xE1 && b == 0x9A && c == 0x80) || (a == 0xE2 && b == 0x80 && (c <= 0x8A || c == 0xAF) && c >= 0x80) ||
                       (a == 0xE2 && b == 0x81 && c == 0x9F) || (a == 0xE3 && b == 0x80 && c == 0x80);
    return three ? 3 : 0;
}

// Decodes whole groups of four letters; false at a group that is none ("=" out of its place).
bool decodeGroups(const char* p, std::size_t groups, std::string& out) {
    for (std::size_t g = 0; g < groups; ++g, p += 4) {
        int v[4];
        for (int i = 0; i < 4; ++i) v[i] = base64Value(p[i]);
        const int bytes = v[3] >= 0 ? 3 : v[2] >= 0 ? 2 : 1;
        if (v[0] < 0 || v[1] < 0 || (v[2] < 0 && p[2] != '=') || (v[3] < 0 && p[3] != '=') ||
            (v[2] < 0 && v[3] >= 0))
            return false;
        const unsigned n = (unsigned(v[0]) << 18) | (unsigned(v[1]) << 12) |
                           (unsigned(std::max(v[2], 0)) << 6) | unsigned(std::max(v[3], 0));
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((n >> (16 - 8 * i)) & 0xFFu));
    }
    return true;
}

// The bytes lines of letters hold; lines join only while their letters do not yet make whole
// groups. Letters that do not decode whole leave a hole; where checks tell good bytes from bad,
// the groups from their start and to their end are decoded too (doubtful: good to a change, and
// from it).
class Stream {
public:
    explicit Stream(bool withDoubtful) : withDoubtful_(withDoubtful) {}
    std::string bytes;
    std::vector<std::size_t> holes;        // offsets before which bytes are missing
    std::vector<Span> doubtful, garbled;   // bytes decoded across a change; of them, from a run's start
    std::vector<std::pair<std::size_t, std::size_t>> origins;  // (offset, line) of each run
    std::vector<Span> damagedLines;        // lines whose letters were lost (first, last)
    void line(const std::string& raw, std::size_t b, std::size_t e, std::size_t number) {
        std::size_t firstForeign = e, lastForeign = e;
        std::string letters;
        for (std::size_t i = b; i < e; ++i)
            if (isLetter(raw[i])) letters.push_back(raw[i]);
            // (in the game's text the checks tell: the letters around other bytes decode on)
            else if (!isBlank(raw[i]) && !withDoubtful_) lastForeign = letters.size(), firstForeign = std::min(firstForeign, lastForeign);
        if (firstForeign == e) {
            if (letters.empty()) return;
            if (!run_.empty() && letters.size() % 4 == 0) close(false);
            add(letters, 0, letters.size(), number);
            if (run_.size() % 4 == 0) close(false);
            return;
        }
        add(letters, 0, firstForeign, number);
        runFirst_ = run_.empty() ? number : runFirst_;
        close(true);
        runStartDamaged_ = true;
        add(letters, lastForeign, letters.size(), number);
        runFirst_ = number;
    }
    void finish() { close(false); }

private:
    void add(const std::string& letters, std::size_t b, std::size_t e, std::size_t number) {
        if (run_.empty() && !runStartDamaged_) runFirst_ = number;
        run_.append(letters, b, e - b);
        runLast_ = number;
    }
    void hole() { holes.empty() || holes.back() != bytes.size() ? holes.push_back(bytes.size()) : void(); }
    // (whole groups before other bytes are read as they are, with a hole after them)
    void close(bool endDamaged) {
        const std::size_t n = run_.size(), keep = bytes.size();
        if (n == 0 && !endDamaged && !runStartDamaged_) return;
        origins.emplace_back(keep, runFirst_);
        const bool whole = !runStartDamaged_ && n % 4 == 0 && decodeGroups(run_.data(), n / 4, bytes);
        if (!whole) {
            bytes.resize(keep);
            if (n > 0 || endDamaged) damagedLines.emplace_back(runFirst_, runLast_);
            for (std::size_t g = 0; withDoubtful_ && !runStartDamaged_ && g < n / 4 && decodeGroups(run_.data() + 4 * g, 1, bytes);) ++g;
            if (bytes.size() > keep) doubtful.emplace_back(keep, bytes.size()), garbled.emplace_back(keep, bytes.size());
        }
        if (!whole || endDamaged) hole();
        const std::size_t from = bytes.size();
        for (std::size_t at = n % 4; !whole && withDoubtful_ && !endDamaged && at < n; at += 4)
            if (!decodeGroups(run_.data() + at, 1, bytes)) bytes.resize(from);
        if (bytes.size() > from) doubtful.emplace_back(from, bytes.size());
        run_.clear();
        runStartDamaged_ = false;
    }
    bool withDoubtful_;
    std::string run_;
    bool runStartDamaged_ = false;
    std::size_t runFirst_ = 0, runLast_ = 0;
};

// A line of a stream between line feeds or holes; whole when it starts after a line feed (or at
// the start) and ends with one (or at the end).
struct Piece {
    Span span;
    bool whole, doubtful, afterHole, beforeHole, garbled;
};

// The stream's pieces in order; fn(piece) for each.
template <typename Fn>
void eachPiece(const Stream& s, Fn fn) {
    std::size_t hole = 0, doubt = 0, garble = 0;
    for (std::size_t at = 0; at < s.bytes.size();) {
        while (hole < s.holes.size() && s.holes[hole] < at) ++hole;
        const bool afterHole = hole < s.holes.size() && s.holes[hole] == at;
        const std::size_t next = afterHole ? hole + 1 : hole;
        const std::size_t cut = next < s.holes.size() ? s.holes[next] : s.bytes.size();
        const std::size_t feed = s.bytes.find('\n', at);
        const std::size_t end = std::min(cut, feed == std::string::npos ? s.bytes.size() : feed + 1);
        while (doubt < s.doubtful.size() && s.doubtful[doubt].second <= at) ++doubt;
        while (garble < s.garbled.size() && s.garbled[garble].second <= at) ++garble;
        Piece p{{at, end}, false, doubt < s.doubtful.size() && s.doubtful[doubt].first < end, afterHole,
                next < s.holes.size() && end == cut && s.bytes[end - 1] != '\n',
                garble < s.garbled.size() && s.garbled[garble].first < end};
        p.whole = !afterHole && !p.beforeHole && (s.bytes[end - 1] == '\n' || end == s.bytes.size());
        fn(p);
        at = end;
    }
}

std::size_t lineOfOffset(const Stream& s, std::size_t offset) {
    auto it = std::upper_bound(s.origins.begin(), s.origins.end(), std::make_pair(offset, SIZE_MAX));
    return it == s.origins.begin() ? 0 : std::prev(it)->second;
}

class Reader {
public:
    Reader(const std::string& raw, EditedSettings& out) : raw_(raw), out_(out) {}
    void name(std::size_t line, const std::string& why) {
        if (out_.unreadCount++ < EditedSettings::kMaxNamed) out_.unread.push_back({line, why});
    }
    // A typed line [b, e) of text: read into typed_, or named.
    void typed(const std::string& text, std::size_t b, std::size_t e, std::size_t line, bool blankEndsKey,
               std::string& into) {
        const bool trailingBlank = e > b && isBlank(text[e - 1]);
        while (b < e && isBlank(text[b])) ++b;
        while (e > b && isBlank(text[e - 1])) --e;
        if (b == e) return;
        if (text[b] == '#')  // (the game's two lines of a decoded text are skipped)
            return text.compare(b, 9, "#checked ") == 0 || text.compare(b, e - b, "#end") == 0 ? void() : name(line, "a note, not a setting");
        for (std::size_t u; (u = unicodeSpace(text, b, e)) > 0;) b += u;
        std::size_t k = b, u = 0;
        while (k < e && !isBlank(text[k]) && (u = unicodeSpace(text, k, e)) == 0) ++k;
        const std::string key = text.substr(b, k - b);
        std::size_t v = k + u;
        while (v < e && isBlank(text[v])) ++v;
        if (key.empty()) return;
        const bool emptyValue = blankEndsKey && (k < e || trailingBlank) && isSettingsKeyName(key + '_');
        if (key.find('=') != std::string::npos || !printable(key) || (v == e && !isSettingsKeyName(key) && !emptyValue)) {
            name(line, "not a setting (a key and its value stand apart by white space; a key alone holds \"_\", \"-\" or \".\")");
            return;
        }
        into += key + ' ' + text.substr(v, e - v) + '\n';
        ++out_.linesRead;
    }
    void read() {
        std::vector<Span> lines;
        // a line ends at LF, CR LF or CR; a byte order mark at its start is none of it
        for (std::size_t at = 0; at <= raw_.size();) {
            std::size_t end = std::min(raw_.find_first_of("\r\n", at), raw_.size());
            if (raw_.compare(at, 3, "\xEF\xBB\xBF") == 0 && at + 3 <= end) at += 3;
            lines.emplace_back(at, end);
            at = end + (raw_.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        }
        std::size_t start = lines.size(), end = lines.size();
        for (std::size_t i = 0; i < lines.size() && start == lines.size(); ++i)  // (its first letters)
            if (raw_.compare(std::min(raw_.find_first_not_of(" \t\v\f", lines[i].first), lines[i].second), 12, kStart) == 0) start = i;
        start = damagedStart(lines, start);  // (one above it comes first)
        // (the end letters may stand over two lines of a text wrapped again)
        std::string last;
        for (std::size_t i = start; i < lines.size() && end == lines.size(); ++i) {
            bool any = false;
            for (std::size_t k = lines[i].first; k < lines[i].second; ++k)
                if (!isBlank(raw_[k])) last = (last.size() < kEnd.size() ? last : last.substr(1)) + raw_[k], any = true;
            if (any && last == kEnd) end = i;
        }
        const bool endFound = end < lines.size();
        if (end == lines.size() && start < lines.size()) end = lines.size() - 1;
        const bool hasText = start < lines.size();
        // Without the game's text, a word of letters alone on its line is an earlier save's, and so
        // are 16 letters or more in words beside one (a blank typed in), and a word right below a
        // whole line of a wrapped save (its last); between the game's two lines all is typed.
        std::vector<int> kinds(lines.size(), 0);
        std::vector<std::size_t> letters(lines.size(), 0);
        for (std::size_t i = 0, copy = 0, above = SIZE_MAX; i < lines.size() && !hasText; ++i) {
            const std::size_t b = lines[i].first, e = lines[i].second;
            for (std::size_t k = b; k < e; ++k) letters[i] += !isBlank(raw_[k]);
            if (raw_.compare(b, 9, "#checked ") == 0) copy = 1;
            else if (raw_.compare(b, e - b, "#end") == 0) copy = 0;
            else if (copy == 0) kinds[i] = lettersKind(b, e);
            if (kinds[i] == 2 && letters[i] < 16) kinds[i] = 0;
            if (above != SIZE_MAX && kinds[above] == 1 && letters[above] >= 64 && letters[above] % 4 == 0 &&
                lettersKind(b, e, false) == 1)
                kinds[i] = 1;
            if (letters[i] > 0) above = i;
        }
        for (std::size_t i = 0, previous = SIZE_MAX; i < lines.size(); ++i) {
            std::size_t next = i + 1;
            while (next < lines.size() && letters[next] == 0) ++next;
            if (kinds[i] == 2 && !(previous != SIZE_MAX && kinds[previous] == 1) && !(next < lines.size() && kinds[next] == 1))
                kinds[i] = 0;
            if (letters[i] > 0) previous = i;
        }
        Stream stream(hasText);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::size_t b = lines[i].first, e = lines[i].second;
            if (hasText ? i >= start && i <= end : kinds[i] != 0) stream.line(raw_, b, e, i + 1);
            else typed(raw_, b, e, i + 1, !hasText, typed_);
        }
        stream.finish();
        // a text without its end letters was cut short, and so was a save whose last line has no
        // line feed: its last line may be cut
        if (hasText ? !endFound : !stream.bytes.empty() && stream.bytes.back() != '\n') {
            if (!hasText) name(lineOfOffset(stream, stream.bytes.size() - 1), "an earlier save's last line, cut short");
            stream.holes.push_back(stream.bytes.size());
        }
        if (hasText) readText(stream, start + 1);
        else readEarlierSave(stream);
        out_.text += typed_;
        std::stable_sort(out_.unread.begin(), out_.unread.end(),
                         [](const EditedSettings::Unread& x, const EditedSettings::Unread& y) { return x.line < y.line; });
        out_.asSaved = hasText && out_.unreadCount == 0 && out_.lostKeys.empty() && out_.lostUnnamed == 0 &&
                       base64EncodeLines(checkedSettingsText(out_.text)) == raw_;
    }

private:
    // A line of Base64 letters ("=" only at its end) and white space: 1 for one word (or a line
    // that begins with a long word of them), 2 for words, 0 for other lines (and a short word
    // with white space after it: a key with the empty value).
    int lettersKind(std::size_t b, std::size_t e, bool blankEndsKey = true) const {
        while (b < e && isBlank(raw_[b])) ++b;
        std::size_t run = 0;
        while (b + run < e && isLetter(raw_[b + run])) ++run;
        if (run >= 16) return 1;
        if (blankEndsKey && b + run < e && isBlank(raw_[e - 1]) && raw_.find_first_not_of(" \t\v\f\r", b + run) >= e)
            return 0;
        while (e > b && isBlank(raw_[e - 1])) --e;
        std::size_t padding = 0;
        for (; e > b && (isBlank(raw_[e - 1]) || (raw_[e - 1] == '=' && padding < 2)); --e) padding += raw_[e - 1] == '=';
        int kind = 1;
        for (std::size_t i = b; i < e; ++i) {
            if (isBlank(raw_[i])) kind = 2;
            else if (base64Value(raw_[i]) < 0) return 0;
        }
        return e == b ? 0 : kind;
    }
    bool longLetters(const std::vector<Span>& lines, std::size_t i) const {
        return lines[i].second - lines[i].first >= 24 && lettersKind(lines[i].first, lines[i].second) == 1;
    }
    // Whether the first letters are the start letters with one letter changed, put in or taken out.
    static bool oneLetterFromStart(const std::string& t) {
        std::size_t changed = 0;
        for (std::size_t k = 0; k < kStart.size(); ++k) changed += k >= t.size() || t[k] != kStart[k];
        for (std::size_t j = 0; j <= kStart.size() && changed != 1; ++j)
            if ((t.size() > 12 && t.substr(0, j) + t.substr(j + 1, 12 - j) == kStart) ||
                t.substr(0, 11) == kStart.substr(0, j) + kStart.substr(std::min<std::size_t>(j + 1, 12)))
                return true;
        return changed == 1;
    }
    // A start line something was typed into: the first whose first letters are eight start
    // letters, or the first line of letters running on as letters (a long word at its end or
    // next) that begins with one and holds other bytes, or with them but one letter.
    std::size_t damagedStart(const std::vector<Span>& lines, std::size_t before) const {
        bool top = true;  // no long line of letters above
        for (std::size_t i = 0; i < before; ++i) {
            std::size_t b = lines[i].first, e = lines[i].second;
            while (b < e && base64Value(raw_[b]) < 0) ++b;  // the line's first letters
            while (e > b && isBlank(raw_[e - 1])) --e;
            if (b == e) continue;
            std::size_t n = 0, word = 0;
            while (b + n < e && n < kStart.size() && raw_[b + n] == kStart[n]) ++n;
            while (word < e - b && isLetter(raw_[e - 1 - word])) ++word;
            const bool typedInto = b > lines[i].first || lettersKind(b, e) != 1 || word < e - b;
            std::size_t next = i + 1;
            while (next < lines.size() && lettersKind(lines[next].first, lines[next].second) == 0 &&
                   raw_.find_first_not_of(" \t\v\f\r", lines[next].first) >= lines[next].second)
                ++next;
            const bool runsOn = word >= 16 || (next < lines.size() && longLetters(lines, next));
            if (n >= 8 || (top && runsOn && ((n > 0 && typedInto) || oneLetterFromStart(raw_.substr(b, 13))))) return i;
            top = top && !longLetters(lines, i);
        }
        return before;
    }
    struct Entry { std::string key; std::uint32_t check; bool read, cut; };  // (cut: its check was lost)
    // An entry of the first line, "KEY/CHECK" or (an earlier release's) "CHECK".
    static bool parseEntry(const std::string& token, Entry& entry) {
        if (token.size() < 8 || (token.size() > 8 && (token.size() < 10 || token[token.size() - 9] != '/'))) return false;
        std::uint32_t check = 0;
        for (std::size_t i = token.size() - 8; i < token.size(); ++i) {
            const char c = token[i];
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
            check = check * 16 + std::uint32_t(c <= '9' ? c - '0' : c - 'a' + 10);
        }
        entry = {token.size() > 8 ? token.substr(0, token.size() - 9) : std::string(), check, false, false};
        return true;
    }
    // Calls fn(token, partial) for each word of a piece (a word cut by a hole is partial).
    template <typename Fn>
    static void eachToken(const Stream& s, const Piece& p, Fn fn) {
        for (std::size_t at = p.span.first; at < p.span.second;) {
            const std::size_t e = std::min(s.bytes.find_first_of(" \r\n", at), p.span.second);
            if (e > at)
                fn(at, s.bytes.substr(at, e - at), (at == p.span.first && p.afterHole) || (e == p.span.second && p.beforeHole));
            at = e + 1;
        }
    }
    void readText(const Stream& s, std::size_t startLine) {
        // The first line, to its line feed (past a hole too), holds the checks: entries from its
        // start (front) and, past a hole, from its end (back); the lines after it the settings.
        std::vector<Entry> front, back, middle;  // (middle: between two holes, found by key alone)
        std::vector<Piece> body;
        std::size_t count = SIZE_MAX;
        bool inHead = true, headCut = false;
        eachPiece(s, [&](const Piece& p) {
            if (inHead) {
                if (p.afterHole) middle.insert(middle.end(), back.begin(), back.end()), back.clear();
                eachToken(s, p, [&](std::size_t at, const std::string& token, bool partial) {
                    Entry entry{};
                    if (!p.afterHole && at == 9 && token.size() == 8 && parseEntry(token, entry)) count = entry.check;
                    else if (!partial && parseEntry(token, entry)) (p.afterHole ? back : front).push_back(entry);
                    // an entry whose check was cut or spoilt still names its key (it reads nothing)
                    else if (!(at == p.span.first && p.afterHole) && token.find('/') != std::string::npos &&
                             isSettingsKeyName(token.substr(0, token.rfind('/')) + '_'))
                        (p.afterHole ? back : front).push_back({token.substr(0, token.rfind('/')), 0, false, true});
                });
                // (a line feed decoded across a change, or for the blank after "#checked", ends nothing)
                inHead = p.beforeHole || p.garbled || (p.span.first == 0 && p.span.second == 9);
                headCut = headCut || p.beforeHole || p.afterHole;
                return;
            }
            inHead = false;
            body.push_back(p);
        });
        if (!headCut) back = front;
        std::vector<Entry> entries = front;
        for (const auto* more : {&middle, &back})
            if (headCut) entries.insert(entries.end(), more->begin(), more->end());
        std::unordered_map<std::string, std::size_t> byKey;
        std::unordered_map<std::uint32_t, std::size_t> byCheck;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (!entries[i].key.empty()) byKey.emplace(entries[i].key, i), byCheck.emplace(entries[i].check, i);
        const bool keyed = !byKey.empty();
        // an earlier release's checks go with its lines in order: from the text's start up to the
        // first hole, and back from its end ("#end") to the last hole; lines after "#end" are typed
        std::size_t firstHole = body.size(), lastHole = 0, endLine = body.size();
        for (std::size_t i = 0; i < body.size(); ++i) {
            if (body[i].afterHole) firstHole = std::min(firstHole, i), lastHole = i;
            const std::size_t b = body[i].span.first, n = body[i].span.second - b;
            if (endLine == body.size() && body[i].whole && !body[i].doubtful &&
                (s.bytes.compare(b, n, "#end\n") == 0 || s.bytes.compare(b, n, "#end\r\n") == 0))
                endLine = i;
        }
        std::vector<std::string> unverified;
        std::size_t readCount = 0;
        for (std::size_t i = 0; i < body.size(); ++i) {
            const Piece& p = body[i];
            std::string line = s.bytes.substr(p.span.first, p.span.second - p.span.first);
            if (i > endLine && p.whole && !p.doubtful)
                typed(s.bytes, p.span.first, p.span.second - (line.back() == '\n'), lineOfOffset(s, p.span.first), false, typed_);
            if (i >= endLine || !(p.whole || (p.afterHole && !p.beforeHole))) continue;
            if (line.back() != '\n') line += '\n';
            if (line.size() > 1 && line[line.size() - 2] == '\r') line.erase(line.size() - 2, 1);
            const std::size_t blank = line.find(' ');
            if (blank == std::string::npos || blank == 0) continue;
            const std::string key = line.substr(0, blank);
            const std::uint32_t check = settingsLineCheck(line.data(), line.size());
            // (a key changed in the first line: the line's check still finds its entry)
            const auto found = byKey.find(key), none = byKey.end();
            const auto byItsCheck = found != none ? byCheck.end() : byCheck.find(check);
            Entry* entry = found != none ? &entries[found->second] : byItsCheck != byCheck.end() ? &entries[byItsCheck->second] : nullptr;
            if (!entry && !keyed && i < firstHole && i < front.size()) entry = &front[i];
            if (!entry && !keyed && i >= lastHole && i < endLine && endLine - i <= back.size() && endLine < body.size())
                entry = &back[back.size() - (endLine - i)];
            if (entry && !entry->read && !entry->cut && entry->check == check) {
                entry->read = true;
                out_.text += line;
                ++out_.linesRead, ++readCount;
            } else if (p.whole && (!p.doubtful || isSettingsKeyName(key + '_')) && (!keyed || !byKey.count(key))) {
                unverified.push_back(key);
                // (first-line entries a moved line of letters carried here name their keys)
                eachToken(s, p, [&](std::size_t at, const std::string& token, bool) {
                    Entry moved{};
                    if (at > p.span.first && parseEntry(token, moved) && !moved.key.empty()) unverified.push_back(moved.key);
                });
            }
        }
        std::set<std::string> read, named;
        for (const Entry& e : entries) if (e.read) read.insert(e.key);
        for (const Entry& e : entries) if (keyed && !e.read && named.insert(e.key).second) out_.lostKeys.push_back(e.key);
        for (const std::string& key : unverified)
            if (key[0] != '#' && !read.count(key) && named.insert(key).second) out_.lostKeys.push_back(key);
        if (count != SIZE_MAX && count > readCount + named.size()) out_.lostUnnamed = count - readCount - named.size();
        if (readCount == 0 && named.empty() && count != 0 && !s.bytes.empty()) name(startLine, "the game's letters hold no setting");
    }
    void readEarlierSave(const Stream& s) {
        for (const Span& lines : s.damagedLines) name(lines.first, "letters of an earlier save that do not decode");
        eachPiece(s, [&](const Piece& p) {
            if (p.whole)
                typed(s.bytes, p.span.first, p.span.second - (s.bytes[p.span.second - 1] == '\n' ? 1 : 0),
                      lineOfOffset(s, p.span.first), true, out_.text);
        });
    }
    const std::string& raw_;
    EditedSettings& out_;
    std::string typed_;
};

}  // namespace edited_settings

bool isSettingsKeyName(const std::string& word) {
    for (char c : word)
        if ((base64Value(c) < 0 || c == '+' || c == '/') && c != '_' && c != '-' && c != '.') return false;
    return word.find_first_of("_-.") != std::string::npos;
}

EditedSettings readEditedSettings(const std::string& raw) {
    EditedSettings out;
    edited_settings::Reader(raw, out).read();
    return out;
}
