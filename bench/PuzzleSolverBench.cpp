// One solve of a puzzle's breadth-first solver (what every reaction, undo and reset of a
// puzzle costs on the main thread), side by side on:
//   demo        the demo puzzle (data/episodes/puzzle_snow) from its start
//   way5/15/25  generated puzzles of about 10, 30 and 60 reactions whose shortest way is 5,
//               15 and 25 reactions: a chain c0 + k = c1, c1 + k = c2, ... to the target,
//               three side reactions that can each be made once (they multiply the states),
//               and reactions of elements never in hand (read and tested, never made)
//   deadend     a generated puzzle of 30 reactions without any way to its target, where
//               every key can be used three times: the search spends all 3000 passes
// The counters give the states the solve made (open and closed), its passes and whether it
// found the target.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/Game.h"
#include "game/LogicElementInfo.h"
#include "game/LogicEpisode.h"
#include "game/PuzzleGame.h"
#include "game/PuzzleSolver.h"
#include "ofLog.h"

namespace {

const std::string kSource = QZ_SOURCE_DIR;

struct SolverFixture {
    std::unique_ptr<LogicEpisode> episode;
    std::unique_ptr<Game> game;
    std::unique_ptr<PuzzleSolver> solver;
};

LogicReactionInfo benchReaction(const std::string& a, const std::string& b, const std::string& result) {
    LogicReactionInfo reaction;
    reaction.sources.add(a);
    reaction.sources.add(b);
    reaction.result.add(result);
    return reaction;
}

// A generated puzzle: `way` chain reactions, three side reactions that fire once, and inert
// reactions up to `total`.
std::unique_ptr<SolverFixture> generated(int way, int total) {
    std::unique_ptr<SolverFixture> f(new SolverFixture);
    std::string elements = "<Elements><Element group=\"g\">k</Element>";
    for (int i = 0; i <= way; ++i) elements += "<Element group=\"c\">c" + std::to_string(i) + "</Element>";
    for (int i = 0; i < 6; ++i) elements += "<Element group=\"s\">s" + std::to_string(i) + "</Element>";
    elements += "<Element group=\"s\">junk</Element><Element group=\"x\">never</Element></Elements>";
    f->episode.reset(new LogicEpisode("generated"));
    readElementsText(elements, f->episode->elements, "bench");
    f->game.reset(new Game());
    f->game->initFromLogic(*f->episode);
    f->game->openElement("c0", 0, false);
    f->game->openElement("k", 0, false);
    f->game->findElement("k")->count = static_cast<uint32_t>(way);
    for (int i = 0; i < 6; ++i) f->game->openElement("s" + std::to_string(i), 0, false);
    ReactionSet reactions;
    for (int i = 0; i < way; ++i)
        reactions.insert(benchReaction("c" + std::to_string(i), "k", "c" + std::to_string(i + 1)));
    for (int i = 0; i < 3; ++i)
        reactions.insert(benchReaction("s" + std::to_string(2 * i), "s" + std::to_string(2 * i + 1), "junk"));
    for (int i = 0; static_cast<int>(reactions.size()) < total; ++i)
        reactions.insert(benchReaction("never", "x" + std::to_string(i), "junk"));
    f->solver.reset(new PuzzleSolver(*f->game, reactions, way, "c" + std::to_string(way)));
    return f;
}

// Eight elements of three instances each, 30 reactions among them, a target nothing makes.
std::unique_ptr<SolverFixture> deadEnd() {
    std::unique_ptr<SolverFixture> f(new SolverFixture);
    std::string elements = "<Elements>";
    for (int i = 0; i < 8; ++i) elements += "<Element group=\"g\">e" + std::to_string(i) + "</Element>";
    elements += "<Element group=\"t\">target</Element></Elements>";
    f->episode.reset(new LogicEpisode("deadend"));
    readElementsText(elements, f->episode->elements, "bench");
    f->game.reset(new Game());
    f->game->initFromLogic(*f->episode);
    for (int i = 0; i < 8; ++i) {
        f->game->openElement("e" + std::to_string(i), 0, false);
        f->game->findElement("e" + std::to_string(i))->count = 3;
    }
    ReactionSet reactions;
    for (int i = 0; i < 8 && reactions.size() < 30; ++i)
        for (int j = i; j < 8 && reactions.size() < 30; ++j)
            reactions.insert(benchReaction("e" + std::to_string(i), "e" + std::to_string(j), "e" + std::to_string((i + j + 1) % 8)));
    f->solver.reset(new PuzzleSolver(*f->game, reactions, 10, "target"));
    return f;
}

std::unique_ptr<SolverFixture> demo() {
    std::unique_ptr<SolverFixture> f(new SolverFixture);
    f->episode.reset(new LogicEpisode("puzzle_snow"));
    f->episode->load(kSource + "/data/episodes/puzzle_snow/episode.xml");
    f->episode->unlocked = true;
    std::unique_ptr<PuzzleGame> game(new PuzzleGame());
    game->initFromLogic(*f->episode);
    game->openStartElements(true);
    f->game = std::move(game);
    f->solver.reset(new PuzzleSolver(*f->game));
    return f;
}

void runSolve(benchmark::State& state, std::unique_ptr<SolverFixture> f) {
    for (auto _ : state) {
        f->game->set("deadEndProgress", "-1");
        f->solver->solve();
        benchmark::DoNotOptimize(f->solver->getRemaining());
    }
    state.counters["states"] = static_cast<double>(f->solver->getStateCount());
    state.counters["passes"] = f->solver->getPassCount();
    state.counters["found"] = f->solver->lastSolveFound() ? 1 : 0;
    state.counters["remaining"] = f->solver->getRemaining();
    state.counters["reactions"] = static_cast<double>(f->solver->getReactions().size());
}

void BM_SolveDemo(benchmark::State& state) {
    ofSetLogLevel(OF_SILENT);
    runSolve(state, demo());
}

void BM_SolveGenerated(benchmark::State& state) {
    ofSetLogLevel(OF_SILENT);
    const int way = static_cast<int>(state.range(0));
    runSolve(state, generated(way, way == 5 ? 10 : way == 15 ? 30 : 60));
}

void BM_SolveDeadEnd(benchmark::State& state) {
    ofSetLogLevel(OF_SILENT);
    runSolve(state, deadEnd());
}

}  // namespace

BENCHMARK(BM_SolveDemo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SolveGenerated)->Arg(5)->Arg(15)->Arg(25)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SolveDeadEnd)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
