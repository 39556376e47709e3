/*
 * Checks the text helpers: number parsing and printing, trimming, splitting, placeholder
 * formatting, paths, key-value maps, and a few colour and geometry functions. Most tests are
 * tables of inputs and expected results run through one loop. The number parsers share a pattern
 * in which the value and the success flag are separate answers, so a failed parse can still return
 * the part it managed to read. Other tests show which helpers overwrite their output and which
 * keep what was there.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "utils/StringUtils.h"

namespace {

// The value is checked even when ok is false, because the parser still returns the number read
// before it stopped.
struct IntCase {
    const char* text;
    int32_t value;
    bool ok;
};

// Shared by three parsers. In the parseDigits32 table, 99 on a failing row is the value set before
// the call, not a result.
struct UIntCase {
    const char* text;
    uint32_t value;
    bool ok;
};

}  // namespace

// ok means the whole text was used, not that the number fitted: 3000000000 is clamped to
// 2147483647 and still succeeds. Leading white space is skipped but a trailing blank fails, and an
// empty text counts as a valid 0. Reading is in base ten, so 0x10 gives 0 and stops at the x.
TEST(StringUtils, ParseIntFollowsStrtolOnA32BitLong) {
    const IntCase cases[] = {
        {"", 0, true},
        {"12", 12, true},
        {" 12", 12, true},
        {"\t\n12", 12, true},
        {"12 ", 12, false},
        {"+7", 7, true},
        {"-42", -42, true},
        {"12abc", 12, false},
        {"abc", 0, false},
        {"-", 0, false},
        {" ", 0, false},
        {"0x10", 0, false},
        {"2147483647", 2147483647, true},
        {"2147483648", 2147483647, true},
        {"3000000000", 2147483647, true},
        {"99999999999999999999999", 2147483647, true},
        {"-2147483648", INT32_MIN, true},
        {"-2147483649", INT32_MIN, true},
        {"-3000000000", INT32_MIN, true},
    };
    for (const IntCase& c : cases) {
        // Starting from the opposite of the expected flag catches a parser that forgets to set it.
        bool ok = !c.ok;
        EXPECT_EQ(parseInt(c.text, ok), c.value) << "'" << c.text << "'";
        EXPECT_EQ(ok, c.ok) << "'" << c.text << "'";
    }
}

TEST(StringUtils, ParseIntStopsAtAnEmbeddedZero) {
    bool ok = true;
    // The literal is split so that the zero and the 3 do not merge into one octal escape, and the
    // length of 4 carries the text past the zero.
    EXPECT_EQ(parseInt(std::string("12\0" "3", 4), ok), 12);
    EXPECT_FALSE(ok);
}

// A minus sign wraps the value around 2^32, so -2 becomes 4294967294 and -4294967295 becomes 1. A
// magnitude that does not fit is clamped to the maximum before any sign matters, as with
// -5000000000.
TEST(StringUtils, ParseUnsignedFollowsStrtoulOnA32BitLong) {
    const UIntCase cases[] = {
        {"", 0u, true},
        {"4294967295", 4294967295u, true},
        {"4294967296", 4294967295u, true},
        {"5000000000", 4294967295u, true},
        {"-1", 4294967295u, true},
        {"-2", 4294967294u, true},
        {"-4294967295", 1u, true},
        {"-5000000000", 4294967295u, true},
        {" 8", 8u, true},
        {"8x", 8u, false},
    };
    for (const UIntCase& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(parseUnsigned(c.text, ok), c.value) << "'" << c.text << "'";
        EXPECT_EQ(ok, c.ok) << "'" << c.text << "'";
    }
}

// Stricter than parseUnsigned: no sign, no blanks, no empty text and at most ten digits, so ten
// digits with leading zeros pass and eleven fail even for the value 1. On refusal the output is
// not written.
TEST(StringUtils, ParseDigits32TakesOnlyDigitsWithin32Bits) {
    const UIntCase cases[] = {
        {"0", 0u, true},
        {"42", 42u, true},
        {"0000000007", 7u, true},
        {"4294967295", 4294967295u, true},
        {"4294967296", 99u, false},
        {"00000000001", 99u, false},
        {"", 99u, false},
        {"+1", 99u, false},
        {"-1", 99u, false},
        {" 1", 99u, false},
        {"1 ", 99u, false},
        {"1a", 99u, false},
    };
    for (const UIntCase& c : cases) {
        uint32_t value = 99;
        EXPECT_EQ(parseDigits32(c.text, value), c.ok) << "'" << c.text << "'";
        EXPECT_EQ(value, c.value) << "'" << c.text << "'";
    }
}

// Follows the same rules as parseUnsigned in base 16: 12g returns 0x12 with ok false, and -1 wraps
// to the maximum.
TEST(StringUtils, ParseHexAcceptsAPrefixAndClampsOverflow) {
    const UIntCase cases[] = {
        {"ff", 255u, true},
        {"0xff", 255u, true},
        {"0XFF", 255u, true},
        {"FF00FF", 0xFF00FFu, true},
        {"ffffffff", 0xFFFFFFFFu, true},
        {"100000000", 0xFFFFFFFFu, true},
        {"0x123456789abcdef", 0xFFFFFFFFu, true},
        {"-1", 0xFFFFFFFFu, true},
        {"0x", 0u, false},   // reads the "0", stops at the "x"
        {"0xg", 0u, false},
        {"12g", 0x12u, false},
        {"g", 0u, false},
    };
    for (const UIntCase& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(parseHex(c.text, ok), c.value) << "'" << c.text << "'";
        EXPECT_EQ(ok, c.ok) << "'" << c.text << "'";
    }
}

// Any nonzero number is true, -1 included. The word "true" holds no number, so it gives false
// together with a failed flag.
TEST(StringUtils, ParseBoolReadsNumbersOnly) {
    struct Case {
        const char* text;
        bool value, ok;
    } const cases[] = {
        {"1", true, true},   {"2", true, true},    {"0", false, true},
        {"", false, true},   {"true", false, false}, {"false", false, false},
        {"-1", true, true},
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(parseBool(c.text, ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

// Unlike parseHex, a partly read text is dropped as a whole: 12z gives the default 7, not 0x12. An
// empty text also gives the default, while a written 0 is kept.
TEST(StringUtils, ParseHexOrFallsBackToTheDefault) {
    EXPECT_EQ(parseHexOr("", 7), 7u);
    EXPECT_EQ(parseHexOr("zz", 7), 7u);
    EXPECT_EQ(parseHexOr("12z", 7), 7u);
    EXPECT_EQ(parseHexOr("0", 7), 0u);
    unsigned c = parseHexOr("ff0000ff", 7);
    EXPECT_EQ(c >> 24, 0xFFu);
    EXPECT_EQ((c >> 16) & 0xFF, 0u);
    EXPECT_EQ((c >> 8) & 0xFF, 0u);
    EXPECT_EQ(c & 0xFF, 0xFFu);
}

// White space of any kind separates the numbers, and text after the second is ignored. A missing
// number is 0, and reading stops at the first failure, so "3,4" keeps 3 but does not reach the 4.
TEST(StringUtils, ParseLongPairReadsLikeScanf) {
    struct Case {
        const char* text;
        int32_t first, second;
        bool ok;
    } const cases[] = {
        {"3 4", 3, 4, true},
        {"  -3\n\t4 trailing", -3, 4, true},
        {"34", 34, 0, false},
        {"3,4", 3, 0, false},
        {"x 4", 0, 0, false},
        {"", 0, 0, false},
        {"3000000000 -3000000000", 2147483647, INT32_MIN, true},
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        auto v = parseLongPair(c.text, ok);
        EXPECT_EQ(v.first, c.first) << c.text;
        EXPECT_EQ(v.second, c.second) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST(StringUtils, NumbersToText) {
    EXPECT_EQ(longToString(-5), "-5");
    EXPECT_EQ(longToString(INT32_MIN), "-2147483648");
    EXPECT_EQ(longPairToString(1, -2), "1 -2");
    // The second argument is a minimum width filled with zeros; longer numbers are not cut.
    EXPECT_EQ(uintToString(5, 3), "005");
    EXPECT_EQ(uintToString(1234, 2), "1234");
    EXPECT_EQ(uintToString(5, 0), "5");
    EXPECT_EQ(uintToString(4294967295u, 0), "4294967295");
    EXPECT_EQ(boolToString(true), "1");
    EXPECT_EQ(boolToString(false), "0");
    EXPECT_EQ(floatToString(1.5f), "1.500000");
}

// A lone number fills both x and y of a point, and a third is ignored. Missing rectangle parts
// become 0, and a unit after a number, as in 1px, does not spoil it.
TEST(StringUtils, PointsAndRectanglesFromText) {
    EXPECT_EQ(stringToPoint("1.5,2"), ofPoint(1.5f, 2, 0));
    EXPECT_EQ(stringToPoint("7"), ofPoint(7, 7, 0));
    EXPECT_EQ(stringToPoint("1, 2, 3"), ofPoint(1, 2, 0));
    EXPECT_EQ(stringToRect("1,2,3,4"), ofRectangle(1, 2, 3, 4));
    EXPECT_EQ(stringToRect("1px,2,3,4,5"), ofRectangle(1, 2, 3, 4));
    EXPECT_EQ(stringToRect("1,2"), ofRectangle(1, 2, 0, 0));
    EXPECT_EQ(rectToString(ofRectangle(10, -1.5f, 0, 2)), "10.0000000,-1.5000000,0.0000000,2.0000000");
}

TEST(StringUtils, TrimmingTellsWhiteSpaceFromBlanks) {
    EXPECT_EQ(trimString(" \t\r\n a b \v\f\n"), "a b");
    EXPECT_EQ(trimString("   "), "");
    // trimLeft changes s itself, which is why trimRight then starts from the shortened text. Both
    // stop at a newline, whereas trimString removes it.
    std::string s = " \tx\n ";
    EXPECT_EQ(trimLeft(s), "x\n ");
    EXPECT_EQ(trimRight(s), "x\n");
    std::string empty;
    EXPECT_EQ(trimRight(trimLeft(empty)), "");
}

// Each delimiter character separates on its own, and blanks and tabs around a token are removed
// while newlines stay. Without skipEmpty an empty text still yields one empty token, and a lone
// comma yields two.
TEST(StringUtils, SplitStringTrimsBlanksOnly) {
    struct Case {
        const char* text;
        const char* delimiters;
        bool skipEmpty;
        std::vector<std::string> tokens;
    } const cases[] = {
        {"a, b,,c", ",", true, {"a", "b", "c"}},
        {"a, b,,c", ",", false, {"a", "b", "", "c"}},
        {"", ",", false, {""}},
        {"", ",", true, {}},
        {",", ",", false, {"", ""}},
        {" a\n ;\tb ", ";", false, {"a\n", "b"}},
        {"1 2;3,4", " ;,", true, {"1", "2", "3", "4"}},
    };
    for (const Case& c : cases) {
        // The old entry must be gone afterwards, since splitString replaces the list.
        std::vector<std::string> out = {"stale"};
        splitString(out, c.text, c.delimiters, c.skipEmpty);
        EXPECT_EQ(out, c.tokens) << "'" << c.text << "'";
    }
}

// Empty tokens do not use up a slot, so 1 and 2 land in the first two and the rest keep their 9.
// Numbers beyond the fourth are ignored without failing the call.
TEST(StringUtils, NumberListsKeepUnfilledSlots) {
    int v[4] = {9, 9, 9, 9};
    EXPECT_TRUE(parseIntList(" 1,;2 ", v));
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v[2], 9);
    EXPECT_EQ(v[3], 9);
    EXPECT_TRUE(parseIntList("1 2 3 4 5 3000000000", v));
    EXPECT_EQ(v[3], 4);
    // A null target is accepted and still reports success.
    EXPECT_TRUE(parseIntList("1", nullptr));

    float f[2] = {-1, -1};
    EXPECT_TRUE(parseFloatPair("0.5;x;7", f));
    EXPECT_FLOAT_EQ(f[0], 0.5f);
    EXPECT_FLOAT_EQ(f[1], 0.0f);   // atof of a token that is not a number

    // Here the new numbers go behind the 3 already in the list.
    std::vector<float> list = {3};
    EXPECT_TRUE(appendFloatList(list, "1, 2.5;;"));
    EXPECT_EQ(list, (std::vector<float>{3, 1, 2.5f}));
}

// The bytes above 127 form a two-byte UTF-8 letter and must pass through unchanged, or the text
// would be damaged.
TEST(StringUtils, CaseFoldingTouchesAsciiOnly) {
    EXPECT_EQ(toUpper("abc-z\xC3\xBC"), "ABC-Z\xC3\xBC");
    EXPECT_EQ(toLower("ABC-Z\xC3\x9C"), "abc-z\xC3\x9C");
}

// Each argument replaces only the first placeholder with its number, so a second {1} stays as
// written. A null argument counts as empty text, and a null format gives an empty result.
TEST(StringUtils, FormatPositional) {
    EXPECT_EQ(formatPositional("{1}h {2}m", "3", "05"), "3h 05m");
    EXPECT_EQ(formatPositional("{1}+{1}", "a"), "a+{1}");
    EXPECT_EQ(formatPositional(nullptr, "a"), "");
    EXPECT_EQ(formatPositional("{1}:{2}", "a", nullptr), "a:");
    EXPECT_EQ(formatPositional("{2} only", "a", std::string("b")), "b only");
    // Placeholders without an argument, zero and non-numbers stay as written.
    EXPECT_EQ(formatPositional("{1}{3}{0}{x}{}", "a"), "a{3}{0}{x}{}");
    EXPECT_EQ(formatPositional("{99999999999}", "a"), "{99999999999}");
    // An unmatched brace ends the scan; a nested one starts a pair that holds no number.
    EXPECT_EQ(formatPositional("{1} {", "a"), "a {");
    EXPECT_EQ(formatPositional("{{1}", "a"), "{{1}");
    // Out of order still lands in the right places.
    EXPECT_EQ(formatPositional("{2}-{1}", "a", "bb"), "bb-a");
}

// Slashes on both sides of the joint shrink to exactly one, which is also added when either side
// is empty.
TEST(StringUtils, JoinPath) {
    EXPECT_EQ(joinPath("a/b//", "//c"), "a/b/c");
    EXPECT_EQ(joinPath("a", "c"), "a/c");
    EXPECT_EQ(joinPath("", "c"), "/c");
    EXPECT_EQ(joinPath("/", "c"), "/c");
    EXPECT_EQ(joinPath("a", ""), "a/");
}

// Unlike resolveResourcePath, steps above the start are kept, not refused: from a/b, four ".." use
// up both folders and leave ../../x. A leading slash ignores the referrer and is dropped from the
// result.
TEST(StringUtils, ResolveRelativePath) {
    struct Case {
        const char* referrer;
        const char* path;
        const char* result;
    } const cases[] = {
        {"ui/menu/main.xml", "../img/a.png", "ui/img/a.png"},
        {"ui/main.xml", "../a.png", "a.png"},
        {"main.xml", "../a.png", "../a.png"},
        {"x/y.xml", "/z.png", "z.png"},
        {"x/y.xml", "/../z.png", "../z.png"},
        {"ui/main.xml", "img/a.png", "ui/img/a.png"},
        {"a/b/c.xml", "../../../../x", "../../x"},
        {"a/b/c.xml", "d/../../e", "a/e"},
        {"main.xml", "a/b/..", "a"},
        {"", "a.png", "a.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveRelativePath(c.referrer, c.path), c.result)
            << c.referrer << " + " << c.path;
}

// Pairs are split at semicolons and trimmed, a key without "=" gets an empty value, and a repeated
// key keeps its last value. Writing replaces the output and follows the map's key order, so
// b=2;a=1 comes out with a first.
TEST(StringUtils, KeyValueMapsReadAndWrite) {
    KeyValueMap m = parseKeyValueMap("a = 1; b=2;;c");
    EXPECT_EQ(m, (KeyValueMap{{"a", "1"}, {"b", "2"}, {"c", ""}}));

    m = parseKeyValueMap("k=x=y; k = z ;\tsp ace = v v ");
    EXPECT_EQ(m, (KeyValueMap{{"k", "z"}, {"sp ace", "v v"}}));

    std::string text = "stale";
    keyValueMapToString(parseKeyValueMap("b=2;a=1"), text);
    EXPECT_EQ(text, "a = 1;b = 2;");
    keyValueMapToString(KeyValueMap(), text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(parseKeyValueMap("a = 1;b = 2;"), parseKeyValueMap("a=1;b=2"));

    m = {{"old", "1"}};
    assignKeyValueMap(m, "");
    EXPECT_TRUE(m.empty());
}

// As unsigned bytes the order is 0x41, 0x7A, 0xC3. Compared as signed chars, 0xC3 would be
// negative and come first.
TEST(StringUtils, KeyValueMapOrderIsUnsignedBytes) {
    KeyValueMap m = parseKeyValueMap("\xC3\xA9=1;z=2;A=3");
    std::vector<std::string> keys;
    for (const auto& kv : m) keys.push_back(kv.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"A", "z", "\xC3\xA9"}));
}

TEST(StringUtils, KeyValueLookups) {
    KeyValueMap m = parseKeyValueMap("n=42;big=3000000000;t=x");
    const std::string fallback = "none";
    EXPECT_EQ(getKeyValueOr(m, "t", fallback), "x");
    // Comparing addresses shows that the fallback is returned by reference, so it must outlive the
    // use of the result.
    EXPECT_EQ(&getKeyValueOr(m, "missing", fallback), &fallback);
    EXPECT_EQ(getKeyValueInt("n", m), 42);
    EXPECT_EQ(getKeyValueInt("big", m), 2147483647);
    EXPECT_EQ(getKeyValueInt("t", m), 0);
    EXPECT_EQ(getKeyValueInt("missing", m), 0);
    EXPECT_TRUE(hasKeyValue("t", m));
    EXPECT_FALSE(hasKeyValue("T", m));
}

TEST(StringUtils, LerpColorWorksPerChannel) {
    // Each rising channel gives 0.5 * 255 = 127.5, cut to 0x7F, while the top byte is equal on
    // both sides and stays 0xFF.
    EXPECT_EQ(lerpColor(0xFF000000u, 0xFFFFFFFFu, 0.5f), 0xFF7F7F7Fu);
    EXPECT_EQ(lerpColor(0x11223344u, 0xAABBCCDDu, 0.0f), 0x11223344u);
    EXPECT_EQ(lerpColor(0x11223344u, 0xAABBCCDDu, 1.0f), 0xAABBCCDDu);
    // Falling channels truncate toward zero: 255 - 0.5 * 255 = 127.5 -> 127.
    EXPECT_EQ(lerpColor(0x00FF0000u, 0x00000000u, 0.5f), 0x007F0000u);
    // Outside 0..1 nothing is clamped: the low byte is kept.
    EXPECT_EQ(lerpColor(0x00000000u, 0x000000FFu, 2.0f), 0x000000FEu);
}

TEST(StringUtils, Geometry) {
    // The angle is in degrees. The cosine of 90 degrees is not exactly zero in floating point,
    // hence the tolerance.
    ofPoint p = pointFromAngle(90);
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, 1, 1e-6);
    EXPECT_EQ(p.z, 0);

    struct Case {
        ofRectangle a, b;
        bool overlap;
    } const cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, true},
        {{0, 0, 10, 10}, {10, 0, 10, 10}, false},   // touching edges
        {{0, 0, 10, 10}, {0, 10, 10, 10}, false},
        {{0, 0, 10, 10}, {2, 2, 1, 1}, true},       // contained
        {{0, 0, 10, 10}, {20, 20, 1, 1}, false},
        {{0, 0, 10, 10}, {5, 20, 1, 1}, false},     // x overlaps, y does not
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rectsOverlap(c.a, c.b), c.overlap);
        // Swapping the rectangles must not change the answer.
        EXPECT_EQ(rectsOverlap(c.b, c.a), c.overlap);
    }
}

// Indexes 0, 1 and 2 all give 1, so index 0 does not give the usual 0. Index 46 is the last result
// that fits a signed 32-bit int; 47 wraps to -1323752223.
TEST(StringUtils, Fibonacci) {
    const int expected[] = {1, 1, 1, 2, 3, 5, 8, 13, 21};
    for (unsigned n = 0; n < 9; ++n) EXPECT_EQ(fibonacci(n), expected[n]) << n;
    EXPECT_EQ(fibonacci(46), 1836311903);
    EXPECT_EQ(fibonacci(47), static_cast<int>(2971215073u));   // wraps like a 32-bit int
}
