#include <gtest/gtest.h>

#include <limits>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "TempDir.h"
#include "utils/AtomicFile.h"
#include "utils/Random.h"
#include "utils/SafeFormat.h"

TEST(Random, MatchesTheWindowsSequence) {
    qzSrand(1);
    EXPECT_EQ(qzRand(), 41);
    EXPECT_EQ(qzRand(), 18467);
    EXPECT_EQ(qzRand(), 6334);
    qzSrand(1);
    EXPECT_EQ(qzRand(), 41);
    for (int i = 0; i < 10000; ++i) {
        int r = qzRand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, QZ_RAND_MAX);
    }
}

TEST(AtomicFile, ReplacesContentAndKeepsNoTemporaries) {
    TempDir dir;
    std::string path = dir.file("save.xml");
    ASSERT_TRUE(writeFileAtomically(path, std::string("first")));
    ASSERT_TRUE(writeFileAtomically(path, std::string("second")));
    EXPECT_EQ(dir.read("save.xml"), "second");
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) { (void)e; ++entries; }
    EXPECT_EQ(entries, 1);
}

TEST(AtomicFile, FailureLeavesTheOldFile) {
    TempDir dir;
    std::string path = dir.file("missing-folder/save.xml");
    std::string error;
    EXPECT_FALSE(writeFileAtomically(path, std::string("x"), &error));
    EXPECT_FALSE(error.empty());

    dir.write("ro/save.xml", "old");
    ::chmod(dir.file("ro").c_str(), 0555);
    if (::geteuid() != 0) {  // root ignores folder permissions
        EXPECT_FALSE(writeFileAtomically(dir.file("ro/save.xml"), std::string("new")));
        EXPECT_EQ(dir.read("ro/save.xml"), "old");
    }
    ::chmod(dir.file("ro").c_str(), 0755);
}

TEST(AtomicFile, BadFileIsKeptAside) {
    TempDir dir;
    dir.write("profile.json", "{broken");
    EXPECT_EQ(keepBadFileAside(dir.file("profile.json")), dir.file("profile.json.bad"));
    dir.write("profile.json", "{broken again");
    EXPECT_EQ(keepBadFileAside(dir.file("profile.json")), dir.file("profile.json.bad.1"));
    EXPECT_EQ(dir.read("profile.json.bad"), "{broken");
    EXPECT_EQ(keepBadFileAside(dir.file("profile.json")), "");
}

TEST(SafeFormat, FillsConversionsFromTypedArguments) {
    struct Case { const char* format; std::vector<FormatArg> args; const char* expected; };
    const Case cases[] = {
        {"%d hints", {3}, "3 hints"},
        {"%s: %.1f", {"mana", 2.25}, "mana: 2.2"},
        {"%05d|%-4s|", {42, "ab"}, "00042|ab  |"},
        {"100%%", {}, "100%"},
        {"%s and %s", {"one"}, "one and %s"},       // missing argument stays as text
        {"%n%p%*d", {1, 2, 3}, "%n%p%*d"},          // never honoured
        {"%d", {"text"}, "text"},                   // text for a number
        {"%s", {7}, "7"},                           // number for a text
        {"%d", {2.9}, "2"},
        {"%x", {255u}, "ff"},
        {"%ld items", {5}, "5 items"},
        {"end %", {}, "end %"},
        {"%99999d", {1}, "%99999d"},                // oversized width refused
    };
    for (const Case& c : cases) EXPECT_EQ(safeFormat(c.format, c.args), c.expected) << c.format;
}

// Widths and precisions too long for an int, and numbers a "%d" cannot hold, come from
// translations and data as easily as good ones; the sanitizer build turns either overflow
// into a failure.
TEST(SafeFormat, HugeFieldsAndNumbersStayDefined) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { const char* format; std::vector<FormatArg> args; const char* expected; };
    const Case cases[] = {
        {"%99999999999d|", {1}, "%99999999999d|"},
        {"%.99999999999999999999f|", {1.0}, "%.99999999999999999999f|"},
        {"%5.99999999999d", {1}, "%5.99999999999d"},
        {"%d", {1e300}, "9223372036854775807"},
        {"%d", {-1e300}, "-9223372036854775808"},
        {"%d", {inf}, "9223372036854775807"},
        {"%d", {nan}, "0"},
        {"%u", {nan}, "0"},
        {"%x", {-inf}, "8000000000000000"},
        {"%c", {1e20}, "\xff"},
        {"%.1f", {nan}, "nan"},
        {"%s", {inf}, "inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(safeFormat(c.format, c.args), c.expected) << c.format;
}
