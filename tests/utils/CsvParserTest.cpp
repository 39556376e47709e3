#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "utils/CsvParser.h"

namespace {
using Rows = std::vector<std::vector<std::string>>;

Rows parse(const std::string& text) {
    CSVReader reader;
    reader.parseString(text);
    return reader.getParser()->rows();
}
}  // namespace

TEST(CSVReader, ParsesTheEdgeCasesOfTheFormat) {
    const struct {
        std::string text;
        Rows rows;
    } cases[] = {
        {"a,b", {{"a", "b"}}},
        {"a,b\n", {{"a", "b"}, {}}},                      // a final line end opens an empty row
        {"a,,b", {{"a", "", "b"}}},
        {",a", {{"", "a"}}},
        {"a,", {{"a"}}},                                  // no empty last field
        {" a , b", {{"a ", "b"}}},                        // leading blanks dropped, trailing kept
        {"\t  x", {{"x"}}},
        {"\"a,b\",c", {{"a,b", "c"}}},                    // separator inside quotes
        {"\"say \"\"hi\"\"\",x", {{"say \"hi\"", "x"}}},  // doubled quotes
        {"\"\",x", {{"", "x"}}},                          // two quotes alone: empty field
        {"\"line\nbreak\",2", {{"line\nbreak", "2"}}},    // line end inside quotes kept
        {"a\r\nb\r", {{"a"}, {"b"}}},                     // carriage returns disappear
        {"\"x\ry\"", {{"xy"}}},
        {"\"never closed, still here", {{"never closed, still here"}}},
        {"\"open\nrow2", {{"open\nrow2"}}},
        {"\na", {{"a"}}},                                 // a leading line end opens the row "a" fills
        {"\n\na", {{}, {"a"}}},
        {"", {}},
        {"ab\"c\"d", {{"abcd"}}},                         // quotes in mid-field only toggle
        {"say \\n there", {{"say \\n there"}}},           // the parser keeps backslash-n as is
    };
    for (const auto& c : cases) EXPECT_EQ(parse(c.text), c.rows) << '[' << c.text << ']';
}

TEST(CSVReader, CellsCountsAndReuse) {
    CSVReader reader;
    EXPECT_EQ(reader.getCell(0, 0), "");
    EXPECT_EQ(reader.getColumnCount(), 0);
    reader.parseString("a,b\nc,d,e,f,g\nh,i,j");
    EXPECT_EQ(reader.getRowCount(), 3);
    EXPECT_EQ(reader.getColumnCount(), 5);
    EXPECT_EQ(reader.getFieldCount(1), 5);
    EXPECT_EQ(reader.getFieldCount(3), 0);
    EXPECT_EQ(reader.getCell(2, 2), "j");
    for (auto rc : {std::make_pair(3, 0), std::make_pair(0, 2), std::make_pair(-1, 0), std::make_pair(0, -1)})
        EXPECT_EQ(reader.getCell(rc.first, rc.second), "");

    // A second parse starts from scratch, column count included.
    reader.parseString("x");
    EXPECT_EQ(reader.getRowCount(), 1);
    EXPECT_EQ(reader.getColumnCount(), 1);
}

TEST(CSVReader, OtherSeparatorAndQuote) {
    CSVReader reader(';', '\'');
    reader.parseString("'a;b';'it''s';c,d");
    EXPECT_EQ(reader.getParser()->rows(), (Rows{{"a;b", "it's", "c,d"}}));
}

TEST(CSVReader, ParsesFilesAndTreatsAMissingFileAsEmpty) {
    TempDir dir;
    dir.write("table.csv", "fire,water,steam\r\nearth,fire,lava\r\n");
    CSVReader reader;
    reader.parseFile(dir.file("table.csv"));
    EXPECT_EQ(reader.getRowCount(), 3);
    EXPECT_EQ(reader.getCell(1, 2), "lava");
    reader.parseFile(dir.file("missing.csv"));
    EXPECT_EQ(reader.getRowCount(), 0);
}
