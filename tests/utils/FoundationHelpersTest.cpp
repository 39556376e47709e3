#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>

#include <limits>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>

#include "OddFiles.h"
#include "TempDir.h"
#include "utils/AtomicFile.h"
#include "base/Random.h"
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

TEST(Random, AnOwnGeneratorFollowsTheSameSequenceWithoutTouchingTheSharedOne) {
    qzSrand(7);
    const int shared = qzRand();
    qzSrand(7);
    QzRandom own(1);
    EXPECT_EQ(own.next(), 41);
    EXPECT_EQ(own.next(), 18467);
    own.seed(1);
    EXPECT_EQ(own.next(), 41);
    EXPECT_EQ(qzRand(), shared);  // the shared series went on where it was
}

TEST(RandomBetween, StaysInsideEitherOrderOfBounds) {
    qzSrand(11);
    EXPECT_EQ(randomBetween(3, 3), 3.0f);
    for (int i = 0; i < 1000; ++i) {
        const float v = randomBetween(5, -5);
        EXPECT_GE(v, -5.0f);
        EXPECT_LT(v, 5.0f);
    }
    qzSrand(1);  // first value 41
    EXPECT_FLOAT_EQ(randomBetween(0, 1), 41.0f / 32768.0f);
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

// A replaced file keeps its mode but is always readable and writable by its owner: a save
// written with the mode of one its owner could not read would be lost at the next start.
TEST(AtomicFile, AReplacedFileKeepsItsModeReadableByItsOwner) {
    const struct {
        mode_t before, after;
    } cases[] = {{0000, 0600}, {0200, 0600}, {0400, 0600}, {0640, 0640}, {0444, 0644}, {0755, 0755}};
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir.file("config.txt");
        dir.write("config.txt", "old");
        ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
        ASSERT_TRUE(writeFileAtomically(path, std::string("new")));
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.after) << std::oct << c.before;
    }
}

TEST(AtomicFile, FailureLeavesTheOldFile) {
    TempDir dir;
    std::string path = dir.file("missing-folder/save.xml");
    std::string error;
    EXPECT_FALSE(writeFileAtomically(path, std::string("x"), &error));
    EXPECT_FALSE(error.empty());

    // A file size limit stops every writer, root included: the write fails part-way.
    dir.write("save.xml", "old");
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    error.clear();
    bool written = writeFileAtomically(dir.file("save.xml"), std::string(4096, 'n'), &error);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(dir.read("save.xml"), "old");
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) { (void)e; ++entries; }
    EXPECT_EQ(entries, 1);  // no temporary file left

    dir.write("ro/save.xml", "old");
    ::chmod(dir.file("ro").c_str(), 0555);
    if (::geteuid() != 0) {  // root ignores folder permissions
        EXPECT_FALSE(writeFileAtomically(dir.file("ro/save.xml"), std::string("new")));
        EXPECT_EQ(dir.read("ro/save.xml"), "old");
    }
    ::chmod(dir.file("ro").c_str(), 0755);
}

TEST(AtomicFile, BadFileIsKeptAsideWithoutLosingItsName) {
    TempDir dir;
    dir.write("profile.json", "{broken");
    EXPECT_EQ(keepBadFileAside(dir.file("profile.json")), dir.file("profile.json.bad"));
    EXPECT_EQ(dir.read("profile.json"), "{broken");  // the live name is never removed
    dir.write("profile.json", "{broken again");
    EXPECT_EQ(keepBadFileAside(dir.file("profile.json")), dir.file("profile.json.bad.1"));
    EXPECT_EQ(dir.read("profile.json.bad"), "{broken");
    EXPECT_EQ(dir.read("profile.json.bad.1"), "{broken again");
    // then the atomic replace: the copies keep the old bytes
    ASSERT_TRUE(writeFileAtomically(dir.file("profile.json"), std::string("{}")));
    EXPECT_EQ(dir.read("profile.json.bad.1"), "{broken again");
    EXPECT_EQ(keepBadFileAside(dir.file("missing.json")), "");
}

// A file too large to read is renamed aside, never copied (a copy would read and write all of
// it); so is a named pipe in the file's place, which is never opened.
TEST(AtomicFile, WhatCannotBeCopiedIsMovedAsideWhole) {
    TempDir dir;
    ASSERT_TRUE(oddfiles::makeSparse(dir.file("purchases.xml"), 256ull << 20));
    ASSERT_TRUE(oddfiles::makeSparse(dir.file("small.xml"), 100));
    ASSERT_TRUE(oddfiles::makePipe(dir.file("pipe.xml")));
    const struct {
        const char* name;
        BadFileKeeping how;
    } cases[] = {{"purchases.xml", BadFileKeeping::Copy},  // over kMaxBadFileCopyBytes
                 {"small.xml", BadFileKeeping::Move},
                 {"pipe.xml", BadFileKeeping::Copy}};
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        const std::uint64_t inode = oddfiles::inodeOf(path);
        EXPECT_EQ(keepBadFileAside(path, c.how), path + ".bad") << c.name;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path))) << c.name;
        EXPECT_EQ(oddfiles::inodeOf(path + ".bad"), inode) << c.name << ": the file itself, not a copy";
    }
}

TEST(AtomicFile, FullSetOfKeptCopiesIsNeverOverwritten) {
    TempDir dir;
    dir.write("r.txt", "newest bad");
    dir.write("r.txt.bad", "first");
    for (int i = 1; i < 1000; ++i) dir.write("r.txt.bad." + std::to_string(i), "old " + std::to_string(i));
    EXPECT_EQ(keepBadFileAside(dir.file("r.txt")), "");
    EXPECT_EQ(dir.read("r.txt.bad"), "first");
    EXPECT_EQ(dir.read("r.txt.bad.999"), "old 999");
    EXPECT_EQ(dir.read("r.txt"), "newest bad");
}

TEST(AtomicFile, LeftoverTemporaryFilesAreRemovedNextTime) {
    TempDir dir;
    dir.write("config.txt", "k v\n");
    dir.write("config.txt.tmpAb12Z9", "half");      // left by a killed writer
    dir.write("main_save.xml.tmp000000", "half");
    dir.write("notes.tmpXY", "not ours: wrong length");
    dir.write("notes.tmp-12345", "not ours: not the pattern");
    dir.write("sub/config.txt.tmpAb12Z9", "another folder");
    // a live writer's file is locked until it has its final name: it stays
    dir.write("live.xml.tmpQwErTy", "being written");
    int held = ::open(dir.file("live.xml.tmpQwErTy").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    EXPECT_EQ(removeStaleTemporaryFiles(dir.path()), 2);
    ::close(held);
    std::set<std::string> left;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"config.txt", "notes.tmpXY", "notes.tmp-12345", "sub",
                                           "live.xml.tmpQwErTy"}));
    EXPECT_EQ(dir.read("sub/config.txt.tmpAb12Z9"), "another folder");

    // the first write into a folder cleans it
    dir.write("fresh/a.txt.tmpZZZZZZ", "half");
    ASSERT_TRUE(writeFileAtomically(dir.file("fresh/a.txt"), std::string("whole")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("fresh/a.txt.tmpZZZZZZ")));
    EXPECT_EQ(dir.read("fresh/a.txt"), "whole");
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
