#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "utils/json/JsonNumber.h"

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
        int32_t v = -99;
        const char* end = c.text + std::strlen(c.text);
        EXPECT_EQ(parseJsonInt(c.text, end, &v) - c.text, c.consumed);
        EXPECT_EQ(v, c.value);
    }
    // The range end is respected.
    int32_t v = 0;
    const char* text = "1234";
    EXPECT_EQ(parseJsonInt(text, text + 2, &v), text + 2);
    EXPECT_EQ(v, 12);
}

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
    const char* huge = "1e99999999999999999999";
    EXPECT_EQ(parseJsonFloat(huge, huge + std::strlen(huge), &v), huge + std::strlen(huge));
    EXPECT_TRUE(std::isinf(v));
    const char* tiny = "-1e-99999999999999999999";
    parseJsonFloat(tiny, tiny + std::strlen(tiny), &v);
    EXPECT_EQ(v, 0.0f);
}

namespace {
// The float rule written out digit by digit: the reader's shortcuts must give the same bits.
float referenceFloat(const std::string& text) {
    std::size_t i = 0;
    float sign = 1.0f;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) sign = text[i++] == '-' ? -1.0f : 1.0f;
    float value = 0.0f;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        value = value * 10.0f + static_cast<float>(text[i++] - '0');
    if (i < text.size() && text[i] == '.') {
        ++i;
        float fraction = 0.1f;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            value += static_cast<float>(text[i++] - '0') * fraction;
            fraction *= 0.1f;
        }
    }
    value *= sign;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
        int exponent = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            exponent = std::min(64, exponent * 10 + (text[i++] - '0'));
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
        const int intDigits = static_cast<int>(next(14));
        for (int d = 0; d < intDigits; ++d) t += static_cast<char>('0' + next(10));
        t += '.';
        const int fracDigits = static_cast<int>(next(30));
        for (int d = 0; d < fracDigits; ++d) t += static_cast<char>('0' + next(10));
        if (next(3) == 0) t += "e" + std::string(next(2) ? "-" : "") + std::to_string(next(40));
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        float v = 0.0f;
        ASSERT_EQ(parseJsonFloat(t.data(), t.data() + t.size(), &v), t.data() + t.size()) << t;
        const float expected = referenceFloat(t);
        uint32_t a, b;
        std::memcpy(&a, &v, 4);
        std::memcpy(&b, &expected, 4);
        ASSERT_EQ(a, b) << t;
    }
}
