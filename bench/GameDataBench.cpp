// Reading the game definition: the large generated set of bench/data/large_game (600
// elements, 5000 reactions; tools/gamedata/make_large_game.py writes it). The reaction
// readers are compared side by side on the same reactions in their CSV and XML forms; the
// episode and package-list loads measure the whole start-up read; the lookup measures the
// reaction set's find by sources, which the play field asks on every drop.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/LogicEpisode.h"
#include "game/GameRegistry.h"
#include "game/PackageList.h"
#include "title/TitleRegistry.h"
#include "ofLog.h"

namespace {

const std::string kRoot = std::string(QZ_SOURCE_DIR) + "/bench/data/large_game";

void quiet() {
    ofSetLogLevel(OF_SILENT);
    registerConditionClasses();
}

void BM_ReadReactionsCsv(benchmark::State& state) {
    quiet();
    for (auto _ : state) {
        ReactionSet set;
        readReactionsCsv(kRoot + "/episode/reactions.csv", set);
        benchmark::DoNotOptimize(set.size());
        if (set.size() != 5000) state.SkipWithError("the large set did not read");
    }
}
BENCHMARK(BM_ReadReactionsCsv)->Unit(benchmark::kMillisecond);

void BM_ReadReactionsXml(benchmark::State& state) {
    quiet();
    for (auto _ : state) {
        ReactionSet set;
        readReactionsXml(kRoot + "/episode/reactions.xml", set);
        benchmark::DoNotOptimize(set.size());
        if (set.size() != 5000) state.SkipWithError("the large set did not read");
    }
}
BENCHMARK(BM_ReadReactionsXml)->Unit(benchmark::kMillisecond);

void BM_ReadElements(benchmark::State& state) {
    quiet();
    for (auto _ : state) {
        LogicElementCatalog catalog;
        readElements(kRoot + "/episode/elements.xml", catalog);
        benchmark::DoNotOptimize(catalog.elements.size());
    }
}
BENCHMARK(BM_ReadElements)->Unit(benchmark::kMillisecond);

void BM_LoadEpisode(benchmark::State& state) {
    quiet();
    for (auto _ : state) {
        LogicEpisode episode("large");
        episode.load(kRoot + "/episode/episode_csv.xml");
        benchmark::DoNotOptimize(episode.reactions.size());
    }
}
BENCHMARK(BM_LoadEpisode)->Unit(benchmark::kMillisecond);

void BM_ReadPackageList(benchmark::State& state) {
    quiet();
    for (auto _ : state) {
        PackageList packages;
        packages.readPackages(kRoot + "/tessel_zorvan.xml");
        benchmark::DoNotOptimize(packages.getChains().size());
    }
}
BENCHMARK(BM_ReadPackageList)->Unit(benchmark::kMillisecond);

// Every pair of the first 200 elements asked once per iteration (most pairs do not react).
void BM_FindReactionBySources(benchmark::State& state) {
    quiet();
    ReactionSet set;
    readReactionsCsv(kRoot + "/episode/reactions.csv", set);
    LogicElementCatalog catalog;
    readElements(kRoot + "/episode/elements.xml", catalog);
    std::vector<std::string> names;
    for (const auto& e : catalog.elements) {
        if (names.size() == 200) break;
        names.push_back(e.first);
    }
    size_t hits = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < names.size(); ++i) {
            for (size_t j = i; j < names.size(); ++j) {
                ReactionSource sources;
                sources.add(names[i]);
                sources.add(names[j]);
                hits += set.count(LogicReactionInfo::fromSources(sources));
            }
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * names.size() * (names.size() + 1) / 2);
}
BENCHMARK(BM_FindReactionBySources)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
