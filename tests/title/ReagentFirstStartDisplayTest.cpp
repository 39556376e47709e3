// The game's program on a writable folder of an earlier single-player start: the first start
// moves that player's settings and saves into the first player's folder but leaves the window
// settings where they are, so the window chosen there is kept at this start and the next.
// Each start names its folders and its clock in its log. Also: a second copy on the same folder
// refuses at once and writes nothing, and a smoke run whose screenshot cannot be saved ends with
// a failure status.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "ReagentFolder.h"

namespace fs = std::filesystem;

TEST(ReagentFirstStart, TheWindowSettingsStayWhereTheyAreOverTwoStarts) {
    ReagentFolder folder("");
    ASSERT_TRUE(folder.ok);
    // the settings file at its default place in the writable folder
    ::unsetenv("QZ_REGISTRY_FILE");
    folder.dir.write("temp/registry.txt",
                     "K\tSoftware\\\\Vantrel\\\\qj\nV\tSoftware\\\\Vantrel\\\\qj\tWindowed\t1\n");
    folder.dir.write("temp/registry.txt.lock", "");
    folder.dir.write("temp/config.txt", "options_sound 0\n");
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        const std::string log = folder.dir.file("run" + std::to_string(start) + ".log");
        ChildProcess child(folder.command("--frames 5"), log);
        ASSERT_EQ(child.waitForExit(std::chrono::seconds(120)), 0) << readWholeFile(log);
        EXPECT_NE(readWholeFile(log).find("reagent: window 1366x768 window"), std::string::npos) << readWholeFile(log);
        // the run says where it reads and writes, and what clock it runs on, in its output and its log
        const std::string folderPath = fs::canonical(folder.dir.path()).string();
        const std::string where = "reagent: data from " + folderPath + "/data, progress in " + folderPath + "/temp";
        const std::string runLog = readWholeFile(folder.dir.file("temp/reagent.log"));
        EXPECT_NE(readWholeFile(log).find(where), std::string::npos) << readWholeFile(log);
        EXPECT_NE(runLog.find(where), std::string::npos) << runLog;
        EXPECT_NE(runLog.find("reagent: test clock "), std::string::npos) << runLog;
        EXPECT_TRUE(fs::exists(folder.dir.file("temp/registry.txt")));
        EXPECT_TRUE(fs::exists(folder.dir.file("temp/registry.txt.lock")));
        EXPECT_FALSE(fs::exists(folder.dir.file("temp/default/registry.txt")));
        // the player's own settings moved into the first player's folder
        EXPECT_FALSE(fs::exists(folder.dir.file("temp/config.txt")));
        EXPECT_TRUE(fs::exists(folder.dir.file("temp/default/config.txt")));
    }
}

TEST(ReagentFirstStart, ASecondCopyOnTheSameFolderRefusesAndWritesNothing) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    const std::string firstLog = folder.dir.file("first.log");
    ChildProcess first(folder.command(""), firstLog);
    ASSERT_TRUE(waitForText(firstLog, "reagent: first frame drawn", std::chrono::seconds(120)))
        << readWholeFile(firstLog);
    const std::string profile = readWholeFile(folder.dir.file("temp/profile.json"));
    const std::string secondLog = folder.dir.file("second.log");
    ChildProcess second(folder.command("--frames 5"), secondLog);
    EXPECT_EQ(second.waitForExit(std::chrono::seconds(60)), 3) << readWholeFile(secondLog);
    const std::string said = readWholeFile(secondLog);
    EXPECT_NE(said.find("another copy of the game is running on temp"), std::string::npos) << said;
    EXPECT_EQ(said.find("reagent: window"), std::string::npos) << "no window is opened: " << said;
    // the refused copy writes nothing into the running one's folder, its log included
    EXPECT_EQ(readWholeFile(folder.dir.file("temp/reagent.log")).find("another copy"), std::string::npos);
    EXPECT_EQ(readWholeFile(folder.dir.file("temp/profile.json")), profile);
    // the running copy goes on and ends cleanly when its window is closed
    const std::string id = findReagentWindow();
    ASSERT_FALSE(id.empty()) << readWholeFile(firstLog);
    EXPECT_TRUE(first.running());
    EXPECT_TRUE(sendWindowCloseRequest(id));
    EXPECT_EQ(first.waitForExit(std::chrono::seconds(120)), 0) << readWholeFile(firstLog);
}

TEST(ReagentFirstStart, AScreenshotThatCannotBeSavedEndsWithAFailure) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    const std::string log = folder.dir.file("run.log");
    ChildProcess child(folder.command("--frames 3 --screenshot /nonexistent-folder/shot.png"), log);
    EXPECT_EQ(child.waitForExit(std::chrono::seconds(120)), 1) << readWholeFile(log);
    EXPECT_NE(readWholeFile(log).find("screenshot failed"), std::string::npos) << readWholeFile(log);
}
