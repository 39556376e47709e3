// A process that writes a game's save over and over, killed with SIGKILL at moments drawn
// from a seeded generator: the save on disk is always a whole save (the old or the new one),
// never a part of one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <tinyxml.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "TempDir.h"
#include "utils/Base64.h"

TEST(GameSaveCrash, KilledWritersLeaveAWholeSave) {
    const std::string tool = std::string(QZ_BINARY_DIR) + "/tools/gamedump/qz_gamedump";
    const std::string data = std::string(QZ_SOURCE_DIR) + "/data";
    TempDir saves;
    std::mt19937 random(20261212u);
    std::uniform_int_distribution<int> delay(0, 15);
    const std::string save = saves.file("episode1_save.xml");
    // every write renames a new file over the save: a new inode tells that the writer is in
    // its loop of writes
    auto inode = [&save]() -> ino_t {
        struct stat st;
        return ::stat(save.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    int whole = 0;
    for (int round = 0; round < 200; ++round) {
        {
            const ino_t before = inode();
            ChildProcess writer({tool, "--play", "main_game_1", "--react", "fire,water", "--react", "air,water",
                                 "--repeat", "1000000", "--saves", saves.path(), data},
                                saves.file("writer.log"));
            ASSERT_TRUE(writer.started()) << "round " << round << ": " << writer.startError();
            // a ceiling for a writer that never writes, far above a start on a loaded machine
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
            while (inode() == before && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_NE(inode(), before) << "round " << round << ": the writer wrote nothing";
            std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
            ::kill(writer.pid(), SIGKILL);
            EXPECT_EQ(writer.waitForExit(), 128 + SIGKILL);
        }
        const std::string raw = readWholeFile(saves.file("episode1_save.xml"));
        const std::string text = base64DecodeLines(raw);
        TiXmlDocument document;
        document.Parse(text.c_str());
        ASSERT_FALSE(document.Error()) << "round " << round << ": " << text;
        ASSERT_NE(document.RootElement(), nullptr);
        EXPECT_EQ(document.RootElement()->ValueStr(), "Save");
        ASSERT_NE(document.RootElement()->FirstChildElement("Properties"), nullptr) << "round " << round;
        ++whole;
    }
    EXPECT_EQ(whole, 200);
}
