/*
 * Checks a string-to-string map that is read from and written to XML as Property elements inside
 * Properties elements. Reading replaces the old contents and merges the Properties children of the
 * given element; writing adds one such block in key order. The round trip covers markup characters
 * and empty values.
 */
#include <gtest/gtest.h>

#include <tinyxml.h>

#include "core/StringStringProperty.h"

TEST(StringStringProperty, ReadsEveryPropertiesElement) {
    TiXmlDocument doc;
    doc.Parse(
        "<Widget>"
        "  <Properties>"
        "    <Property key='b'>two</Property>"
        "    <Property key=''>skipped</Property>"
        "    <Property>no key</Property>"
        "    <Property key='empty'/>"
        "  </Properties>"
        "  <Other><Property key='x'>not read</Property></Other>"
        "  <Properties>"
        "    <Property key='a'>one</Property>"
        "    <Property key='b'>replaced</Property>"
        "  </Properties>"
        "</Widget>");
    StringStringProperty bag;
    // Must vanish: deserialize clears the map before it reads.
    bag.set("stale", "1");
    ASSERT_TRUE(bag.deserialize(doc.RootElement()));
    // The second block replaces b, entries with a missing or empty key are dropped, and x is
    // ignored because its parent is not Properties.
    EXPECT_EQ(bag.properties(),
              (StringStringProperty::Map{{"a", "one"}, {"b", "replaced"}, {"empty", ""}}));

    // The empty value is a value: getOr does not fall back, and does not insert.
    EXPECT_EQ(bag.getOr("empty", "fallback"), "");
    EXPECT_EQ(bag.getOr("missing", "fallback"), "fallback");
    EXPECT_FALSE(bag.has("missing"));
    // Unlike getOr, get inserts an empty value for an unknown key, so this must follow the has
    // check above.
    EXPECT_EQ(bag.get("missing"), "");
    EXPECT_TRUE(bag.has("missing"));

    TiXmlDocument bare;
    bare.Parse("<Widget><Property key='a'>1</Property></Widget>");
    // The Property is not inside a Properties element, so nothing is read, yet the old contents
    // are cleared all the same.
    EXPECT_FALSE(bag.deserialize(bare.RootElement()));
    EXPECT_TRUE(bag.properties().empty());
}

TEST(StringStringProperty, WritesAndReadsBack) {
    StringStringProperty bag;
    bag.add("z", "last & <odd>");
    bag.set("a", "first");
    bag.set("blank", "");
    TiXmlDocument doc;
    doc.InsertEndChild(TiXmlElement("Save"));
    ASSERT_TRUE(bag.save(doc.RootElement()));

    TiXmlPrinter printer;
    // Indentation and line breaks are turned off so the output can be compared as one exact
    // string.
    printer.SetIndent("");
    printer.SetLineBreak("");
    doc.Accept(&printer);
    EXPECT_EQ(std::string(printer.CStr()),
              "<Save><Properties><Property key=\"a\">first</Property><Property key=\"blank\" />"
              "<Property key=\"z\">last &amp; &lt;odd&gt;</Property></Properties></Save>");

    TiXmlDocument reread;
    reread.Parse(printer.CStr());
    StringStringProperty copy;
    ASSERT_TRUE(copy.load(reread.RootElement()));
    EXPECT_EQ(copy.properties(), bag.properties());

    copy.remove("a");
    // Removing an unknown key does nothing.
    copy.remove("never");
    EXPECT_FALSE(copy.has("a"));
}
