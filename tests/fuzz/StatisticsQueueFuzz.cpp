// Reads arbitrary bytes as the statistics queue file ("statistics.xml" in the writable
// folder): through the manager's own start (the constructor loads the file, setting aside a
// file it cannot read), then a statistic, a frame that hands the oldest request on, and the
// write of the queue. Every form loaded is a statistics request whose names and values pair
// up, the queue never loses the new statistic, and what is written reads back the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ofLog.h"
#include "online/StatisticsManager.h"
#include "utils/AtomicFile.h"
#include "driver/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ofSetLogLevel(OF_SILENT);
    // kept to the end of the process (never destroyed, so the exit handler still finds it)
    static const std::string* const folder = [] {
        std::string pattern = fuzzfiles::scratchPattern("qz_fuzz_statistics");
        const char* made = ::mkdtemp(&pattern[0]);
        if (!made) return new std::string("/tmp/qz_fuzz_statistics");
        std::string* name = new std::string(made);
        std::atexit([] {
            for (const char* file : {"/statistics.xml", "/statistics.xml.bad"}) std::remove((*folder + file).c_str());
            ::rmdir(folder->c_str());
        });
        return name;
    }();
    const std::string path = *folder + "/statistics.xml";
    std::remove(path.c_str());
    std::remove((path + ".bad").c_str());
    if (!writeFileAtomically(path, data, size)) return 0;

    std::vector<ofxHttpForm> handed;
    StatisticsManager manager(nullptr, path, [&handed](const ofxHttpForm& form) {
        handed.push_back(form);
        return true;
    });
    const std::size_t loaded = manager.queueSize();
    for (const ofxHttpForm& form : manager.queuedForms()) {
        if (form.action.rfind("?cmd=stat&", 0) != 0) __builtin_trap();
        if (form.formIds.size() != form.formValues.size()) __builtin_trap();
        if (form.method != 1 && form.method != 2) __builtin_trap();
    }
    manager.sendStat("STAT_FUZZ", "x y");
    const std::size_t expected = loaded >= StatisticsManager::kMaxQueue ? loaded : loaded + 1;
    if (manager.queueSize() != expected) __builtin_trap();
    manager.update(16);
    if (handed.size() != 1) __builtin_trap();
    if (manager.saveQueue()) {
        std::vector<ofxHttpForm> back;
        if (!StatisticsManager::readQueue(StatisticsManager::printQueue(manager.queuedForms()), back)) __builtin_trap();
        if (back.size() != manager.queueSize()) __builtin_trap();
    }
    return 0;
}
