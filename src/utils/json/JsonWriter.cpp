#include "utils/json/JsonWriter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The writer walks the tree once, storing into the output string, which it grows by doubling
// whenever a token might not fit, and cuts to the written size at the end. Numbers are
// formatted without printf (except floats of 2^64 and more, which printf writes).

namespace {

struct Frame {
    const JsonNode* container;
    std::size_t prefix;       // indentation of the container itself
    std::size_t childPrefix;  // indentation handed to its children
};

// Bytes each text byte takes once escaped: 1, 2 (\" \\ \b \f \n \r \t) or 6 (\u00XX).
struct EscapeTable {
    unsigned char size[256];
    char letter[256];  // the letter after the backslash of a two-byte escape
    constexpr EscapeTable() : size(), letter() {
        for (int c = 0; c < 256; ++c) size[c] = c < 0x20 ? 6 : 1;
        const char pairs[][2] = {{'"', '"'}, {'\\', '\\'}, {0x08, 'b'}, {0x0C, 'f'},
                                 {0x0A, 'n'}, {0x0D, 'r'}, {0x09, 't'}};
        for (const auto& p : pairs) {
            size[static_cast<unsigned char>(p[0])] = 2;
            letter[static_cast<unsigned char>(p[0])] = p[1];
        }
    }
};
constexpr EscapeTable kEscape;

// The number of bytes from p on, at most left, that are written as they are (the run ends at
// the first byte needing an escape). Reads nothing past p + left.
inline std::size_t plainRun(const unsigned char* p, std::size_t left) {
    std::size_t n = 0;
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i control = _mm_set1_epi8(0x1F);
    while (left - n >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n));
        // a byte is below 0x20 exactly when max(byte, 0x1F) is 0x1F
        const __m128i stop = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
            _mm_cmpeq_epi8(_mm_max_epu8(v, control), control));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
        if (mask) return n + static_cast<std::size_t>(__builtin_ctz(mask));
        n += 16;
    }
#endif
    while (n < left && kEscape.size[p[n]] == 1) ++n;
    return n;
}

