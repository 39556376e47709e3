#include <gtest/gtest.h>

#include <string>

#include "utils/json/JsonDocument.h"
#include "utils/json/JsonWriter.h"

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
        EXPECT_EQ(doc.toJson(""), c.out);
    }
}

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
    EXPECT_EQ(doc.getRoot().getElement(1).getName(), "a");
    EXPECT_EQ(doc.toJson(), "[ {  }, 7 ]");
}

TEST(JsonWriter, NonFiniteFloatsAreWrittenAsNull) {
    JsonDocument doc("[1e50,-1e50]");
    ASSERT_EQ(doc.getErrorDescription(), nullptr);
    EXPECT_EQ(doc.toJson(), "[ null, null ]");
}
