/*
 * Checks the element catalog and the saved form of a single element. The catalog tests parse
 * element entries, mostly through readCatalog, and look at three results that are filled together:
 * the elements by name, a summary per group, and whether quest elements occur. The last three
 * tests use LogicElementInfo alone, whose save and load work with a different XML layout, made of
 * child elements holding numbers. The two layouts read flags by different rules, so a change to
 * one must not be carried over to the other unchecked.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

#include "TempDir.h"
#include "game/LogicElementInfo.h"

namespace {

// Adds the root element that the reader expects, so that tests give only the entries.
LogicElementCatalog readCatalog(const std::string& body) {
    LogicElementCatalog catalog;
    readElementsText("<Elements>" + body + "</Elements>", catalog, "test");
    return catalog;
}

}  // namespace

// An absent requiredForWin means true, while the other flags default to false.
TEST(LogicElementCatalog, OnlyGroupGivesTheDefaults) {
    LogicElementCatalog catalog = readCatalog(R"(<Element group="g">fire</Element>)");
    const LogicElementInfo* fire = catalog.find("fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->group, "g");
    EXPECT_FALSE(fire->adult);
    EXPECT_FALSE(fire->consumable);
    EXPECT_FALSE(fire->quest);
    EXPECT_FALSE(fire->remember);
    EXPECT_FALSE(fire->discovered);
    EXPECT_TRUE(fire->requiredForWin);
    EXPECT_EQ(fire->count, 0u);
    EXPECT_FALSE(catalog.hasQuestElements);
}

// "yes", "true" and "1" mean true in any letter case; other texts, such as "2", "on" or " yes"
// with its leading blank, mean false. This also holds for requiredForWin: absent it is true, but
// present and empty it is false.
TEST(LogicElementCatalog, BooleanAttributeTexts) {
    // attribute, text, expected; "remember" is the one attribute that keeps letter case
    struct Case {
        const char* attribute;
        const char* text;
        bool expected;
    };
    const Case cases[] = {
        {"adult", "YES", true},          {"adult", "True", true},       {"adult", "1", true},
        {"adult", "2", false},           {"adult", "on", false},        {"adult", "", false},
        {"quest", "yes", true},          {"consumable", "TRUE", true},  {"consumable", " yes", false},
        {"requiredForWin", "0", false},  {"requiredForWin", "false", false},
        {"requiredForWin", "no", false}, {"requiredForWin", "", false}, {"requiredForWin", "Yes", true},
        {"remember", "YES", false},      {"remember", "yes", true},     {"remember", "True", false},
        {"remember", "1", true},
    };
    // Each row gets its own catalog, since a second entry named "e" would not replace the first.
    for (const Case& c : cases) {
        LogicElementCatalog catalog = readCatalog(std::string("<Element group=\"g\" ") + c.attribute +
                                                  "=\"" + c.text + "\">e</Element>");
        const LogicElementInfo* e = catalog.find("e");
        // Must stop the test here, because the element is dereferenced below.
        ASSERT_NE(e, nullptr) << c.attribute << "=" << c.text;
        const std::string a = c.attribute;
        // Names not listed fall through to requiredForWin, so a new attribute in the table needs
        // its own branch or the wrong field is compared.
        const bool got = a == "adult"        ? e->adult
                         : a == "quest"      ? e->quest
                         : a == "consumable" ? e->consumable
                         : a == "remember"   ? e->remember
                                             : e->requiredForWin;
        EXPECT_EQ(got, c.expected) << c.attribute << "=\"" << c.text << "\"";
    }
}

// One non-adult member is enough to clear the mark: "mixed" has one of each and is not adult,
// while both members of "grown" are adult, written once as "1" and once as "true".
TEST(LogicElementCatalog, GroupIsAdultOnlyWhenAllItsElementsAre) {
    LogicElementCatalog catalog = readCatalog(R"(
        <Element group="mixed" adult="yes">a</Element>
        <Element group="mixed">b</Element>
        <Element group="grown" adult="1">c</Element>
        <Element group="grown" adult="true">d</Element>
        <Element group="plain">e</Element>)");
    ASSERT_EQ(catalog.groups.size(), 3u);
    EXPECT_FALSE(catalog.groups.at("mixed").adult);
    EXPECT_TRUE(catalog.groups.at("grown").adult);
    EXPECT_FALSE(catalog.groups.at("plain").adult);
    EXPECT_EQ(catalog.groups.at("grown").name, "grown");
}

TEST(LogicElementCatalog, FirstDefinitionWinsButDuplicateStillCounts) {
    // the duplicate names another group, is the only non-adult member of it and is a quest
    // element: its group is entered and not adult, and the catalog has quest elements
    LogicElementCatalog catalog = readCatalog(R"(
        <Element group="first" adult="yes">x</Element>
        <Element group="second" quest="yes">x</Element>)");
    // The second "x" does not replace the first, yet it passes through the group and quest
    // bookkeeping, so groups can hold a name that no stored element carries.
    ASSERT_EQ(catalog.elements.size(), 1u);
    EXPECT_EQ(catalog.find("x")->group, "first");
    EXPECT_FALSE(catalog.find("x")->quest);
    ASSERT_EQ(catalog.groups.count("second"), 1u);
    EXPECT_FALSE(catalog.groups.at("second").adult);
    EXPECT_TRUE(catalog.groups.at("first").adult);
    EXPECT_TRUE(catalog.hasQuestElements);
}

// An entry needs both a non-empty name and a non-empty group. Unlike a duplicate, a skipped entry
// leaves no trace: the nameless quest element does not set hasQuestElements, and "g" is not
// entered as a group.
TEST(LogicElementCatalog, ElementsWithoutNameOrGroupAreSkipped) {
    LogicElementCatalog catalog = readCatalog(R"(
        <Element group="g"></Element>
        <Element>nogroup</Element>
        <Element group="">emptygroup</Element>
        <Element group="g" quest="yes"/>
        <Element group="h">kept</Element>)");
    ASSERT_EQ(catalog.elements.size(), 1u);
    EXPECT_NE(catalog.find("kept"), nullptr);
    EXPECT_EQ(catalog.groups.size(), 1u);
    EXPECT_FALSE(catalog.hasQuestElements);
}

// A file that is absent, cut off, under another root or nested too deeply leaves an empty catalog,
// not the previous content.
TEST(LogicElementCatalog, UnreadableFilesLeaveTheCatalogEmpty) {
    TempDir dir;
    dir.write("broken.xml", "<Elements><Element group='g'>a</Element");
    dir.write("other.xml", "<Things><Element group='g'>a</Element></Things>");
    // TinyXML parses nested elements recursively, so this file and the next one check that extreme
    // depth ends in a refusal instead of exhausting the stack.
    dir.write("deep.xml", std::string(5000, '<') + "x");
    std::string nested;
    for (int i = 0; i < 10000; ++i) nested += "<Elements>";
    dir.write("nested.xml", nested);
    for (const char* file : {"missing.xml", "broken.xml", "other.xml", "deep.xml", "nested.xml"}) {
        // Starts from a filled catalog, with the quest flag set by hand, to show that a failed
        // read clears all three parts.
        LogicElementCatalog catalog = readCatalog(R"(<Element group="g">old</Element>)");
        catalog.hasQuestElements = true;
        readElements(dir.file(file), catalog);
        EXPECT_TRUE(catalog.elements.empty()) << file;
        EXPECT_TRUE(catalog.groups.empty()) << file;
        EXPECT_FALSE(catalog.hasQuestElements) << file;
    }
}

// Name, tags and jsondata become attributes and the rest child elements, with flags as 1 or 0; the
// remember flag is stored under the tag AsLast.
TEST(LogicElementInfo, SaveWritesTheStoredFormAndLoadReadsItBack) {
    LogicElementInfo info;
    info.name = "steam";
    info.group = "air";
    info.tags = "hot";
    info.jsondata = "{a:1}";
    info.consumable = true;
    info.requiredForWin = false;
    info.adult = true;
    info.quest = true;
    info.remember = true;
    // Set to a value that would be noticed in the output, which must not contain it.
    info.count = 7;
    TiXmlElement element("Element");
    ASSERT_TRUE(info.save(&element));
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    element.Accept(&printer);
    EXPECT_EQ(std::string(printer.CStr()),
              "<Element name=\"steam\" tags=\"hot\" jsondata=\"{a:1}\"><Consumable>1</Consumable>"
              "<RequiredForWin>0</RequiredForWin><Adult>1</Adult><Quest>1</Quest><AsLast>1</AsLast>"
              "<Group>air</Group></Element>");

    LogicElementInfo back;
    // Values that a new object would not have, so the checks at the end can tell "left alone" from
    // "reset to the default".
    back.count = 3;
    back.discovered = true;
    ASSERT_TRUE(back.load(&element));
    EXPECT_EQ(back.name, "steam");
    EXPECT_EQ(back.group, "air");
    EXPECT_EQ(back.tags, "hot");
    EXPECT_EQ(back.jsondata, "{a:1}");
    EXPECT_TRUE(back.consumable);
    EXPECT_FALSE(back.requiredForWin);
    EXPECT_TRUE(back.adult);
    EXPECT_TRUE(back.quest);
    EXPECT_TRUE(back.remember);
    // not part of the stored form
    EXPECT_EQ(back.count, 3u);
    EXPECT_TRUE(back.discovered);
}

// Loading overwrites the earlier values even when the XML has nothing for them: the name and group
// become empty and requiredForWin returns to true. A flag here is any number other than 0, so "2"
// is true, whereas the catalog's attributes read "2" as false.
TEST(LogicElementInfo, LoadDefaultsAndNumbers) {
    TiXmlDocument document;
    document.Parse("<E><Adult>2</Adult><Quest>x</Quest></E>");
    LogicElementInfo info;
    info.requiredForWin = false;
    info.name = "before";
    info.group = "before";
    info.load(document.RootElement());
    EXPECT_TRUE(info.requiredForWin);   // no child: 1
    EXPECT_TRUE(info.adult);            // 2 is not 0
    EXPECT_FALSE(info.quest);           // not a number
    EXPECT_FALSE(info.consumable);
    EXPECT_EQ(info.group, "");
    EXPECT_EQ(info.name, "");
}

// The Group child is written even without a text, and the two attributes even when empty.
// Attribute would return null for one that was left out, and building a std::string from null is
// undefined.
TEST(LogicElementInfo, EmptyGroupIsWrittenAsAnEmptyElement) {
    LogicElementInfo info;
    info.name = "a";
    TiXmlElement element("Element");
    info.save(&element);
    const TiXmlElement* group = element.FirstChildElement("Group");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->FirstChild(), nullptr);
    EXPECT_EQ(std::string(element.Attribute("tags")), "");
    EXPECT_EQ(std::string(element.Attribute("jsondata")), "");
}
