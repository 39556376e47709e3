/*
 * Checks how readBackgroundLayers turns a background description in XML into cell rectangles. The
 * result maps a picture name to its layers by name, each with a rectangle and an additional
 * picture; layers without a picture go under "". Colours go into a separate map, filled only when
 * the caller passes one. One test reads a fixture file, the others parse short texts that each aim
 * at an edge: missing parts, odd colour values and extreme cell indexes.
 */
#include <gtest/gtest.h>

#include <string>

#include <tinyxml.h>

#include "utils/BackgroundLayer.h"

namespace {

// Does not report parse errors: the empty text simply gives a document without a root element,
// which one of the tests needs.
TiXmlDocument parse(const std::string& text) {
    TiXmlDocument doc;
    doc.Parse(text.c_str());
    return doc;
}

}  // namespace

TEST(BackgroundLayer, ReadsCellRectanglesFromTheFixture) {
    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(std::string(QZ_SOURCE_DIR) + "/tests/fixtures/utils/background_layers.xml"));
    LayerColors colours;
    BackgroundLayers layers = readBackgroundLayers(doc, &colours);

    ASSERT_EQ(layers.size(), 3u);  // "", "sheet_a.png", "sheet_b.png"
    const auto& a = layers.at("sheet_a.png");
    const auto& b = layers.at("sheet_b.png");
    // A rectangle is the cell index times the cell size: with cells of 64 x 32, the origin (128,
    // 32) is column 2, row 1.
    EXPECT_EQ(a.at("sky").rect, ofRectangle(128, 32, 64, 32));
    EXPECT_EQ(a.at("grass").rect, ofRectangle(64, 0, 64, 32)) << "x 1.9 lies in column 1";
    EXPECT_EQ(a.at("grass").addition, "sheet_a_glow.png");
    EXPECT_EQ(a.at("origin").rect, ofRectangle(0, 0, 64, 32));
    EXPECT_EQ(a.at("origin").addition, "");
    EXPECT_EQ(b.at("sky").rect, ofRectangle(0, 96, 64, 32)) << "same name in another picture stays";
    EXPECT_EQ(b.at("twice").rect, ofRectangle(256, 64, 64, 32)) << "the later layer wins";
    EXPECT_EQ(b.at("").rect, ofRectangle(192, 96, 64, 32));
    // -64 is column -1. Cutting towards zero turns an index such as -1.5 into -1, where rounding
    // down would give -2.
    EXPECT_EQ(layers.at("").at("nameless_path").rect, ofRectangle(-64, 0, 64, 32))
        << "columns are cut towards zero; an unreadable row is 0";

    // 'red' is not hexadecimal; the later "sky" replaces the earlier colour.
    EXPECT_EQ(colours, (LayerColors{{"sky", 0xFF00FF00u}}));
}

TEST(BackgroundLayer, MissingPartsGiveAnEmptyDescription) {
    // The entry put in beforehand shows whether the reader clears or replaces the map when it
    // finds nothing to read. The third text has a readable bgcolor, so it would add "x" if colours
    // were taken before the missing Size is noticed.
    LayerColors colours{{"keep", 1}};
    const char* cases[] = {
        "",
        "<Other><Size width='1' height='1'/><Layer name='x'/></Other>",
        "<Background><Layer name='x' bgcolor='ff'/></Background>",  // no Size: no layers
    };
    for (const char* text : cases) {
        TiXmlDocument doc = parse(text);
        EXPECT_TRUE(readBackgroundLayers(doc, &colours).empty()) << text;
    }
    EXPECT_EQ(colours, (LayerColors{{"keep", 1}})) << "the colour map is not touched";
}

// "bgcolor" is read as strtoul reads base 16 on a 32-bit unsigned long: leading blanks, a
// sign and "0x" are accepted, big values saturate, and only a value read to its end counts.
TEST(BackgroundLayer, ColoursAreReadOnlyWhenAskedAndOnlyWhenReadToTheirEnd) {
    // Of the ten values five count. '-1' wraps to 0xFFFFFFFF and '1ffffffff', which needs 33 bits,
    // saturates to the same value. '12 ' is refused for the blank after its digits, and '', ' ',
    // 'red' and '0x' for not being a complete number.
    TiXmlDocument doc = parse(
        "<Background><Size width='2' height='2'/>"
        "<Layer name='a' bgcolor='ffcc0000'/><Layer name='b' bgcolor='0x10'/>"
        "<Layer name='c' bgcolor='12 '/><Layer name='d' bgcolor=''/><Layer name='e' bgcolor='-1'/>"
        "<Layer name='f' bgcolor='  0XFF00FF00'/><Layer name='g' bgcolor='1ffffffff'/>"
        "<Layer name='h' bgcolor='red'/><Layer name='i' bgcolor=' '/><Layer name='j' bgcolor='0x'/>"
        "</Background>");
    // Called without a colour map, the reader still returns all ten layers: an unreadable colour
    // does not cost a layer its cell.
    EXPECT_EQ(readBackgroundLayers(doc).at("").size(), 10u);
    LayerColors colours;
    readBackgroundLayers(doc, &colours);
    EXPECT_EQ(colours, (LayerColors{{"a", 0xFFCC0000u},
                                    {"b", 0x10u},
                                    {"e", 0xFFFFFFFFu},
                                    {"f", 0xFF00FF00u},
                                    {"g", 0xFFFFFFFFu}}));
}

// Each axis is judged by itself: "big" loses its huge column, which becomes 0, but keeps row 2 and
// so starts at y = 64.
TEST(BackgroundLayer, NonFiniteOrHugeCellIndexesPlaceNoCell) {
    TiXmlDocument doc = parse(
        "<Background><Size width='64' height='32'/>"
        "<Layer name='nan' x='nan' y='-nan'/><Layer name='inf' x='inf' y='-inf'/>"
        "<Layer name='big' x='1e308' y='2'/><Layer name='e60' x='-1e60' y='1e60'/>"
        "<Layer name='edge' x='262144' y='-524288'/><Layer name='past' x='262145' y='-524289'/></Background>");
    // The result is kept in a named variable because the reference below points into it; taken
    // from a temporary it would dangle.
    const BackgroundLayers all = readBackgroundLayers(doc);
    const auto& layers = all.at("");
    EXPECT_EQ(layers.at("nan").rect, ofRectangle(0, 0, 64, 32));
    EXPECT_EQ(layers.at("inf").rect, ofRectangle(0, 0, 64, 32));
    EXPECT_EQ(layers.at("big").rect, ofRectangle(0, 64, 64, 32));
    EXPECT_EQ(layers.at("e60").rect, ofRectangle(0, 0, 64, 32));
    // 2^24 pixels is the farthest origin a cell may have
    EXPECT_EQ(layers.at("edge").rect, ofRectangle(16777216, -16777216, 64, 32));
    EXPECT_EQ(layers.at("past").rect, ofRectangle(0, 0, 64, 32));
}
