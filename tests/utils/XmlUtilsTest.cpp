/*
 * Exercises the XML attribute, text and writer helpers and document loading, then device reads,
 * localisation lookup and duration formatting. The fixture tests mostly parse a literal into a
 * document the fixture holds and read elements out of it, so those pointers are good only until
 * the next parse. The Device and Localization instances are global and point at stack objects
 * here, so a test that sets one has to clear it before it ends. The random generator is shared as
 * well and is seeded just before its exact values are checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "ofUtils.h"
#include "base/Random.h"
#include "utils/XmlUtils.h"

namespace {

// One element with the attributes of the text, parsed fresh for each test.
class XmlElementFixture : public ::testing::Test {
protected:
    // The element belongs to doc_, so a second call in the same test invalidates the first result.
    // A failed parse is reported without ending the test, and after a syntax error the result is
    // null.
    const TiXmlElement* parse(const std::string& xml) {
        EXPECT_TRUE(parseXmlText(xml, &doc_)) << xml;
        return doc_.RootElement();
    }

    TiXmlDocument doc_;
};

// Stream printing leaves out indentation and line breaks, so the expected text can be one unbroken
// string.
std::string printed(const TiXmlNode& node) {
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    node.Accept(&printer);
    return printer.CStr();
}

// A device that records what it was asked to read and answers from memory.
class FakeDevice : public Device {
public:
    // Appends to out instead of replacing it, as the real device does. The path is recorded before
    // the answer is chosen, so failed reads show up in paths too.
    bool readFile(const std::string& path, std::string& out) override {
        paths.push_back(path);
        if (!answer) return false;
        out += content;
        return true;
    }
    std::vector<std::string> paths;
    bool answer = true;
    std::string content;
};

// Clears the instance on every way out of the test, including the early return of a failed ASSERT.
// Declare it after the device, so that it is destroyed first and the global pointer never outlives
// its object.
struct DeviceScope {
    explicit DeviceScope(Device* d) { Device::setInstance(d); }
    ~DeviceScope() { Device::setInstance(nullptr); }
};

}  // namespace

using XmlUtils = XmlElementFixture;

TEST_F(XmlUtils, EveryAttributeReaderGivesTheDefaultWhenAbsent) {
    // Attribute a exists, so the first round gets its default only because the element is null. _x
    // and _y are there for the empty name: a point reader that merely added its suffixes would
    // find 5 and 6 instead of giving the default.
    const TiXmlElement* e = parse("<w a='1' _x='5' _y='6'/>");
    const ofPoint dp(1, 2, 3);
    const ofRectangle dr(1, 2, 3, 4);
    const TiXmlElement* elements[] = {nullptr, e, e};
    const char* names[] = {"a", "", "missing"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TiXmlElement* el = elements[i];
        const std::string name = names[i];
        EXPECT_EQ(getXmlAttribute(el, name, "d"), "d");
        EXPECT_EQ(getXmlAttributeInt(el, name, -7), -7);
        EXPECT_EQ(getXmlAttributeHex(el, name, 0xABCu), 0xABCu);
        EXPECT_EQ(getXmlAttributeFloat(el, name, 2.5f), 2.5f);
        EXPECT_EQ(getXmlAttributeFloatRange(el, name, 2.5f), 2.5f);
        EXPECT_EQ(getXmlAttributePoint(el, name, dp), dp);
        EXPECT_EQ(getXmlAttributePointXY(el, name, dp), dp);
        EXPECT_EQ(getXmlAttributeRect(el, name, dr), dr);
    }
}

TEST_F(XmlUtils, EmptyAttributeCountsAsPresent) {
    const TiXmlElement* e = parse("<w a=''/>");
    EXPECT_EQ(getXmlAttribute(e, "a", "d"), "");
    // The default is for an absent attribute only, so an empty value reads as 0 here and not as 7.
    EXPECT_EQ(getXmlAttributeHex(e, "a", 7), 0u);
    EXPECT_EQ(getXmlAttributeInt(e, "a", 7), 0);
    // No numbers at all: nothing of the default is replaced.
    EXPECT_EQ(getXmlAttributeFloatRange(e, "a", 2.5f), 2.5f);
    EXPECT_EQ(getXmlAttributePoint(e, "a", ofPoint(1, 2, 3)), ofPoint(1, 2, 3));
}

TEST_F(XmlUtils, NumberAttributes) {
    const TiXmlElement* e =
        parse("<w i='-12' big='3000000000' f='1.25' h1='ff00ff' h2='12g' h3='0x10' h4='FFFFFFFF'/>");
    EXPECT_EQ(getXmlAttributeInt(e, "i", 0), -12);
    EXPECT_FLOAT_EQ(getXmlAttributeFloat(e, "f", 0), 1.25f);
    EXPECT_EQ(getXmlAttributeHex(e, "h1", 7), 16711935u);
    // One character that is not a hex digit rejects the whole value: 12g gives the default 7, not
    // 0x12.
    EXPECT_EQ(getXmlAttributeHex(e, "h2", 7), 7u);
    // A 0x prefix is accepted, so this is 16.
    EXPECT_EQ(getXmlAttributeHex(e, "h3", 7), 16u);
    // All 32 bits must survive, which a conversion through a signed 32-bit type could spoil.
    EXPECT_EQ(getXmlAttributeHex(e, "h4", 7), 0xFFFFFFFFu);
}

// Numbers replace the default from the left and the rest of it stays. "5 6 7" gives the point (5,
// 6, 3), because a point attribute takes only x and y, while the rectangle also takes 7 as its
// width. A run of spaces and commas is one separator, so " 10 ,, 20 " holds two numbers.
TEST_F(XmlUtils, PointAndRectAttributes) {
    struct Case {
        const char* value;
        ofPoint point;
        ofRectangle rect;
    } const cases[] = {
        {"5", {5, 2, 3}, {5, 2, 3, 4}},
        {"5 6 7", {5, 6, 3}, {5, 6, 7, 4}},
        {"10,20", {10, 20, 3}, {10, 20, 3, 4}},
        {" 10 ,, 20 ", {10, 20, 3}, {10, 20, 3, 4}},
        {"1, 2, 3, 4, 5", {1, 2, 3}, {1, 2, 3, 4}},
        {"-1.5 0.25", {-1.5f, 0.25f, 3}, {-1.5f, 0.25f, 3, 4}},
    };
    for (const Case& c : cases) {
        TiXmlElement e("w");
        e.SetAttribute("p", c.value);
        EXPECT_EQ(getXmlAttributePoint(&e, "p", ofPoint(1, 2, 3)), c.point) << c.value;
        EXPECT_EQ(getXmlAttributeRect(&e, "p", ofRectangle(1, 2, 3, 4)), c.rect) << c.value;
    }
}

TEST_F(XmlUtils, PointFromTwoAttributes) {
    // The name is a prefix to which _x and _y are added. There is no half_y, so that point keeps y
    // from the default and becomes (7, 2, 3).
    const TiXmlElement* e = parse("<w pos_x='5' pos_y='6' half_x='7'/>");
    EXPECT_EQ(getXmlAttributePointXY(e, "pos", ofPoint(1, 2, 3)), ofPoint(5, 6, 3));
    EXPECT_EQ(getXmlAttributePointXY(e, "half", ofPoint(1, 2, 3)), ofPoint(7, 2, 3));
}

// Unlike the attribute and text readers, this one replaces z as well: "5 6 7" gives 7 for z where
// they keep the default.
TEST_F(XmlUtils, ParsePointOrReplacesUpToThree) {
    EXPECT_EQ(parsePointOr("5 6 7", ofPoint(1, 2, 3)), ofPoint(5, 6, 7));
    EXPECT_EQ(parsePointOr("5", ofPoint(1, 2, 3)), ofPoint(5, 2, 3));
    EXPECT_EQ(parsePointOr("", ofPoint(1, 2, 3)), ofPoint(1, 2, 3));
}

TEST_F(XmlUtils, FloatRangeDrawsFromTheSharedGenerator) {
    // The range has its larger bound first, and the values must still lie between 2 and 4.
    const TiXmlElement* e = parse("<w one='3' same='3, 3' range='4, 2'/>");
    // A single number, or two equal ones, gives exactly that value whatever the generator holds,
    // so no seed is needed yet.
    EXPECT_EQ(getXmlAttributeFloatRange(e, "one", 0), 3.0f);
    EXPECT_EQ(getXmlAttributeFloatRange(e, "same", 0), 3.0f);
    qzSrand(1);   // first values 41, 18467
    // A draw r becomes low + r * (high - low) / 32768, so 41 gives 2 + 82 / 32768, about 2.0025.
    // The next line expects the very next draw, so a call may take only one.
    EXPECT_FLOAT_EQ(getXmlAttributeFloatRange(e, "range", 0), 2 + 41 * 2.0f / 32768);
    EXPECT_FLOAT_EQ(getXmlAttributeFloatRange(e, "range", 0), 2 + 18467 * 2.0f / 32768);
    // The lower bound can be reached, the upper one cannot.
    for (int i = 0; i < 200; ++i) {
        float v = getXmlAttributeFloatRange(e, "range", 0);
        ASSERT_GE(v, 2.0f);
        ASSERT_LT(v, 4.0f);
    }
}

TEST_F(XmlUtils, TextReaders) {
    const TiXmlElement* root = parse(
        "<r><t>hello</t><n>42</n><f>0.5</f><p>5, 6, 7</p><q>1 2 3 4</q>"
        "<child><x/>after</child><empty/><c><![CDATA[raw <text>]]></c></r>");
    EXPECT_EQ(getXmlText(root->FirstChildElement("t"), "d"), "hello");
    EXPECT_EQ(getXmlTextInt(root->FirstChildElement("n"), 0), 42);
    EXPECT_FLOAT_EQ(getXmlTextFloat(root->FirstChildElement("f"), 0), 0.5f);
    // The third number is ignored and z stays at the default 3.
    EXPECT_EQ(getXmlTextPoint(root->FirstChildElement("p"), ofPoint(1, 2, 3)), ofPoint(5, 6, 3));
    EXPECT_EQ(getXmlTextRect(root->FirstChildElement("q"), ofRectangle()), ofRectangle(1, 2, 3, 4));
    // A CDATA section counts as text, and its angle brackets come back as they stand.
    EXPECT_EQ(getXmlText(root->FirstChildElement("c"), "d"), "raw <text>");
    // Text only counts when it is the first child.
    const TiXmlElement* noText[] = {root->FirstChildElement("child"), root->FirstChildElement("empty"), nullptr};
    for (const TiXmlElement* e : noText) {
        EXPECT_EQ(getXmlText(e, "d"), "d");
        EXPECT_EQ(getXmlTextInt(e, 9), 9);
        EXPECT_EQ(getXmlTextFloat(e, 9.5f), 9.5f);
        EXPECT_EQ(getXmlTextPoint(e, ofPoint(1, 2, 3)), ofPoint(1, 2, 3));
        EXPECT_EQ(getXmlTextRect(e, ofRectangle(1, 2, 3, 4)), ofRectangle(1, 2, 3, 4));
    }
}

TEST_F(XmlUtils, WritersAppendTextNodes) {
    TiXmlDocument doc;
    TiXmlElement* root = addXmlChild("root", &doc);
    ASSERT_NE(root, nullptr);
    TiXmlElement* i = addXmlChild("i", root);
    // The writer hands back the element it wrote into.
    EXPECT_EQ(addXmlTextInt(i, -5), i);
    addXmlTextFloat(addXmlChild("f", root), 1.5f);
    addXmlTextPoint(addXmlChild("p", root), ofPoint(1, 2.5f, 9));
    addXmlTextRect(addXmlChild("r", root), ofRectangle(1, 2, 3, 4));
    // The text is passed raw; the printer does the escaping, so text escaped beforehand would come
    // out escaped twice.
    addXmlText("a&b", addXmlChild("t", root));
    addXmlText("", addXmlChild("e", root));
    EXPECT_EQ(printed(doc),
              "<root><i>-5</i><f>1.500000</f><p>1.000000, 2.500000</p>"
              "<r>1.000000, 2.000000, 3.000000, 4.000000</r><t>a&amp;b</t><e /></root>");

    // Reading back what was written.
    EXPECT_EQ(getXmlTextInt(root->FirstChildElement("i"), 0), -5);
    // Only x and y were written, so the 9 comes from the default given here and not from the
    // document.
    EXPECT_EQ(getXmlTextPoint(root->FirstChildElement("p"), ofPoint(0, 0, 9)), ofPoint(1, 2.5f, 9));
    EXPECT_EQ(getXmlTextRect(root->FirstChildElement("r"), ofRectangle()), ofRectangle(1, 2, 3, 4));
    // An empty text cannot be told from a missing one once it is in an element, so the default
    // comes back.
    EXPECT_EQ(getXmlText(root->FirstChildElement("e"), "d"), "d");
}

TEST_F(XmlUtils, WritersIgnoreNullNodesAndEmptyNames) {
    TiXmlElement parent("p");
    EXPECT_EQ(addXmlChild("", &parent), nullptr);
    EXPECT_EQ(addXmlChild("x", nullptr), nullptr);
    // The refused calls must leave no child behind in the parent.
    EXPECT_EQ(parent.FirstChild(), nullptr);
    EXPECT_EQ(addXmlText("x", nullptr), nullptr);
    EXPECT_EQ(addXmlTextInt(nullptr, 1), nullptr);
    EXPECT_EQ(addXmlTextFloat(nullptr, 1), nullptr);
    EXPECT_EQ(addXmlTextPoint(nullptr, ofPoint()), nullptr);
    EXPECT_EQ(addXmlTextRect(nullptr, ofRectangle()), nullptr);
}

// Escaped text put into an attribute and an element reads back as it was, whatever it holds.
TEST_F(XmlUtils, EscapedTextReadsBackFromAnAttributeAndAnElement) {
    // Both kinds of quote are escaped, because the same result has to fit inside either kind of
    // attribute below.
    EXPECT_EQ(escapeXml("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&apos;");
    // The text "&amp;" must read back as five characters, so its ampersand has to be escaped again
    // and not taken for an existing entity.
    for (const std::string& text : {std::string(), std::string("plain"), std::string("&amp;"),
                                   std::string("</t><x a=\"1\"/>"), std::string("'\"'\"<<>>&&"),
                                   std::string("\xd0\xbc\xd0\xb0\xd0\xbd\xd0\xb0 & co")}) {
        const TiXmlElement* e =
            parse("<t a=\"" + escapeXml(text) + "\" b='" + escapeXml(text) + "'>" + escapeXml(text) + "</t>");
        ASSERT_NE(e, nullptr) << text;
        EXPECT_EQ(getXmlAttribute(e, "a", "?"), text);
        EXPECT_EQ(getXmlAttribute(e, "b", "?"), text);
        // The default is empty here, unlike the "?" above, because the empty text leaves no text
        // node and the default is what comes back.
        EXPECT_EQ(getXmlText(e, ""), text);
    }
}

TEST(XmlDocument, ParseXmlTextReplacesContent) {
    TiXmlDocument doc;
    ASSERT_TRUE(parseXmlText("<a/>", &doc));
    // The second parse must not add to the first, or the print would show both elements.
    ASSERT_TRUE(parseXmlText("<b/>", &doc));
    EXPECT_EQ(printed(doc), "<b />");

    // Null and empty arguments leave the document alone.
    EXPECT_FALSE(parseXmlText("", &doc));
    EXPECT_FALSE(parseXmlText("<c/>", nullptr));
    EXPECT_EQ(printed(doc), "<b />");

    // A parse error leaves it cleared, also of what the failed parse had built, with the
    // error recorded.
    EXPECT_FALSE(parseXmlText("<a><b></a>", &doc));
    EXPECT_TRUE(doc.Error());
    EXPECT_EQ(doc.RootElement(), nullptr);
    // The same document stays usable after a failure, and a good parse removes the recorded error.
    ASSERT_TRUE(parseXmlText("<ok/>", &doc));
    EXPECT_FALSE(doc.Error());
}

// Tens of thousands of nested elements overflowed the stack inside TinyXML; the pre-scan
// refuses such a document before TinyXML sees it, while documents up to the limit parse.
TEST(XmlDocument, DocumentsNestedDeeperThanTheLimitAreRefused) {
    // Puts depth copies of open before depth copies of close. The result is that deep only if open
    // leaves its element open; "<a/>" with an empty close gives siblings instead.
    auto nested = [](int depth, const std::string& open, const std::string& close) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += open;
        for (int i = 0; i < depth; ++i) text += close;
        return text;
    };
    TiXmlDocument doc;
    EXPECT_FALSE(parseXmlText(nested(100000, "<a>", "</a>"), &doc));
    // A refusal looks like any parse error to the caller: the error is set and there is no root.
    EXPECT_TRUE(doc.Error());
    EXPECT_EQ(doc.RootElement(), nullptr);
    // unclosed: TinyXML would recurse just as deep before it found the error
    EXPECT_FALSE(parseXmlText(nested(100000, "<a x='1'>", ""), &doc));
    // The limit itself is still allowed; one level more is not.
    EXPECT_FALSE(parseXmlText(nested(kMaxXmlDepth + 1, "<a>", "</a>"), &doc));
    EXPECT_TRUE(parseXmlText(nested(kMaxXmlDepth, "<a>", "</a>"), &doc));
    EXPECT_FALSE(doc.Error());
    // wide is not deep
    EXPECT_TRUE(parseXmlText("<r>" + nested(50000, "<a/>", "") + "</r>", &doc));
}

TEST(XmlDocument, NestingScanCountsWhatTinyXmlWouldBuild) {
    struct Case { const char* text; int depth; };
    // The depth is the largest number of elements open at once, and a self-closing tag counts
    // while it is read: "<a><b/><c></c></a>" gives 2. Declarations, comments, CDATA and brackets
    // inside quoted values add nothing.
    const Case cases[] = {
        {"", 0},
        {"<a/>", 1},
        {"<a><b/><c></c></a>", 2},
        {"<?xml version='1.0'?><!DOCTYPE a><a><b x='>' y=\"<c>\"/></a>", 2},
        {"<a><!-- <b><c><d> --></a>", 1},
        {"<a><![CDATA[<b><c>]]></a>", 1},
        {"<a x = '/'><b/></a>", 2},   // a quoted "/" does not close the tag
        {"<a x=y/>", 1},              // an unquoted value ends at "/"
        {"<a><b></b><b><c/></b></a>", 3},
        {"</x></x><a>", 1},           // stray end tags never count below zero
        {"<a><b><c><d>", 4},
    };
    for (const Case& c : cases) EXPECT_EQ(xmlNestingDepth(c.text, 100), c.depth) << c.text;
    // The result is then the limit plus one, not the true depth of 4, so a caller may only test
    // whether it exceeds the limit.
    EXPECT_EQ(xmlNestingDepth("<a><b><c><d>", 2), 3) << "the scan stops past the limit";
}

TEST(XmlDocument, CarriageReturnsReadAsLineFeeds) {
    TiXmlDocument doc;
    // CDATA keeps white space that TinyXML may condense in ordinary text, so each converted line
    // end can be seen. The pair \r\n becomes one \n, and so does a lone \r.
    ASSERT_TRUE(parseXmlText("<a>\r\n<t><![CDATA[x\r\ny\rz\n]]></t>\r</a>\r\n", &doc));
    EXPECT_EQ(getXmlText(doc.RootElement()->FirstChildElement("t"), ""), "x\ny\nz\n");
}

TEST(XmlDocument, LoadXmlFileReadsFromDisk) {
    TempDir dir;
    dir.write("layout.xml", "<layout w='5'/>");
    TiXmlDocument doc;
    ASSERT_TRUE(loadXmlFile(&doc, dir.file("layout.xml")));
    EXPECT_EQ(getXmlAttributeInt(doc.RootElement(), "w", 0), 5);

    // A missing file, a null document or an empty path: false, document unchanged.
    EXPECT_FALSE(loadXmlFile(&doc, dir.file("missing.xml")));
    EXPECT_FALSE(loadXmlFile(&doc, ""));
    EXPECT_FALSE(loadXmlFile(nullptr, dir.file("layout.xml")));
    EXPECT_EQ(getXmlAttributeInt(doc.RootElement(), "w", 0), 5);

    // A file that exists but is empty fails too, so false does not mean that the file is missing.
    dir.write("empty.xml", "");
    EXPECT_FALSE(loadXmlFile(&doc, dir.file("empty.xml")));
    dir.write("bad.xml", "<a>");
    EXPECT_FALSE(loadXmlFile(&doc, dir.file("bad.xml")));
}

TEST(XmlDocument, LoadXmlFileGoesThroughTheDevice) {
    FakeDevice device;
    // From here on loads go to the fake, so the paths below need not exist on disk.
    DeviceScope scope(&device);
    device.content = "<from_device/>";
    TiXmlDocument doc;
    ASSERT_TRUE(loadXmlFile(&doc, "data/x.xml"));
    EXPECT_EQ(std::string(doc.RootElement()->Value()), "from_device");
    device.answer = false;
    EXPECT_FALSE(loadXmlFile(&doc, "data/y.xml"));
    // The paths arrive unchanged, and each load asks the device once.
    EXPECT_EQ(device.paths, (std::vector<std::string>{"data/x.xml", "data/y.xml"}));
    EXPECT_NE(doc.RootElement(), nullptr);   // a failed read leaves the document
}

TEST(Device, ReadFileAppendsRawBytes) {
    TempDir dir;
    // The length is needed because of the zero byte: without it the string would end after b.
    std::string bytes("a\r\nb\0c", 6);
    bytes += std::string(1500, 'x');   // more than one block
    dir.write("f.bin", bytes);
    Device device;
    std::string out = "keep:";
    ASSERT_TRUE(device.readFile(dir.file("f.bin"), out));
    // What out held before stays in front, and neither the line end nor the zero byte is changed.
    EXPECT_EQ(out, "keep:" + bytes);
    std::string none = "same";
    EXPECT_FALSE(device.readFile(dir.file("missing"), none));
    EXPECT_EQ(none, "same");
}

TEST(Localization, MissingKeysComeBackAsTheKey) {
    Localization store("localization", "en");
    EXPECT_EQ(store.getString("HELLO"), "HELLO");
    // With the flag set, a missing key gives an empty text instead of the key.
    EXPECT_EQ(store.getString("HELLO", true), "");
    Localization::setInstance(&store);
    EXPECT_EQ(Localization::instance(), &store);
    // The store is a local object, so the global pointer must be cleared before it goes.
    Localization::setInstance(nullptr);
}

TEST(FormatDuration, PicksTheKeyOfTheLargestUnit) {
    // Each format prints its own letter and all four parts, days to seconds, so a row shows both
    // which key was chosen and how the time was divided.
    const TimeFormatKeys keys("D {1} {2} {3} {4}", "H {1} {2} {3} {4}", "M {1} {2} {3} {4}",
                              "S {1} {2} {3} {4}");
    // 90061 is 86400 + 3600 + 60 + 1, hence "D 1 1 1 1". A unit takes over exactly at its own
    // length: 3600 picks H and 3599 picks M. Negative times count as 0, and days have no larger
    // unit to carry into.
    struct Case {
        int64_t seconds;
        const char* text;
    } const cases[] = {
        {90061, "D 1 1 1 1"},
        {86400, "D 1 0 0 0"},
        {86399, "H 0 23 59 59"},
        {3600, "H 0 1 0 0"},
        {3599, "M 0 0 59 59"},
        {60, "M 0 0 1 0"},
        {59, "S 0 0 0 59"},
        {0, "S 0 0 0 0"},
        {-5, "S 0 0 0 0"},
        {int64_t(400) * 86400 + 7, "D 400 0 0 7"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatDuration(keys, c.seconds, 0), c.text) << c.seconds;
}

TEST(FormatDuration, AsksTheLocalisationStoreWhenThereIsOne) {
    // Without a store the key itself is the format; a store without the text answers the
    // key as well.
    EXPECT_EQ(formatDuration(kStandardTimeFormat, 59, 0), "FORMAT_TIME_SECONDS");
    EXPECT_EQ(formatDuration(kTimeLeftFormat, 3600, 0), "FORMAT_TIME_HOURS_MINUTES_LEFT");
    Localization store("localization", "EN");
    Localization::setInstance(&store);
    EXPECT_EQ(formatDuration(kStandardTimeFormat, 90061, 0), "FORMAT_TIME_DAYS_HOURS");
    EXPECT_EQ(formatDuration(kTimeLeftFormat, 61, 0), "FORMAT_TIME_MINUTES_SECONDS_LEFT");
    // The checks above use EXPECT, which does not return on failure, so this line is still
    // reached.
    Localization::setInstance(nullptr);
}

TEST(FormatDuration, ColonBlinksWithTheSeconds) {
    // The minute format has two colons to show that only the first one is wrapped in a colour tag.
    const TimeFormatKeys keys("{1}:{2}", "{2}:{3}", "{3}:{4}:", "{4}");
    // The alpha of the given colour is replaced, by ff on odd seconds and 00 on even ones: 61
    // shows the colon and 62 hides it, while 123456 stays.
    EXPECT_EQ(formatDuration(keys, 61, 0x80123456u), "1{{color=ff123456}}:{{/color}}1:");
    EXPECT_EQ(formatDuration(keys, 62, 0x80123456u), "1{{color=00123456}}:{{/color}}2:");
    EXPECT_EQ(formatDuration(keys, 3600, 0xFFABCDEFu), "1{{color=00abcdef}}:{{/color}}0");
    // Without a colon in the format no tag is added, even though a colour is given.
    EXPECT_EQ(formatDuration(keys, 59, 0xFFABCDEFu), "59");
}
