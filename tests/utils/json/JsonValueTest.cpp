/*
 * Checks how value handles read, walk and change a JSON document. The reading tests share one
 * sample text, but each parses its own document, so no test sees another's changes. The editing
 * tests start from small texts of their own, change nodes through handles and then compare the
 * handle's view and the text written from the whole document. Lookups that find nothing give an
 * absent handle, which can be used like any other.
 */
#include <gtest/gtest.h>

#include <string>

#include "utils/json/JsonDocument.h"

namespace {

// The order of the members matters: the sibling walk expects their names in exactly this sequence,
// so a member added here must be added to that expected text too.
const char* kSample =
    "{\"f\":1.5,\"fn\":-2.9,\"fp\":2.9,\"i\":-3,\"one\":1,\"t\":true,\"no\":false,"
    "\"n\":null,\"s\":\"text\",\"empty\":\"\",\"o\":{\"x\":1},\"a\":[10,20,30],\"big\":1e20}";

}  // namespace

// Scalars are turned into text; the default is for objects, arrays and absent members. Null
// therefore reads as "null", not "dflt", and a parsed empty string stays empty. Float text has
// seven decimals here, so -2.9 shows its float rounding as -2.9000001, unlike the six decimals of
// the written JSON.
TEST(JsonValue, AsStringOrFollowsTheType) {
    JsonDocument doc(kSample);
    ASSERT_EQ(doc.getErrorDescription(), nullptr);
    struct Case {
        const char* member;
        const char* expected;
    } cases[] = {
        {"f", "1.5000000"}, {"fn", "-2.9000001"}, {"i", "-3"},       {"t", "true"},
        {"no", "false"},    {"n", "null"},        {"s", "text"},     {"empty", ""},
        {"o", "dflt"},      {"a", "dflt"},        {"missing", "dflt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(doc.getMember(c.member).asStringOr("dflt"), c.expected);
    }
    EXPECT_EQ(doc.getMember("o").asString(), "");
    EXPECT_EQ(doc.getMember("missing").asString(), "");
    EXPECT_EQ(doc.getMember("n").asString(), "null");
}

// A default replaces a value of the wrong type, not a number that had to be converted. Floats lose
// their fraction towards zero, so 2.9 gives 2 and -2.9 gives -2. Bools are read twice because
// false alone is ambiguous: asBool() gives false for both "no" and "s", while asBoolOr(true) gives
// false for "no" and true for "s".
TEST(JsonValue, TypedReadersGiveValuesOrDefaults) {
    JsonDocument doc(kSample);
    struct Case {
        const char* member;
        int asInt, asIntOr;
        float asFloat, asFloatOr;
        bool asBool, asBoolOr;
    } cases[] = {
        // member  asInt  asIntOr(9)  asFloat  asFloatOr(9)  asBool  asBoolOr(true)
        {"fp", 2, 2, 2.9f, 2.9f, false, true},
        {"fn", -2, -2, -2.9f, -2.9f, false, true},
        {"i", -3, -3, -3.0f, -3.0f, false, true},
        {"one", 1, 1, 1.0f, 1.0f, false, true},   // an int 1 is not a bool
        {"t", 0, 9, 0.0f, 9.0f, true, true},
        {"no", 0, 9, 0.0f, 9.0f, false, false},
        {"n", 0, 9, 0.0f, 9.0f, false, true},
        {"s", 0, 9, 0.0f, 9.0f, false, true},
        {"o", 0, 9, 0.0f, 9.0f, false, true},
        {"a", 0, 9, 0.0f, 9.0f, false, true},
        {"missing", 0, 9, 0.0f, 9.0f, false, true},
        // out of the int range: saturates rather than being undefined
        {"big", 2147483647, 2147483647, 1e20f, 1e20f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        JsonValue v = doc.getMember(c.member);
        EXPECT_EQ(v.asInt(), c.asInt);
        EXPECT_EQ(v.asIntOr(9), c.asIntOr);
        EXPECT_FLOAT_EQ(v.asFloat(), c.asFloat);
        EXPECT_FLOAT_EQ(v.asFloatOr(9.0f), c.asFloatOr);
        EXPECT_EQ(v.asBool(), c.asBool);
        EXPECT_EQ(v.asBoolOr(true), c.asBoolOr);
    }
}

TEST(JsonValue, NavigatesMembersAndElements) {
    JsonDocument doc(kSample);
    JsonValue a = doc.getMember("a");
    EXPECT_EQ(a.childCount(), 3);
    EXPECT_EQ(a.getElement(0).asInt(), 10);
    EXPECT_EQ(a.getElement(2).asInt(), 30);
    EXPECT_TRUE(a.getElement(3).isAbsent());
    // A negative index does not count from the end: -4 gives the first element, whereas 3, one
    // past the last, gives an absent value.
    EXPECT_EQ(a.getElement(-4).asInt(), 10);
    EXPECT_TRUE(a.getMember("x").isAbsent());           // elements have no names
    EXPECT_TRUE(doc.getMember("o").getElement(0).isAbsent());  // not an array
    EXPECT_EQ(doc.getMember("o").getMember("x").asInt(), 1);
    EXPECT_EQ(doc.getMember("o").getName(), "o");
    EXPECT_EQ(a.getElement(1).getName(), "");
    EXPECT_EQ(doc.getRoot().getName(), "");

    std::string names;
    // The walk visits members in document order and ends on the absent value after the last
    // sibling.
    for (JsonValue v = doc.getRoot().firstChild(); !v.isAbsent(); v = v.nextSibling())
        names += v.getName() + " ";
    EXPECT_EQ(names, "f fn fp i one t no n s empty o a big ");

    JsonValue absent = doc.getMember("missing");
    EXPECT_EQ(absent.getDocument(), &doc);
    // Each of these steps from an absent value gives another absent one, so a long path needs a
    // single check at its end.
    EXPECT_TRUE(absent.getMember("x").getElement(0).firstChild().nextSibling().isAbsent());
    EXPECT_EQ(absent.childCount(), 0);
    EXPECT_EQ(absent.getName(), "");
    // The type alone cannot tell an absent value from a null; isAbsent() can. The written text
    // differs as well: nothing here, "null" for a real null.
    EXPECT_EQ(absent.getType(), JSON_NULL);
    EXPECT_EQ(absent.toJson(), "");
}

// A named lookup comes first, so asking twice gives the same node; an empty name appends each
// time, which is how arrays grow. New nodes start as 0 and false, which count as values, so the
// defaults 5 and true are not used. A new string has no text and lets the default through.
TEST(JsonValue, GetOrAddMemberFindsOrAppends) {
    JsonDocument doc("{}");
    JsonValue s1 = doc.getOrAddMember("name", JSON_STRING);
    JsonValue s2 = doc.getOrAddMember("name", JSON_STRING);
    EXPECT_EQ(s1.getNode(), s2.getNode());
    EXPECT_EQ(s1.getType(), JSON_STRING);
    EXPECT_EQ(s1.asStringOr("unset"), "unset");  // a new string has no text yet

    JsonValue list = doc.getOrAddMember("list", JSON_ARRAY);
    JsonValue e1 = list.getOrAddMember("", JSON_INT);
    JsonValue e2 = list.getOrAddMember("", JSON_INT);
    EXPECT_NE(e1.getNode(), e2.getNode());
    EXPECT_EQ(list.childCount(), 2);
    EXPECT_EQ(e2.asIntOr(5), 0);

    // The name is copied into the document.
    std::string temporary = "flag";
    JsonValue flag = doc.getOrAddMember(temporary, JSON_BOOL);
    // Same length as before, so the characters are overwritten in place; a name still pointing at
    // them would read "xxxx".
    temporary = "xxxx";
    EXPECT_EQ(flag.getName(), "flag");
    EXPECT_FALSE(flag.asBoolOr(true));

    // Adding under an absent value gives an absent value instead of crashing.
    EXPECT_TRUE(doc.getMember("missing").getOrAddMember("x", JSON_INT).isAbsent());
    EXPECT_EQ(doc.toJson(), "{ \"name\" : \"\", \"list\" : [ 0, 0 ], \"flag\" : false }");
}

// Parsed containers go on growing at their end; a scalar given children keeps its value (an
// object's or array's last-child link shares the word a scalar's value lives in).
TEST(JsonValue, AppendsAfterParsedChildrenAndUnderScalars) {
    JsonDocument doc("{\"a\":[1,{\"k\":2}],\"n\":5,\"s\":\"text\",\"e\":[]}");
    ASSERT_EQ(doc.getErrorDescription(), nullptr);
    // Appends must land behind what the parser built: "a" becomes 1, the object, 0, and the empty
    // "e" gets its first child.
    doc.getMember("a").getOrAddMember("", JSON_INT);
    doc.getMember("a").getElement(1).getOrAddMember("m", JSON_BOOL);
    doc.getMember("e").getOrAddMember("", JSON_NULL);
    doc.getOrAddMember("z", JSON_ARRAY);
    for (const char* scalar : {"n", "s"}) {
        JsonValue v = doc.getMember(scalar);
        v.getOrAddMember("c1", JSON_INT);
        v.getOrAddMember("", JSON_INT);
        v.getOrAddMember("c2", JSON_INT);
        EXPECT_EQ(v.childCount(), 3) << scalar;
        EXPECT_FALSE(v.getMember("c2").isAbsent()) << scalar;
    }
    EXPECT_EQ(doc.getMember("n").asInt(), 5);
    EXPECT_EQ(doc.getMember("s").asString(), "text");
    // The writer takes a scalar's own value and leaves its children out.
    EXPECT_EQ(doc.toJson(), "{ \"a\" : [ 1, {   \"k\" : 2,   \"m\" : false }, 0 ], \"n\" : 5, "
                            "\"s\" : \"text\", \"e\" : [ null ], \"z\" : [  ] }");
}

TEST(JsonValue, SetStringCopiesOrClears) {
    JsonDocument doc("{\"s\":\"old\",\"i\":4}");
    JsonValue s = doc.getMember("s");
    std::string text = "new \"quoted\" text";
    s.setString(text);
    // Overwrites the caller's buffer in place, so a node that shared it would now read as a row of
    // z's.
    text.assign(text.size(), 'z');
    EXPECT_EQ(s.asString(), "new \"quoted\" text");
    EXPECT_EQ(doc.toJson(), "{ \"s\" : \"new \\\"quoted\\\" text\", \"i\" : 4 }");

    JsonDocument reparsed(doc.toJson());
    EXPECT_EQ(reparsed.getMember("s").asString(), "new \"quoted\" text");

    // Setting an empty text makes the text pointer null. A parsed "" reads as empty even with a
    // default, but here asStringOr() falls back to its default.
    s.setString("");
    EXPECT_EQ(s.getNode()->text, nullptr);
    EXPECT_EQ(s.asString(), "");
    EXPECT_EQ(s.asStringOr("d"), "d");
    EXPECT_EQ(doc.toJson(), "{ \"s\" : \"\", \"i\" : 4 }");

    // An int keeps its value when given text, and the call on an absent value passes simply by
    // returning.
    doc.getMember("i").setString("ignored");
    EXPECT_EQ(doc.getMember("i").asInt(), 4);
    doc.getMember("missing").setString("ignored");
}

TEST(JsonValue, EditAndWriteBack) {
    JsonDocument doc("{\"player\":{\"name\":\"Ann\",\"level\":3},\"log\":[]}");
    doc.getMember("player").getMember("name").setString("Bob \xC3\xA9");
    JsonValue log = doc.getMember("log");
    log.getOrAddMember("", JSON_STRING).setString("first\nline");
    log.getOrAddMember("", JSON_OBJECT).getOrAddMember("k", JSON_NULL);
    doc.getOrAddMember("saved", JSON_BOOL);

    const std::string written = doc.toJson();
    EXPECT_EQ(written,
              "{ \"player\" : { \"name\" : \"Bob \xC3\xA9\", \"level\" : 3 }, "
              "\"log\" : [ \"first\\nline\", {   \"k\" : null } ], \"saved\" : false }");
    JsonDocument again(written);
    ASSERT_EQ(again.getErrorDescription(), nullptr);
    // Writing the reparsed document must give the same text again, so repeated saving does not
    // change it.
    EXPECT_EQ(again.toJson(), written);
    EXPECT_EQ(again.getMember("log").getElement(0).asString(), "first\nline");
}
