#include <gtest/gtest.h>

#include <string>

#include "utils/PlistReader.h"

TEST(PlistReader, FollowsKeyPathsToStrings) {
    PlistReader reader(std::string(QZ_SOURCE_DIR) + "/tests/fixtures/utils");
    const struct {
        const char* path;
        const char* value;
    } cases[] = {
        {"a", "x"},
        {"b.c", "y"},
        {"b.b.b", "deep"},   // walked by position, names may repeat
        {"b", ""},           // a dict is not a string
        {"a.c", ""},         // a string is not a dict
        {"d", ""},
        {"b.n", ""},         // numbers are not read
        {"b.empty", ""},
        {".odd", "empty key"},  // a leading dot is an empty first part
        {"b.c.", "y"},       // a dot at the very end adds no part
        {"b..c", ""},
        {"trailing", ""},    // a key without a value after it
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(reader.getValue("plist/links.plist", c.path), c.value) << c.path;
    EXPECT_EQ(reader.getValue("/plist/links.plist", "a"), "x") << "a leading slash joins without a second one";
}

TEST(PlistReader, UnreadableFilesGiveEmptyText) {
    PlistReader reader(std::string(QZ_SOURCE_DIR) + "/tests/fixtures/utils");
    EXPECT_EQ(reader.getValue("plist/missing.plist", "a"), "");
    EXPECT_EQ(reader.getValue("plist/broken.plist", "a"), "");
    EXPECT_EQ(PlistReader("/nonexistent-root").getValue("plist/links.plist", "a"), "");
}