// Copies n bytes; short runs (the most of a document: names, words, numbers) without a call.
// Reads and writes only the n bytes.
inline void copyBytes(char* to, const char* from, std::size_t n) {
    if (n > 16) {
        std::memcpy(to, from, n);
    } else if (n >= 8) {
        uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4) {
        uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 4, &tail, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

// Decimal digits of v into the end of a buffer; returns the first digit.
inline char* digitsBackward(uint64_t v, char* end) {
    do {
        *--end = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    return end;
}

// "%d" of a 32-bit int; returns the length (at most 11).
inline int formatInt(int32_t value, char* buf) {
    char tmp[16];
    char* end = tmp + sizeof tmp;
    const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    char* first = digitsBackward(magnitude, end);
    if (value < 0) *--first = '-';
    const int n = static_cast<int>(end - first);
    std::memcpy(buf, first, static_cast<std::size_t>(n));
    return n;
}

}  // namespace

int JsonWriter::formatFloat(float value, char* buf) {
    // A float is m * 2^e with m below 2^24. Below 2^64 its "%f" text (six digits after the
    // point, the exact value rounded to nearest, ties to even) comes from integer
    // arithmetic: m * 10^6 stays below 2^44.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 31) != 0;
    const uint32_t exponentBits = (bits >> 23) & 0xFF;
    const uint64_t fractionBits = bits & 0x7FFFFF;
    const uint64_t m = exponentBits ? (fractionBits | 0x800000) : fractionBits;
    const int e = exponentBits ? static_cast<int>(exponentBits) - 150 : -149;
    if (exponentBits == 0xFF || e > 40) {
        return std::snprintf(buf, kFloatBufferSize, "%f", static_cast<double>(value));
    }
    uint64_t scaled;  // the value times 10^6, rounded
    if (e >= 0) {
        scaled = (m << e) * 1000000u;
        // (m << e) < 2^64 but times 10^6 may not fit: write the integer part on its own
        if ((m << e) > UINT64_MAX / 1000000u) {
            char tmp[32];
            char* end = tmp + sizeof tmp;
            char* first = digitsBackward(m << e, end);
            char* out = buf;
            if (negative) *out++ = '-';
            std::memcpy(out, first, static_cast<std::size_t>(end - first));
            out += end - first;
            std::memcpy(out, ".000000", 7);  // NOLINT(bugprone-not-null-terminated-result): counted
            return static_cast<int>(out + 7 - buf);
        }
    } else {
        const int k = -e;
        const uint64_t n = m * 1000000u;
        if (k >= 64) {
            scaled = 0;  // n < 2^44 is below half of 2^k
        } else {
            scaled = n >> k;
            const uint64_t rest = n & ((uint64_t(1) << k) - 1);
            const uint64_t half = uint64_t(1) << (k - 1);
            if (rest > half || (rest == half && (scaled & 1))) ++scaled;
        }
    }
    char tmp[32];
    char* end = tmp + sizeof tmp;
    uint64_t fraction = scaled % 1000000u;
    for (int i = 0; i < 6; ++i) {
        *--end = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    *--end = '.';
    char* first = digitsBackward(scaled / 1000000u, end);
    if (negative) *--first = '-';
    const int n = static_cast<int>(tmp + sizeof tmp - first);
    std::memcpy(buf, first, static_cast<std::size_t>(n));
    return n;
}

namespace {

// Counts the bytes of the output.
struct CountingSink {
    std::size_t size = 0;
    void put(char) { ++size; }
    void put(const char*, std::size_t n) { size += n; }
    void spaces(std::size_t n) { size += n; }
    void escaped(const char* text) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
        std::size_t left = std::strlen(text);
        size += left;  // every byte once, escapes add the rest
        for (;;) {
            const std::size_t run = plainRun(p, left);
            p += run;
            left -= run;
            if (!left) return;
            size += kEscape.size[*p] - 1u;
            ++p;
            --left;
        }
    }
};

// Stores the output into memory sized by a CountingSink pass.
struct StoringSink {
    char* out;
    void put(char c) { *out++ = c; }
    void put(const char* s, std::size_t n) {
        copyBytes(out, s, n);
        out += n;
    }
    void spaces(std::size_t n) {
        std::memset(out, ' ', n);
        out += n;
    }
    void escaped(const char* text) { escaped(text, std::strlen(text)); }
    void escaped(const char* text, std::size_t left) {
        static const char hex[] = "0123456789abcdef";
        const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
        for (;;) {
            const std::size_t run = plainRun(p, left);
            put(reinterpret_cast<const char*>(p), run);
            p += run;
            left -= run;
            if (!left) return;
            const unsigned char c = *p;
            ++p;
            --left;
            *out++ = '\\';
            if (kEscape.size[c] == 2) {
                *out++ = kEscape.letter[c];
            } else {
                std::memcpy(out, "u00", 3);
                out[3] = hex[c >> 4];
                out[4] = hex[c & 0xF];
                out += 5;
            }
        }
    }
};

// Stores the output into a string, making room as it goes: every token asks for the most
// bytes it can take before it is written.
struct GrowingSink {
    std::string& str;
    char* out;
    char* end;

    GrowingSink(std::string& s, std::size_t sizeHint) : str(s) {
        const std::size_t used = str.size();
        str.resize(used + (sizeHint < 256 ? 256 : sizeHint));
        out = &str[0] + used;
        end = &str[0] + str.size();
    }
    void room(std::size_t n) {
        if (static_cast<std::size_t>(end - out) < n) grow(n);
    }
    void grow(std::size_t n) {
        const std::size_t used = static_cast<std::size_t>(out - &str[0]);
        std::size_t size = str.size() * 2;
        if (size < used + n) size = used + n;
        str.resize(size);
        out = &str[0] + used;
        end = &str[0] + str.size();
    }
    // Cuts the string to what was written.
    void finish() { str.resize(static_cast<std::size_t>(out - &str[0])); }

    void put(char c) {
        room(1);
        *out++ = c;
    }
    void put(const char* s, std::size_t n) {
        room(n);
        copyBytes(out, s, n);
        out += n;
    }
    void spaces(std::size_t n) {
        room(n);
        std::memset(out, ' ', n);
        out += n;
    }
    void escaped(const char* text) {
        const std::size_t length = std::strlen(text);
        room(6 * length);  // every byte takes at most a six-byte escape
        StoringSink store{out};
        store.escaped(text, length);
        out = store.out;
    }
};

template <class Sink>
void putLiteral(Sink& sink, const char* text) {
    sink.put(text, std::strlen(text));
}

template <class Sink>
void putScalar(Sink& sink, const JsonNode* node) {
    char buf[JsonWriter::kFloatBufferSize];
    switch (node->type) {
    case JSON_INT:
        sink.put(buf, static_cast<std::size_t>(formatInt(node->intValue, buf)));
        break;
    case JSON_FLOAT:
        // Infinity and NaN have no JSON form; they are written as null.
        if (!std::isfinite(node->floatValue)) sink.put("null", 4);
        else sink.put(buf, static_cast<std::size_t>(JsonWriter::formatFloat(node->floatValue, buf)));
        break;
    case JSON_BOOL:
        if (node->boolValue) sink.put("true", 4);
        else sink.put("false", 5);
        break;
    case JSON_STRING:
        sink.put('"');
        if (node->text) sink.escaped(node->text);
        sink.put('"');
        break;
    default:  // null and unknown type codes
        sink.put("null", 4);
        break;
    }
}

template <class Sink>
void walk(const JsonNode* node, const std::string& lineBreak, bool withName, Sink& sink,
          std::vector<Frame>& stack) {
    if (!node) return;
    const bool compact = lineBreak.empty();
    const char* lb = lineBreak.data();
    const std::size_t lbSize = lineBreak.size();
    stack.clear();
    std::size_t prefix = 0;

    for (;;) {
        // Open (or wholly write) the current node.
        if (withName && node->name) {
            sink.spaces(prefix);
            sink.put('"');
            sink.escaped(node->name);
            sink.put("\" : ", 4);
        }
        bool descended = false;
        if (node->type == JSON_OBJECT || node->type == JSON_ARRAY) {
            const bool isObject = node->type == JSON_OBJECT;
            sink.put(isObject ? '{' : '[');
            if (compact) sink.put(' ');
            else sink.put(lb, lbSize);
            std::size_t childPrefix = (isObject && compact) ? prefix : prefix + 2;
            if (node->firstChild) {
                stack.push_back(Frame{node, prefix, childPrefix});
                node = node->firstChild;
                prefix = childPrefix;
                withName = isObject;
                descended = true;
            } else {
                if (compact) {
                    sink.put(isObject ? " }" : " ]", 2);
                } else {
                    sink.put(lb, lbSize);
                    sink.spaces(prefix);
                    sink.put(isObject ? '}' : ']');
                }
            }
        } else {
            putScalar(sink, node);
        }
        if (descended) continue;

        // Move on to the next sibling, closing every container that has none left.
        for (;;) {
            if (stack.empty()) return;
            const Frame& frame = stack.back();
            if (node->nextSibling) {
                sink.put(',');
                if (compact) sink.put(' ');
                else sink.put(lb, lbSize);
                node = node->nextSibling;
                prefix = frame.childPrefix;
                withName = frame.container->type == JSON_OBJECT;
                break;
            }
            const bool isObject = frame.container->type == JSON_OBJECT;
            if (compact) {
                sink.put(isObject ? " }" : " ]", 2);
            } else {
                sink.put(lb, lbSize);
                sink.spaces(frame.prefix);
                sink.put(isObject ? '}' : ']');
            }
            node = frame.container;
            prefix = frame.prefix;
            stack.pop_back();
        }
    }
}

}  // namespace

void JsonWriter::appendEscaped(const char* text, std::string& out) {
    CountingSink count;
    count.escaped(text);
    const std::size_t start = out.size();
    out.resize(start + count.size);
    StoringSink store{&out[0] + start};
    store.escaped(text);
}

void JsonWriter::write(const JsonNode* node, const std::string& lineBreak, bool withName,
                       std::string& out, std::size_t sizeHint) {
    if (!node) return;
    std::vector<Frame> stack;
    GrowingSink sink(out, sizeHint);
    walk(node, lineBreak, withName, sink, stack);
    sink.finish();
}

std::string JsonWriter::toJson(const JsonNode* node, const std::string& lineBreak, bool withName,
                               std::size_t sizeHint) {
    std::string out;
    write(node, lineBreak, withName, out, sizeHint);
    return out;
}
