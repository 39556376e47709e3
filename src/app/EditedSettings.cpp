#include "app/EditedSettings.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "app/CheckedSettings.h"
#include "utils/Base64.h"

// (a namespace of its own: the build compiles this file in one unit with others)
namespace edited_settings {

const char kByteOrderMark[] = "\xEF\xBB\xBF";
const std::size_t kMaxKeyNameBytes = 64;

bool isWhite(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool isKeyNameByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

bool isBase64Letter(unsigned char c) { return c == '=' || base64Value(static_cast<char>(c)) >= 0; }

// A byte put into a line of encoded text by mistake (white space, "!", "#"...): no Base64 letter,
// "=" nor key-name byte, so a key a player types never reads as one.
bool isStrayByte(unsigned char c) { return !isBase64Letter(c) && !isKeyNameByte(c); }

// The shortest line of encoded text a stray byte is skipped in: shorter lines are what players type.
const std::uint32_t kMinSkippableLetters = 16;
// The fewest letters of a word or line that looks like a line of encoded text.
const std::uint32_t kMinEncodedKeyLetters = 8;
// Stray bytes skipped in one line at most.
const std::uint32_t kMaxStrayBytes = 3;

// A control byte other than white space: no part of a key a player types.
bool isNonTextByte(unsigned char c) { return (c < 0x20 && !isWhite(c)) || c == 0x7f; }

// Where a decoded text stands, byte by byte: settings lines are a key name (letters, digits,
// "_", "-", "."), one blank, the value (any bytes but a line feed) and a line feed, as save
// writes them; blank lines may stand between them (a decoded text edited and encoded again), but
// a text starts and ends with a setting.
enum Reading : std::uint8_t { kLineStart, kKey, kValue, kStart, kBlank, kReadings };
const std::uint8_t kFailed = 0xff;

std::uint8_t readByte(std::uint8_t reading, unsigned char byte) {
    switch (reading) {
        case kStart:
            return isKeyNameByte(byte) ? kKey : kFailed;
        case kLineStart:
        case kBlank:
            return isKeyNameByte(byte) ? kKey : byte == '\n' ? kBlank : kFailed;
        case kKey:
            return isKeyNameByte(byte) ? kKey : byte == ' ' ? kValue : kFailed;
        case kValue:
            return byte == '\n' ? kLineStart : kValue;
        default:
            return kFailed;
    }
}

// Base64 decoded letter by letter in groups of four; "=" closes a group as base64Encode pads it
// (the bits the padding leaves over are 0), and a new group may follow it. Phase: the letters
// of the group so far, 4 after "xx=" (one more "=" to come).
struct GroupDecoder {
    static const std::uint8_t kPadded = 4;
    std::uint8_t phase = 0;
    unsigned bits = 0;

    // The bytes the letter completes (0 to 3), -1 where it is no Base64 there.
    int add(char letter, unsigned char out[3]) {
        if (letter == '=') {
            if (phase == 2) {
                if ((bits & 0x0fu) != 0) return -1;
                phase = kPadded;
                return 0;
            }
            if (phase == kPadded) {
                out[0] = static_cast<unsigned char>(bits >> 4);
                phase = 0;
                bits = 0;
                return 1;
            }
            if (phase == 3) {
                if ((bits & 0x03u) != 0) return -1;
                out[0] = static_cast<unsigned char>(bits >> 10);
                out[1] = static_cast<unsigned char>(bits >> 2);
                phase = 0;
                bits = 0;
                return 2;
            }
            return -1;
        }
        const int value = base64Value(letter);
        if (value < 0 || phase == kPadded) return -1;
        bits = (bits << 6) | static_cast<unsigned>(value);
        if (++phase < 4) return 0;
        out[0] = static_cast<unsigned char>(bits >> 16);
        out[1] = static_cast<unsigned char>(bits >> 8);
        out[2] = static_cast<unsigned char>(bits);
        phase = 0;
        bits = 0;
        return 3;
    }
};

const std::size_t kPhases = 5;
const std::size_t kStates = kPhases * kReadings;

std::size_t stateOf(std::uint8_t reading, std::uint8_t phase) { return reading * kPhases + phase; }

// One word of a run, or the key of the typed setting that ends it (where a text may end).
struct Word {
    std::uint32_t begin = 0;        // in the file
    std::uint32_t length = 0;       // the word, or the typed setting's key
    std::uint32_t lineLength = 0;   // the typed setting's whole line
    std::uint32_t number = 0;       // the line's number, from 1
    std::uint32_t keyNameFrom = 0;  // the bytes from here to the end are key-name bytes
    std::uint32_t letters = 0;      // its Base64 letters and "=" (junk left out)
    bool typed = false;
    // a line as long in Base64 letters as the two full lines above it, with a stray byte or white
    // space put in: a text may go through it with those bytes skipped
    bool skippable = false;
    // a typed line of Base64 letters and white space alone, eight letters or more: it may be a
    // line of encoded text with a blank put in, told by the lines beside it (it ends no run)
    bool soft = false;
    std::uint8_t tailCount = 0;     // the last letters of the run before this word (up to 3)
    std::array<char, 3> tail{};

    bool keyNameAfter(std::uint32_t at) const {
        return at < length && at >= keyNameFrom && length - at <= kMaxKeyNameBytes;
    }
    bool isKeyName() const { return keyNameAfter(0); }
};

// A place in a run: a word's index and a byte offset in it; -1 for none.
// A text may also end inside a group of four: then the bytes of the group after the end of its
// last settings line (1 or 2) are dropped, kept in the offset's top two bits (offsets stay below
// 2^30). Places compare as where they stand, the one dropping fewer bytes further.
std::int64_t placeOf(std::size_t word, std::uint32_t at, std::uint32_t dropped = 0) {
    return (static_cast<std::int64_t>(word) << 32) | (static_cast<std::int64_t>(at) << 2) | (3 - dropped);
}
std::size_t wordOf(std::int64_t place) { return static_cast<std::size_t>(place >> 32); }
std::uint32_t offsetOf(std::int64_t place) { return static_cast<std::uint32_t>((place & 0xffffffff) >> 2); }
std::uint32_t droppedOf(std::int64_t place) { return 3 - static_cast<std::uint32_t>(place & 3); }

class Reader {
public:
    Reader(const std::string& raw, EditedSettings& result) : raw_(raw), result_(result) {}

    // One line, [begin, end) of the file with white space at its ends dropped.
    void line(std::uint32_t number, std::uint32_t begin, std::uint32_t end) {
        addLine(number, begin, end);
        readPending();
    }

    void finish() {
        endRun();
        readPending();
    }

private:
    void addLine(std::uint32_t number, std::uint32_t begin, std::uint32_t end) {
        if (begin == end) return;  // blank lines join and part nothing
        std::uint32_t keyEnd = begin;
        while (keyEnd < end && !isWhite(static_cast<unsigned char>(raw_[keyEnd]))) ++keyEnd;
        // a value may hold any bytes, a key no control byte
        for (std::uint32_t at = begin; at < keyEnd; ++at) {
            if (isNonTextByte(static_cast<unsigned char>(raw_[at]))) {
                endRun();
                leaveOut(number, "a byte that is no text");
                return;
            }
        }
        Word word;
        word.begin = begin;
        word.length = keyEnd - begin;
        word.lineLength = end - begin;
        word.number = number;
        word.typed = keyEnd < end;
        word.keyNameFrom = word.length;
        while (word.keyNameFrom > 0 && isKeyNameByte(static_cast<unsigned char>(raw_[begin + word.keyNameFrom - 1])))
            --word.keyNameFrom;
        // a line of encoded text with a stray byte or white space put in: as many letters as each
        // of the two lines above it, a few bytes more
        std::uint32_t letters = 0;
        std::uint32_t stray = 0;
        for (std::uint32_t at = begin; at < end; ++at) {
            const unsigned char c = static_cast<unsigned char>(raw_[at]);
            if (isBase64Letter(c))
                ++letters;
            else if (isStrayByte(c) && !isNonTextByte(c))
                ++stray;
            else
                stray = kMaxStrayBytes + 1;  // a key-name byte or a control byte: no such line
        }
        const std::size_t count = run_.size();
        const auto fullLine = [letters](const Word& above) {
            return !above.typed && above.letters == letters && (above.skippable || above.length == letters);
        };
        if (stray > 0 && stray <= kMaxStrayBytes && letters >= kMinSkippableLetters && count >= 2 &&
            fullLine(run_[count - 1]) && fullLine(run_[count - 2])) {
            word.skippable = true;
            word.typed = false;
            word.length = end - begin;
        }
        word.letters = letters;
        word.tail = tail_;
        word.tailCount = tailCount_;
        for (std::uint32_t at = begin; at < begin + word.length; ++at) {
            if (word.skippable && !isBase64Letter(static_cast<unsigned char>(raw_[at]))) continue;
            tail_[0] = tail_[1];
            tail_[1] = tail_[2];
            tail_[2] = raw_[at];
            if (tailCount_ < 3) ++tailCount_;
        }
        if (word.typed) {
            std::uint32_t base64 = 0;
            bool onlyBase64 = true;
            for (std::uint32_t at = begin; at < end && onlyBase64; ++at) {
                const unsigned char c = static_cast<unsigned char>(raw_[at]);
                if (isBase64Letter(c))
                    ++base64;
                else if (!isWhite(c))
                    onlyBase64 = false;
            }
            word.soft = onlyBase64 && base64 >= kMinEncodedKeyLetters;
        }
        run_.push_back(word);
        if (word.typed && !word.soft) endRun();
    }

    // The parts of lines left to read on their own (a typed setting's value after a text that
    // took its whole key), in the order they stand.
    void readPending() {
        while (!pending_.empty()) {
            const Pending next = pending_.front();
            pending_.erase(pending_.begin());
            std::uint32_t begin = next.begin;
            while (begin < next.end && isWhite(static_cast<unsigned char>(raw_[begin]))) ++begin;
            addLine(next.number, begin, next.end);
        }
    }

    // Sets up the decoder entering word w in a phase, from the letters before it; false where no
    // text can stand so there.
    static bool enter(const Word& w, std::uint8_t phase, GroupDecoder& decoder) {
        decoder.phase = 0;
        decoder.bits = 0;
        if (phase == 0) return true;
        const std::size_t letters = phase == GroupDecoder::kPadded ? 3 : phase;
        if (w.tailCount < letters) return false;
        unsigned char none[3];
        for (std::size_t i = 3 - letters; i < 3; ++i)
            if (decoder.add(w.tail[i], none) != 0) return false;
        return decoder.phase == phase;
    }

    // Reads word j entered in a state as part of a text: the furthest place in it where the text
    // may end (-1 for none) and the state it goes on into the next word in (kNoState where it
    // cannot go on).
    static const std::size_t kNoState = kStates;
    std::size_t walk(std::size_t j, std::size_t state, std::int64_t& best) const {
        const Word& w = run_[j];
        best = -1;
        std::uint8_t reading = static_cast<std::uint8_t>(state / kPhases);
        GroupDecoder decoder;
        if (!enter(w, static_cast<std::uint8_t>(state % kPhases), decoder)) return kNoState;
        bool crossing = decoder.phase != 0;  // the group under way began on an earlier line
        unsigned char bytes[3];
        for (std::uint32_t at = 0; at < w.length; ++at) {
            const char letter = raw_[w.begin + at];
            if (w.skippable && !isBase64Letter(static_cast<unsigned char>(letter))) continue;
            const int count = decoder.add(letter, bytes);
            if (count < 0) return kNoState;
            for (int i = 0; i < count; ++i) {
                reading = readByte(reading, bytes[i]);
                if (reading == kFailed) return kNoState;
                // the end of a settings line: the text may end after this group (also at the
                // end of a typed setting's key, whose value is then read on its own), the bytes
                // of the group after the line dropped
                // (inside a group only where the line holds the whole group and is no typed key:
                // letters of other lines may be no part of the text)
                const std::uint32_t dropped = static_cast<std::uint32_t>(count - 1 - i);
                if (reading == kLineStart && (dropped == 0 || (!crossing && !w.typed)))
                    best = placeOf(j, at + 1, dropped);
            }
            if (count > 0) crossing = false;
        }
        if (w.typed || j + 1 == run_.size()) return kNoState;
        return stateOf(reading, decoder.phase);
    }

    // Whether the letters of w from at on begin settings lines: their first group of four
    // decodes into the start of one.
    bool beginsSettings(const Word& w, std::uint32_t at) const {
        if (w.length - at < 4) return false;
        GroupDecoder decoder;
        unsigned char bytes[3];
        std::uint8_t reading = kStart;
        for (std::uint32_t c = at; c < at + 4; ++c) {
            const int count = decoder.add(raw_[w.begin + c], bytes);
            if (count < 0) return false;
            for (int i = 0; i < count; ++i) {
                reading = readByte(reading, bytes[i]);
                if (reading == kFailed) return false;
            }
        }
        return true;
    }

    // Whether the first four Base64 letters of w's whole line, other bytes skipped, decode into
    // the start of a settings line.
    bool beginsSettingsSkipping(const Word& w) const {
        std::string letters;
        for (std::uint32_t c = 0; c < w.lineLength && letters.size() < 4; ++c)
            if (isBase64Letter(static_cast<unsigned char>(raw_[w.begin + c]))) letters += raw_[w.begin + c];
        if (letters.size() < 4) return false;
        GroupDecoder decoder;
        unsigned char bytes[3];
        std::uint8_t reading = kStart;
        for (char letter : letters) {
            const int count = decoder.add(letter, bytes);
            if (count < 0) return false;
            for (int i = 0; i < count; ++i) {
                reading = readByte(reading, bytes[i]);
                if (reading == kFailed) return false;
            }
        }
        return true;
    }

    // The line of w from at on, no part of a text: a typed setting whose key is a key name, a
    // key alone, or left out. Letters that begin settings lines and are no whole text are
    // encoded text (a line of it changed, or cut off), never a key: a word alone, or the rest
    // of a word or key after a text's end.
    // (before and after: the words beside w in its run, if any)
    void placeAlone(const Word& w, std::uint32_t at, const Word* before = nullptr, const Word* after = nullptr) {
        if (w.skippable) {
            leaveOut(w.number, "a line of encoded text changed");
            breakText(w);
            return;
        }
        // (a typed line: one that looks encoded, whose first four letters, white space skipped,
        // decode so; keys people make up hold "_" or are short)
        if (w.typed && at == 0 ? typedLooksEncoded(w, before, after) : beginsSettings(w, at) && pureBase64(w, at)) {
            leaveOut(w.number, at > 0    ? "encoded text after the end of the settings it holds"
                               : w.typed ? "encoded text with white space put in"
                                         : "Base64 that does not decode into settings");
            leftOutEncoded(w, at);
            return;
        }
        // the rest of a typed key after a text's end, whose value looks encoded too: a line of
        // the text with white space put in
        if (w.typed && at > 0 && pureBase64(w, at) && looksEncoded(w, w.length, w.lineLength) &&
            lettersAfter(w, w.length) >= kMinEncodedKeyLetters) {
            leaveOut(w.number, "encoded text with white space put in");
            leftOutEncoded(w, at);
            return;
        }
        // under encoded text that stopped decoding, letters that could be Base64 are more of it
        if (broken_ && (w.typed ? looksEncoded(w, at, w.lineLength) : w.length - at >= 4 && pureBase64(w, at))) {
            leaveOut(w.number, w.typed ? "encoded text with white space put in" : "encoded text cut off by a changed line");
            leftOutEncoded(w, at);
            return;
        }
        if (!w.keyNameAfter(at)) {
            leaveOut(w.number, w.typed ? "a key that is no key name" : "a word alone that is no key name");
            leftOutEncoded(w, at);
            return;
        }
        result_.text.append(raw_, w.begin + at, w.lineLength - at);
        result_.text += w.typed ? "\n" : " \n";
        ++result_.linesRead;
        broken_ = false;
    }

    // Whether the letters of w from at on look like a line of encoded text: at least eight Base64
    // letters, a few stray bytes at most, no key-name byte that Base64 lacks ("_", "-", ".").
    // Shorter words (a key made up) and keys say nothing of what follows them.
    // (To the end of the key, or of the line with end the line's length: white space is stray.)
    bool looksEncoded(const Word& w, std::uint32_t at, std::uint32_t end = 0) const {
        std::uint32_t letters = 0;
        std::uint32_t stray = 0;
        for (std::uint32_t c = at; c < (end > 0 ? end : w.length); ++c) {
            const unsigned char byte = static_cast<unsigned char>(raw_[w.begin + c]);
            if (isBase64Letter(byte))
                ++letters;
            else if (isStrayByte(byte))
                ++stray;
            else
                return false;
        }
        return letters >= kMinEncodedKeyLetters && stray <= kMaxStrayBytes;
    }

    // Encoded text stopped decoding at w: the lines after it are read as the rest of it up to its
    // end (a text that decodes, or a line shorter than w).
    void breakText(const Word& w) {
        if (!broken_) brokenWidth_ = w.letters;
        broken_ = true;
    }

    // After w was left out: encoded text that w shows changed is broken from here; the changed
    // text's last line (padded, or shorter than the others by more than a few stray bytes) ends it.
    void leftOutEncoded(const Word& w, std::uint32_t at) {
        if (broken_) {
            const std::uint32_t length = w.typed ? w.lineLength : w.length;
            if (length + kMaxStrayBytes < brokenWidth_ || raw_[w.begin + w.length - 1] == '=') broken_ = false;
        } else if (looksEncoded(w, at, w.typed ? w.lineLength : 0)) {
            breakText(w);
        }
    }

    // A typed line that looks like a line of encoded text with white space put in: Base64 letters
    // and white space alone, whose first four letters decode into the start of a settings line or
    // whose key is shorter than four letters (the white space split the first group), beside a
    // line of encoded text in its run.
    bool typedLooksEncoded(const Word& w, const Word* before, const Word* after) const {
        if (!w.soft || !looksEncoded(w, 0, w.lineLength)) return false;
        const auto encodedLine = [this](const Word* x) {
            return x && !x->typed && x->length >= kMinSkippableLetters && pureBase64(*x, 0);
        };
        return (beginsSettingsSkipping(w) || w.length < 4) && (encodedLine(before) || encodedLine(after));
    }

    std::uint32_t lettersAfter(const Word& w, std::uint32_t at) const {
        std::uint32_t letters = 0;
        for (std::uint32_t c = at; c < w.lineLength; ++c)
            if (isBase64Letter(static_cast<unsigned char>(raw_[w.begin + c]))) ++letters;
        return letters;
    }

    bool pureBase64(const Word& w, std::uint32_t at) const {
        for (std::uint32_t c = at; c < w.length; ++c)
            if (!isBase64Letter(static_cast<unsigned char>(raw_[w.begin + c]))) return false;
        return true;
    }

    void endRun() {
        if (run_.empty()) return;
        const std::size_t count = run_.size();
        // The states each word can be entered in, from a text that starts at it or before it
        // (one bit each), forward; then from the last word back the furthest end of a text from
        // each of them, kept for the state a text that starts at the word enters it in.
        std::vector<std::uint64_t> entered(count, 0);
        std::int64_t unused = -1;
        for (std::size_t j = 0; j < count; ++j) {
            // a text starts at a settings line, or (after encoded text a changed line cut off)
            // inside the value of the setting the change cut
            entered[j] |= std::uint64_t(1) << stateOf(kStart, 0);
            entered[j] |= std::uint64_t(1) << stateOf(kValue, 0);
            for (std::size_t state = 0; state < kStates; ++state) {
                if ((entered[j] >> state & 1u) == 0) continue;
                const std::size_t on = walk(j, state, unused);
                if (on != kNoState) entered[j + 1] |= std::uint64_t(1) << on;
            }
        }
        std::vector<std::int64_t> fresh(count, -1);
        std::vector<std::int64_t> goingOn(count, -1);
        std::array<std::int64_t, kStates + 1> next;
        std::array<std::int64_t, kStates + 1> here;
        next.fill(-1);
        here.fill(-1);
        for (std::size_t j = count; j-- > 0;) {
            for (std::size_t state = 0; state < kStates; ++state) {
                here[state] = -1;
                if ((entered[j] >> state & 1u) == 0) continue;
                std::int64_t best = -1;
                const std::int64_t on = next[walk(j, state, best)];
                here[state] = on >= 0 ? on : best;
            }
            fresh[j] = here[stateOf(kStart, 0)];
            goingOn[j] = here[stateOf(kValue, 0)];
            next = here;
        }
        for (std::size_t i = 0; i < count;) {
            const Word& w = run_[i];
            const std::int64_t end = broken_ ? goingOn[i] : fresh[i];
            if (end < 0) {
                placeAlone(w, 0, i > 0 ? &run_[i - 1] : nullptr, i + 1 < count ? &run_[i + 1] : nullptr);
                ++i;
                continue;
            }
            const std::size_t last = wordOf(end);
            const std::uint32_t at = offsetOf(end);
            GroupDecoder decoder;
            unsigned char bytes[3];
            std::string decoded;
            for (std::size_t k = i; k <= last; ++k) {
                const Word& part = run_[k];
                const std::uint32_t stop = k == last ? at : part.length;
                bool skipped = false;
                for (std::uint32_t c = 0; c < stop; ++c) {
                    const char letter = raw_[part.begin + c];
                    if (part.skippable && !isBase64Letter(static_cast<unsigned char>(letter))) {
                        skipped = true;
                        continue;
                    }
                    const int n = decoder.add(letter, bytes);
                    for (int b = 0; b < n; ++b) decoded.push_back(static_cast<char>(bytes[b]));
                }
                if (skipped) leaveOut(part.number, "a byte that is no Base64 in encoded text, skipped");
            }
            // a text that goes on from encoded text a changed line cut off starts inside the
            // setting the change cut: that piece is left out, the whole settings after it read
            std::size_t from = 0;
            decoded.resize(decoded.size() - droppedOf(end));
            if (broken_) {
                from = decoded.find('\n') + 1;
                leaveOut(w.number, "a piece of a setting cut by a changed line of encoded text");
            }
            if (from < decoded.size()) {
                result_.text.append(decoded, from, std::string::npos);
                ++result_.linesRead;
            }
            broken_ = false;  // the text goes on to where the changed one ends
            const Word& rest = run_[last];
            if (droppedOf(end) > 0) {
                // a text that ends inside a group stopped decoding there: the rest is more of it
                leaveOut(rest.number, "encoded text after the end of the settings it holds");
                breakText(rest);
            } else if (at < rest.length)
                placeAlone(rest, at);  // what follows the text on its last line
            else if (rest.typed)       // a typed setting whose whole key the text took: its value
                pending_.push_back({rest.number, rest.begin + rest.length, rest.begin + rest.lineLength});
            i = last + 1;
        }
        run_.clear();
        tailCount_ = 0;
    }

    void leaveOut(std::size_t number, const char* why) {
        ++result_.unreadCount;
        if (result_.unread.size() < EditedSettings::kMaxNamed) result_.unread.push_back({number, why});
    }

    struct Pending {
        std::uint32_t number;
        std::uint32_t begin;
        std::uint32_t end;
    };

    const std::string& raw_;
    EditedSettings& result_;
    std::vector<Word> run_;
    std::vector<Pending> pending_;
    // encoded text stopped decoding before its end (a line of it changed or cut off): what
    // follows is read as the rest of it until a text or a setting is read
    bool broken_ = false;
    std::uint32_t brokenWidth_ = 0;  // the letters of the changed text's lines
    std::array<char, 3> tail_{};
    std::uint8_t tailCount_ = 0;
};

}  // namespace edited_settings

using edited_settings::isKeyNameByte;
using edited_settings::isWhite;

bool isSettingsKeyName(const std::string& word) {
    if (word.empty() || word.size() > edited_settings::kMaxKeyNameBytes) return false;
    for (char c : word)
        if (!isKeyNameByte(static_cast<unsigned char>(c))) return false;
    return true;
}

namespace edited_settings {

// Whether bytes [0, end) are settings lines as the game saves them (a key name, a blank, a value
// without a line feed, a line feed), at least one.
bool areSettingsLines(const std::string& bytes, std::size_t end) {
    std::size_t at = 0;
    while (at < end) {
        std::size_t key = at;
        while (key < end && isKeyNameByte(static_cast<unsigned char>(bytes[key]))) ++key;
        if (key == at || key >= end || bytes[key] != ' ') return false;
        const std::size_t lineFeed = bytes.find('\n', key);
        if (lineFeed == std::string::npos || lineFeed >= end) return false;
        at = lineFeed + 1;
    }
    return end > 0;
}

// A save of an earlier release (Base64 on one line, no final line break) with something typed
// right after its last letter (cat >> or echo -n: a key=value, a key with an arrow key's bytes):
// the longest start of the line that is whole Base64 of settings lines, where other bytes follow,
// is parted from them by a byte order mark (which parts a line and keeps its number), so that
// what was typed costs only itself.
std::string partGluedSaves(const std::string& raw) {
    std::string out;
    std::size_t done = 0;
    bool afterLetters = false;  // the line before is Base64 letters alone: this one goes on a text
    for (std::size_t begin = 0; begin < raw.size();) {
        std::size_t end = raw.find_first_of("\r\n", begin);
        if (end == std::string::npos) end = raw.size();
        std::size_t start = begin;
        while (start < end && isWhite(static_cast<unsigned char>(raw[start]))) ++start;
        if (raw.compare(start, 3, kByteOrderMark) == 0) start += 3;
        std::size_t letters = start;
        while (letters < end && base64Value(raw[letters]) >= 0) ++letters;
        std::size_t padded = letters;
        while (padded < end && padded - letters < 2 && raw[padded] == '=') ++padded;
        std::size_t last = end;
        while (last > start && isWhite(static_cast<unsigned char>(raw[last - 1]))) --last;
        const bool wasAfterLetters = afterLetters;
        if (last > start) afterLetters = padded == last;
        if (!wasAfterLetters && padded > start && padded < end && !isWhite(static_cast<unsigned char>(raw[padded]))) {
            const std::string text = raw.substr(start, letters - start);
            const std::string bytes = base64Decode(text.substr(0, text.size() / 4 * 4)) +
                                      (padded > letters || text.size() % 4 == 0 ? base64Decode(raw.substr(start + text.size() / 4 * 4, padded - start - text.size() / 4 * 4)) : std::string());
            // the longest whole groups (or the padded end) that end with a whole settings line
            std::size_t cut = std::string::npos;
            if (padded > letters && (padded - start) % 4 == 0 && areSettingsLines(bytes, bytes.size()))
                cut = padded;
            for (std::size_t b = bytes.size() / 3 * 3; cut == std::string::npos && b >= 3; b -= 3)
                if (bytes[b - 1] == '\n' && b / 3 * 4 <= letters - start) {
                    if (areSettingsLines(bytes, b)) cut = start + b / 3 * 4;
                    break;
                }
            if (cut != std::string::npos && cut < end && cut > start) {
                out.append(raw, done, cut - done);
                out += kByteOrderMark;
                done = cut;
            }
        }
        begin = end;
        while (begin < raw.size() && (raw[begin] == '\r' || raw[begin] == '\n')) ++begin;
    }
    if (done == 0) return raw;
    out.append(raw, done, std::string::npos);
    return out;
}

}  // namespace edited_settings

EditedSettings readEditedSettings(const std::string& raw) {
    EditedSettings result;
    // (offsets are 30 bits: the settings store reads files of a few MiB at most)
    if (raw.size() >= 0x3fffffffu) {
        result.unreadCount = 1;
        result.unread.push_back({1, "a file too large"});
        return result;
    }
    if (readCheckedSettings(raw, result)) return result;
    const std::string file = edited_settings::partGluedSaves(raw);
    edited_settings::Reader reader(file, result);
    // LF, CR LF and CR each end a line. A byte order mark before a line's first white space
    // starts a new part there (files put together; it keeps the number of the line it stands
    // in); in a typed setting's value it is a byte like any other.
    std::uint32_t number = 1;
    std::uint32_t start = 0;
    bool inValue = false;  // past a word and white space after it
    bool inWord = false;
    auto take = [&](std::uint32_t end) {
        std::uint32_t begin = start;
        while (begin < end && isWhite(static_cast<unsigned char>(file[begin]))) ++begin;
        while (end > begin && isWhite(static_cast<unsigned char>(file[end - 1]))) --end;
        reader.line(number, begin, end);
        inValue = false;
        inWord = false;
    };
    const std::uint32_t size = static_cast<std::uint32_t>(file.size());
    for (std::uint32_t at = 0; at < size;) {
        const char c = file[at];
        if (c == '\n' || c == '\r') {
            take(at);
            at += c == '\r' && at + 1 < size && file[at + 1] == '\n' ? 2 : 1;
            start = at;
            ++number;
        } else if (!inValue && file.compare(at, 3, edited_settings::kByteOrderMark) == 0) {
            take(at);
            at += 3;
            start = at;
        } else {
            if (isWhite(static_cast<unsigned char>(c)))
                inValue = inValue || inWord;
            else
                inWord = true;
            ++at;
        }
    }
    take(size);
    reader.finish();
    return result;
}
