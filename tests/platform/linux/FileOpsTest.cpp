/*
 * Runs the folder and file functions of linuxfs on a real file system and checks both their
 * answers and what is left on the disk. Each test works in a TempDir of its own, so none depends
 * on another's files. Symbolic links get special attention, as listing and deleting must treat
 * them as entries of their own.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "TempDir.h"
#include "platform/linux/FileOps.h"

namespace {
bool isFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

TEST(FileOps, CreatesFoldersThreeDeepFromTheOutsideIn) {
    TempDir dir;
    const std::string deep = dir.file("a/b/c");
    EXPECT_TRUE(linuxfs::createFolder(deep));
    EXPECT_TRUE(isFolder(dir.file("a")));
    EXPECT_TRUE(isFolder(dir.file("a/b")));
    EXPECT_TRUE(isFolder(deep));
    EXPECT_FALSE(linuxfs::createFolder(deep)) << "the deepest folder exists";
    EXPECT_FALSE(linuxfs::createFolder(deep + "/")) << "a trailing separator names the same folder";
    EXPECT_TRUE(linuxfs::createFolder(dir.file("a/b/d/")));
    EXPECT_TRUE(isFolder(dir.file("a/b/d")));
    EXPECT_FALSE(linuxfs::createFolder(""));
    dir.write("file", "x");
    EXPECT_FALSE(linuxfs::createFolder(dir.file("file/sub"))) << "a file is in the way";
}

TEST(FileOps, ListsSortedWithoutDotNames) {
    TempDir dir;
    dir.write("box/zeta.txt", "z");
    dir.write("box/Alpha.txt", "A");
    dir.write("box/beta.txt", "b");
    dir.write("box/.hidden", "h");
    dir.write("box/.cache/x", "x");
    dir.write("box/sub/inner.txt", "i");
    // links are listed as links: never as the folder they point to
    ASSERT_EQ(::symlink(dir.file("box/sub").c_str(), dir.file("box/to_sub").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("box/zeta.txt").c_str(), dir.file("box/to_zeta").c_str()), 0);
    std::vector<linuxfs::Entry> entries;
    ASSERT_TRUE(linuxfs::listFolder(dir.file("box"), entries));
    std::vector<std::string> names;
    // The slash marks what was reported as a folder, so one comparison checks names, order and
    // kind: to_sub without a slash shows that the link was not followed.
    for (const auto& e : entries) names.push_back(e.name + (e.isFolder ? "/" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha.txt", "beta.txt", "sub/", "to_sub", "to_zeta", "zeta.txt"}));

    std::vector<linuxfs::Entry> more;
    EXPECT_FALSE(linuxfs::listFolder(dir.file("missing"), more));
    EXPECT_TRUE(more.empty());
}

TEST(FileOps, DeletesDeepTreesWithLongPathsAndNeverFollowsLinks) {
    TempDir dir;
    // Four names of 201 characters, each with its slash, add 808 to the path, while every single
    // name stays below the usual limit of 255.
    std::string longName(200, 'n');
    std::string tree = "victim";
    for (int i = 0; i < 4; ++i) tree += "/" + longName + std::to_string(i);
    dir.write(tree + "/leaf.txt", "leaf");   // a path far longer than 256 bytes
    dir.write("victim/top.txt", "top");
    dir.write("outside/keep.txt", "keep");
    // Deleting through this link would empty the outside folder, which the check of keep.txt would
    // show.
    ASSERT_EQ(::symlink(dir.file("outside").c_str(), dir.file("victim/link").c_str()), 0);

    EXPECT_TRUE(linuxfs::deleteFolderFiles(dir.file("victim")));
    EXPECT_FALSE(linuxfs::exists(dir.file("victim")));
    EXPECT_EQ(dir.read("outside/keep.txt"), "keep");

    EXPECT_FALSE(linuxfs::deleteFolderFiles(""));
    EXPECT_FALSE(linuxfs::deleteFolderFiles(dir.file("victim"))) << "already gone";
}

TEST(FileOps, WritesReplaceWholeAndDeleteRemovesFiles) {
    TempDir dir;
    const std::string path = dir.file("save.txt");
    EXPECT_TRUE(linuxfs::writeFile(path, "first, longer content"));
    // The second text is shorter, so a file not cut first would still end with part of the old
    // one.
    EXPECT_TRUE(linuxfs::writeFile(path, "second"));
    EXPECT_EQ(dir.read("save.txt"), "second");
    // Missing parent folders are not created by a write.
    EXPECT_FALSE(linuxfs::writeFile(dir.file("no/such/folder/x"), "x"));
    EXPECT_TRUE(linuxfs::deleteFile(path));
    EXPECT_FALSE(linuxfs::exists(path));
    EXPECT_FALSE(linuxfs::deleteFile(path));
}
