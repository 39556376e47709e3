/*
 * Reads and writes the small values found in data files: numbers, lists, points, paths, key-value
 * texts and colours. The integer readers share one scanner, scanCInteger; strtol32 and strtoul32
 * clamp its result to 32 bits, and the public parsers use reachedEnd to tell whether the whole
 * text was used. Lists and key-value texts go through splitString, which strips blanks from its
 * tokens. The functions hold no state between calls, so they can be called in any order.
 */
#include "utils/StringUtils.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ofUtils.h"

namespace {

const uint64_t kULong32Max = 0xFFFFFFFFull;

bool isWhiteByte(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// 99 is above every base used here, so any other byte, including the terminating NUL, ends the
// digit loop in scanCInteger. Letters beyond "f" get values from 16 up and stop base 16 in the
// same way.
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

// The common part of strtol and strtoul on a 32-bit `long`: white space, a sign, for base
// 16 an optional "0x", then digits. The magnitude saturates just above the 32-bit range so
// the callers can clamp. `end` is where the conversion stopped: the start of the text when
// no digit was read, as the C library reports it.
struct CInteger {
    bool negative = false;
    bool anyDigit = false;
    uint64_t magnitude = 0;   // at most kULong32Max + 1
    const char* end = nullptr;
};

CInteger scanCInteger(const char* text, int base) {
    CInteger r;
    r.end = text;
    const char* p = text;
    while (isWhiteByte(*p)) ++p;
    if (*p == '+' || *p == '-') {
        r.negative = (*p == '-');
        ++p;
    }
    // The prefix is skipped only when a hex digit follows. For "0x" alone or "0xg" the "0" is the
    // whole number and the scan stops at the "x", so reachedEnd fails.
    if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digitValue(p[2]) < 16) p += 2;
    for (; digitValue(*p) < base; ++p) {
        r.anyDigit = true;
        // The magnitude is at most 2^32 - 1 before the step, so times 16 plus a digit fits easily
        // in 64 bits. Once it is held at 2^32 it stays there, while further digits are still
        // consumed so that end lands behind them.
        if (r.magnitude <= kULong32Max) r.magnitude = r.magnitude * base + digitValue(*p);
        if (r.magnitude > kULong32Max) r.magnitude = kULong32Max + 1;
    }
    if (r.anyDigit) r.end = p;
    return r;
}

int32_t strtol32(const char* text, const char** end, int base) {
    CInteger c = scanCInteger(text, base);
    if (end) *end = c.end;
    if (c.negative) {
        // The negative side reaches one further than the positive: 2147483648 with a minus sign is
        // still exact, and the negation runs in 64 bits because 32 could not hold that magnitude.
        if (c.magnitude > 2147483648ull) return INT32_MIN;
        return static_cast<int32_t>(-static_cast<int64_t>(c.magnitude));
    }
    if (c.magnitude > 2147483647ull) return INT32_MAX;
    return static_cast<int32_t>(c.magnitude);
}

uint32_t strtoul32(const char* text, const char** end, int base) {
    CInteger c = scanCInteger(text, base);
    if (end) *end = c.end;
    // Tested before the sign is applied, so a number that is too large gives 4294967295 with or
    // without a minus sign. In range, "-2" becomes 4294967294.
    if (c.magnitude > kULong32Max) return 0xFFFFFFFFu;
    uint32_t v = static_cast<uint32_t>(c.magnitude);
    return c.negative ? static_cast<uint32_t>(0u - v) : v;
}

// Trailing text is ignored and a text without digits gives 0: "12px" reads as 12, "px" as 0.
int atoi32(const std::string& text) { return strtol32(text.c_str(), nullptr, 10); }

// end must point into this same string's buffer. An empty text counts as reached, and a NUL byte
// inside the text stops the scan early and makes this false.
bool reachedEnd(const std::string& text, const char* end) {
    return end == text.c_str() + text.size();
}

// Splits on any of " ,;" dropping empty tokens, as the list readers need.
std::vector<std::string> listTokens(const std::string& text) {
    std::vector<std::string> tokens;
    splitString(tokens, text, " ,;", true);
    return tokens;
}

std::string stripBlanks(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

}  // namespace

// --- number and value conversions ----------------------------------------------------------

int parseInt(const std::string& text, bool& ok) {
    const char* end = nullptr;
    int32_t v = strtol32(text.c_str(), &end, 10);
    // Leading white space is part of the conversion but trailing white space is not: " 12" is ok,
    // while "12 " gives 12 with ok = false.
    ok = reachedEnd(text, end);
    return v;
}

unsigned parseUnsigned(const std::string& text, bool& ok) {
    const char* end = nullptr;
    uint32_t v = strtoul32(text.c_str(), &end, 10);
    ok = reachedEnd(text, end);
    return v;
}

unsigned parseHex(const std::string& text, bool& ok) {
    const char* end = nullptr;
    uint32_t v = strtoul32(text.c_str(), &end, 16);
    ok = reachedEnd(text, end);
    return v;
}

bool parseBool(const std::string& text, bool& ok) {
    const char* end = nullptr;
    uint32_t v = strtoul32(text.c_str(), &end, 10);
    ok = reachedEnd(text, end);
    return v != 0;
}

unsigned parseHexOr(const std::string& text, unsigned defaultValue) {
    // parseHex reports an empty text as a good 0, so it has to be caught first or the default
    // would be lost.
    if (text.empty()) return defaultValue;
    bool ok = false;
    unsigned v = parseHex(text, ok);
    return ok ? v : defaultValue;
}

bool parseDigits32(const std::string& text, uint32_t& out) {
    // Ten digits are at most 9999999999, so the 64-bit sum cannot overflow. The range test after
    // the loop then refuses values such as "4294967296".
    if (text.empty() || text.size() > 10) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > 0xFFFFFFFFull) return false;
    out = static_cast<uint32_t>(value);
    return true;
}

