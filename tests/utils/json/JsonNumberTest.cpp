#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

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
