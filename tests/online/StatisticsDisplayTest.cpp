// The game's program with the loopback game server as its statistics address, driven through
// real X input: the start, the main menu and Play reach the server signed and in order; with
// the server down the statistics of the shop and the menu wait in the player's queue file and
// arrive in the same order once it is back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "GameClock.h"
#include "ChildProcess.h"
#include "GameServer.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "TestPeer.h"
#include "app/SharedSecret.h"
#include "online/StatisticsManager.h"

namespace {

using namespace std::chrono_literals;

const char* const kStatisticsE2ESecret = "Qz7!e2e-statsKey";

class StatisticsE2ESecret {
public:
    StatisticsE2ESecret() { ::setenv(kSharedSecretVariable, kStatisticsE2ESecret, 1); }
    ~StatisticsE2ESecret() { ::unsetenv(kSharedSecretVariable); }
};

std::string statisticsE2EEvent(const testpeer::GameServer::Call& call) {
    for (const auto& field : call.fields)
        if (field.first == "event") return field.second;
    return std::string();
}

// The statistics the server has confirmed, in arrival order.
std::vector<std::string> statisticsE2EArrived(const testpeer::GameServer& server) {
    std::vector<std::string> events;
    for (const testpeer::GameServer::Call& call : server.calls()) {
        EXPECT_TRUE(call.signatureValid) << statisticsE2EEvent(call);
        if (call.command == "stat") events.push_back(statisticsE2EEvent(call));
    }
    return events;
}

// Waits until the statistics arrived after the first `skip` hold `wanted` in that order.
bool statisticsE2EWaitFor(const testpeer::GameServer& server, const std::vector<std::string>& wanted,
                          std::chrono::seconds limit, std::size_t skip = 0) {
    GameDeadline end(limit);
    while (!end.passed()) {
        const std::vector<std::string> arrived = statisticsE2EArrived(server);
        std::size_t next = 0;
        for (std::size_t i = skip; i < arrived.size(); ++i)
            if (next < wanted.size() && arrived[i] == wanted[next]) ++next;
        if (next == wanted.size()) return true;
        waitGameMs(200);
    }
    return false;
}

// The queue file of the folder's player (wherever the writable folder put it).
std::string statisticsE2EQueueFile(const ReagentFolder& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.dir.file("temp"), error))
        if (entry.path().filename() == StatisticsManager::kFileName) return entry.path().string();
    return std::string();
}

std::vector<std::string> statisticsE2EQueued(const ReagentFolder& folder) {
    std::vector<ofxHttpForm> forms;
    StatisticsManager::readQueue(readWholeFile(statisticsE2EQueueFile(folder)), forms);
    std::vector<std::string> events;
    for (const ofxHttpForm& form : forms) {
        const std::size_t at = form.action.find("&event=");
        const std::size_t end = form.action.find("&amount=");
        if (at != std::string::npos && end != std::string::npos) events.push_back(form.action.substr(at + 7, end - at - 7));
    }
    return events;
}

}  // namespace

TEST(StatisticsPlay, TheServerLogsTheStartAndPlayThenTheQueueKeptWhileItWasDownArrivesInOrder) {
    StatisticsE2ESecret secret;
    testpeer::TestPeer peer;
    testpeer::GameServer server(peer, kStatisticsE2ESecret);
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    {
        std::ofstream config(folder.dir.file("data/config.txt"), std::ios::app);
        config << "game_server_stats_address " << server.address() << "\n";
    }
    ReagentSession session(folder, "statistics", 1366, 768);
    ASSERT_TRUE(session.open(1500ms));
    ASSERT_TRUE(pressOnMainMenu(session.id(), "to_shop"));
    ASSERT_TRUE(session.waitForPage("Shop", 1)) << session.log();
    EXPECT_TRUE(statisticsE2EWaitFor(server, {"STAT_APPLICATION_LAUNCH", "STAT_MAIN_MENU_DIDAPPEAR", "STAT_PLAY_CLICK"},
                                     20s))
        << ::testing::PrintToString(statisticsE2EArrived(server));

    // the server goes down: what the player does now waits in the queue
    server.setOffline(true);
    const std::size_t before = statisticsE2EArrived(server).size();
    EXPECT_TRUE(session.clickWhenShown("Shop", "buy", "hint1"));
    // the item asks before it buys: "Yes" is the box's left answer
    int yes = -1;
    const WidgetTree asked = session.treeWhen([&yes](const WidgetTree& t) {
        yes = t.find("left");
        return yes >= 0 && t.nodes[static_cast<size_t>(yes)].seen();
    });
    ASSERT_GE(yes, 0) << session.log();
    pauseMs(600);
    session.click(asked.nodes[static_cast<size_t>(yes)]);
    pauseMs(1500);
    session.key("Escape");
    ASSERT_TRUE(session.waitForPage("MainMenu", 2)) << session.log();
    pauseMs(1000);
    ASSERT_TRUE(pressOnMainMenu(session.id(), "to_credits"));
    ASSERT_TRUE(session.waitForPage("Credits", 1)) << session.log();
    // written at most a second after the last change (a loaded machine takes longer to get there)
    std::vector<std::string> queued = statisticsE2EQueued(folder);
    for (int wait = 0; wait < 100 && (queued.size() < 2 || queued.back() != "STAT_PLAY_CLICK" ||
                                      queued[queued.size() - 2] != "STAT_MAIN_MENU_DIDAPPEAR");
         ++wait) {
        pauseMs(200);
        queued = statisticsE2EQueued(folder);
    }
    ASSERT_GE(queued.size(), 2u) << statisticsE2EQueueFile(folder) << "\n"
                                 << readWholeFile(statisticsE2EQueueFile(folder)) << "\n" << session.log();
    EXPECT_EQ(queued[queued.size() - 2], "STAT_MAIN_MENU_DIDAPPEAR");
    EXPECT_EQ(queued.back(), "STAT_PLAY_CLICK");
    EXPECT_EQ(statisticsE2EArrived(server).size(), before);

    // back up: the first retry comes at most 15 s after the first failure
    server.setOffline(false);
    EXPECT_TRUE(statisticsE2EWaitFor(server, queued, 40s, before)) << ::testing::PrintToString(statisticsE2EArrived(server));
    const std::vector<std::string> arrived = statisticsE2EArrived(server);
    const std::vector<std::string> after(arrived.begin() + static_cast<std::ptrdiff_t>(before), arrived.end());
    ASSERT_GE(after.size(), queued.size());
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(queued.size())), queued);
}