std::pair<int32_t, int32_t> parseLongPair(const std::string& text, bool& ok) {
    std::pair<int32_t, int32_t> result(0, 0);
    ok = false;
    const char* p = text.c_str();
    const char* end = nullptr;
    int32_t first = strtol32(p, &end, 10);
    // An end equal to the start means no digit was read. "7" therefore gives (7, 0) with ok =
    // false, while "12 -5x" gives (12, -5) with ok = true because text after the second number is
    // not checked.
    if (end == p) return result;
    result.first = first;
    p = end;
    while (isWhiteByte(*p)) ++p;   // the blank of the format matches any run of white space
    int32_t second = strtol32(p, &end, 10);
    if (end == p) return result;
    result.second = second;
    ok = true;
    return result;
}

std::string longToString(int32_t value) { return formatString("%ld", static_cast<long>(value)); }

std::string longPairToString(int32_t first, int32_t second) {
    return formatString("%ld %ld", static_cast<long>(first), static_cast<long>(second));
}

std::string uintToString(unsigned value, unsigned width) {
    std::string digits = formatString("%lu", static_cast<unsigned long>(value));
    // A width is a small constant of the callers; anything absurd is held to a sane size.
    const unsigned kMaxWidth = 1024;
    if (width > kMaxWidth) width = kMaxWidth;
    // Pads only, never cuts: 7 with width 3 gives "007", and 12345 with width 3 stays "12345".
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

std::string boolToString(bool value) { return value ? "1" : "0"; }

std::string floatToString(float value) { return formatString("%f", static_cast<double>(value)); }

ofPoint stringToPoint(const std::string& text) {
    std::size_t comma = text.find(',');
    if (comma == std::string::npos) {
        float v = ofToFloat(text);
        return ofPoint(v, v, 0);
    }
    return ofPoint(ofToFloat(text.substr(0, comma)), ofToFloat(text.substr(comma + 1)), 0);
}

ofRectangle stringToRect(const std::string& text) {
    float values[4] = {0, 0, 0, 0};
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        std::size_t comma = text.find(',', start);
        values[i] = ofToFloat(text.substr(start, comma == std::string::npos ? std::string::npos
                                                                             : comma - start));
        // Leaves the remaining values at 0: "5,6" gives x = 5, y = 6 and no size. Text after a
        // fourth comma is not read.
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return ofRectangle(values[0], values[1], values[2], values[3]);
}

std::string rectToString(const ofRectangle& rect) {
    return ofToStringPrecision(rect.x, 7) + "," + ofToStringPrecision(rect.y, 7) + "," +
           ofToStringPrecision(rect.width, 7) + "," + ofToStringPrecision(rect.height, 7);
}

// --- lists and trimming ------------------------------------------------------------------

std::string trimString(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && isWhiteByte(text[b])) ++b;
    while (e > b && isWhiteByte(text[e - 1])) --e;
    return text.substr(b, e - b);
}

