/*
 * Tests the functions that load game data: parsing XML under a nesting limit, resolving a
 * reference against the file that contains it, and reading a file into a string under a size
 * limit. A refusal shows in the return value, false from parsing and reading, an empty string from
 * resolving. The tests share no state, and the reading test works in its own temporary folder.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <unistd.h>

#include <string>

#include "TempDir.h"
#include "game/GameDataFiles.h"

TEST(GameDataFiles, DeepDocumentsAreRefusedBeforeParsing) {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    TiXmlDocument document;
    EXPECT_FALSE(gamedata::parseDataXml(deep, document, "deep"));
    std::string fine;
    // Exactly kMaxXmlDepth nested elements still parse, so the limit is inclusive.
    for (int i = 0; i < gamedata::kMaxXmlDepth; ++i) fine += "<a>";
    for (int i = 0; i < gamedata::kMaxXmlDepth; ++i) fine += "</a>";
    EXPECT_TRUE(gamedata::parseDataXml(fine, document, "fine"));
}

TEST(GameDataFiles, ReferencesStayInsideTheirFolder) {
    struct Case {
        const char* reference;
        const char* resolved;   // "" when refused
    };
    // A leading slash starts from the root instead of the referring file's folder. Two dots inside
    // a longer name are no climb.
    const Case cases[] = {
        {"elements.xml", "data/episodes/one/elements.xml"},
        {"sub/reactions.csv", "data/episodes/one/sub/reactions.csv"},
        {"/shared/elements.xml", "shared/elements.xml"},
        {"../two/elements.xml", ""},
        {"sub/../../x.xml", ""},
        {"..", ""},
        {"a\\..\\b.xml", ""},
        {"..hidden/file.xml", "data/episodes/one/..hidden/file.xml"},
        {"file..xml", "data/episodes/one/file..xml"},
        // a climb that stays inside the folder is resolved
        {"sub/../elements.xml", "data/episodes/one/elements.xml"},
        {"/../x.xml", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gamedata::resolveReference("data/episodes/one/episode.xml", c.reference), c.resolved) << c.reference;
}

TEST(GameDataFiles, ReadRefusesWhatIsNoFileOrTooLarge) {
    TempDir dir;
    dir.write("ok.txt", "abc");
    // The old content shows that a read replaces the string instead of appending to it.
    std::string text = "old";
    EXPECT_TRUE(gamedata::readDataFile(dir.file("ok.txt"), text));
    EXPECT_EQ(text, "abc");
    EXPECT_FALSE(gamedata::readDataFile(dir.path(), text));
    // A failed read empties the string, so no earlier content passes for the file's.
    EXPECT_EQ(text, "");
    EXPECT_FALSE(gamedata::readDataFile(dir.file("missing.txt"), text));
    EXPECT_FALSE(gamedata::readDataFile("", text));
    // This device never ends, so reading until the end would not return.
    EXPECT_FALSE(gamedata::readDataFile("/dev/zero", text));
    // Growing the file by truncate gives it one byte over the limit without writing that much
    // data.
    ASSERT_EQ(0, truncate(dir.file("ok.txt").c_str(), static_cast<off_t>(gamedata::kMaxFileBytes) + 1));
    EXPECT_FALSE(gamedata::readDataFile(dir.file("ok.txt"), text));
    EXPECT_TRUE(text.empty());
}
