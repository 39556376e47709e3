/*
 * Pins the exact text the writer produces, down to single spaces and digits. Documents are parsed,
 * written back and compared with literals; the float test compares with snprintf() instead, and
 * the size test with a reference written with ample room. Together they cover the layout with and
 * without line breaks, escaping, number formatting and the growth of the output string.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "utils/json/JsonDocument.h"
#include "utils/json/JsonWriter.h"

// Each place for a line break becomes one space, so an empty object, with two such places, is "{
// }". Member names are also indented by two spaces for each array around them: x, inside one
// array, follows three spaces (1 + 2), and z, inside two, follows five (1 + 4).
TEST(JsonWriter, CompactSpacing) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"{\"a\":1,\"b\":[1,2]}", "{ \"a\" : 1, \"b\" : [ 1, 2 ] }"},
        {"[{\"x\":1}]", "[ {   \"x\" : 1 } ]"},
        {"[{\"x\":{\"y\":[{\"z\":2}]}}]",
         "[ {   \"x\" : {   \"y\" : [ {     \"z\" : 2 } ] } } ]"},
        {"{}", "{  }"},
        {"[]", "[  ]"},
        {"[[],{}]", "[ [  ], {  } ]"},
        {"[1.5,-0.25,1e2,-3,true,false,null,\"s\"]",
         "[ 1.500000, -0.250000, 100.000000, -3, true, false, null, \"s\" ]"},
        {"{\"\":0}", "{ \"\" : 0 }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        JsonDocument doc(c.in);
        ASSERT_EQ(doc.getErrorDescription(), nullptr);
        EXPECT_EQ(doc.toJson(), c.out);
        // An empty line break means the same as none given: the compact form.
        EXPECT_EQ(doc.toJson(""), c.out);
    }
}

// Member names are indented by two spaces per level, array elements not at all. So c, three levels
// down, has six spaces and its closing brace four, while the opening brace of that element starts
// its line.
TEST(JsonWriter, LineBreakAndIndentation) {
    JsonDocument doc("{\"a\":1,\"b\":[1,{\"c\":true}],\"d\":{}}");
    EXPECT_EQ(doc.toJson("\n"),
              "{\n"
              "  \"a\" : 1,\n"
              "  \"b\" : [\n"
              "1,\n"
              "{\n"
              "      \"c\" : true\n"
              "    }\n"
              "  ],\n"
              "  \"d\" : {\n"
              "\n"
              "  }\n"
              "}");
    EXPECT_EQ(JsonDocument("{\"a\":{\"b\":1}}").toJson("\r\n"),
              "{\r\n  \"a\" : {\r\n    \"b\" : 1\r\n  }\r\n}");
}

TEST(JsonWriter, ValueIsWrittenWithoutItsName) {
    JsonDocument doc("{\"b\":[1,2],\"o\":{\"k\":\"v\"},\"i\":5}");
    EXPECT_EQ(doc.getMember("b").toJson(), "[ 1, 2 ]");
    EXPECT_EQ(doc.getMember("o").toJson(), "{ \"k\" : \"v\" }");
    EXPECT_EQ(doc.getMember("i").toJson(), "5");
    // Levels count from the written value, not from the root: k gets two spaces here, though it
    // lies two levels down in the document.
    EXPECT_EQ(doc.getMember("o").toJson("\n"), "{\n  \"k\" : \"v\"\n}");
    // Writing a value stops at it: its later siblings are not written.
    EXPECT_EQ(doc.getMember("b").getElement(0).toJson(), "1");
}

TEST(JsonWriter, EscapesStringsAndNames) {
    std::string out;
    JsonWriter::appendEscaped("q\" b\\ \b\f\n\r\t \x01\x1f \xC3\xA9 /", out);
    EXPECT_EQ(out, "q\\\" b\\\\ \\b\\f\\n\\r\\t \\u0001\\u001f \xC3\xA9 /");

    JsonDocument doc("{\"na\\\"me\":\"va\\u0001l\"}");
    ASSERT_EQ(doc.getErrorDescription(), nullptr);
    const std::string written = doc.toJson();
    EXPECT_EQ(written, "{ \"na\\\"me\" : \"va\\u0001l\" }");
    JsonDocument back(written);
    EXPECT_EQ(back.getMember("na\"me").asString(), "va\x01l");
}

TEST(JsonWriter, ElementsNeverWriteNames) {
    // A pending name left by "{\"a\"}" lands on the next array element; arrays ignore it.
    JsonDocument doc("[{\"a\"},7]");
    ASSERT_EQ(doc.getErrorDescription(), nullptr);
    // The element does carry the name, so it is the writer that leaves it out.
    EXPECT_EQ(doc.getRoot().getElement(1).getName(), "a");
    EXPECT_EQ(doc.toJson(), "[ {  }, 7 ]");
}

// Both numbers overflow a float to infinity, which JSON cannot express as a number, yet parsing
// reports no error.
TEST(JsonWriter, NonFiniteFloatsAreWrittenAsNull) {
    JsonDocument doc("[1e50,-1e50]");
    ASSERT_EQ(doc.getErrorDescription(), nullptr);
    EXPECT_EQ(doc.toJson(), "[ null, null ]");
}

// Floats are formatted without printf; the text must be printf's "%f" byte for byte, ties
// and the smallest and largest magnitudes included.
TEST(JsonWriter, FloatTextIsPrintfsFixedFormat) {
    std::vector<float> values = {0.0f, -0.0f, 0.5f, 1.5f, 2.5f, 0.0000005f, 0.0000015f,
                                 0.0000025f, -0.0000005f, 1e-45f, -1e-45f, 1e-7f,
                                 16777216.0f, 16777217.0f, 1.8446744e19f, 3.4028235e38f,
                                 -3.4028235e38f, 123456.789f, 0.1f, 0.7f};
    // A fixed start makes the bit patterns the same in every run; the unsigned arithmetic wraps
    // modulo 2^32.
    uint32_t seed = 5;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // Even turns keep the raw bits. Odd turns keep sign and fraction but set the exponent
        // field to 100 to 159, so magnitudes run from 2^-27 to just below 2^33.
        uint32_t bits = seed;
        // bias towards the exponents data files use
        if (i % 2) bits = (bits & 0x807FFFFFu) | ((100u + (seed >> 24) % 60u) << 23);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Raw bits can also form infinities and NaNs, which have no fixed-point text to compare.
        if (std::isfinite(f)) values.push_back(f);
    }
    // values ending exactly on a half of the sixth digit
    for (int i = 0; i < 2000; ++i) values.push_back((2 * i + 1) / 2097152.0f);
    for (float f : values) {
        // The longest "%f" text of a float has a sign, 39 digits, a point and 6 decimals: 47
        // characters, so 64 hold it with its terminator.
        char expected[64], got[JsonWriter::kFloatBufferSize];
        std::snprintf(expected, sizeof expected, "%f", static_cast<double>(f));
        // The returned length bounds the comparison, so the test does not rely on a terminating
        // zero.
        const int n = JsonWriter::formatFloat(f, got);
        ASSERT_EQ(std::string(got, static_cast<std::size_t>(n)), expected) << f;
    }
}

// Every kind of byte in both forms, also when appending to text already there.
TEST(JsonWriter, SizedOutputMatchesEveryEscapeAndForm) {
    const char* text =
        "{\"n\\u0001\":[1,-2147483648,2147483647,0.5,-1e-9,true,false,null,\"\"],"
        "\"s\":\"\\\"\\\\\\b\\f\\n\\r\\t\\u001f\\u00e9 end\",\"o\":{\"deep\":[[{}],[]]},\"e\":{}}";
    JsonDocument doc(text);
    ASSERT_EQ(doc.getErrorDescription(), nullptr);
    EXPECT_EQ(doc.toJson(),
              "{ \"n\\u0001\" : [ 1, -2147483648, 2147483647, 0.500000, -0.000000, true, false, "
              "null, \"\" ], \"s\" : \"\\\"\\\\\\b\\f\\n\\r\\t\\u001f\xC3\xA9 end\", \"o\" : { "
              "\"deep\" : [ [ {  } ], [  ] ] }, \"e\" : {  } }");
    std::string out = "prefix:";
    JsonWriter::write(doc.getRootNode(), "\r\n", true, out);
    EXPECT_EQ(out,
              "prefix:{\r\n  \"n\\u0001\" : [\r\n1,\r\n-2147483648,\r\n2147483647,\r\n0.500000,"
              "\r\n-0.000000,\r\ntrue,\r\nfalse,\r\nnull,\r\n\"\"\r\n  ],\r\n  \"s\" : "
              "\"\\\"\\\\\\b\\f\\n\\r\\t\\u001f\xC3\xA9 end\",\r\n  \"o\" : {\r\n    \"deep\" : "
              "[\r\n[\r\n{\r\n\r\n        }\r\n      ],\r\n[\r\n\r\n      ]\r\n    ]\r\n  },"
              "\r\n  \"e\" : {\r\n\r\n  }\r\n}");
}

// The output grows while it is written: whatever the first guess of its size, and wherever a
// doubling falls (inside an escape, a number, a name or the indentation), the text is the
// same, after whatever the string held before.
TEST(JsonWriter, OutputIsTheSameForEveryFirstSizeGuess) {
    std::string text = "{\"list\":[";
    for (int i = 0; i < 700; ++i) {
        if (i) text += ',';
        // The run of 0 to 36 x's and the growing numbers shift the entries, so escapes, names and
        // numbers fall at many different offsets.
        text += "{\"k\\u0002" + std::to_string(i) + "\":\"a\\\"b\\u0001\\n" + std::string(i % 37, 'x') +
                "\",\"f\":" + std::to_string(i) + ".125e-1,\"i\":-" + std::to_string(i * 7919) + "}";
    }
    text += "]}";
    JsonDocument doc(text);
    ASSERT_EQ(doc.getErrorDescription(), nullptr);
    for (const std::string lineBreak : {"", "\n"}) {
        SCOPED_TRACE(lineBreak.empty() ? "compact" : "line breaks");
        // The hint of 16 MiB is far above the size of this text, so the reference has no need to
        // grow.
        const std::string reference = JsonWriter::toJson(doc.getRootNode(), lineBreak, true, 1u << 24);
        // Makes sure there is enough text for growth to matter: starting at 256 bytes, it takes
        // eight doublings to pass 50000.
        ASSERT_GT(reference.size(), 50000u);
        // Static, so the pointer taken with c_str() below stays valid. Its 300 characters far
        // exceed the hint of 3 used with it.
        static const std::string longBefore(300, 'p');
        struct Case {
            const char* before;
            std::size_t hint;
        } cases[] = {
            {"", 0}, {"", 1}, {"", 255}, {"", 257}, {"", reference.size() - 1}, {"", reference.size()},
            {"", reference.size() + 1}, {"prefix:", 0}, {"prefix:", 1000}, {"prefix:", reference.size()},
            {longBefore.c_str(), 3},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.hint);
            std::string out = c.before;
            JsonWriter::write(doc.getRootNode(), lineBreak, true, out, c.hint);
            EXPECT_EQ(out, std::string(c.before) + reference);
        }
        EXPECT_EQ(doc.toJson(lineBreak), reference);
    }
}