// Works on blanks only, so a leading newline stays, unlike in trimString. The returned reference
// is the argument itself, which allows chaining.
std::string& trimLeft(std::string& text) {
    std::size_t b = 0;
    while (b < text.size() && isBlank(text[b])) ++b;
    text.erase(0, b);
    return text;
}

std::string& trimRight(std::string& text) {
    std::size_t e = text.size();
    while (e > 0 && isBlank(text[e - 1])) --e;
    text.erase(e);
    return text;
}

void splitString(std::vector<std::string>& out, const std::string& text,
                 const std::string& delimiters, bool skipEmpty) {
    // Cleared before text is read, so text must not be an element of out.
    out.clear();
    std::size_t start = 0;
    for (;;) {
        std::size_t pos = text.find_first_of(delimiters, start);
        std::string token = stripBlanks(
            text.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
        // Blanks are stripped before this test, so a token of spaces counts as empty: "a; ;b"
        // split at ";" gives "a", "b" with skipEmpty and "a", "", "b" without.
        if (!(token.empty() && skipEmpty)) out.push_back(token);
        if (pos == std::string::npos) break;
        // After a delimiter at the very end, start equals the size; substr allows that and yields
        // one last empty token.
        start = pos + 1;
    }
}

bool parseIntList(const std::string& text, int* values) {
    if (!values) return true;
    std::vector<std::string> tokens = listTokens(text);
    // The array needs room for as many values as there are tokens, up to four. "10, 20" sets the
    // first two and leaves the others alone, so callers can fill in defaults beforehand.
    for (std::size_t i = 0; i < tokens.size() && i < 4; ++i) values[i] = atoi32(tokens[i]);
    return true;
}

// atof as a float; "nan", "inf" and numbers beyond the float range read as 0, as ofToFloat
// reads them.
static float finiteAtof(const std::string& token) {
    const double value = std::atof(token.c_str());
    // Tested while still a double, because casting a value beyond the float range is undefined:
    // "1e39" gives 0. The limit is the largest float.
    if (!std::isfinite(value) || std::fabs(value) > 3.4028234663852886e38) return 0.0f;
    return static_cast<float>(value);
}

bool parseFloatPair(const std::string& text, float* values) {
    if (!values) return true;
    std::vector<std::string> tokens = listTokens(text);
    for (std::size_t i = 0; i < tokens.size() && i < 2; ++i) values[i] = finiteAtof(tokens[i]);
    return true;
}

bool appendFloatList(std::vector<float>& values, const std::string& text) {
    for (const std::string& t : listTokens(text)) values.push_back(finiteAtof(t));
    return true;
}

// --- case, encoding and formatting ---------------------------------------------------------

std::string toUpper(const std::string& text) {
    std::string r = text;
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::string toLower(const std::string& text) {
    std::string r = text;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// Collects the placeholders first and replaces them afterwards, so braces inside an argument are
// not expanded again. "{2} of {1}" with "9" and "3" gives "3 of 9".
std::string formatPositionalList(const char* format, std::initializer_list<const char*> args) {
    if (!format) return std::string();
    const std::string text(format);
    const std::vector<const char*> argv(args);

    struct Slot {
        std::size_t pos, len;
        const char* arg;
    };
    std::vector<Slot> slots;       // in order of position
    // Indexed by the placeholder number itself, which starts at 1, hence the extra entry.
    std::vector<bool> used(argv.size() + 1, false);

    std::size_t scan = 0;
    for (;;) {
        std::size_t open = text.find('{', scan);
        if (open == std::string::npos) break;
        std::size_t close = text.find('}', open + 1);
        if (close == std::string::npos) break;
        // The search goes on behind this pair whether or not it is used. In "{a{1}" the pair
        // starts at the first brace and holds "a{1", so the inner "{1}" is not found.
        scan = close;
        std::string content = text.substr(open + 1, close - open - 1);
        const char* end = nullptr;
        CInteger c = scanCInteger(content.c_str(), 10);
        uint32_t n = strtoul32(content.c_str(), &end, 10);
        // anyDigit is needed as well as reachedEnd, because the empty content of "{}" also counts
        // as fully read. Leading white space and a "+" are accepted, so "{ 1}" works like "{1}".
        if (!c.anyDigit || !reachedEnd(content, end)) continue;
        // Number 0 and numbers past the arguments given have nothing to take: left as written.
        if (n == 0 || n > argv.size() || used[n]) continue;
        used[n] = true;
        slots.push_back({open, close - open + 1, argv[n - 1]});
    }

    // Replace from the back so the recorded positions stay valid.
    std::string out = text;
    for (auto it = slots.rbegin(); it != slots.rend(); ++it)
        out.replace(it->pos, it->len, it->arg ? it->arg : "");
    return out;
}

// --- paths ---------------------------------------------------------------------------------

std::string joinPath(const std::string& folder, const std::string& name) {
    std::size_t e = folder.size();
    while (e > 0 && folder[e - 1] == '/') --e;
    std::size_t b = 0;
    while (b < name.size() && name[b] == '/') ++b;
    // The slash is added even when nothing is left of the folder, so an empty folder or "/" gives
    // "/name".
    return folder.substr(0, e) + "/" + name.substr(b);
}

std::string resolveRelativePath(const std::string& referrer, const std::string& path) {
    // Returned as it is after the slash; any ".." in it is not cancelled here.
    if (!path.empty() && path[0] == '/') return path.substr(1);

    std::size_t slash = referrer.rfind('/');
    std::string work = slash == std::string::npos ? path : joinPath(referrer.substr(0, slash), path);

    // Every ".." cancels the segment before it unless that one is itself a "..".
    std::vector<std::string> segments;
    std::size_t start = 0;
    for (;;) {
        std::size_t pos = work.find('/', start);
        std::string seg = work.substr(start, pos == std::string::npos ? std::string::npos : pos - start);
        // From "ui/main/a.xml", the path "../b.png" becomes "ui/main/../b.png", and the ".."
        // removes "main" to leave "ui/b.png". A ".." with nothing to cancel is kept, and the
        // segments.back() test stops a second one from cancelling it, so "../../x" stays whole.
        if (seg == ".." && !segments.empty() && segments.back() != "..")
            segments.pop_back();
        else
            segments.push_back(seg);
        if (pos == std::string::npos) break;
        start = pos + 1;
    }
    std::string out;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (i) out += '/';
        out += segments[i];
    }
    return out;
}

// --- key-value texts -----------------------------------------------------------------------

KeyValueMap parseKeyValueMap(const std::string& text) {
    KeyValueMap map;
    assignKeyValueMap(map, text);
    return map;
}

void assignKeyValueMap(KeyValueMap& map, const std::string& text) {
    map.clear();
    std::vector<std::string> items;
    splitString(items, text, ";", true);
    for (const std::string& item : items) {
        // Only the first "=" separates, so "a=b=c" stores "b=c" under "a". When a key occurs twice
        // the later item wins, and an item without "=" becomes a key with an empty value.
        std::size_t eq = item.find('=');
        if (eq == std::string::npos) {
            map[item] = std::string();
        } else {
            map[stripBlanks(item.substr(0, eq))] = stripBlanks(item.substr(eq + 1));
        }
    }
}

// The result can be read back by parseKeyValueMap as long as keys and values hold no ";", keys
// hold no "=" and neither has blanks at its ends, since nothing is escaped.
void keyValueMapToString(const KeyValueMap& map, std::string& out) {
    out.clear();
    for (const auto& kv : map) {
        out += kv.first;
        out += " = ";
        out += kv.second;
        out += ';';
    }
}

// Returns a reference into the map or to defaultValue itself, so both must outlive its use.
// Binding the result of a call with a temporary default leaves a dangling reference.
const std::string& getKeyValueOr(const KeyValueMap& map, const std::string& key,
                                 const std::string& defaultValue) {
    auto it = map.find(key);
    return it == map.end() ? defaultValue : it->second;
}

int getKeyValueInt(const std::string& key, const KeyValueMap& map) {
    auto it = map.find(key);
    return it == map.end() ? 0 : atoi32(it->second);
}

bool hasKeyValue(const std::string& key, const KeyValueMap& map) { return map.count(key) != 0; }

// --- colour, geometry and numbers ----------------------------------------------------------

uint32_t lerpColor(uint32_t a, uint32_t b, float t) {
    uint32_t result = 0;
    // Takes one 8-bit channel per step, alpha included. Halfway from 0 to 255 is 127.5 and is
    // stored as 127.
    for (int shift = 0; shift < 32; shift += 8) {
        float ca = static_cast<float>((a >> shift) & 0xFF);
        float cb = static_cast<float>((b >> shift) & 0xFF);
        float v = ca + t * (cb - ca);
        // Truncate toward zero; values far outside a channel (t far from 0..1) wrap like the
        // low byte of an integer, and NaN gives 0.
        int64_t iv = 0;
        // The bound lies just under 2^63, so the cast is always defined. A channel going from 100
        // to 200 with t = 2 gives 300, of which the low byte 44 is kept.
        if (std::isfinite(v) && std::fabs(v) < 9.0e18f) iv = static_cast<int64_t>(v);
        result |= (static_cast<uint32_t>(iv) & 0xFFu) << shift;
    }
    return result;
}

ofPoint pointFromAngle(float angleDegrees) {
    // Degrees to radians, the factor being pi / 180; cos and sin expect radians.
    float r = angleDegrees * 0.017453292f;
    return ofPoint(std::cos(r), std::sin(r), 0);
}

bool rectsOverlap(const ofRectangle& a, const ofRectangle& b) {
    // Compares twice the distance between the centres with the sum of the sizes, which avoids
    // halving. With widths of 10 at x = 0 and x = 10, |10 - 30| = 20 is not below 20, so they only
    // touch; at x = 9 it is 18 and they overlap on this axis. Both axes must pass.
    return std::fabs((2 * a.x + a.width) - (2 * b.x + b.width)) < a.width + b.width &&
           std::fabs((2 * a.y + a.height) - (2 * b.y + b.height)) < a.height + b.height;
}

int fibonacci(unsigned n) {
    // Same values as the doubly recursive definition, in linear time; sums wrap as a
    // 32-bit int does on the target platform.
    uint32_t prev = 1, cur = 1;
    // For n = 5 the loop runs three times and cur becomes 2, 3, 5. For n up to 2, including 0, it
    // does not run and the result is 1.
    for (unsigned i = 3; i <= n; ++i) {
        uint32_t next = prev + cur;
        prev = cur;
        cur = next;
    }
    return static_cast<int32_t>(cur);
}
