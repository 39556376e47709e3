// One game's runtime state on the demo episode (data/episodes/main_game_2, a few dozen
// reactions) and on the large generated one (bench/data/large_game: 600 elements, 5000
// reactions), side by side: argument 0 is the demo set, 1 the large set. In both, every other
// element (in name order) is opened, so that result conditions and sources are mixed.
//   BM_RebuildAvailableView   dropping the views and building the available-reaction view
//                             again (what every applied reaction and kids-safe switch costs)
//   BM_UpdateElementFlags     the view rebuild with the Final and HasPair flags
//   BM_ApplyReaction          applying one reaction whose sources stay opened (recording,
//                             opening, the event, the flags and the view rebuild)
// The counters give the cost per rebuild or per reaction and the size of the view.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/Game.h"
#include "game/GameRegistry.h"
#include "game/LogicEpisode.h"
#include "title/TitleRegistry.h"
#include "ofLog.h"

namespace {

const std::string kSource = QZ_SOURCE_DIR;

struct Fixture {
    std::unique_ptr<LogicEpisode> episode;
    Game game;
    LogicReactionInfo repeatable;   // an available reaction of opened, non-consumable sources
};

std::unique_ptr<Fixture> makeFixture(int set) {
    ofSetLogLevel(OF_SILENT);
    registerConditionClasses();
    std::unique_ptr<Fixture> f(new Fixture);
    f->episode.reset(new LogicEpisode(set ? "large" : "demo"));
    f->episode->load(set ? kSource + "/bench/data/large_game/episode/episode_csv.xml"
                         : kSource + "/data/episodes/main_game_2/episode.xml");
    f->game.initFromLogic(*f->episode);
    f->game.reset(0);
    int i = 0;
    for (const auto& entry : f->episode->elements.elements) {
        if (i++ % 2 == 0) f->game.openElement(entry.first, 0, false);
    }
    f->game.updateElementFlags();
    for (const LogicReactionInfo& reaction : f->game.getAvailableReactions()) {
        bool usable = true;
        for (const std::string& name : reaction.sources.names) {
            const Game::ElementInfo* element = f->game.findElement(name);
            if (!f->game.isElementAvailable(name) || !element || element->consumable) usable = false;
        }
        if (usable) {
            f->repeatable = reaction;
            break;
        }
    }
    return f;
}

const char* setName(int set) { return set ? "large" : "demo"; }

void BM_RebuildAvailableView(benchmark::State& state) {
    auto f = makeFixture(static_cast<int>(state.range(0)));
    size_t size = 0;
    for (auto _ : state) {
        f->game.setKidsSafe(true);   // drops every view
        f->game.setKidsSafe(false);
        size = f->game.getAvailableReactions().size();
        benchmark::DoNotOptimize(size);
    }
    state.SetLabel(setName(static_cast<int>(state.range(0))));
    state.counters["reactions"] = static_cast<double>(f->episode->reactions.size());
    state.counters["available"] = static_cast<double>(size);
    state.counters["per_rebuild"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RebuildAvailableView)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_UpdateElementFlags(benchmark::State& state) {
    auto f = makeFixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        f->game.updateElementFlags();
        benchmark::DoNotOptimize(f->game.getAvailableReactions().size());
    }
    state.SetLabel(setName(static_cast<int>(state.range(0))));
    state.counters["per_rebuild"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateElementFlags)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ApplyReaction(benchmark::State& state) {
    auto f = makeFixture(static_cast<int>(state.range(0)));
    if (f->repeatable.sources.names.empty()) {
        state.SkipWithError("no repeatable reaction in the set");
        return;
    }
    for (auto _ : state) f->game.applyReaction(f->repeatable.sources);
    state.SetLabel(std::string(setName(static_cast<int>(state.range(0)))) + " " + f->repeatable.toString());
    state.counters["per_reaction"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ApplyReaction)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
