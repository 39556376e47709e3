// A small program for the kill -9 test of the statistics queue: it runs a statistics manager
// in the foreground as the game does, without a server (every request fails to leave), with
// a frame of 16 ms every 16 ms of the machine's time and a new statistic every 48 ms, until it
// is killed. Its time is its frames' (16 ms each), as a game on a test clock counts it, so what
// it has written when killed does not depend on how fast a loaded machine runs it. After
// queueing each statistic it appends "<number> <its milliseconds since its start>" to the lines
// file, in one write.
//
//   qz_statistics_writer <statistics.xml> <lines file>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "ofLog.h"
#include "online/StatisticsManager.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <statistics.xml> <lines file>\n", argv[0]);
        return 2;
    }
    ofSetLogLevel(OF_SILENT);
    const int lines = ::open(argv[2], O_WRONLY | O_CREAT | O_APPEND | O_TRUNC, 0644);
    if (lines < 0) return 1;
    StatisticsManager manager(nullptr, argv[1], [](const ofxHttpForm&) { return false; });
    const double frameMs = 16;
    double at = 0, sinceStat = 48;
    for (long number = 0;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        at += frameMs;
        sinceStat += frameMs;
        if (sinceStat >= 48) {
            sinceStat = 0;
            manager.sendStat("STAT_" + std::to_string(number), "");
            const std::string line = std::to_string(number) + " " + std::to_string(static_cast<long>(at)) + "\n";
            if (::write(lines, line.data(), line.size()) < 0) return 1;
            ++number;
        }
        manager.update(frameMs);
    }
}
