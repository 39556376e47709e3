// The statistics queue at its limit and its file far beyond it, side by side with their floors:
//   BM_UpdateFullQueue     one frame of the sender with 100 queued requests that hands the
//                          oldest on, and the failed answer that makes it due again
//   BM_UpdateWaiting       one frame while the retry wait runs (the countdown and the lock)
//   BM_SendStatTwoThreads  sendStat from two threads at once into one full queue (the common
//                          query, the action and the bounded queue under the lock)
//   BM_WriteQueue          writing a queue of 100 forms (TinyXML print with tabs, then the
//                          atomic write: temporary file, fsync, rename)
//   BM_TinyXmlPrint        TinyXML's print of the same document, in memory
//   BM_ReadQueueFile       a manager loading a file of 10,000 forms (checked, size-capped)
//   BM_TinyXmlParse        TinyXML's parse of the same text
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchCompare.h"
#include "BenchFixtures.h"
#include "ofLog.h"
#include "online/StatisticsManager.h"
#include "tinyxml.h"
#include "utils/AtomicFile.h"

namespace {

std::string statisticsBenchFolder() { return bench::scratchFolder("qz_bench_statistics"); }

std::vector<ofxHttpForm> statisticsBenchForms(std::size_t count) {
    std::vector<ofxHttpForm> forms(count);
    for (std::size_t i = 0; i < count; ++i) {
        forms[i].method = 1;
        forms[i].action = "?cmd=stat&udid=3f2a9c1e-77b4-4d0e-9a51-0c1d2e3f4a5b&version=3.1.60&platform=windows"
                          "&store=steam&game_id=qj&lang=en&timestamp=1700000000&timezone=3600&mana=150"
                          "&mana_buy=20&elements=42&episode=main_game_1&session=7&event=STAT_BENCH_" +
                          std::to_string(i) + "&amount=";
    }
    return forms;
}

std::unique_ptr<StatisticsManager> statisticsBenchFull(const std::string& path, StatisticsManager::Sender sender) {
    std::remove(path.c_str());
    std::unique_ptr<StatisticsManager> manager(new StatisticsManager(nullptr, path, std::move(sender)));
    for (std::size_t i = 0; i < StatisticsManager::kMaxQueue; ++i) manager->sendStat("STAT_BENCH", "1");
    return manager;
}

void BM_UpdateFullQueue(benchmark::State& state) {
    const std::string path = statisticsBenchFolder() + "/update.xml";
    std::unique_ptr<StatisticsManager> manager = statisticsBenchFull(path, [](const ofxHttpForm& form) {
        benchmark::DoNotOptimize(form.action.size());
        return true;
    });
    ofxHttpResponse refused;
    refused.status = 500;
    for (auto _ : state) {
        // a frame long enough for any retry wait: the oldest leaves, its answer keeps it
        manager->update(1e9);
        manager->onResponse(refused);
    }
    benchmark::DoNotOptimize(manager->queueSize());
}
BENCHMARK(BM_UpdateFullQueue);

void BM_UpdateWaiting(benchmark::State& state) {
    const std::string path = statisticsBenchFolder() + "/waiting.xml";
    std::unique_ptr<StatisticsManager> manager =
        statisticsBenchFull(path, [](const ofxHttpForm&) { return false; });
    manager->update(0);  // not sent: the retry wait starts
    for (auto _ : state) manager->update(1e-9);
    benchmark::DoNotOptimize(manager->remainingWait());
}
BENCHMARK(BM_UpdateWaiting);

StatisticsManager& statisticsBenchShared() {
    static std::unique_ptr<StatisticsManager> manager =
        statisticsBenchFull(statisticsBenchFolder() + "/shared.xml", [](const ofxHttpForm&) { return false; });
    return *manager;
}

void BM_SendStatTwoThreads(benchmark::State& state) {
    StatisticsManager& manager = statisticsBenchShared();
    const std::string name = "STAT_THREAD_" + std::to_string(state.thread_index());
    for (auto _ : state) manager.sendStat(name, "some amount");
}
BENCHMARK(BM_SendStatTwoThreads)->Threads(2)->UseRealTime();

void BM_WriteQueue(benchmark::State& state) {
    const std::string path = statisticsBenchFolder() + "/write.xml";
    std::unique_ptr<StatisticsManager> manager =
        statisticsBenchFull(path, [](const ofxHttpForm&) { return false; });
    for (auto _ : state) benchmark::DoNotOptimize(manager->saveQueue());
}
BENCHMARK(BM_WriteQueue);

void BM_TinyXmlPrint(benchmark::State& state) {
    TiXmlDocument document;
    document.Parse(StatisticsManager::printQueue(statisticsBenchForms(StatisticsManager::kMaxQueue)).c_str());
    for (auto _ : state) {
        TiXmlPrinter printer;
        printer.SetIndent("\t");
        document.Accept(&printer);
        benchmark::DoNotOptimize(printer.Size());
    }
}
BENCHMARK(BM_TinyXmlPrint);

const std::string& statisticsBenchLargeText() {
    static const std::string text = StatisticsManager::printQueue(statisticsBenchForms(10000));
    return text;
}

void BM_ReadQueueFile(benchmark::State& state) {
    const std::string path = statisticsBenchFolder() + "/large.xml";
    writeFileAtomically(path, statisticsBenchLargeText());
    for (auto _ : state) {
        StatisticsManager manager(nullptr, path, [](const ofxHttpForm&) { return false; });
        benchmark::DoNotOptimize(manager.queueSize());
    }
}
BENCHMARK(BM_ReadQueueFile);

void BM_TinyXmlParse(benchmark::State& state) {
    const std::string& text = statisticsBenchLargeText();
    for (auto _ : state) {
        TiXmlDocument document;
        document.Parse(text.c_str());
        benchmark::DoNotOptimize(document.RootElement());
    }
}
BENCHMARK(BM_TinyXmlParse);

}  // namespace

int main(int argc, char** argv) {
    ofSetLogLevel(OF_SILENT);
    std::vector<bench::Comparison> comparisons;
    bench::Comparison write;
    write.label = "writing a queue of 100 forms (atomic write) vs TinyXML's print in memory";
    write.ours = "BM_WriteQueue";
    write.anchor = "BM_TinyXmlPrint";
    comparisons.push_back(write);
    bench::Comparison read;
    read.label = "loading a file of 10,000 forms vs TinyXML's parse of the text";
    read.ours = "BM_ReadQueueFile";
    read.anchor = "BM_TinyXmlParse";
    comparisons.push_back(read);
    bench::Comparison frame;
    frame.label = "a frame that hands a request on vs a frame that waits";
    frame.ours = "BM_UpdateFullQueue";
    frame.anchor = "BM_UpdateWaiting";
    comparisons.push_back(frame);
    return bench::runComparisons(argc, argv, comparisons);
}
