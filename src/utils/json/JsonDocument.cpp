#include "utils/json/JsonDocument.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "utils/json/JsonError.h"
#include "utils/json/JsonNumber.h"
#include "utils/json/JsonWriter.h"

namespace {

inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Ends a number token.
inline bool endsNumber(char c) {
    return isSpace(c) || c == ',' || c == ';' || c == ']' || c == '}';
}

// The same bytes as a table, with the text's terminating NUL (the end of the text).
struct NumberEndTable {
    bool end[256];
    constexpr NumberEndTable() : end() {
        for (char c : {' ', '\t', '\r', '\n', ',', ';', ']', '}', '\0'})
            end[static_cast<unsigned char>(c)] = true;
    }
};
constexpr NumberEndTable kNumberEndTable;
constexpr const bool* kNumberEnd = kNumberEndTable.end;

// Writes the code point as UTF-8 (1 to 3 bytes; surrogates are not combined) and
// returns the byte after it.
char* putUtf8(char* out, uint32_t cp) {
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

#ifndef __SSE2__
// Bytes that end the plain run of a string: the quote, the backslash and every byte below
// 0x20 (the text's terminating NUL among them). With SSE2 the scans test them by groups.
struct StringStopTable {
    bool stop[256];
    constexpr StringStopTable() : stop() {
        for (int c = 0; c < 0x20; ++c) stop[c] = true;
        stop[static_cast<int>('"')] = true;
        stop[static_cast<int>('\\')] = true;
    }
};
constexpr StringStopTable kStringStopTable;
constexpr const bool* kStringStop = kStringStopTable.stop;
#endif

// The copy of the text is followed by this many zero bytes, so that the string scan may
// read whole 16-byte groups past the terminating NUL.
constexpr std::size_t kTextPadding = 16;

// The first byte from p on that ends a plain string run (see kStringStop); closed tells
// whether that byte is the closing quote.
inline char* skipPlainString(char* p, bool* closed) {
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i control = _mm_set1_epi8(0x1F);
    for (;;) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i isQuote = _mm_cmpeq_epi8(v, quote);
        // a byte is below 0x20 exactly when max(byte, 0x1F) is 0x1F
        const __m128i stop = _mm_or_si128(
            _mm_or_si128(isQuote, _mm_cmpeq_epi8(v, backslash)),
            _mm_cmpeq_epi8(_mm_max_epu8(v, control), control));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
        if (mask) {
            const unsigned n = static_cast<unsigned>(__builtin_ctz(mask));
            *closed = (static_cast<unsigned>(_mm_movemask_epi8(isQuote)) >> n) & 1u;
            return p + n;
        }
        p += 16;
    }
#else
    while (!kStringStop[static_cast<unsigned char>(*p)]) ++p;
    *closed = *p == '"';
    return p;
#endif
}

// Moves the plain run starting at from (up to the next byte of kStringStop) back to to, which
// lies before it, and returns the run's length. Every byte of a group is read before any is
// written, so the overlap cannot clobber a byte still to be read.
inline std::size_t moveTextBack(char* to, const char* from) {
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i control = _mm_set1_epi8(0x1F);
    std::size_t moved = 0;
    for (;;) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + moved));
        const __m128i stop = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
            _mm_cmpeq_epi8(_mm_max_epu8(v, control), control));
        const int mask = _mm_movemask_epi8(stop);
        if (!mask) {
            // the whole group was read into v; the next one starts past every byte written
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + moved), v);
            moved += 16;
            continue;
        }
        const std::size_t n = static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        const char* src = from + moved;
        char* dst = to + moved;
        // head and tail of the n bytes, both loaded before either is stored
        if (n >= 8) {
            uint64_t head, tail;
            std::memcpy(&head, src, 8);
            std::memcpy(&tail, src + n - 8, 8);
            std::memcpy(dst, &head, 8);
            std::memcpy(dst + n - 8, &tail, 8);
        } else if (n >= 4) {
            uint32_t head, tail;
            std::memcpy(&head, src, 4);
            std::memcpy(&tail, src + n - 4, 4);
            std::memcpy(dst, &head, 4);
            std::memcpy(dst + n - 4, &tail, 4);
        } else if (n > 0) {
            const char a = src[0], b = src[n / 2], c = src[n - 1];
            dst[0] = a;
            dst[n / 2] = b;
            dst[n - 1] = c;
        }
        return moved + n;
    }
