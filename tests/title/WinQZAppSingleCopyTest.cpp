// One running copy per writable folder: two copies started together, again and again; one
// always refuses (saying so on standard error only) and writes nothing into the folder, not
// even into its log; the other notes its start in the log, adds its player, and no player is
// ever lost from the list.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "TempDir.h"
#include "utils/json/JsonDocument.h"

namespace {

std::string listedUsers(const std::string& path) {
    JsonDocument document(readWholeFile(path));
    std::string names;
    JsonValue users = document.getMember("users");
    for (JsonValue entry = users.firstChild(); !entry.isAbsent(); entry = entry.nextSibling())
        names += entry.asString() + ",";
    return names;
}

}  // namespace

TEST(WinQZAppSingleCopy, OfTwoCopiesStartedTogetherOneAlwaysRefusesAndNoPlayerIsLost) {
    const std::string helper = std::string(QZ_BINARY_DIR) + "/tests/qz_single_copy";
    ASSERT_TRUE(std::filesystem::exists(helper)) << helper;
    TempDir dir;
    const std::string root = dir.file("temp");
    std::string expected = "default,";
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const std::string stop = dir.file("stop" + std::to_string(round));
        const std::string nameA = "a" + std::to_string(round), nameB = "b" + std::to_string(round);
        const std::string logA = dir.file(nameA + ".out"), logB = dir.file(nameB + ".out");
        ChildProcess a({helper, root, nameA, stop}, logA);
        ChildProcess b({helper, root, nameB, stop}, logB);
        ASSERT_TRUE(a.started() && b.started());
        // the one that refuses ends at once; the other waits for the stop file
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (a.running() && b.running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const bool aEnded = !a.running();
        ASSERT_TRUE(aEnded || !b.running()) << "neither copy ended";
        ChildProcess& loser = aEnded ? a : b;
        ChildProcess& winner = aEnded ? b : a;
        const std::string loserLog = aEnded ? logA : logB;
        EXPECT_EQ(loser.waitForExit(), 3) << readWholeFile(loserLog);
        EXPECT_NE(readWholeFile(loserLog).find("another copy of the game is running on " + root), std::string::npos)
            << readWholeFile(loserLog);
        // the loser wrote nothing: no folder of its own
        EXPECT_FALSE(std::filesystem::exists(root + "/" + (aEnded ? nameA : nameB)));
        dir.write("stop" + std::to_string(round), "");
        EXPECT_EQ(winner.waitForExit(), 0) << readWholeFile(aEnded ? logB : logA);
        expected += (aEnded ? nameB : nameA) + ",";
        EXPECT_EQ(listedUsers(root + "/profile.json"), expected);
        // the folder's log starts each run that took the folder with a line of its own
        const std::string log = readWholeFile(root + "/reagent.log");
        EXPECT_NE(log.find("OF_NOTICE: reagent: started (process " + std::to_string(winner.pid()) + ")\n"),
                  std::string::npos) << log;
        EXPECT_EQ(log.find("reagent: started (process " + std::to_string(loser.pid()) + ")"), std::string::npos) << log;
    }
    // the refusals went to the refused copies' standard error, none into the folder's log
    const std::string log = readWholeFile(root + "/reagent.log");
    EXPECT_EQ(log.find("another copy"), std::string::npos) << log;
}
