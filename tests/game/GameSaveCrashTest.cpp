// A process that writes a game's save over and over, killed with SIGKILL at moments drawn
// from a seeded generator: the save on disk is always a whole save (the old or the new one),
// never a part of one.
#include <gtest/gtest.h>
#include <signal.h>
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
    std::uniform_int_distribution<int> delay(0, 40);
    int whole = 0;
    for (int round = 0; round < 200; ++round) {
        {
            ChildProcess writer({tool, "--play", "main_game_1", "--react", "fire,water", "--react", "air,water",
                                 "--repeat", "1000000", "--saves", saves.path(), data},
                                saves.file("writer.log"));
            ASSERT_TRUE(writer.started());
            std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
            ::kill(writer.pid(), SIGKILL);
            EXPECT_EQ(writer.waitForExit(), 128 + SIGKILL);
        }
        const std::string raw = readWholeFile(saves.file("episode1_save.xml"));
        if (raw.empty()) continue;   // killed before its first save
        const std::string text = base64Decode(raw);
        TiXmlDocument document;
        document.Parse(text.c_str());
        ASSERT_FALSE(document.Error()) << "round " << round << ": " << text;
        ASSERT_NE(document.RootElement(), nullptr);
        EXPECT_EQ(document.RootElement()->ValueStr(), "Save");
        ASSERT_NE(document.RootElement()->FirstChildElement("Properties"), nullptr) << "round " << round;
        ++whole;
    }
    // most rounds got as far as writing
    EXPECT_GT(whole, 100);
    RecordProperty("whole_saves", whole);
}
