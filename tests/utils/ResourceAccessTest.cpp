// Reading files from disk: only a regular file is opened for reading, a named pipe is never
// waited on, and a bound is checked on the opened file before anything is read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "OddFiles.h"
#include "TempDir.h"
#include "utils/ResourceAccess.h"

using resource_access::FileRead;
using resource_access::FileReadBound;

// Each row names a path, a bound in bytes and the expected outcome. The bound is inclusive:
// plain.xml holds 12 bytes, so 12 reads it and 11 gives TooLarge. Links are judged by what they
// point to, so a link to a file is read and a link to a pipe is refused.
TEST(ResourceAccess, OnlyARegularFileWithinItsBoundIsRead) {
    TempDir dir;
    dir.write("plain.xml", "<Purchases/>");
    dir.write("folder/inside", "");
    ASSERT_TRUE(oddfiles::makePipe(dir.file("pipe.xml")));
    // A sparse file reports 256 MiB without filling the disk, well over the 4 MiB bound used for
    // it below.
    ASSERT_TRUE(oddfiles::makeSparse(dir.file("huge.xml"), 256ull << 20));
    std::filesystem::create_symlink(dir.file("plain.xml"), dir.file("to_plain.xml"));
    std::filesystem::create_symlink(dir.file("pipe.xml"), dir.file("to_pipe.xml"));
    const struct {
        const char* what;
        std::string path;
        std::size_t bound;
        FileRead outcome;
        const char* text;
    } cases[] = {
        {"a regular file", dir.file("plain.xml"), 1024, FileRead::Read, "<Purchases/>"},
        {"exactly at the bound", dir.file("plain.xml"), 12, FileRead::Read, "<Purchases/>"},
        {"a link to a regular file", dir.file("to_plain.xml"), 1024, FileRead::Read, "<Purchases/>"},
        {"nothing there", dir.file("missing.xml"), 1024, FileRead::Missing, ""},
        {"a named pipe", dir.file("pipe.xml"), 1024, FileRead::NotRegular, ""},
        {"a link to a named pipe", dir.file("to_pipe.xml"), 1024, FileRead::NotRegular, ""},
        {"a folder", dir.file("folder"), 1024, FileRead::NotRegular, ""},
        {"a device", "/dev/zero", 1024, FileRead::NotRegular, ""},
        {"one byte over the bound", dir.file("plain.xml"), 11, FileRead::TooLarge, ""},
        {"a huge sparse file", dir.file("huge.xml"), 4u << 20, FileRead::TooLarge, ""},
    };
    for (const auto& c : cases) {
        // Opening a pipe for reading normally waits until a writer appears, so this object is in
        // place before the call.
        oddfiles::PipeUnblocker unblock(dir.file("pipe.xml"));
        // The prefix shows two rules at once: a successful read appends to the text, and a refused
        // one leaves it as it was.
        std::string text = "kept:";
        EXPECT_EQ(resource_access::readRegularFile(c.path, text, c.bound), c.outcome) << c.what;
        EXPECT_EQ(text, std::string("kept:") + c.text) << c.what;
    }
}

TEST(ResourceAccess, TheReadFromDiskRefusesAPipeAndHoldsToTheInnermostBound) {
    TempDir dir;
    dir.write("plain.xml", "0123456789");
    ASSERT_TRUE(oddfiles::makePipe(dir.file("pipe.xml")));
    std::string text;
    {
        oddfiles::PipeUnblocker unblock(dir.file("pipe.xml"));
        EXPECT_FALSE(resource_access::readFileFromDisk(dir.file("pipe.xml"), text));
    }
    EXPECT_TRUE(resource_access::readFileFromDisk(dir.file("plain.xml"), text)) << "no bound without a scope";
    EXPECT_EQ(text, "0123456789");
    {
        // FileReadBound works by scope: while the object lives, it limits readFileFromDisk, which
        // takes no bound itself, and outcome() tells how the read went.
        FileReadBound outer(100);
        {
            FileReadBound inner(5);
            // Reads append, so the text is emptied first; otherwise the check that a refused read
            // adds nothing could not hold.
            text.clear();
            EXPECT_FALSE(resource_access::readFileFromDisk(dir.file("plain.xml"), text));
            EXPECT_EQ(inner.outcome(), FileRead::TooLarge);
            EXPECT_TRUE(text.empty());
        }
        EXPECT_TRUE(resource_access::readFileFromDisk(dir.file("plain.xml"), text)) << "the outer bound again";
        EXPECT_EQ(outer.outcome(), FileRead::Read);
        {
            FileReadBound wider(1000);  // a wider scope inside keeps the narrower bound
            text.clear();
            ASSERT_TRUE(resource_access::readFileFromDisk(dir.file("plain.xml"), text));
            // Bounds of 100, 1000 and 3 are now open together, and the 10-byte file fails on the
            // 3.
            FileReadBound narrow(3);
            EXPECT_FALSE(resource_access::readFileFromDisk(dir.file("plain.xml"), text));
        }
    }
}
