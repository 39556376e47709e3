// The mini game's actors: a frame in which each of 100 or 1,000 enemies changes its state
// once. Every change runs the logic's state pass and posts "e_rpg_entity_change_state", which
// every prepared actor hears (and answers only for its own logic), so a frame costs a number
// of calls that grows with the square of the actors. Prints the time per frame and per change.
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "ofLog.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGEnemy.h"
#include "rpg/RPGGame.h"
#include "rpg/RpgRegistry.h"

namespace {

const char* const kActorsBenchDatabase = R"(<Database><Objects>
<RPGObjectInfo id='bench_goblin' class='RPGEnemy' group='2' collision='1'><Body>-12, -64, 24, 64</Body>
<Info>{"info": {"level": 1, "power": {"val": 10, "max": 10}, "health": {"val": 20, "max": 20},
 "attack": {"val": 3}, "defense": {"val": 1}}}</Info></RPGObjectInfo></Objects></Database>)";

rpg::RPGObjectInfo* actorsBenchPrototype() {
    static rpg::RPGObjectInfo* goblin = [] {
        ofSetLogLevel(OF_SILENT);
        registerRpgClasses();
        static Application app;
        app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
        Application::setInstance(&app);
        TiXmlDocument document;
        document.Parse(kActorsBenchDatabase);
        rpg::RPGDatabase::instance().read(document.RootElement());
        return rpg::RPGDatabase::instance().getObject("bench_goblin");
    }();
    return goblin;
}

void BM_EveryActorChangesStateOnce(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<rpg::RPGEnemy>> actors;
    for (int i = 0; i < count; ++i) {
        actors.emplace_back(static_cast<rpg::RPGEnemy*>(rpg::RPGObject::createFromInfo(actorsBenchPrototype())));
        actors.back()->prepare();
    }
    int next = rpg::RPGEntityLogic::kIdle;
    for (auto _ : state) {
        next = next == rpg::RPGEntityLogic::kIdle ? rpg::RPGEntityLogic::kMoving : rpg::RPGEntityLogic::kIdle;
        for (auto& actor : actors) actor->getLogic()->changeState(next);
    }
    state.counters["per_frame"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["per_change"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    actors.clear();
}
BENCHMARK(BM_EveryActorChangesStateOnce)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
