/*
 * Checks how JsonDocument turns text into a tree of nodes, how it reports text it refuses, and how
 * toJson() writes the tree back. Tables of short texts pin the rules one case at a time, while
 * generated texts reach great depth, long runs of numbers and random string content. Expected
 * results come from literals, from the number readers parseJsonInt and parseJsonFloat, or from
 * decodeByRule, a plain model of string decoding. A test looks at the error description before it
 * walks the tree, since a refused text has no root node. Each test builds its own documents, so
 * the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "utils/json/JsonDocument.h"
#include "utils/json/JsonError.h"
#include "utils/json/JsonNode.h"
#include "utils/json/JsonNumber.h"

namespace {

// One text that must be refused, with the error expected for it.
struct ErrorCase {
    const char* text;
    const char* description;
    // Counted in bytes from 0 in the text as passed in. An error found at the end of the text has
    // the text's length as its offset, such as 3 for "[1,".
    long offset;
    // Counted from 1, so it is one more than the number of raw newlines before the offset.
    int line;
};

}  // namespace

TEST(JsonDocument, ErrorsGiveTextPositionAndLine) {
    const ErrorCase cases[] = {
        // The first token must start at the first byte.
        {" {}", JsonError::UnexpectedCharacter, 0, 1},
        {" \n ", JsonError::UnexpectedCharacter, 0, 1},
        {"\xEF\xBB\xBF{}", JsonError::UnexpectedCharacter, 0, 1},
        // Values, names and separators outside any container.
        {"1", JsonError::UnexpectedCharacter, 0, 1},
        {"\"a\"", JsonError::UnexpectedCharacter, 0, 1},
        {"true", JsonError::UnexpectedCharacter, 0, 1},
        {",", JsonError::UnexpectedCharacter, 0, 1},
        {"[1]:", JsonError::UnexpectedCharacter, 3, 1},
        {"[:]", JsonError::UnexpectedCharacter, 1, 1},
        {"[=]", JsonError::UnexpectedCharacter, 1, 1},
        {"[+1]", JsonError::UnexpectedCharacter, 1, 1},
        {"[nullx]", JsonError::UnexpectedCharacter, 5, 1},
        {"{'a':1}", JsonError::UnexpectedCharacter, 1, 1},
        // Roots and brackets.
        {"{}{}", JsonError::SecondRoot, 3, 1},
        {"[1]\n\n[", JsonError::SecondRoot, 6, 3},
        {"[}", JsonError::MismatchClosing, 1, 1},
        {"{]", JsonError::MismatchClosing, 1, 1},
        {"]", JsonError::MismatchClosing, 0, 1},
        {"{\"a\":1\n,\n\"b\":[1,\n2}", JsonError::MismatchClosing, 18, 4},
        {"[1,", JsonError::NotClosed, 3, 1},
        {"{\"a\":[{}]\n", JsonError::NotClosed, 10, 2},
        {"[\"abc", JsonError::NotClosed, 5, 1},
        // Strings: control bytes and bad escapes point at the string's first content
        // byte, a bad \u at its backslash.
        {"[\"a\tb\"]", JsonError::ControlCharacter, 2, 1},
        {"[\"ab\nc\"]", JsonError::ControlCharacter, 2, 1},
        {"[\"ab\\x\"]", JsonError::UnrecognizedEscape, 2, 1},
        {"[\"ab\\", JsonError::UnrecognizedEscape, 2, 1},
        {"[\"x\\u12\"]", JsonError::BadUnicode, 3, 1},
        {"[\"\\u12", JsonError::BadUnicode, 2, 1},
        {"[\"\\uzzzz\"]", JsonError::BadUnicode, 2, 1},
        // Literals and numbers.
        {"[tru]", JsonError::UnknownIdentifier, 1, 1},
        {"[nul", JsonError::UnknownIdentifier, 1, 1},
        {"{\"a\":fals}", JsonError::UnknownIdentifier, 5, 1},
        {"[12a]", JsonError::BadInteger, 1, 1},
        {"[1-2]", JsonError::BadInteger, 1, 1},
        {"[1:2]", JsonError::BadInteger, 1, 1},
        {"[1.2.3]", JsonError::BadFloat, 1, 1},
        {"[1e2x]", JsonError::BadFloat, 1, 1},
        {"[\n  -1.5f]", JsonError::BadFloat, 4, 2},
        // A decoded \n escape does not count as a line.
        {"[\"a\\nb\",\n x]", JsonError::UnexpectedCharacter, 10, 2},
        {"[\"\\n\\n\\n\"\n\n\"\\q\"]", JsonError::UnrecognizedEscape, 12, 3},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        JsonDocument doc(c.text);
        // A text that parses by mistake ends the test here, because the checks below describe a
        // failed document.
        ASSERT_NE(doc.getErrorDescription(), nullptr);
        EXPECT_STREQ(doc.getErrorDescription(), c.description);
        EXPECT_EQ(doc.getErrorOffset(), c.offset);
        EXPECT_EQ(doc.getErrorLine(), c.line);
        // A failed parse leaves no partial tree: there is no root, lookups come back absent, and
        // the written form is an empty string rather than "{  }".
        EXPECT_EQ(doc.getRootNode(), nullptr);
        EXPECT_TRUE(doc.isEmpty());
        EXPECT_TRUE(doc.getMember("a").isAbsent());
        // Adding to a failed document must not create a root behind the caller's back, so the
        // returned value has no node.
        EXPECT_EQ(doc.getOrAddMember("a", JSON_INT).getNode(), nullptr);
        EXPECT_EQ(doc.toJson(), "");
    }
}

// The other tests compare with the JsonError constants and would still pass if a text changed. The
// literals here make such a change visible to code that shows or matches the messages.
TEST(JsonDocument, ErrorTextsAreExact) {
    EXPECT_STREQ(JsonError::UnexpectedCharacter, "Unexpected character");
    EXPECT_STREQ(JsonError::SecondRoot, "Second root. Only one root allowed");
    EXPECT_STREQ(JsonError::MismatchClosing, "Mismatch closing brace/bracket");
    EXPECT_STREQ(JsonError::ControlCharacter, "Control characters not allowed in strings");
    EXPECT_STREQ(JsonError::BadUnicode, "Bad unicode codepoint");
    EXPECT_STREQ(JsonError::UnrecognizedEscape, "Unrecognized escape sequence");
    EXPECT_STREQ(JsonError::UnknownIdentifier, "Unknown identifier");
    EXPECT_STREQ(JsonError::BadInteger, "Bad integer number");
    EXPECT_STREQ(JsonError::BadFloat, "Bad float number");
    EXPECT_STREQ(JsonError::NotClosed, "Not all objects/arrays have been properly closed");
}

// Empty text counts as valid input. isEmpty() is true here as it is after a failed parse, so it
// takes the error description to tell the two apart.
TEST(JsonDocument, EmptyTextIsAnEmptyObject) {
    JsonDocument doc("");
    EXPECT_EQ(doc.getErrorDescription(), nullptr);
    EXPECT_EQ(doc.getErrorPosition(), nullptr);
    // -1 means there is no error, as 0 is a valid offset for an error at the first byte.
    EXPECT_EQ(doc.getErrorOffset(), -1);
    ASSERT_NE(doc.getRootNode(), nullptr);
    EXPECT_EQ(doc.getRootNode()->type, JSON_OBJECT);
    EXPECT_TRUE(doc.isEmpty());
    // The space after the opening brace and the one before the closing brace are both written even
    // with nothing between them, hence two spaces.
    EXPECT_EQ(doc.toJson(), "{  }");

    // A null pointer must give the same empty object as empty text. The cast fixes the argument's
    // type as const char*.
    JsonDocument fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(fromNull.getErrorDescription(), nullptr);
    EXPECT_EQ(fromNull.getRoot().getType(), JSON_OBJECT);
}

// The strict text is parsed once and its written form serves as the reference for the looser
// spellings.
TEST(JsonDocument, LenientSeparatorsParseLikeStrictOnes) {
    const std::string strict = JsonDocument("{\"a\":1,\"b\":[1,2],\"c\":{\"d\":\"x\"}}").toJson();
    // Pinning the reference to a literal keeps the loop below from passing when both sides are
    // wrong in the same way.
    ASSERT_EQ(strict, "{ \"a\" : 1, \"b\" : [ 1, 2 ], \"c\" : { \"d\" : \"x\" } }");
    // The rows use "=" for ":" and ";" for ",", leave separators out, leave out even the blanks
    // between tokens, repeat separators or put one before a closing brace, and spread the text
    // over CRLF lines. None of this may change the tree.
    const char* lenient[] = {
        "{\"a\"=1;\"b\"=[1;2];\"c\"={\"d\"=\"x\"}}",
        "{\"a\" 1 \"b\" [1 2] \"c\" {\"d\" \"x\"}}",
        "{\"a\"1 \"b\"[1 2]\"c\"{\"d\"\"x\"}}",
        "{\"a\":1,,\"b\"::[1,,2];\"c\"={\"d\":\"x\",},}",
        "{\r\n\t\"a\" : 1 ,\r\n\t\"b\" : [ 1 , 2 ] ,\r\n\t\"c\" : { \"d\" : \"x\" }\r\n}\r\n",
    };
    for (const char* text : lenient) {
        SCOPED_TRACE(text);
        JsonDocument doc(text);
        EXPECT_EQ(doc.getErrorDescription(), nullptr);
        EXPECT_EQ(doc.toJson(), strict);
    }
}

// Inside an object a string becomes a name when no name is waiting, and the next value takes it.
// Here 1 comes before any name, "a" is used up by 2, and [3] finds none left, so the first and
// last members stay unnamed and are written without a name or colon.
TEST(JsonDocument, ValuesWithoutPendingNameStayUnnamed) {
    JsonDocument doc("{1 \"a\" 2 [3]}");
    ASSERT_EQ(doc.getErrorDescription(), nullptr);
    JsonValue first = doc.getRoot().firstChild();
    EXPECT_EQ(first.asInt(), 1);
    EXPECT_EQ(first.getName(), "");
    EXPECT_EQ(doc.getMember("a").asInt(), 2);
    EXPECT_EQ(doc.toJson(), "{ 1, \"a\" : 2, [ 3 ] }");
}

TEST(JsonDocument, DecodesStringsInPlace) {
    JsonDocument doc(
        "{\"e\":\"\\u00e9\",\"euro\":\"\\u20AC\",\"a\":\"\\u0041\",\"esc\":\"\\\"\\\\\\/\\b\\f\\n\\r\\t\","
        "\"raw\":\"h\xC3\xA9llo\",\"na\\u006de\":1}");
    ASSERT_EQ(doc.getErrorDescription(), nullptr);
    // 0xE9 needs two bytes: 0xC0 | (0xE9 >> 6) is 0xC3 and 0x80 | (0xE9 & 0x3F) is 0xA9.
    EXPECT_EQ(doc.getMember("e").asString(), "\xC3\xA9");
    EXPECT_EQ(doc.getMember("euro").asString(), "\xE2\x82\xAC");
    EXPECT_EQ(doc.getMember("a").asString(), "A");
    EXPECT_EQ(doc.getMember("esc").asString(), "\"\\/\b\f\n\r\t");
    EXPECT_EQ(doc.getMember("raw").asString(), "h\xC3\xA9llo");
    EXPECT_EQ(doc.getMember("name").asInt(), 1);
}

// The spelling decides the type: 1e2 is a float although its value is whole, and a lone "-" is the
// integer 0. Literals need no separator between them, so "truefalse" yields two elements and the
// twelve comma-separated items become thirteen.
TEST(JsonDocument, ReadsNumbersAndLiterals) {
    JsonDocument doc("[1e2, -, 0, -7, 2.5, -0.125, 1E+1, 4e-2, true, false, null, truefalse]");
    ASSERT_EQ(doc.getErrorDescription(), nullptr);
    JsonValue root = doc.getRoot();
    struct Expect {
        int type;
        // For JSON_BOOL rows nonzero stands for true; for JSON_NULL it is the 0 that asFloat()
        // gives.
        float value;
    } expected[] = {{JSON_FLOAT, 100.0f}, {JSON_INT, 0},      {JSON_INT, 0},
                    {JSON_INT, -7},       {JSON_FLOAT, 2.5f}, {JSON_FLOAT, -0.125f},
                    {JSON_FLOAT, 10.0f},  {JSON_FLOAT, 0.04f}, {JSON_BOOL, 1},
                    {JSON_BOOL, 0},       {JSON_NULL, 0},     {JSON_BOOL, 1},
                    {JSON_BOOL, 0}};
    // Must hold before the loop, which uses i as an index into expected without a bound of its
    // own.
    ASSERT_EQ(root.childCount(), static_cast<int>(sizeof expected / sizeof expected[0]));
    int i = 0;
    for (JsonValue v = root.firstChild(); !v.isAbsent(); v = v.nextSibling(), ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v.getType(), expected[i].type);
        if (v.getType() == JSON_BOOL) EXPECT_EQ(v.asBool(), expected[i].value != 0);
        else EXPECT_FLOAT_EQ(v.asFloat(), expected[i].value);
    }
}

// Repeated names are neither merged nor overwritten: a lookup gives the first, and the later ones
// are reached by walking the siblings.
TEST(JsonDocument, KeepsRepeatedNamesInOrder) {
    JsonDocument doc("{\"k\":1,\"k\":2,\"k\":3}");
    EXPECT_EQ(doc.getMember("k").asInt(), 1);
    EXPECT_EQ(doc.getRoot().childCount(), 3);
    EXPECT_EQ(doc.getRoot().firstChild().nextSibling().asInt(), 2);
}

TEST(JsonDocument, TextEndsAtFirstNul) {
    // The explicit length of 7 carries the NUL and the bytes after it into the std::string;
    // without a length the string itself would end at the NUL. Reading on past the NUL would meet
    // a second root and fail.
    JsonDocument doc(std::string("[1]\0[2]", 7));
    EXPECT_EQ(doc.getErrorDescription(), nullptr);
    EXPECT_EQ(doc.toJson(), "[ 1 ]");
}

// A parser or writer that called itself once per level would need 200000 nested calls here and
// could run out of stack.
TEST(JsonDocument, DeepNestingParsesAndWritesWithoutRecursion) {
    const int depth = 200000;
    std::string text(depth, '[');
    text += "7";
    text.append(depth, ']');
    JsonDocument doc(text);
    ASSERT_EQ(doc.getErrorDescription(), nullptr);
    JsonValue v = doc.getRoot();
    // Starts at 1 because v already is the outermost array; after 199999 steps it is the innermost
    // one, whose single element is 7.
    for (int i = 1; i < depth; ++i) v = v.getElement(0);
    EXPECT_EQ(v.getElement(0).asInt(), 7);
    std::string written = doc.toJson();
    // Each level writes "[ " and " ]", four bytes, and the 7 adds one: 200000 * 4 + 1 = 800001.
    EXPECT_EQ(written.size(), static_cast<std::size_t>(depth) * 4 + 1);
    // The opening brackets take depth * 2 bytes, so starting four bytes before their end shows the
    // two innermost ones, the number and the first closing bracket.
    EXPECT_EQ(written.substr(depth * 2 - 4, 7), "[ [ 7 ]");

    // Deep text that never closes must reach its end and be reported there like a shallow one.
    std::string unclosed(depth, '{');
    JsonDocument open(unclosed);
    EXPECT_STREQ(open.getErrorDescription(), JsonError::NotClosed);
}

TEST(JsonDocument, LargeInputParsesWhole) {
    std::string text = "{\"items\":[";
    const int count = 100000;
    for (int i = 0; i < count; ++i) {
        if (i) text += ',';
        // The doubled backslash puts an \n escape, not a raw newline, into each name. A raw one
        // would be refused as a control character.
        text += "{\"id\":" + std::to_string(i) + ",\"name\":\"item\\n" + std::to_string(i) + "\"}";
    }
    text += "]}";
    JsonDocument doc(text);
    ASSERT_EQ(doc.getErrorDescription(), nullptr);
    JsonValue items = doc.getMember("items");
    EXPECT_EQ(items.childCount(), count);
    EXPECT_EQ(items.getElement(count - 1).getMember("id").asInt(), count - 1);
    // An element from the middle shows that escapes are still decoded correctly far into the text.
    EXPECT_EQ(items.getElement(12345).getMember("name").asString(), "item\n12345");
}

// The parser reads plain integers and unescaped string runs by shortcuts; every token that
// leaves them must still end as the general rules say.
TEST(JsonDocument, ShortcutsForPlainTokensKeepTheRules) {
    // Integers wrap in 32 bits instead of failing: 4294967297 is 2^32 + 1 and gives 1, and
    // 3000000000 - 2^32 gives -1294967296. An exponent mark without digits is accepted and changes
    // nothing, so 1.5e and 1.5e+ both read as 1.5.
    struct Case {
        const char* text;
        const char* error;  // null: parses
        long offset;        // error offset
        // The expected toJson() text, null for rows that fail.
        const char* compact;
    } cases[] = {
        {"[12;-3}", JsonError::MismatchClosing, 6, nullptr},
        {"[4294967297,-]", nullptr, 0, "[ 1, 0 ]"},
        {"[3000000000\n,-2147483648]", nullptr, 0, "[ -1294967296, -2147483648 ]"},
        {"[12a]", JsonError::BadInteger, 1, nullptr},
        {"[--1]", JsonError::BadInteger, 1, nullptr},
        {"[1-2]", JsonError::BadInteger, 1, nullptr},
        {"[7", JsonError::NotClosed, 2, nullptr},
        {"[1.5.5]", JsonError::BadFloat, 1, nullptr},
        {"[-.5,1.,1.5e,1.5e+;1.e5}", JsonError::MismatchClosing, 23, nullptr},
        {"[-.5,1.,1.5e,1.5e+;1.e5,-0.0]", nullptr, 0,
         "[ -0.500000, 1.000000, 1.500000, 1.500000, 100000.000000, -0.000000 ]"},
        {"[1.5x]", JsonError::BadFloat, 1, nullptr},
        // bytes above 0x7F right after digits and points
        {"[1.5\xC3\xA9]", JsonError::BadFloat, 1, nullptr},
        {"[7\xBA" "9]", JsonError::BadInteger, 1, nullptr},
        {"[2.\xFF" "5]", JsonError::BadFloat, 1, nullptr},
        // fractions that fill the first eight bytes of the token and go on past them
        {"[1.234567,-1.2345678,12.34567,0.1234567891]", nullptr, 0,
         "[ 1.234567, -1.234568, 12.345670, 0.123457 ]"},
        {"[2.5e-1e]", JsonError::BadFloat, 1, nullptr},
        {"{\"a\":\"plain then \\n escape\"}", nullptr, 0, "{ \"a\" : \"plain then \\n escape\" }"},
        {"{\"a\":\"tab\there\"}", JsonError::ControlCharacter, 6, nullptr},
        {"{\"a\":\"bad \\q\"}", JsonError::UnrecognizedEscape, 6, nullptr},
        {"[\"open", JsonError::NotClosed, 6, nullptr},
        {"[\"ends in backslash\\", JsonError::UnrecognizedEscape, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        JsonDocument doc(c.text);
        if (c.error) {
            ASSERT_NE(doc.getErrorDescription(), nullptr);
            EXPECT_STREQ(doc.getErrorDescription(), c.error);
            EXPECT_EQ(doc.getErrorOffset(), c.offset);
        } else {
            ASSERT_EQ(doc.getErrorDescription(), nullptr);
            EXPECT_EQ(doc.toJson(), c.compact);
        }
    }
}

// Long runs of numbers cross the ends of the parser's node runs in the middle; every element
// must still be the value the number readers give its token, in order, and a bad token at the
// end must fail where it starts.
TEST(JsonDocument, LongNumberRunsReadEveryElement) {
    // The tokens are repeated in turn until the array holds count elements. Mixing lengths and
    // signs shifts where each number falls, and the rows with a last token put a bad one behind
    // thousands of good ones.
    struct Case {
        std::vector<const char*> tokens;  // repeated in turn
        int count;
        const char* last;                 // appended after the run (null: none)
        const char* error;                // null: parses
    } cases[] = {
        {{"7", "-12", "345678"}, 5000, nullptr, nullptr},
        {{"1.5", "-0.25", "3e2", "-7.125E-3", "12.345678"}, 5000, nullptr, nullptr},
        {{"123456789", "-1", "0.1234567891", "2"}, 3000, nullptr, nullptr},
        {{"42", "-3.5"}, 4000, "1x", JsonError::BadInteger},
        {{"42", "-3.5"}, 4000, "1.5x", JsonError::BadFloat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tokens.front());
        std::string text = "{\"a\":[";
        std::vector<std::string> tokens;
        for (int i = 0; i < c.count; ++i) tokens.push_back(c.tokens[i % c.tokens.size()]);
        if (c.last) tokens.push_back(c.last);
        long lastOffset = 0;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (i) text += ',';
            // Overwritten on each pass, so after the loop it holds the offset of the last token,
            // where the rows with a bad ending must fail.
            lastOffset = static_cast<long>(text.size());
            text += tokens[i];
        }
        text += "]}";
        JsonDocument doc(text);
        if (c.error) {
            EXPECT_STREQ(doc.getErrorDescription(), c.error);
            EXPECT_EQ(doc.getErrorOffset(), lastOffset);
            continue;
        }
        ASSERT_EQ(doc.getErrorDescription(), nullptr);
        // The root object's first child is the array "a", and that array's first child is the
        // first number. The walk uses the raw nodes so that the name and child pointers can be
        // checked too.
        const JsonNode* node = doc.getRootNode()->firstChild->firstChild;
        std::size_t i = 0;
        // Stops when either side runs out. The two checks after the loop then tell a missing
        // element (i too small) from an extra one (node not null).
        for (; node && i < tokens.size(); node = node->nextSibling, ++i) {
            const std::string& token = tokens[i];
            const char* begin = token.c_str();
            const char* end = begin + token.size();
            EXPECT_EQ(node->name, nullptr);
            EXPECT_EQ(node->firstChild, nullptr);
            // The same test by which the type is chosen: a point or an exponent mark makes the
            // token a float.
            if (token.find_first_of(".eE") == std::string::npos) {
                int32_t expected = 0;
                parseJsonInt(begin, end, &expected);
                ASSERT_EQ(node->type, JSON_INT) << i;
                EXPECT_EQ(node->intValue, expected) << i;
            } else {
                float expected = 0;
                parseJsonFloat(begin, end, &expected);
                ASSERT_EQ(node->type, JSON_FLOAT) << i;
                // Compares the bits, so a difference in the last place or in the sign of a zero
                // counts as a failure.
                EXPECT_EQ(std::memcmp(&node->floatValue, &expected, sizeof expected), 0) << i;
            }
        }
        EXPECT_EQ(i, tokens.size());
        EXPECT_EQ(node, nullptr);
    }
}

// Rows of numbers ("[[1,2],[3,4]]") are read on from one row to the next without the parser's
// loop; brackets, errors and positions must stay as the loop gives them.
TEST(JsonDocument, RowsOfNumbersKeepTheRules) {
    // Some rows leave the plain pattern midway through an empty array, a nested array, a string or
    // a new line. In {"a":[1],[2]] the second array belongs to the object as an unnamed member, so
    // the last "]" at byte 12 meets an open brace. In "[1],[2]" the comma at byte 3 stands outside
    // any container and is refused.
    struct Case {
        const char* text;
        const char* error;  // null: parses
        long offset;        // error offset
        int line;           // error line
        const char* compact;
    } cases[] = {
        {"[[1,2],[3,4]]", nullptr, 0, 0, "[ [ 1, 2 ], [ 3, 4 ] ]"},
        {"[[1],[-2.5],[3e1,-0]]", nullptr, 0, 0, "[ [ 1 ], [ -2.500000 ], [ 30.000000, 0 ] ]"},
        {"[[1],[],[2]]", nullptr, 0, 0, "[ [ 1 ], [  ], [ 2 ] ]"},
        {"[[1],[[2]],[3]]", nullptr, 0, 0, "[ [ 1 ], [ [ 2 ] ], [ 3 ] ]"},
        {"[[1],[\"a\"],[2]]", nullptr, 0, 0, "[ [ 1 ], [ \"a\" ], [ 2 ] ]"},
        {"{\"a\":[[1],[2]],\"b\":[3],[4]}", nullptr, 0, 0,
         "{ \"a\" : [ [ 1 ], [ 2 ] ], \"b\" : [ 3 ], [ 4 ] }"},
        {"[1],[2]", JsonError::UnexpectedCharacter, 3, 1, nullptr},
        {"[[1],[2}", JsonError::MismatchClosing, 7, 1, nullptr},
        {"{\"a\":[1],[2]]", JsonError::MismatchClosing, 12, 1, nullptr},
        {"[[1],[2],[3x]]", JsonError::BadInteger, 10, 1, nullptr},
        {"[[1],[2],[3.5.]]", JsonError::BadFloat, 10, 1, nullptr},
        {"[[1],\n[2],[3],[4x]]", JsonError::BadInteger, 15, 2, nullptr},
        {"[[1],[2]", JsonError::NotClosed, 8, 1, nullptr},
        {"[[1],[2", JsonError::NotClosed, 7, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        JsonDocument doc(c.text);
        if (c.error) {
            ASSERT_NE(doc.getErrorDescription(), nullptr);
            EXPECT_STREQ(doc.getErrorDescription(), c.error);
            EXPECT_EQ(doc.getErrorOffset(), c.offset);
            EXPECT_EQ(doc.getErrorLine(), c.line);
        } else {
            ASSERT_EQ(doc.getErrorDescription(), nullptr);
            EXPECT_EQ(doc.toJson(), c.compact);
        }
    }

    // Many rows cross the ends of the parser's node runs; every row holds its own numbers and
    // takes an appended element after its last one.
    const std::vector<std::string> row = {"-1234567", "42", "3.25", "-0.0625", "7.5e-2", "0"};
    // Row r holds r % 6 + 1 numbers, taken from the list in a circle starting at r % 6. Row 8, for
    // example, has three: 3.25, -0.0625 and 7.5e-2. Lengths and types therefore change from one
    // row to the next.
    const int rows = 20000;
    std::string text = "{\"rows\":[";
    for (int r = 0; r < rows; ++r) {
        if (r) text += ',';
        text += '[';
        for (std::size_t i = 0; i <= r % row.size(); ++i) {
            if (i) text += ',';
            text += row[(r + i) % row.size()];
        }
        text += ']';
    }
    text += "]}";
    JsonDocument doc(text);
    ASSERT_EQ(doc.getErrorDescription(), nullptr);
    JsonValue all = doc.getMember("rows");
    ASSERT_EQ(all.childCount(), rows);
    int r = 0;
    for (JsonValue v = all.firstChild(); !v.isAbsent(); v = v.nextSibling(), ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(v.getType(), JSON_ARRAY);
        EXPECT_EQ(v.getNode()->name, nullptr);
        // Repeats the sum used to build the text: r % 6 + 1 numbers.
        const std::size_t count = r % row.size() + 1;
        ASSERT_EQ(v.childCount(), static_cast<int>(count));
        const JsonNode* node = v.getNode()->firstChild;
        for (std::size_t i = 0; i < count; ++i, node = node->nextSibling) {
            const std::string& token = row[(r + i) % row.size()];
            if (token.find_first_of(".eE") == std::string::npos) {
                ASSERT_EQ(node->type, JSON_INT);
                EXPECT_EQ(node->intValue, std::stoi(token));
            } else {
                float expected = 0;
                parseJsonFloat(token.c_str(), token.c_str() + token.size(), &expected);
                ASSERT_EQ(node->type, JSON_FLOAT);
                EXPECT_EQ(std::memcmp(&node->floatValue, &expected, sizeof expected), 0);
            }
        }
        // Appending relies on the row knowing its own last element. A wrong link would lose the
        // new null, or put it elsewhere, and the count or the element at index count would not
        // match.
        v.getOrAddMember("", JSON_NULL);
        ASSERT_EQ(v.childCount(), static_cast<int>(count + 1));
        EXPECT_EQ(v.getElement(static_cast<int>(count)).getType(), JSON_NULL);
    }
    // Together with childCount above, shows that walking the siblings reaches each row once, even
    // though the rows were extended on the way.
    EXPECT_EQ(r, rows);
}

namespace {
// The string rule written out byte by byte: the decoded text of the content after an opening
// quote, or the error and its offset from the start of the content.
struct Decoded {
    std::string text;
    const char* error = nullptr;
    long offset = 0;
    bool closed = false;  // the string ends at the last byte of the content
};

// Gives 0 to 15, or -1 for a character that is no hex digit.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Goes through the content one byte at a time and stops at the first unescaped quote or the first
// error. If the content runs out before a quote, there is no error and closed stays false.
Decoded decodeByRule(const std::string& content) {
    Decoded d;
    for (std::size_t i = 0; i < content.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(content[i]);
        if (c == '"') {
            d.closed = i + 1 == content.size();
            return d;
        }
        if (c < 0x20) {
            d.error = JsonError::ControlCharacter;
            return d;
        }
        if (c != '\\') {
            d.text += static_cast<char>(c);
            continue;
        }
        // The '\0' stands for a backslash that is the last byte of the content.
        const char e = i + 1 < content.size() ? content[i + 1] : '\0';
        const char* simple = std::strchr("\"\\/bfnrt", e);
        // strchr also finds the terminating NUL, so without the test of e a backslash at the end
        // would pass for a known escape.
        if (e && simple) {
            d.text += "\"\\/\b\f\n\r\t"[simple - "\"\\/bfnrt"];
            ++i;
            continue;
        }
        if (e != 'u') {
            d.error = JsonError::UnrecognizedEscape;
            return d;
        }
        uint32_t cp = 0;
        // Takes exactly four digits. Running past the end counts as a bad digit, so a cut-off
        // escape fails like one with a wrong letter.
        for (std::size_t k = i + 2; k < i + 6; ++k) {
            const int h = k < content.size() ? hexDigit(content[k]) : -1;
            if (h < 0) {
                d.error = JsonError::BadUnicode;
                d.offset = static_cast<long>(i);
                return d;
            }
            cp = cp * 16 + static_cast<uint32_t>(h);
        }
        // Encodes the value as UTF-8 in one, two or three bytes. 0x20AC takes three: 0xE0 | 2,
        // 0x80 | 2 and 0x80 | 0x2C, which is E2 82 AC. Four hex digits cannot exceed 0xFFFF, so no
        // fourth byte is needed, and surrogates are not paired.
        if (cp < 0x80) {
            d.text += static_cast<char>(cp);
        } else if (cp < 0x800) {
            d.text += static_cast<char>(0xC0 | (cp >> 6));
            d.text += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            d.text += static_cast<char>(0xE0 | (cp >> 12));
            d.text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            d.text += static_cast<char>(0x80 | (cp & 0x3F));
        }
        // With the loop's own step this passes the six bytes of the escape.
        i += 5;
    }
    return d;
}
}  // namespace

// Strings are decoded in place by group-wise scans and moves, and escaped by runs when
// written; random mixes of plain runs of every length, escapes, broken escapes, control bytes
// and UTF-8 must decode as the rule says, with the rule's error and position, and come back
// the same from their written form.
TEST(JsonDocument, StringsDecodeByTheRuleWhateverTheirRuns) {
    // A fixed seed gives the same sequence on each run, so a failing round can be repeated.
    uint32_t seed = 77;
    // Returns a number from 0 to n - 1. The low bits of such a generator repeat after short
    // periods, so the lowest eight are dropped.
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    const char* escapes[] = {"\\\"", "\\\\", "\\/", "\\b", "\\f", "\\n", "\\r", "\\t",
                             "\\u00e9", "\\u20AC", "\\u0041", "\\uFFFF", "\\u0000"};
    const char* broken[] = {"\\q", "\\u12", "\\u12G4", "\\", "\x01", "\x1f", "\n"};
    for (int round = 0; round < 4000; ++round) {
        std::string content;
        const int pieces = static_cast<int>(next(8));
        for (int p = 0; p < pieces; ++p) {
            // About a third of the runs may reach 69 bytes; the others stay below 18.
            const int run = static_cast<int>(next(3) == 0 ? next(70) : next(18));
            for (int k = 0; k < run; ++k) {
                const uint32_t kind = next(20);
                // The two high bytes are drawn independently, so they often form no valid UTF-8.
                // They must be copied as they are.
                content += kind == 0 ? '\xC3' : kind == 1 ? '\xA9' : static_cast<char>('a' + next(26));
            }
            content += escapes[next(13)];
        }
        // The + 1 lets the piece land behind the last byte too. It may also split an escape and so
        // change what the bytes around it mean.
        if (next(6) == 0) content.insert(next(static_cast<uint32_t>(content.size()) + 1), broken[next(7)]);
        // The same content stands twice, so decoding the first string must leave the second one
        // intact. The x marks the end of the second.
        const std::string text = "{\"k\":\"" + content + "\",\"after\":\"" + content + "x\"}";
        SCOPED_TRACE(text);
        JsonDocument doc(text);
        // The added quote is the one that closes "k" in the text, so the model can see whether the
        // string really ends there.
        const Decoded expected = decodeByRule(content + "\"");
        if (expected.error) {
            ASSERT_STREQ(doc.getErrorDescription(), expected.error);
            // {"k":" takes six bytes, so content offset 0 is byte 6 of the text.
            ASSERT_EQ(doc.getErrorOffset(), 6 + expected.offset);
            continue;
        }
        // an insertion that split an escape may leave a quote inside or take the last one
        if (!expected.closed) continue;
        ASSERT_EQ(doc.getErrorDescription(), nullptr);
        // the values are NUL-terminated texts: a decoded \u0000 ends them
        const std::string text0 = expected.text.c_str();
        ASSERT_EQ(doc.getMember("k").asString(), text0);
        // If a decoded NUL cut the text short, the x lies behind the cut and does not show.
        ASSERT_EQ(doc.getMember("after").asString(),
                  text0.size() < expected.text.size() ? text0 : text0 + "x");
        // written back (escaped by runs as well) and read again: the same text
        JsonDocument again(doc.toJson());
        ASSERT_EQ(again.getMember("k").asString(), text0);
    }
}
