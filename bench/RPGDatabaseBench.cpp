// The mini game's data base: reading the demo data base (data/rpg/database.xml) and a
// generated one 100 times larger (every demo prototype copied under 100 new ids, the sets
// naming the copies), with the time per prototype; and the weighted choice of a set of 10, 100
// and 1,000 entries through a level and a group filter, with the time per call.
#include <benchmark/benchmark.h>
#include <tinyxml.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/Application.h"
#include "ofLog.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGGame.h"
#include "rpg/RpgRegistry.h"
#include "base/Random.h"

namespace {

const std::string kData = std::string(QZ_SOURCE_DIR) + "/data";

// The application whose resource folder holds the physics document the data base names.
Application& benchApp() {
    static Application* app = [] {
        ofSetLogLevel(OF_SILENT);
        registerRpgClasses();
        Application* a = new Application();
        a->setResourceRoot(kData);
        Application::setInstance(a);
        return a;
    }();
    return *app;
}

// The demo data base with every prototype and set member copied `copies` times (ids
// suffixed "_<n>"), written to a file of this process in the temporary folder; its path.
std::string largerDatabase(int copies) {
    TiXmlDocument demo;
    demo.LoadFile((kData + "/rpg/database.xml").c_str());
    TiXmlElement* root = demo.RootElement();
    TiXmlElement* objects = root->FirstChildElement("Objects");
    TiXmlElement* sets = root->FirstChildElement("Set");
    TiXmlElement grownObjects("Objects");
    for (int n = 0; n < copies; ++n) {
        for (TiXmlElement* p = objects->FirstChildElement(); p; p = p->NextSiblingElement()) {
            TiXmlElement copy(*p);
            copy.SetAttribute("id", std::string(p->Attribute("id")) + "_" + std::to_string(n));
            grownObjects.InsertEndChild(copy);
        }
    }
    TiXmlElement grownSets("Set");
    for (TiXmlElement* set = sets->FirstChildElement("Set"); set; set = set->NextSiblingElement("Set")) {
        TiXmlElement grown("Set");
        grown.SetAttribute("id", set->Attribute("id"));
        grown.SetAttribute("chance", set->Attribute("chance"));
        for (int n = 0; n < copies; ++n)
            for (TiXmlElement* o = set->FirstChildElement("Object"); o; o = o->NextSiblingElement("Object")) {
                TiXmlElement copy(*o);
                copy.SetAttribute("id", std::string(o->Attribute("id")) + "_" + std::to_string(n));
                grown.InsertEndChild(copy);
            }
        grownSets.InsertEndChild(grown);
    }
    root->ReplaceChild(objects, grownObjects);
    root->ReplaceChild(sets, grownSets);
    const std::string path = "/tmp/qz_bench_rpg_database_" + std::to_string(getpid()) + ".xml";
    demo.SaveFile(path.c_str());
    return path;
}

void readDatabase(benchmark::State& state, const std::string& path) {
    benchApp();
    std::size_t prototypes = 0;
    for (auto _ : state) {
        rpg::RPGDatabase db;
        if (!db.load(path)) {
            state.SkipWithError("the data base did not read");
            return;
        }
        prototypes = db.getObjects().size();
        benchmark::DoNotOptimize(prototypes);
    }
    state.counters["prototypes"] = static_cast<double>(prototypes);
    state.counters["per_prototype"] = benchmark::Counter(static_cast<double>(prototypes) * state.iterations(),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ReadDemoDatabase(benchmark::State& state) { readDatabase(state, benchApp().resourcePath("rpg/database.xml")); }
BENCHMARK(BM_ReadDemoDatabase)->Unit(benchmark::kMicrosecond);

void BM_ReadDatabase100Times(benchmark::State& state) {
    const std::string path = largerDatabase(100);
    readDatabase(state, path);
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadDatabase100Times)->Unit(benchmark::kMillisecond);

// A set of n entries: levels 0..9 and one group bit of four in turn; the filters keep levels
// up to 5 of groups 1 and 2.
void BM_GetRandomFiltered(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<rpg::RPGObjectInfo>> prototypes;
    rpg::RPGObjectSet set(nullptr);
    for (int i = 0; i < n; ++i) {
        prototypes.emplace_back(new rpg::RPGObjectInfo());
        prototypes.back()->level = static_cast<unsigned>(i % 10);
        prototypes.back()->group = 1u << (i % 4);
        set.entries.push_back({prototypes.back().get(), 1.0f + static_cast<float>(i % 3)});
    }
    rpg::RPGObjectSet::FilterList filters{new rpg::RPGObjectSet::LevelFilter(5), new rpg::RPGObjectSet::GroupFilter(3)};
    qzSrand(1);
    for (auto _ : state) benchmark::DoNotOptimize(set.getRandom(filters));
    rpg::RPGObjectSet::deleteFilters(filters);
    state.SetItemsProcessed(state.iterations());
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GetRandomFiltered)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
