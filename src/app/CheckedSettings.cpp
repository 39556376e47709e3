#include "app/CheckedSettings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/EditedSettings.h"
#include "utils/Base64.h"

// (a namespace of its own: the build compiles this file in one unit with others)
namespace checked_settings {

const std::string kStartLetters = "I2NoZWNrZWQg";  // "#checked "
const std::string kEndLetters = "I2VuZAo=";        // "#end\n"
const char kStart[] = "#checked ";
const char kEnd[] = "#end\n";
const std::size_t kCountAt = 9;     // the count's 8 digits follow "#checked "
const std::size_t kChecksAt = 17;   // then " CHECK" for each setting
const std::size_t kCheckWidth = 9;  // a blank and 8 digits

std::uint32_t crc32(const char* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ static_cast<unsigned char>(data[i])) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string hex8(std::uint32_t value) {
    static const char digits[] = "0123456789abcdef";
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = digits[value & 15u];
    return out;
}

// 8 lower-case hex digits at text[at], as hex8 writes them.
bool readHex8(const std::string& text, std::size_t at, std::uint32_t& value) {
    if (at + 8 > text.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + 8; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return false;
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return true;
}

bool isWhite(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isLetter(unsigned char c) { return c == '=' || base64Value(static_cast<char>(c)) >= 0; }
bool isControl(unsigned char c) { return (c < 0x20 && !isWhite(c)) || c == 0x7f; }

// The bytes of letters (no "=") from the given one on, in groups of four; a last group of two
// or three letters gives one or two bytes.
std::string decode(const std::string& letters, std::size_t from) {
    std::string out;
    out.reserve((letters.size() - std::min(from, letters.size())) * 3 / 4 + 3);
    unsigned bits = 0;
    int count = 0;
    for (std::size_t i = from; i < letters.size(); ++i) {
        bits = (bits << 6) | static_cast<unsigned>(base64Value(letters[i]));
        if (++count == 4) {
            out.push_back(static_cast<char>(bits >> 16));
            out.push_back(static_cast<char>(bits >> 8));
            out.push_back(static_cast<char>(bits));
            bits = 0;
            count = 0;
        }
    }
    if (count == 2) out.push_back(static_cast<char>(bits >> 4));
    if (count == 3) {
        out.push_back(static_cast<char>(bits >> 10));
        out.push_back(static_cast<char>(bits >> 2));
    }
    return out;
}

struct Line {
    std::uint32_t number = 0;  // from 1
    std::uint32_t begin = 0, end = 0;  // in the file, white space at the ends and a leading mark dropped
    std::uint32_t letterBegin = 0, letterEnd = 0;  // its Base64 letters in the file's letters
};

// One text of the game: its letters, [begin, end) of the file's letters, from its start mark to
// its end letters (or, where those were changed, the end of its last line).
struct Text {
    std::size_t begin = 0, end = 0;
    std::size_t markLetters = 12;  // the letters of its start mark (one more or less where changed)
    std::size_t firstLine = 0, lastLine = 0;
    // lines of letters alone as long as its lines right before and after it: its own lines out
    // of their place (moved), or lines typed beside it; the reading tells which
    std::size_t strayFrom = 0, strayTo = 0;
    bool ended = false;     // its end letters found
    bool headless = false;  // no start mark: nothing of it is read
};

class Reader {
public:
    Reader(const std::string& raw, EditedSettings& result) : raw_(raw), result_(result) {}

    bool read() {
        splitLines();
        findTexts();
        if (texts_.empty()) return false;
        std::string settings;
        bool clean = true;
        std::size_t lineIndex = 0;
        for (const Text& text : texts_) {
            for (; lineIndex < text.strayFrom; ++lineIndex) typedLine(lines_[lineIndex]);
            if (text.headless) {
                clean = false;
                for (; lineIndex <= text.lastLine; ++lineIndex)
                    leaveOut(lines_[lineIndex].number,
                             "a line of the game's text whose line of checks was changed (not read; the copy kept aside holds it)");
            } else {
                clean = readText(text, settings) && clean;
            }
            lineIndex = text.strayTo + 1;
        }
        for (; lineIndex < lines_.size(); ++lineIndex) typedLine(lines_[lineIndex]);
        // typed lines after the game's texts: a typed setting wins wherever it stands
        result_.text = settings + typed_;
        result_.asSaved = clean && texts_.size() == 1 && typedCount_ == 0 && result_.unreadCount == 0;
        return true;
    }

private:
    void splitLines() {
        const std::uint32_t size = static_cast<std::uint32_t>(raw_.size());
        std::uint32_t number = 1, start = 0;
        auto take = [&](std::uint32_t end) {
            Line line;
            line.number = number;
            line.begin = start;
            while (line.begin < end && isWhite(static_cast<unsigned char>(raw_[line.begin]))) ++line.begin;
            // a byte order mark before a line (files put together) is no part of it
            while (raw_.compare(line.begin, 3, "\xEF\xBB\xBF") == 0 && line.begin + 3 <= end) {
                line.begin += 3;
                while (line.begin < end && isWhite(static_cast<unsigned char>(raw_[line.begin]))) ++line.begin;
            }
            line.end = end;
            while (line.end > line.begin && isWhite(static_cast<unsigned char>(raw_[line.end - 1]))) --line.end;
            line.letterBegin = static_cast<std::uint32_t>(letters_.size());
            for (std::uint32_t at = line.begin; at < line.end; ++at)
                if (isLetter(static_cast<unsigned char>(raw_[at]))) letters_.push_back(raw_[at]);
            line.letterEnd = static_cast<std::uint32_t>(letters_.size());
            lines_.push_back(line);
        };
        for (std::uint32_t at = 0; at < size;) {
            const char c = raw_[at];
            if (c == '\n' || c == '\r') {
                take(at);
                at += c == '\r' && at + 1 < size && raw_[at + 1] == '\n' ? 2 : 1;
                start = at;
                ++number;
            } else {
                ++at;
            }
        }
        take(size);
    }

    std::size_t lineOfLetter(std::size_t letter) const {
        auto it = std::upper_bound(lines_.begin(), lines_.end(), letter,
                                   [](std::size_t at, const Line& line) { return at < line.letterEnd; });
        return it == lines_.end() ? lines_.size() - 1 : static_cast<std::size_t>(it - lines_.begin());
    }
    std::size_t lettersOf(std::size_t line) const { return lines_[line].letterEnd - lines_[line].letterBegin; }

    bool lettersAlone(const Line& line) const {
        for (std::uint32_t at = line.begin; at < line.end; ++at)
            if (!isLetter(static_cast<unsigned char>(raw_[at]))) return false;
        return line.end > line.begin;
    }

    // The texts: each from the first start mark (or the last of the lines the same as its line:
    // its first line put twice) to the end letters after it, or, where those were changed (no end
    // letters before the next start), to the line of its last setting read and the lines of its
    // width after that. A mark with one letter changed, put in or taken out is taken at the start
    // of a line, where the game's text starts. End letters without a start: the text's line of
    // checks was changed or deleted.
    void findTexts() {
        std::size_t from = 0;
        while (from < letters_.size()) {
            const std::size_t endAt = letters_.find(kEndLetters, from);
            const std::size_t limit = endAt == std::string::npos ? letters_.size() : endAt;
            std::vector<std::pair<std::size_t, std::size_t>> starts;  // where, and the letters of the mark
            for (std::size_t at = letters_.find(kStartLetters, from); at != std::string::npos && at < limit;
                 at = letters_.find(kStartLetters, at + 1))
                starts.emplace_back(at, kStartLetters.size());
            if (starts.empty() && endAt != std::string::npos) {
                for (std::size_t l = lineOfLetter(from); l < lines_.size() && lines_[l].letterBegin < limit; ++l) {
                    if (lines_[l].letterBegin < from) continue;
                    const std::size_t marked = changedMark(lines_[l].letterBegin, limit);
                    if (marked > 0) starts.emplace_back(lines_[l].letterBegin, marked);
                }
            }
            const std::size_t floor = texts_.empty() ? 0 : texts_.back().strayTo + 1;
            if (starts.empty()) {
                if (endAt == std::string::npos) break;
                Text headless;
                headless.headless = headless.ended = true;
                headless.begin = endAt;
                headless.end = endAt + kEndLetters.size();
                headless.lastLine = lineOfLetter(headless.end - 1);
                headless.firstLine = headless.lastLine;
                std::size_t width = 0;
                while (headless.firstLine > floor && lines_[headless.firstLine - 1].letterBegin >= from) {
                    const Line& above = lines_[headless.firstLine - 1];
                    if (above.begin == above.end) {  // a blank line
                        --headless.firstLine;
                        continue;
                    }
                    if (!lettersAlone(above) || (width != 0 && lettersOf(headless.firstLine - 1) != width)) break;
                    width = lettersOf(headless.firstLine - 1);
                    --headless.firstLine;
                }
                headless.strayFrom = headless.firstLine;
                headless.strayTo = headless.lastLine;
                texts_.push_back(headless);
                from = headless.end;
                continue;
            }
            auto lineLetters = [&](std::size_t at) {
                const Line& line = lines_[lineOfLetter(at)];
                return letters_.substr(line.letterBegin, line.letterEnd - line.letterBegin);
            };
            std::size_t chosen = 0;
            while (chosen + 1 < starts.size() && lineLetters(starts[chosen].first) == lineLetters(starts[chosen + 1].first))
                ++chosen;
            Text text;
            text.begin = starts[chosen].first;
            text.markLetters = starts[chosen].second;
            text.firstLine = lineOfLetter(text.begin);
            std::size_t stop = endAt == std::string::npos ? letters_.size() : endAt + kEndLetters.size();
            text.ended = endAt != std::string::npos;
            if (chosen + 1 < starts.size()) {
                stop = starts[chosen + 1].first;
                text.ended = false;
            }
            text.end = stop;
            const std::size_t width = lines_[text.firstLine].letterEnd - text.begin;
            if (text.ended) {
                text.lastLine = lineOfLetter(text.end - 1);
            } else {
                const std::size_t last = lastLetterRead(text);
                text.lastLine = lineOfLetter(last == 0 ? text.begin : last - 1);
                // the end letters are 8: the line of its last setting read may leave some of them
                // to the next line; a wrapped text goes on in lines of its width, and a shorter one
                const std::size_t left = last == 0 ? 0 : lines_[text.lastLine].letterEnd - last;
                bool wrapped = text.lastLine > text.firstLine;
                while (text.lastLine + 1 < lines_.size() && lines_[text.lastLine + 1].letterEnd <= stop) {
                    const Line& next = lines_[text.lastLine + 1];
                    if (next.begin == next.end) {  // a blank line between its lines
                        ++text.lastLine;
                        continue;
                    }
                    const std::size_t letters = lettersOf(text.lastLine + 1);
                    const bool rest = !wrapped && left < kEndLetters.size() + 1 && letters <= kEndLetters.size() + 1 - left;
                    if (letters > width || (letters < width && !wrapped && !rest)) break;
                    ++text.lastLine;
                    wrapped = true;
                    if (letters < width) break;
                }
                text.lastLine = std::max(text.lastLine, text.firstLine);
                text.end = std::min<std::size_t>(lines_[text.lastLine].letterEnd, stop);
                text.strayFrom = text.firstLine;
                text.strayTo = text.lastLine;
                endEncodedAgain(text, stop);
            }
            text.strayFrom = text.firstLine;
            text.strayTo = text.lastLine;
            if (text.lastLine > text.firstLine) {
                while (text.strayFrom > floor && lettersAlone(lines_[text.strayFrom - 1]) &&
                       lettersOf(text.strayFrom - 1) == width)
                    --text.strayFrom;
                while (text.strayTo + 1 < lines_.size() && lettersAlone(lines_[text.strayTo + 1]) &&
                       lettersOf(text.strayTo + 1) == width && lines_[text.strayTo + 1].letterBegin >= text.end &&
                       lines_[text.strayTo + 1].letterEnd <= limit + kEndLetters.size() &&
                       letters_.compare(lines_[text.strayTo + 1].letterBegin, kStartLetters.size(), kStartLetters) != 0)
                    ++text.strayTo;
            }
            texts_.push_back(text);
            from = std::max(std::max<std::size_t>(text.end, lines_[text.strayTo].letterEnd), from + 1);
        }
    }

    std::size_t changedMark(std::size_t at, std::size_t limit) const {
        const std::size_t size = kStartLetters.size();
        auto same = [&](std::size_t length, std::size_t skipOwn, std::size_t skipMark) {
            // the letters [at, at + length) against the mark, skipping one of either
            if (at + length > limit) return false;
            std::size_t own = 0, mark = 0, differ = 0;
            while (own < length && mark < size) {
                if (own == skipOwn) { ++own; continue; }
                if (mark == skipMark) { ++mark; continue; }
                differ += letters_[at + own] != kStartLetters[mark];
                ++own;
                ++mark;
            }
            return differ <= (skipOwn == std::string::npos && skipMark == std::string::npos ? 1u : 0u);
        };
        if (same(size, std::string::npos, std::string::npos)) return size;
        for (std::size_t i = 0; i <= size; ++i) {
            if (i < size && same(size - 1, std::string::npos, i)) return size - 1;
            if (same(size + 1, i, std::string::npos)) return size + 1;
        }
        return 0;
    }

    // The letters a reading of the text takes: its own, then those of the lines beside it, but
    // those of lines left out; without "=" and with the start mark as the game writes it (to
    // decode, with where each stands), or as they stand (to compare with the game's).
    std::string textLetters(const Text& text, const std::vector<bool>& skip, std::vector<std::uint32_t>* at) const {
        std::string out = kStartLetters;
        if (at) at->assign(kStartLetters.size(), static_cast<std::uint32_t>(text.begin));
        auto add = [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i) {
                if (letters_[i] == '=') continue;
                out.push_back(letters_[i]);
                if (at) at->push_back(static_cast<std::uint32_t>(i));
            }
        };
        for (std::size_t l = text.firstLine; l <= text.lastLine; ++l)
            if (!skip[l])
                add(std::max<std::size_t>(lines_[l].letterBegin, text.begin + text.markLetters),
                    std::min<std::size_t>(lines_[l].letterEnd, text.end));
        // lines of it out of their place: their settings read after it
        for (std::size_t l = text.lastLine + 1; l <= text.strayTo; ++l)
            if (!skip[l]) add(lines_[l].letterBegin, lines_[l].letterEnd);
        for (std::size_t l = text.strayFrom; l < text.firstLine; ++l)
            if (!skip[l]) add(lines_[l].letterBegin, lines_[l].letterEnd);
        return out;
    }
    std::string keptLetters(const Text& text, const std::vector<bool>& skip) const {
        std::string kept;
        for (std::size_t l = text.strayFrom; l <= text.strayTo; ++l) {
            if (skip[l]) continue;
            const std::size_t from = std::max<std::size_t>(lines_[l].letterBegin, text.begin);
            const std::size_t to = l > text.lastLine ? lines_[l].letterEnd : std::min<std::size_t>(lines_[l].letterEnd, text.end);
            if (l < text.firstLine) return std::string();  // a line before it: not as written
            if (to > from) kept.append(letters_, from, to - from);
        }
        return kept;
    }

    struct Found {
        std::size_t letterEnd = 0;  // the file's letter after its last
        std::string line;
    };
    struct Match {
        std::size_t expected = 0;            // the settings the text's first line counts
        std::vector<Found> found;            // in the order of their letters
        std::vector<std::size_t> unmatched;  // the file's letters where a decoded line matched no check
    };

    // Every line decoded at any of the four groupings of the text's letters whose check is among
    // those its first line holds at any grouping (so that checks after letters put in or taken
    // out there are known too).
    Match match(const Text& text, const std::vector<bool>& skip) const {
        Match m;
        std::vector<std::uint32_t> at;
        const std::string letters = textLetters(text, skip, &at);
        std::vector<std::string> decoded;
        for (std::size_t grouping = 0; grouping < 4; ++grouping) decoded.push_back(decode(letters, grouping));
        const std::string& zero = decoded[0];
        // the count: its own digits, else from the first line's length
        const std::size_t lineFeed = zero.find('\n');
        std::uint32_t count = 0;
        if (readHex8(zero, kCountAt, count) && kChecksAt + std::size_t(count) * kCheckWidth <= zero.size())
            m.expected = count;
        else if (lineFeed != std::string::npos && lineFeed >= kChecksAt && (lineFeed - kChecksAt) % kCheckWidth <= 2)
            m.expected = (lineFeed - kChecksAt) / kCheckWidth;
        std::unordered_set<std::uint32_t> checks;
        for (const std::string& bytes : decoded) {
            for (std::size_t i = 0; i + kCheckWidth <= bytes.size(); ++i) {
                std::uint32_t check = 0;
                if (bytes[i] == ' ' && readHex8(bytes, i + 1, check) &&
                    (i + kCheckWidth == bytes.size() || bytes[i + kCheckWidth] == ' ' || bytes[i + kCheckWidth] == '\n'))
                    checks.insert(check);
            }
        }
        std::unordered_set<std::uint32_t> used;
        for (std::size_t grouping = 0; grouping < 4; ++grouping) {
            const std::string& bytes = decoded[grouping];
            std::size_t begin = grouping == 0 ? (lineFeed == std::string::npos ? bytes.size() : lineFeed + 1) : 0;
            auto letterOf = [&](std::size_t byte) {
                const std::size_t letter = grouping + (byte * 4 + 2) / 3;
                return letter >= at.size() ? text.end : static_cast<std::size_t>(at[letter]);
            };
            while (begin < bytes.size()) {
                const std::size_t end = bytes.find('\n', begin);
                if (end == std::string::npos) break;
                const std::uint32_t check = crc32(bytes.data() + begin, end + 1 - begin);
                if (checks.count(check) && used.insert(check).second)
                    m.found.push_back({letterOf(end + 1), bytes.substr(begin, end + 1 - begin)});
                else if (grouping == 0 && !checks.count(check) && bytes.compare(begin, end + 1 - begin, kEnd) != 0)
                    m.unmatched.push_back(letterOf(begin));
                begin = end + 1;
            }
        }
        std::sort(m.found.begin(), m.found.end(), [](const Found& a, const Found& b) { return a.letterEnd < b.letterEnd; });
        m.expected = std::max(m.expected, m.found.size());
        return m;
    }

    std::size_t lastLetterRead(const Text& text) const {
        Text alone = text;
        alone.lastLine = lineOfLetter(text.end - 1);
        alone.strayFrom = alone.firstLine;
        alone.strayTo = alone.lastLine;
        const Match m = match(alone, std::vector<bool>(lines_.size(), false));
        return m.found.empty() ? 0 : m.found.back().letterEnd;
    }

    static std::string linesOf(const Match& m) {
        std::string lines;
        for (const Found& f : m.found) lines += f.line;
        return lines;
    }

    // Whether the text, lines left out aside, holds the letters the game writes for what it read.
    bool readsAsWritten(const Text& text, const std::vector<bool>& skip, const Match& m) const {
        return text.ended && text.markLetters == kStartLetters.size() && m.found.size() == m.expected &&
               keptLetters(text, skip) == base64Encode(checkedSettingsText(linesOf(m)));
    }

    // Reads one text into settings; true when its letters are the game's, unchanged.
    //
    // Lines of it that may be something else are read with and without them: a line inside it of
    // another length than its first or with white space inside (a line typed between its lines)
    // or the same as the one before (put twice) is left out where the text reads more settings
    // without it, or as many and then as the game wrote it (then it is typed); lines beside it of
    // its width are its own where it reads more with them, typed where it reads as the game wrote
    // it without them, else named.
    bool readText(const Text& text, std::string& settings) {
        const std::size_t width = lines_[text.firstLine].letterEnd - text.begin;
        enum : char { kIn, kTyped, kNotOurs, kOutOfPlace };
        std::vector<bool> skip(lines_.size(), false);
        std::vector<char> kind(lines_.size(), kIn);
        for (std::size_t l = text.strayFrom; l <= text.strayTo; ++l) skip[l] = l < text.firstLine || l > text.lastLine;
        Match best = match(text, skip);
        std::vector<std::size_t> doubtful;
        std::vector<bool> twice(lines_.size(), false);
        for (std::size_t l = text.firstLine + 1; l < text.lastLine; ++l) {
            const Line& line = lines_[l];
            twice[l] = lettersOf(l) > 0 && l - 1 > text.firstLine &&
                       letters_.compare(line.letterBegin, lettersOf(l), letters_, lines_[l - 1].letterBegin, lettersOf(l - 1)) == 0;
            // ("=" pads only the text's end: one before other letters is no line of it)
            const auto lineBegin = letters_.begin() + line.letterBegin, lineEnd = letters_.begin() + line.letterEnd;
            const auto padding = std::find(lineBegin, lineEnd, '=');
            const bool padded = std::find_if(padding, lineEnd, [](char c) { return c != '='; }) != lineEnd;
            if (lettersOf(l) != width || !lettersAlone(line) || twice[l] || padded) doubtful.push_back(l);
        }
        const std::size_t kOneByOne = 16;
        auto without = [&](const std::vector<std::size_t>& lines) {
            std::vector<bool> trial = skip;
            for (std::size_t l : lines) trial[l] = true;
            Match m = match(text, trial);
            const bool more = m.found.size() > best.found.size();
            if (!more && !(m.found.size() == best.found.size() && readsAsWritten(text, trial, m))) return;
            for (std::size_t l : lines) kind[l] = more ? kNotOurs : kTyped;
            skip = trial;
            best = std::move(m);
        };
        if (doubtful.size() > kOneByOne)
            without(doubtful);
        else
            for (std::size_t l : doubtful) without({l});
        const bool asWritten = readsAsWritten(text, skip, best);
        for (std::size_t l = text.strayFrom; l <= text.strayTo; ++l) {
            if (l >= text.firstLine && l <= text.lastLine) continue;
            if (asWritten) {
                kind[l] = kTyped;
                continue;
            }
            std::vector<bool> trial = skip;
            trial[l] = false;
            Match m = match(text, trial);
            if (m.found.size() > best.found.size()) {
                skip = trial;
                best = std::move(m);
            } else {
                kind[l] = kOutOfPlace;
            }
        }
        const std::string lines = linesOf(best);
        settings += lines;
        const std::size_t lost = best.expected - best.found.size();
        const bool clean = readsAsWritten(text, skip, best);
        for (std::size_t l = text.strayFrom; l <= text.strayTo; ++l) {
            const Line& line = lines_[l];
            if (skip[l]) {
                if (kind[l] == kTyped || (kind[l] == kNotOurs && !twice[l] && !lettersAlone(line)))
                    typedLine(line);
                else
                    leaveOut(line.number, twice[l] ? "a line of the game's text put in twice" : "a line of the game's text out of its place");
                continue;
            }
            ++result_.linesRead;
            if (l < text.firstLine || l > text.lastLine) {
                leaveOut(line.number, "a line of the game's text out of its place");
                continue;
            }
            // the bytes of the text's lines that are no letters: skipped, named
            std::uint32_t from = line.begin, to = line.end;
            if (l == text.firstLine && text.markLetters == kStartLetters.size()) from = rawOfLetter(line, text.begin);
            if (l == text.lastLine && text.ended) to = rawOfLetter(line, text.end - 1) + 1;
            for (std::uint32_t at = from; at < to; ++at) {
                if (!isLetter(static_cast<unsigned char>(raw_[at]))) {
                    leaveOut(line.number, "a blank or a byte put into the game's text (skipped, nothing lost)");
                    break;
                }
            }
            if (l == text.firstLine && from > line.begin) fragment(line, line.begin, from);
            if (l == text.lastLine && to < line.end) fragment(line, to, line.end);
        }
        // what a change cost: the settings not read, each named at a line where the text changed
        // (a text decoded, changed and encoded again with the game's checks in it says how to)
        std::string whole;
        const bool encodedAgain = lost > 0 && decodeWholeBase64(keptLetters(text, skip), whole) &&
                                  whole.compare(0, kCountAt, kStart) == 0;
        for (std::size_t k = 0; k < lost; ++k) {
            const std::size_t letter = best.unmatched.empty() ? text.begin : best.unmatched[std::min(k, best.unmatched.size() - 1)];
            leaveOut(lines_[lineOfLetter(std::min(letter, text.end - 1))].number,
                     encodedAgain ? "a setting of the game's text changed (not read): take off its first and last lines "
                                    "(#checked, #end) to change a setting in the decoded text"
                                  : "a setting of the game's text changed by hand (not read; the copy kept aside holds it)");
        }
        if (!clean && lost == 0 && !readAddedLines(text, skip, best)) {
            const std::string saved = base64Encode(checkedSettingsText(lines));
            std::size_t differ = 0;
            while (text.begin + differ < text.end && differ < saved.size() && letters_[text.begin + differ] == saved[differ])
                ++differ;
            leaveOut(lines_[lineOfLetter(std::min(text.begin + differ, text.end - 1))].number,
                     "letters of the game's text put in, taken out or moved (every setting of it read)");
        }
        return clean;
    }

    // The place in the file of a letter of the line.
    std::uint32_t rawOfLetter(const Line& line, std::size_t letter) const {
        std::size_t count = line.letterBegin;
        for (std::uint32_t at = line.begin; at < line.end; ++at) {
            if (!isLetter(static_cast<unsigned char>(raw_[at]))) continue;
            if (count++ == letter) return at;
        }
        return line.end;
    }

    void fragment(const Line& line, std::uint32_t begin, std::uint32_t end) {
        Line part = line;
        part.begin = begin;
        part.end = end;
        while (part.begin < part.end && isWhite(static_cast<unsigned char>(raw_[part.begin]))) ++part.begin;
        while (part.end > part.begin && isWhite(static_cast<unsigned char>(raw_[part.end - 1]))) --part.end;
        typedLine(part);
    }

    // A line outside the game's texts: a key name, white space and the value, or a key name alone.
    void typedLine(const Line& line) {
        if (line.begin < line.end) typedContent(line.number, raw_.substr(line.begin, line.end - line.begin));
    }
    void typedContent(std::size_t number, const std::string& line) {
        std::size_t keyEnd = 0;
        while (keyEnd < line.size() && !isWhite(static_cast<unsigned char>(line[keyEnd]))) ++keyEnd;
        const std::string key = line.substr(0, keyEnd);
        if (!isSettingsKeyName(key)) {
            bool control = false;
            for (char c : key) control = control || isControl(static_cast<unsigned char>(c));
            leaveOut(number, control ? "a byte that is no text in the key" : "a line that is no setting: no key name before its value");
            return;
        }
        std::size_t valueBegin = keyEnd;
        while (valueBegin < line.size() && isWhite(static_cast<unsigned char>(line[valueBegin]))) ++valueBegin;
        if (valueBegin == line.size() && isCopyOfText(key)) {
            leaveOut(number, "a copy of a line of the game's text");
            return;
        }
        typed_ += key + ' ' + line.substr(valueBegin) + '\n';
        ++typedCount_;
        ++result_.linesRead;
    }

    // A decoded text with lines added after its end line and encoded again (base64 -d, lines
    // added, base64): every setting of the game's read, the added lines read as typed.
    // The lines added after the end line of a decoded text encoded again: the decoded text is
    // the game's for the settings read, then lines ending with a line feed (a letter of the end
    // changed gives a byte or two, never a line).
    bool addedLines(const Text& text, const std::vector<bool>& skip, const Match& m, std::string& added) const {
        if (text.ended || text.markLetters != kStartLetters.size() || m.found.size() != m.expected) return false;
        const std::string game = checkedSettingsText(linesOf(m));
        std::string whole;
        if (!decodeWholeBase64(keptLetters(text, skip), whole) || whole.compare(0, game.size(), game) != 0 ||
            whole.size() < game.size() + 2 || whole.back() != '\n')
            return false;
        added = whole.substr(game.size());
        return true;
    }

    // A text without its end letters that ends as a decoded text encoded again: its last line
    // the last whose letters decode whole so (a line typed right after it is none of it).
    void endEncodedAgain(Text& text, std::size_t stop) const {
        const std::size_t last = lastLetterRead(text);
        if (last == 0) return;
        // (a few lines of letters alone after it: Base64 wrapped at any width)
        std::size_t longest = text.lastLine;
        while (longest + 1 < lines_.size() && longest < text.lastLine + 8 && lines_[longest + 1].letterEnd <= stop &&
               lettersAlone(lines_[longest + 1]))
            ++longest;
        for (std::size_t l = longest + 1; l-- > lineOfLetter(last - 1);) {
            Text shorter = text;
            shorter.lastLine = shorter.strayTo = l;
            shorter.end = std::min<std::size_t>(lines_[l].letterEnd, stop);
            std::vector<bool> none(lines_.size(), false);
            std::string added;
            if (addedLines(shorter, none, match(shorter, none), added)) {
                text = shorter;
                return;
            }
        }
    }

    bool readAddedLines(const Text& text, const std::vector<bool>& skip, const Match& m) {
        std::string whole;
        if (!addedLines(text, skip, m, whole)) return false;
        const std::size_t number = lines_[text.lastLine].number;
        for (std::size_t at = 0; at < whole.size();) {
            std::size_t end = whole.find('\n', at);
            if (end == std::string::npos) end = whole.size();
            std::size_t begin = at, stop = end;
            while (begin < stop && isWhite(static_cast<unsigned char>(whole[begin]))) ++begin;
            while (stop > begin && isWhite(static_cast<unsigned char>(whole[stop - 1]))) --stop;
            if (stop > begin) typedContent(number, whole.substr(begin, stop - begin));
            at = end + 1;
        }
        return true;
    }

    bool isCopyOfText(const std::string& word) {
        if (!textLinesKnown_) {
            textLinesKnown_ = true;
            for (const Text& text : texts_)
                for (std::size_t l = text.firstLine; l <= text.lastLine; ++l)
                    if (lettersAlone(lines_[l])) textLines_.insert(letters_.substr(lines_[l].letterBegin, lettersOf(l)));
        }
        return textLines_.count(word) != 0;
    }

    void leaveOut(std::size_t number, const char* why) {
        ++result_.unreadCount;
        if (result_.unread.size() < EditedSettings::kMaxNamed) result_.unread.push_back({number, why});
    }

    const std::string& raw_;
    EditedSettings& result_;
    std::vector<Line> lines_;
    std::string letters_;
    std::vector<Text> texts_;
    std::string typed_;
    std::size_t typedCount_ = 0;
    std::unordered_set<std::string> textLines_;
    bool textLinesKnown_ = false;
};

}  // namespace checked_settings

std::string checkedSettingsText(const std::string& lines) {
    using namespace checked_settings;
    std::string head = kStart;
    std::size_t count = 0;
    std::string checks;
    for (std::size_t at = 0; at < lines.size();) {
        std::size_t lineFeed = lines.find('\n', at);
        if (lineFeed == std::string::npos) lineFeed = lines.size() - 1;
        checks += ' ' + hex8(crc32(lines.data() + at, lineFeed + 1 - at));
        ++count;
        at = lineFeed + 1;
    }
    head += hex8(static_cast<std::uint32_t>(count)) + checks;
    // "#end" starts a group of three bytes, so that its letters are always the same
    while ((head.size() + 1 + lines.size()) % 3 != 0) head += ' ';
    return head + '\n' + lines + kEnd;
}

bool readCheckedSettings(const std::string& raw, EditedSettings& result) {
    EditedSettings read;
    checked_settings::Reader reader(raw, read);
    if (!reader.read()) return false;
    result = std::move(read);
    return true;
}
