/*
 * Checks the number readers parseJsonInt, parseJsonHex and parseJsonFloat on their own, then
 * checks that JsonDocument reads number tokens by the same rules. A reader takes a range and a
 * place for the value and returns the position where it stopped; a token is good when that
 * position is its end. Tables pin small cases, and referenceFloat supplies the expected bits for
 * thousands of generated floats. The last test packs generated tokens into arrays and predicts
 * from the readers either the elements or the first error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "utils/json/JsonDocument.h"
#include "utils/json/JsonError.h"
#include "utils/json/JsonNumber.h"

// The reader stops at the first character that is no digit and leaves it to the caller to judge
// the rest: "12a" gives 12 with two characters consumed. Empty text and a lone sign give 0.
TEST(JsonNumber, IntReader) {
    struct Case {
        const char* text;
        int32_t value;
        int consumed;
    } cases[] = {
        {"123", 123, 3},       {"-45", -45, 3},        {"+7", 7, 2},
        {"-", 0, 1},           {"", 0, 0},             {"12a", 12, 2},
        {"007", 7, 3},         {"2147483647", 2147483647, 10},
        {"-2147483648", INT32_MIN, 11},
        {"3000000000", -1294967296, 10},  // wraps in 32 bits
        {"1.5", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No row expects -99, so a reader that returned without storing a value would be noticed,
        // even for empty text.
        int32_t v = -99;
        const char* end = c.text + std::strlen(c.text);
        EXPECT_EQ(parseJsonInt(c.text, end, &v) - c.text, c.consumed);
        EXPECT_EQ(v, c.value);
    }
    // The range end is respected.
    int32_t v = 0;
    const char* text = "1234";
    // Digits follow the end of the range, so reading by content alone would give 1234 instead of
    // 12.
    EXPECT_EQ(parseJsonInt(text, text + 2, &v), text + 2);
    EXPECT_EQ(v, 12);
}

// The reader takes as many hex digits as the range holds, not just four. With no digit at the
// start it consumes nothing and stores 0.
TEST(JsonNumber, HexReader) {
    struct Case {
        const char* text;
        uint32_t value;
        int consumed;
    } cases[] = {
        {"00e9", 0xE9, 4}, {"ABCDEF", 0xABCDEF, 6}, {"fFg", 0xFF, 2}, {"", 0, 0}, {"x1", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint32_t v = 99;
        EXPECT_EQ(parseJsonHex(c.text, c.text + std::strlen(c.text), &v) - c.text, c.consumed);
        EXPECT_EQ(v, c.value);
    }
}

// An exponent mark is consumed even without digits, so "1e" is 1 with two characters taken, while
// a second point ends the number. "0e999" must stay 0: multiplying zero by an infinite power would
// give NaN.
TEST(JsonNumber, FloatReader) {
    struct Case {
        const char* text;
        float value;
        int consumed;
    } cases[] = {
        {"1.5", 1.5f, 3},     {"-0.25", -0.25f, 5}, {"1e2", 100.0f, 3},
        {"2.5E-1", 0.25f, 6}, {"1e+3", 1000.0f, 4}, {".5", 0.5f, 2},
        {"1.2.3", 1.2f, 3},   {"1e", 1.0f, 2},      {"-", 0.0f, 1},
        {"3x", 3.0f, 1},      {"0e999", 0.0f, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float v = -99.0f;
        EXPECT_EQ(parseJsonFloat(c.text, c.text + std::strlen(c.text), &v) - c.text, c.consumed);
        EXPECT_FLOAT_EQ(v, c.value);
    }
    // Huge exponents end quickly in infinity or zero.
    float v = 0.0f;
    // The exponent has far more digits than an int can hold, so it has to be limited while it is
    // being read.
    const char* huge = "1e99999999999999999999";
    EXPECT_EQ(parseJsonFloat(huge, huge + std::strlen(huge), &v), huge + std::strlen(huge));
    EXPECT_TRUE(std::isinf(v));
    const char* tiny = "-1e-99999999999999999999";
    parseJsonFloat(tiny, tiny + std::strlen(tiny), &v);
    // Passes for negative zero as well, since -0.0f and 0.0f compare equal.
    EXPECT_EQ(v, 0.0f);
}

namespace {
// The float rule written out digit by digit: the reader's shortcuts must give the same bits.
float referenceFloat(const std::string& text) {
    std::size_t i = 0;
    float sign = 1.0f;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) sign = text[i++] == '-' ? -1.0f : 1.0f;
    // Each step is rounded to float, and the order of steps is part of the rule. The result may
    // differ from the nearest float to the decimal text, so a library conversion could not serve
    // as the reference.
    float value = 0.0f;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        value = value * 10.0f + static_cast<float>(text[i++] - '0');
    if (i < text.size() && text[i] == '.') {
        ++i;
        // The weight of the next digit, itself rounded at each multiplication by 0.1f.
        float fraction = 0.1f;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            value += static_cast<float>(text[i++] - '0') * fraction;
            fraction *= 0.1f;
        }
    }
    // The sign is applied after the digits and before the exponent, so "-0.0" ends as negative
    // zero.
    value *= sign;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
        int exponent = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            exponent = std::min(64, exponent * 10 + (text[i++] - '0'));
        // Skips zero, which would become NaN when multiplied by infinity. The cap of 64 changes no
        // result: the power reaches infinity at 10^39, which gives infinity for a product and zero
        // for a quotient.
        if (exponent != 0 && value != 0.0f) {
            float power = 1.0f;
            for (int k = 0; k < exponent && !std::isinf(power); ++k) power *= 10.0f;
            value = negative ? value / power : value * power;
        }
    }
    return value;
}
}  // namespace

TEST(JsonNumber, FloatReaderMatchesTheDigitByDigitRuleBitForBit) {
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold, so rounding starts among
    // its integer digits. Other entries have long fractions or many leading zeros.
    std::vector<std::string> texts = {"16777217.5", "123456789012.75", "99999999.99999999",
                                      "0.000000000000000000000000000001234",
                                      "1.2345678901234567890123456789", "-8388607.9", "7e-3"};
    uint32_t seed = 99;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string t = next(2) ? "-" : "";
        // Zero digits are possible on either side of the point, so texts such as ".5" and even "."
        // occur.
        const int intDigits = static_cast<int>(next(14));
        for (int d = 0; d < intDigits; ++d) t += static_cast<char>('0' + next(10));
        t += '.';
        const int fracDigits = static_cast<int>(next(30));
        for (int d = 0; d < fracDigits; ++d) t += static_cast<char>('0' + next(10));
        // Exponents run up to 79, past the point where the power becomes infinite.
        if (next(3) == 0) t += "e" + std::string(next(2) ? "-" : "") + std::to_string(next(80));
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        float v = 0.0f;
        ASSERT_EQ(parseJsonFloat(t.data(), t.data() + t.size(), &v), t.data() + t.size()) << t;
        const float expected = referenceFloat(t);
        uint32_t a, b;
        std::memcpy(&a, &v, 4);
        std::memcpy(&b, &expected, 4);
        // Comparing bits also tells -0.0 from 0.0, which == would not.
        ASSERT_EQ(a, b) << t;
    }
}

namespace {
// Lets floats be compared bit by bit, with signed zeros kept apart.
uint32_t bitsOf(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}
}  // namespace

// The document reads plain number tokens by a shortcut of its own. Every token must end as the
// general rule says: the token runs to the first separator, a token with ".", "e" or "E" is
// read whole by the float reader (the digit rule, bit for bit) or is "Bad float number", any
// other by the int reader or is "Bad integer number", at the token's first byte.
TEST(JsonNumber, DocumentReadsNumberTokensAsTheRangeReadersDo) {
    uint32_t seed = 1234;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    auto digits = [&next](std::string& t, int n) {
        for (int d = 0; d < n; ++d) t += static_cast<char>('0' + next(10));
    };
    // Hand-picked tokens with bare signs and points, empty exponents, values that overflow or
    // shrink to zero, and digit counts of seven and eight. "1.5e+-3" must be refused, because a
    // second sign cannot follow the first.
    std::vector<std::string> tokens = {"-",         "-.",          "-e5",       "0e0",
                                       "1.",        "1.e5",        "1.5e",      "1.5e+",
                                       "1.5e+-3",   "1234567.5",   "12345678.5", "1e39",
                                       "3.4e38",    "1e-46",       "-0.0",      "9999999.99e38",
                                       "1e064",     "1.5e-100",    "2E+0007",   "7.1234567",
                                       "7.12345678", "0.1234567e1", "12345678", "1234567e2",
                                       "12345678e2", "-9999999",    "-0"};
    for (int i = 0; i < 30000; ++i) {
        std::string t = next(3) == 0 ? "-" : "";
        digits(t, static_cast<int>(next(11)));  // around the seven exact integer digits
        const uint32_t shape = next(8);
        if (shape != 0) {
            if (shape != 1) {
                t += '.';
                digits(t, static_cast<int>(next(29)));  // around the table's 24 fraction digits
            }
            if (shape >= 5) {
                t += next(2) ? 'e' : 'E';
                const uint32_t sign = next(3);
                if (sign) t += sign == 1 ? '-' : '+';
                digits(t, static_cast<int>(next(4)));  // up to three exponent digits
            }
        }
        // About one token in 25 gets a stray character. It may break the token, turn an integer
        // into a float, or do no harm, as an extra 9 does among the digits.
        if (next(25) == 0) t.insert(next(static_cast<uint32_t>(t.size()) + 1), 1, "-.eE+x9"[next(7)]);
        // A number token starts with a minus or a digit; anything else is another token.
        if (t.empty() || !(t[0] == '-' || std::isdigit(static_cast<unsigned char>(t[0]))))
            t.insert(0, 1, '-');
        tokens.push_back(t);
    }
    // the tokens stand in rows of an array: "],[" ends one row and starts the next
    const std::string separators[] = {",", " ", "\n", ";", "\t", "\r", "],["};
    // The first bad token ends the whole document, so small groups of 50 keep one from hiding the
    // many tokens after it.
    for (std::size_t start = 0; start < tokens.size(); start += 50) {
        const std::size_t stop = std::min(tokens.size(), start + 50);
        std::string text = "[[";
        // Entry k is the length of the separator between tokens k and k + 1 of the group: 3 for
        // "],[", otherwise 1.
        std::vector<std::size_t> separatorSizes;
        for (std::size_t i = start; i < stop; ++i) {
            if (i > start) {
                const std::string& separator = separators[next(7)];
                text += separator;
                separatorSizes.push_back(separator.size());
            }
            text += tokens[i];
        }
        text += "]]";
        JsonDocument doc(text);

        // The first token the general rule refuses decides the error; the ones before it
        // are the elements.
        const char* expectedError = nullptr;
        // The first token follows the two opening brackets.
        std::size_t offset = 2;
        for (std::size_t i = start; i < stop; ++i) {
            if (i > start) offset += separatorSizes[i - start - 1];
            const std::string& t = tokens[i];
            const bool isFloat = t.find_first_of(".eE") != std::string::npos;
            const char* b = t.data();
            const char* e = b + t.size();
            float f;
            int32_t n;
            // A reader that stops before the end of the token refuses it. Leaving the loop here
            // keeps offset at the token's first byte.
            if (isFloat ? parseJsonFloat(b, e, &f) != e : parseJsonInt(b, e, &n) != e) {
                expectedError = isFloat ? JsonError::BadFloat : JsonError::BadInteger;
                break;
            }
            offset += t.size();
        }
        SCOPED_TRACE(text);
        if (expectedError) {
            ASSERT_STREQ(doc.getErrorDescription(), expectedError);
            ASSERT_EQ(doc.getErrorOffset(), static_cast<long>(offset));
            continue;
        }
        ASSERT_EQ(doc.getErrorDescription(), nullptr);
        // Flattens the rows so that element k matches token k of the group, wherever a "],["
        // started a new row.
        std::vector<JsonValue> elements;
        for (JsonValue row = doc.getRoot().firstChild(); !row.isAbsent(); row = row.nextSibling()) {
            ASSERT_EQ(row.getType(), JSON_ARRAY);
            for (JsonValue v = row.firstChild(); !v.isAbsent(); v = v.nextSibling())
                elements.push_back(v);
        }
        ASSERT_EQ(elements.size(), stop - start);
        for (std::size_t i = start; i < stop; ++i) {
            const JsonValue& element = elements[i - start];
            const std::string& t = tokens[i];
            SCOPED_TRACE(t);
            if (t.find_first_of(".eE") != std::string::npos) {
                ASSERT_EQ(element.getType(), JSON_FLOAT);
                // The expected bits come from the digit rule rather than from parseJsonFloat, so a
                // mistake shared by the document and the reader would still show.
                ASSERT_EQ(bitsOf(element.getNode()->floatValue), bitsOf(referenceFloat(t)));
            } else {
                int32_t n = 0;
                parseJsonInt(t.data(), t.data() + t.size(), &n);
                ASSERT_EQ(element.getType(), JSON_INT);
                // Tokens can have ten or more digits, so the expected value is taken from the int
                // reader, with its wrapping in 32 bits.
                ASSERT_EQ(element.getNode()->intValue, n);
            }
        }
    }
}
