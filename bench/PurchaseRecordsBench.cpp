// The purchase records at a size no player reaches (1,000 purchases), side by side with their
// floors:
//   BM_ProcessPass       one processing pass of the purchase manager over 1,000 records that
//                        are all consumed (status 4): the copy of the record list under its
//                        lock and the walk that finds nothing to do (the file is re-read
//                        before each pass, with the timer paused, to make the pass due)
//   BM_PlainMapWalk      the same walk over a plain map of the same records
//   BM_LoadRecords       reading "purchases.xml" of 1,000 records into the manager
//   BM_TinyXmlParse      TinyXML's parse of the same text
//   BM_SaveRecords       writing the file (TinyXML print with tabs, then the device's atomic
//                        write: temporary file, fsync, rename)
//   BM_TinyXmlPrint      TinyXML's print of the same document, in memory
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BenchCompare.h"
#include "BenchFixtures.h"
#include "app/Device.h"
#include "shop/InAppManager.h"
#include "utils/AtomicFile.h"
#include "ofLog.h"
#include "tinyxml.h"

namespace {

const int kRecords = 1000;

// Reads and writes files as they are, atomically.
class RecordsBenchDevice : public Device {
public:
    bool readFile(const std::string& path, std::string& out) override {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        std::stringstream text;
        text << in.rdbuf();
        out = text.str();
        return true;
    }
    bool writeFile(const std::string& path, const std::string& text) override { return writeFileAtomically(path, text); }
};

std::string recordsFolder() { return bench::scratchFolder("qz_purchase_bench_"); }

std::string recordsText() {
    std::string text = "<Purchases>\n";
    for (int i = 0; i < kRecords; ++i)
        text += "\t<Purchase name=\"mana" + std::to_string(200 + i % 6) + "\" receipt=\"receipt-" + std::to_string(i) +
                "\" status=\"4\" />\n";
    return text + "</Purchases>\n";
}

struct RecordsBenchSetup {
    RecordsBenchSetup() {
        ofSetLogLevel(OF_SILENT);
        Device::setInstance(&device);
        path = recordsFolder() + "/purchases.xml";
        std::ofstream(path) << recordsText();
        manager.setFilePath(path);
    }
    RecordsBenchDevice device;
    std::string path;
    InAppManager manager;
};

RecordsBenchSetup& setup() {
    static RecordsBenchSetup* made = new RecordsBenchSetup();
    return *made;
}

void BM_ProcessPass(benchmark::State& state) {
    InAppManager& manager = setup().manager;
    for (auto _ : state) {
        state.PauseTiming();
        manager.load();  // makes a pass due
        state.ResumeTiming();
        benchmark::DoNotOptimize(manager.update());
    }
    state.counters["records"] = double(manager.records().size());
}
BENCHMARK(BM_ProcessPass);

void BM_PlainMapWalk(benchmark::State& state) {
    std::map<std::string, std::shared_ptr<InAppManager::Purchase>> records;
    for (int i = 0; i < kRecords; ++i) {
        std::shared_ptr<InAppManager::Purchase> record = std::make_shared<InAppManager::Purchase>();
        record->name = "mana200";
        record->receipt = "receipt-" + std::to_string(i);
        record->status = InAppManager::kConsumed;
        records[record->receipt] = record;
    }
    for (auto _ : state) {
        // the same pause as the pass takes, so both carry its cost
        state.PauseTiming();
        state.ResumeTiming();
        std::vector<std::pair<std::string, std::shared_ptr<InAppManager::Purchase>>> list(records.begin(), records.end());
        bool any = false;
        for (const auto& entry : list)
            if (entry.second->status == InAppManager::kBought || entry.second->status == InAppManager::kDelivered)
                any = true;
        benchmark::DoNotOptimize(any);
    }
}
BENCHMARK(BM_PlainMapWalk);

void BM_LoadRecords(benchmark::State& state) {
    InAppManager& manager = setup().manager;
    for (auto _ : state) manager.load();
    state.counters["records"] = double(manager.records().size());
}
BENCHMARK(BM_LoadRecords);

void BM_TinyXmlParse(benchmark::State& state) {
    const std::string text = recordsText();
    for (auto _ : state) {
        TiXmlDocument document;
        document.Parse(text.c_str());
        benchmark::DoNotOptimize(document.RootElement());
    }
}
BENCHMARK(BM_TinyXmlParse);

void BM_SaveRecords(benchmark::State& state) {
    InAppManager& manager = setup().manager;
    manager.load();
    for (auto _ : state) benchmark::DoNotOptimize(manager.save());
}
BENCHMARK(BM_SaveRecords);

void BM_TinyXmlPrint(benchmark::State& state) {
    TiXmlDocument document;
    document.Parse(recordsText().c_str());
    for (auto _ : state) {
        TiXmlPrinter printer;
        printer.SetIndent("\t");
        document.Accept(&printer);
        benchmark::DoNotOptimize(printer.Size());
    }
}
BENCHMARK(BM_TinyXmlPrint);

}  // namespace

int main(int argc, char** argv) {
    std::vector<bench::Comparison> comparisons;
    bench::Comparison pass;
    pass.label = "processing pass over 1,000 consumed records vs the same walk over a plain map";
    pass.ours = "BM_ProcessPass";
    pass.anchor = "BM_PlainMapWalk";
    comparisons.push_back(pass);
    bench::Comparison load;
    load.label = "loading 1,000 records vs TinyXML's parse of the text";
    load.ours = "BM_LoadRecords";
    load.anchor = "BM_TinyXmlParse";
    comparisons.push_back(load);
    bench::Comparison save;
    save.label = "saving 1,000 records (atomic write) vs TinyXML's print in memory";
    save.ours = "BM_SaveRecords";
    save.anchor = "BM_TinyXmlPrint";
    comparisons.push_back(save);
    return bench::runComparisons(argc, argv, comparisons);
}