#else
    std::size_t n = 0;
    while (!kStringStop[static_cast<unsigned char>(from[n])]) {
        to[n] = from[n];
        ++n;
    }
    return n;
#endif
}

// Hex digit values, 0xFF for every other byte.
struct HexTable {
    uint8_t value[256];
    constexpr HexTable() : value() {
        for (int c = 0; c < 256; ++c) value[c] = 0xFF;
        for (int c = 0; c < 10; ++c) value['0' + c] = static_cast<uint8_t>(c);
        for (int c = 0; c < 6; ++c) {
            value['a' + c] = static_cast<uint8_t>(10 + c);
            value['A' + c] = static_cast<uint8_t>(10 + c);
        }
    }
};
constexpr HexTable kHexTable;

// The code point of four hex digits, or -1 when one of them is not a hex digit.
inline int32_t readHex4(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    const uint32_t a = kHexTable.value[u[0]], b = kHexTable.value[u[1]],
                   c = kHexTable.value[u[2]], d = kHexTable.value[u[3]];
    if ((a | b | c | d) > 0xF) return -1;
    return static_cast<int32_t>((a << 12) | (b << 8) | (c << 4) | d);
}

// Reads the decimal digits at p, at most eight: returns their count and stores their value.
// The text is padded, so eight bytes may always be read.
inline unsigned readDigits8(const char* p, uint32_t* value) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    uint64_t chunk;
    std::memcpy(&chunk, p, 8);
    // Per byte b - '0'; a byte is no digit when that borrows (high bit set) or is 10 or more
    // (adding 0x76 sets the high bit). Borrows and carries run only toward later bytes, so
    // the first non-digit is found exactly.
    const uint64_t c = chunk - 0x3030303030303030ull;
    const uint64_t nonDigit = (c | (c + 0x7676767676767676ull)) & 0x8080808080808080ull;
    const unsigned n = nonDigit ? static_cast<unsigned>(__builtin_ctzll(nonDigit)) >> 3 : 8u;
    if (n == 0) {
        *value = 0;
        return 0;
    }
    // The digits moved to the top bytes, zeros (leading zeros) below, then combined in pairs,
    // fours and eights.
    uint64_t v = c << (8 * (8 - n));
    v = (v * 10) + (v >> 8);
    v = (((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
         (((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >> 32;
    *value = static_cast<uint32_t>(v);
    return n;
#else
    uint32_t v = 0;
    unsigned n = 0;
    while (n < 8 && static_cast<unsigned>(p[n] - '0') < 10u) {
        v = v * 10u + static_cast<uint32_t>(p[n] - '0');
        ++n;
    }
    *value = v;
    return n;
#endif
}

// Eight bytes of the text as the number runs read them: byte i of values is the byte at p + i
// less '0' for a digit, bit 7 of byte i of nonDigit is set where that byte is no
// digit, and the eighth byte always counts as none: a run of seven digits (the most a float's
// exact integer part has) is followed by a stop within the chunk. The text is padded, so eight
// bytes may always be read.
struct DigitChunk {
    uint64_t values;
    uint64_t nonDigit;

    explicit DigitChunk(const char* p) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        uint64_t chunk;
        std::memcpy(&chunk, p, 8);
        // Per byte b ^ '0', without borrows, so that the digits after a point keep their
        // values: a digit gives 0 to 9, every other byte 10 or more, which adding 0x76 (or
        // the byte itself, from 0x80) marks in the high bit. Only a byte of 0x8A or more
        // carries into the next one, and a carry can only mark a digit as none, never the
        // reverse: every scan here stops at such a byte anyway.
        values = chunk ^ 0x3030303030303030ull;
        nonDigit = ((values | (values + 0x7676767676767676ull)) & 0x8080808080808080ull) |
                   (0x80ull << 56);
#else
        values = 0;
        nonDigit = 0x80ull << 56;
        for (unsigned i = 0; i < 8; ++i) {
            const unsigned d = static_cast<unsigned char>(p[i] ^ '0');
            values |= static_cast<uint64_t>(d) << (8 * i);
            if (d >= 10u) nonDigit |= 0x80ull << (8 * i);
        }
#endif
    }

    // The count of digits from byte `from` (at most 7) on, up to the eighth byte.
    unsigned digitsFrom(unsigned from) const {
        return static_cast<unsigned>(__builtin_ctzll(nonDigit >> (8 * from))) >> 3;
    }

    // The value of the first n digits, n at most seven.
    uint32_t value(unsigned n) const {
        if (n < 2) return n ? static_cast<uint32_t>(values & 0xFF) : 0u;
        // The digits moved to the top bytes, zeros (leading zeros) below, combined in pairs
        // (bytes 0, 2, 4 and 6), then each half's pairs in 32 bits, where every factor fits an
        // instruction's immediate.
        uint64_t v = values << (8 * (8 - n));
        v = (v * 10) + (v >> 8);
        const uint32_t high =
            ((static_cast<uint32_t>(v) & 0x00FF00FFu) * (1u + (100u << 16))) >> 16;
        const uint32_t low =
            ((static_cast<uint32_t>(v >> 32) & 0x00FF00FFu) * (1u + (100u << 16))) >> 16;
        return high * 10000u + low;
    }

    // The digits of bytes from .. from + n - 1 as fraction places (see addFractionPlaces).
    uint64_t places(unsigned from, unsigned n) const {
        return (values >> (8 * from)) & ((1ull << (8 * n)) - 1);
    }
};

// The decimal digits at p, at most seven: returns their count and stores their values, one
// per byte from the lowest, with zero bytes after the last digit. The text is padded, so
// eight bytes may always be read; the eighth counts as no digit, as in DigitChunk.
inline unsigned fractionDigits7(const char* p, uint64_t* places) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    uint64_t chunk;
    std::memcpy(&chunk, p, 8);
    const uint64_t c = chunk - 0x3030303030303030ull;  // as in readDigits8
    const uint64_t nonDigit = (c | (c + 0x7676767676767676ull)) & 0x8080808080808080ull;
    const unsigned n = static_cast<unsigned>(__builtin_ctzll(nonDigit | (0x80ull << 56))) >> 3;
    *places = c & ((1ull << (8 * n)) - 1);
    return n;
#else
    uint64_t v = 0;
    unsigned n = 0;
    while (n < 7 && static_cast<unsigned>(p[n] - '0') < 10u) {
        v |= static_cast<uint64_t>(p[n] - '0') << (8 * n);
        ++n;
    }
    *places = v;
    return n;
#endif
}

// Adds the fraction digits of places (one per byte from the lowest, at most seven, zero bytes
// after the last of the count n) to value, each its rounded weight, as the float reader adds
// them. The places past the last digit add digit[k][0], which is +0 and leaves the
// (non-negative) value as it is, so the sum is the digit-by-digit one bit for bit; their adds
// are left out by twos and fours (written out: the compiler keeps a loop of four adds as a loop).
inline float addFractionPlaces(float value, uint64_t places, unsigned n) {
    const auto& digit = kJsonFloatSteps.digit;
    value += digit[0][places & 0xFF];
    value += digit[1][(places >> 8) & 0xFF];
    if (n > 2) {
        value += digit[2][(places >> 16) & 0xFF];
        value += digit[3][(places >> 24) & 0xFF];
        if (n > 4) {
            value += digit[4][(places >> 32) & 0xFF];
            value += digit[5][(places >> 40) & 0xFF];
            value += digit[6][places >> 48];
        }
    }
    return value;
}

// The rest of a float token from q on, where value holds the integer digits and the first k
// fraction digits read: the fraction digits left when moreDigits is set, then the sign, then
// the exponent, as the float reader reads them. Returns the token's end, or null when the
// token needs the general path (a fraction longer than the weight table, or no number end
// after it).
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline char* finishFloat(char* q, float value, int k, bool moreDigits, bool negative, float* out) {
    if (moreDigits) {
        for (; static_cast<unsigned>(*q - '0') < 10u; ++k, ++q) {
            if (k == JsonFloatSteps::kFractionDigits) return nullptr;
            value += kJsonFloatSteps.digit[k][*q - '0'];
        }
    }
    if (negative) value = -value;
    if (*q == 'e' || *q == 'E') {
        ++q;
        bool negativeExponent = false;
        if (*q == '-' || *q == '+') {
            negativeExponent = *q == '-';
            ++q;
        }
        // one or two digits read straight on; the float reader's cap applies from the third
        int exponent = 0;
        unsigned d = static_cast<unsigned>(*q - '0');
        if (d < 10u) {
            exponent = static_cast<int>(d);
            d = static_cast<unsigned>(*++q - '0');
            if (d < 10u) {
                exponent = exponent * 10 + static_cast<int>(d);
                while ((d = static_cast<unsigned>(*++q - '0')) < 10u) {
                    if (exponent < JsonFloatSteps::kMaxExponent)
                        exponent = exponent * 10 + static_cast<int>(d);
                }
            }
        }
        if (exponent > JsonFloatSteps::kMaxExponent) exponent = JsonFloatSteps::kMaxExponent;
        if (exponent != 0 && value != 0.0f)
            value = kJsonFloatSteps.scale(value, exponent, negativeExponent);
    }
    if (!kNumberEnd[static_cast<unsigned char>(*q)]) return nullptr;
    *out = value;
    return q;
}

// The rest of a float token whose integer digits (at most seven, value digits) end at p:
// the fraction, each digit adding its rounded weight, then the sign, then the exponent, as
// the float reader does; null when the token needs the general path (see finishFloat).
// Kept out of the parser's loop: there the running value, short of registers, would go
// through memory on every digit.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline char* readFloatTailInline(char* p, uint32_t digits, bool negative, float* out) {
    const float value = static_cast<float>(digits);  // exact below 10^7
    if (*p != '.') return finishFloat(p, value, 0, false, negative, out);
    uint64_t places;
    const unsigned n = fractionDigits7(p + 1, &places);
    return finishFloat(p + 1 + n, addFractionPlaces(value, places, n), static_cast<int>(n),
                       n == 7, negative, out);
}

#if defined(__GNUC__)
__attribute__((noinline))
#endif
char* readFloatTail(char* p, uint32_t digits, bool negative, float* out) {
    return readFloatTailInline(p, digits, negative, out);
}

// A comma right after a number, followed by the first byte of another number.
inline bool continuesNumberRun(const char* p) {
    return p[0] == ',' && (static_cast<unsigned>(p[1] - '0') < 10u || p[1] == '-');
}

// Where the parser stands in a run of numbers: the next byte, the free space of its node run,
// the innermost open container, the link the next value goes to and the pending member name.
// rowLink, when set, is the link the parser keeps for the container around top (top then
// being an array): the run may close top and open the next array of that container there.
struct NumberRun {
    char* it;
    char* nodes;
    JsonNode* top;
    JsonNode** link;
    const char* name;
    JsonNode*** rowLink;
};

// "],[" followed by the first byte of a number: one row of numbers ends and the next begins.
inline bool continuesRow(const char* p) {
    return p[0] == ']' && p[1] == ',' && p[2] == '[' &&
           (static_cast<unsigned>(p[3] - '0') < 10u || p[3] == '-');
}

// Reads the numbers of a run ("1,-2.5,3e2") that the parser's shortcut reads, as it reads
// them, placing their nodes at run.nodes while they fit before nodesEnd. With run.rowLink set,
// rows of numbers ("1,2],[3,4") are read on as well: the array ends as the parser would end it
// and the next one is appended to the same container and opened. Returns true when the run
// ended after a number (run.it is past it); false when it stopped at the first byte of a
// token left to the parser (one the shortcut does not read, or with no room for its node).
// Kept out of the parser's loop, where its state would go through memory on every number.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
bool readNumberRun(NumberRun* state, char* const nodesEnd) {
    char* it = state->it;
    char* nodes = state->nodes;
    JsonNode* top = state->top;
    JsonNode** link = state->link;
    const char* name = state->name;
    JsonNode*** const rowLink = state->rowLink;
    if (static_cast<std::size_t>(nodesEnd - nodes) < sizeof(JsonNode)) return false;
    // nodes are placed up to lastNode; the pending name goes to the first one, once it is placed
    char* const lastNode = nodesEnd - sizeof(JsonNode);
    JsonNode* const first = reinterpret_cast<JsonNode*>(nodes);
    bool ended = false;
    for (;;) {
        if (nodes > lastNode) break;
        char* p = it;
        const bool negative = *p == '-';
        if (negative) ++p;
        // eight digits or more end up at a byte that ends no number here
        const DigitChunk chunk(p);
        const unsigned n = chunk.digitsFrom(0);
        const uint32_t digits = chunk.value(n);
        p += n;
        JsonNode* node = reinterpret_cast<JsonNode*>(nodes);
        if (kNumberEnd[static_cast<unsigned char>(*p)]) {
            node->text = nullptr;
            node->intValue = static_cast<int32_t>(negative ? 0u - digits : digits);
            node->type = JSON_INT;
            it = p;
        } else {
            float value;
            char* q;
            if (*p == '.' && n < 7) {
                // the fraction's first digits are in the same chunk, after the point
                const unsigned fraction = chunk.digitsFrom(n + 1);
                q = finishFloat(p + 1 + fraction,
                                addFractionPlaces(static_cast<float>(digits),
                                                  chunk.places(n + 1, fraction), fraction),
                                static_cast<int>(fraction), n + 1 + fraction == 7, negative,
                                &value);
            } else {
                // an exponent, or a point after seven integer digits
                if (!(*p == '.' || *p == 'e' || *p == 'E')) break;
                q = readFloatTailInline(p, digits, negative, &value);
            }
            if (!q) break;
            node->text = nullptr;
            node->floatValue = value;
            node->type = JSON_FLOAT;
            it = q;
        }
        node->nextSibling = nullptr;
        node->firstChild = nullptr;
        node->name = nullptr;
        *link = node;
        link = &node->nextSibling;
        nodes += sizeof(JsonNode);
        if (continuesNumberRun(it)) {
            ++it;
            continue;
        }
        if (!rowLink || !continuesRow(it) || nodes > lastNode) {
            ended = true;
            break;
        }
        // top ends with this node as its last child; the next row follows it in top's container
        top->lastChild = node;
        JsonNode* row = reinterpret_cast<JsonNode*>(nodes);
        nodes += sizeof(JsonNode);
        row->nextSibling = nullptr;
        row->firstChild = nullptr;
        row->name = nullptr;
        row->lastChild = nullptr;
        row->type = JSON_ARRAY;
        **rowLink = row;
        *rowLink = &row->nextSibling;
        top = row;
        link = &row->firstChild;
        it += 3;
    }
    if (nodes != reinterpret_cast<char*>(first)) {
        first->name = name;
        name = nullptr;
    }
    state->it = it;
    state->nodes = nodes;
    state->top = top;
    state->link = link;
    state->name = name;
    return ended;
}

constexpr std::size_t kBlockSize = 1024;
static_assert(alignof(JsonNode) <= alignof(void*), "nodes are allocated at pointer alignment");

}  // namespace

JsonDocument::JsonDocument(const char* text) : m_allocator_(kBlockSize) {
    if (!text) text = "";
    init(text, std::strlen(text));
}

JsonDocument::JsonDocument(const std::string& text) : m_allocator_(kBlockSize) {
    init(text.c_str(), std::strlen(text.c_str()));
}

JsonDocument::~JsonDocument() { std::free(m_text_); }

void JsonDocument::init(const char* text, std::size_t length) {
    if (length == 0) {
        text = "{}";
        length = 2;
    }
    m_text_ = static_cast<char*>(std::malloc(length + 1 + kTextPadding));
    if (!m_text_) throw std::bad_alloc();
    std::memcpy(m_text_, text, length);
    std::memset(m_text_ + length, 0, 1 + kTextPadding);
    m_textLength_ = length;
    parse(length);
}

void JsonDocument::fail(char* position, const char* description, int line) {
    m_root_ = nullptr;
    m_errorPosition_ = position;
    m_errorDescription_ = description;
    m_errorLine_ = line;
}

void JsonDocument::parse(std::size_t length) {
    char* it = m_text_;
    char* const end = m_text_ + length;
    JsonNode* root = nullptr;
    JsonNode* top = nullptr;         // innermost open object or array
    JsonNode** link = nullptr;       // where top's next child is linked: its first-child link
                                     // or its last child's next-sibling link
    struct Open {
        JsonNode* node;
        JsonNode** link;
    };
    std::vector<Open> outer;         // the open containers around top, outermost first
    const char* name = nullptr;      // pending member name
    int line = 1;                    // 1 + line feeds skipped so far
    // Nodes are placed one after another in runs taken from the allocator.
    char* nodes = nullptr;
    char* nodesEnd = nullptr;

    auto placeNode = [&]() {
        if (static_cast<std::size_t>(nodesEnd - nodes) < sizeof(JsonNode)) {
            if (nodes) m_allocator_.returnTail(nodes);
            nodes = m_allocator_.takeNodeRun(sizeof(JsonNode), &nodesEnd);
        }
        JsonNode* node = reinterpret_cast<JsonNode*>(nodes);
        nodes += sizeof(JsonNode);
        return node;
    };
    // A new node of the given type with the pending name, appended to top (always an open
    // container here).
    auto newValue = [&](int type) {
        JsonNode* node = placeNode();
        node->nextSibling = nullptr;
        node->firstChild = nullptr;
        node->name = name;
        node->text = nullptr;
        node->type = type;
        name = nullptr;
        *link = node;
        link = &node->nextSibling;
        return node;
    };
    // Closes top: its last-child link is set from the link of its next child.
    auto closeTop = [&]() {
        if (top->firstChild)
            top->lastChild = reinterpret_cast<JsonNode*>(reinterpret_cast<char*>(link) -
                                                         offsetof(JsonNode, nextSibling));
    };

#define JSON_FAIL(pos, text)           \
    do {                               \
        m_allocator_.returnTail(nodes); \
        fail((pos), (text), line);     \
        return;                        \
    } while (0)

    while (it < end) {
        switch (*it) {
        case '{':
        case '[': {
            const int type = *it == '{' ? JSON_OBJECT : JSON_ARRAY;
            ++it;
            if (top) {
                JsonNode* node = newValue(type);
                outer.push_back({top, link});
                top = node;
                link = &node->firstChild;
                break;
            }
            JsonNode* node = placeNode();
            node->reset(type);
            node->name = name;
            name = nullptr;
            if (root) JSON_FAIL(it, JsonError::SecondRoot);
            root = node;
            top = node;
            link = &node->firstChild;
            break;
        }
        case '}':
        case ']':
            if (!top || top->type != (*it == '}' ? JSON_OBJECT : JSON_ARRAY))
                JSON_FAIL(it, JsonError::MismatchClosing);
            ++it;
            closeTop();
            if (outer.empty()) {
                top = nullptr;
                link = nullptr;
            } else {
                top = outer.back().node;
                link = outer.back().link;
                outer.pop_back();
            }
            break;
        case ':':
        case '=':
            if (!top || top->type != JSON_OBJECT) JSON_FAIL(it, JsonError::UnexpectedCharacter);
            ++it;
            break;
        case ',':
        case ';':
            if (!top) JSON_FAIL(it, JsonError::UnexpectedCharacter);
            ++it;
            break;
        case '"': {
            if (!top) JSON_FAIL(it, JsonError::UnexpectedCharacter);
            ++it;
            char* first = it;
            // Plain bytes are skipped in place; text is moved only behind the first escape.
            bool closed = false;
            it = skipPlainString(it, &closed);
            char* last = it;
            if (closed) ++it;
            while (!closed && it < end) {
                const unsigned char c = static_cast<unsigned char>(*it);
                if (c == '"') {
                    ++it;
                    break;
                }
                if (c < 0x20) JSON_FAIL(first, JsonError::ControlCharacter);
                // a backslash
                const char e = it[1];  // the text's NUL when the backslash ends it
                switch (e) {
                case '"': *last++ = '"'; break;
                case '\\': *last++ = '\\'; break;
                case '/': *last++ = '/'; break;
                case 'b': *last++ = '\b'; break;
                case 'f': *last++ = '\f'; break;
                case 'n': *last++ = '\n'; break;
                case 'r': *last++ = '\r'; break;
                case 't': *last++ = '\t'; break;
                case 'u': {
                    // the text's NUL and padding are no hex digits, so reading four bytes
                    // past a short end is safe and fails
                    const int32_t cp = end - (it + 2) < 4 ? -1 : readHex4(it + 2);
                    if (cp < 0) JSON_FAIL(it, JsonError::BadUnicode);
                    last = putUtf8(last, static_cast<uint32_t>(cp));
                    it += 4;
                    break;
                }
                default:
                    JSON_FAIL(first, JsonError::UnrecognizedEscape);
                }
                it += 2;
                // the plain run up to the next quote, backslash or control byte
                const std::size_t run = moveTextBack(last, it);
                last += run;
                it += run;
            }
            // The closing quote (or, for an unterminated string, the byte where the
            // decoded text ends) becomes the terminator.
            *last = '\0';
            if (!name && top->type == JSON_OBJECT) {
                name = first;
            } else {
                JsonNode* node = newValue(JSON_STRING);
                node->text = first;
            }
            break;
        }
        case 'n':
        case 't':
        case 'f': {
            if (!top) JSON_FAIL(it, JsonError::UnexpectedCharacter);
            std::size_t left = static_cast<std::size_t>(end - it);
            if (left >= 4 && std::memcmp(it, "null", 4) == 0) {
                newValue(JSON_NULL);
                it += 4;
            } else if (left >= 4 && std::memcmp(it, "true", 4) == 0) {
                newValue(JSON_BOOL)->boolValue = 1;
                it += 4;
            } else if (left >= 5 && std::memcmp(it, "false", 5) == 0) {
                newValue(JSON_BOOL)->boolValue = 0;
                it += 5;
            } else {
                JSON_FAIL(it, JsonError::UnknownIdentifier);
            }
            break;
        }
        case '-':
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9': {
            if (!top) JSON_FAIL(it, JsonError::UnexpectedCharacter);
            // A run of numbers ("1,2,3"): a number read by the shortcut and followed by a comma
            // and the first byte of another number goes on to that number here, as the loop
            // would after skipping the comma, without a turn of it.
            {
                NumberRun run{it, nodes, top, link, name, nullptr};
                if (top->type == JSON_ARRAY && !outer.empty()) run.rowLink = &outer.back().link;
                const bool ended = readNumberRun(&run, nodesEnd);
                it = run.it;
                nodes = run.nodes;
                top = run.top;
                link = run.link;
                name = run.name;
                if (ended) break;
            }
            for (;;) {
                char* first = it;
                // Plain tokens are read while their end is found; the text's NUL stops every
                // scan at its end.
                {
                    char* p = it;
                    const bool negative = *p == '-';
                    if (negative) ++p;
                    const char* const digitsStart = p;
                    uint32_t digits = 0;
                    const unsigned leading = readDigits8(p, &digits);
                    p += leading;
                    if (leading == 8) {
                        while (static_cast<unsigned>(*p - '0') < 10u) {
                            digits = digits * 10u + static_cast<uint32_t>(*p - '0');
                            ++p;
                        }
                    }
                    if (kNumberEnd[static_cast<unsigned char>(*p)]) {
                        newValue(JSON_INT)->intValue =
                            static_cast<int32_t>(negative ? 0u - digits : digits);
                        it = p;
                        if (continuesNumberRun(it)) {
                            ++it;
                            continue;
                        }
                        break;
                    }
                    // A float of at most seven integer digits (exact in single precision) is
                    // read on here, as the float reader reads it.
                    if ((*p == '.' || *p == 'e' || *p == 'E') && p - digitsStart <= 7) {
                        float value;
                        char* q = readFloatTail(p, digits, negative, &value);
                        if (q) {
                            newValue(JSON_FLOAT)->floatValue = value;
                            it = q;
                            if (continuesNumberRun(it)) {
                                ++it;
                                continue;
                            }
                            break;
                        }
                    }
                    it = p;
                }
                bool isFloat = false;
                while (it < end && !endsNumber(*it)) {
                    if (*it == '.' || *it == 'e' || *it == 'E') isFloat = true;
                    ++it;
                }
                if (isFloat) {
                    float value = 0.0f;
                    if (parseJsonFloat(first, it, &value) != it)
                        JSON_FAIL(first, JsonError::BadFloat);
                    newValue(JSON_FLOAT)->floatValue = value;
                } else {
                    int32_t value = 0;
                    if (parseJsonInt(first, it, &value) != it)
                        JSON_FAIL(first, JsonError::BadInteger);
                    newValue(JSON_INT)->intValue = value;
                }
                break;
            }
            break;
        }
        default:
            JSON_FAIL(it, JsonError::UnexpectedCharacter);
        }

        // A separator right after a token is skipped here as its own case above would skip
        // it (a comma in any container, a colon in an object), without a turn of the loop.
        if ((*it == ',' || *it == ':') && top && (*it == ',' || top->type == JSON_OBJECT)) ++it;

        if (static_cast<unsigned char>(*it) <= ' ') {
            while (it < end && isSpace(*it)) {
                if (*it == '\n') ++line;
                ++it;
            }
        }
    }

    if (top) JSON_FAIL(it, JsonError::NotClosed);
#undef JSON_FAIL
    m_allocator_.returnTail(nodes);
    m_root_ = root;
}

JsonValue JsonDocument::getMember(const char* name) {
    return JsonValue(m_root_, this).getMember(name);
}

JsonValue JsonDocument::getOrAddMember(const char* name, int type) {
    return JsonValue(m_root_, this).getOrAddMember(name, type);
}

bool JsonDocument::isEmpty() const { return !m_root_ || !m_root_->firstChild; }

std::string JsonDocument::toJson(const std::string& lineBreak) const {
    // the written form spaces out what it read: a half more than the text as a first guess
    return JsonWriter::toJson(m_root_, lineBreak, true, m_textLength_ + m_textLength_ / 2);
}
