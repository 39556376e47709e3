// The reward dialogs' work per action, each beside a plain floor of the same size:
//   BM_FortuneWholeSpin     one whole spin of the wheel on a table of 100 members: the start
//                           (the winner drawn from the budgets left), the frames of turning
//                           (30 steps each) and the finish with the counters written back
//   BM_FortuneCounterFloor  a plain walk over as many counters as the table has members,
//                           summing their budgets
//   BM_PresenterOnEvent     CommodityPresenter::onEvent with 200 presents, one of which counts
//                           the event (its count read and written)
//   BM_PresentsPlainWalk    a plain walk over 200 presents comparing their event names
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchCompare.h"
#include "app/Application.h"
#include "app/Config.h"
#include "core/Event.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/Game.h"
#include "game/GameRegistry.h"
#include "game/GameFlow.h"
#include "ofLog.h"
#include "shop/BonusChecker.h"
#include "shop/CommodityPresenter.h"
#include "shop/MessageBoxFortune.h"

namespace {

int64_t rewardBenchClock() { return 1700000000; }
void rewardBenchShower(const BonusPack*, const BonusPack*, const std::string&, DialogDelegate*) {}

// An application with a configuration store and a commodity registry, published.
struct RewardWorld {
    RewardWorld() {
        ofSetLogLevel(OF_SILENT);
        registerCommodityClasses();
        Commodity::setClock(&rewardBenchClock);
        app.setConfig(std::unique_ptr<Config>(new Config()));
        app.getConfig()->setDefaults(std::string(), std::string());
        Application::setInstance(&app);
        Commodities::setInstance(&registry);
        registry.loadText("<Commodities><Commodity name='mana'/><Commodity name='hint1'/></Commodities>", "bench");
        BonusChecker::setRewardShower(&rewardBenchShower);
    }
    ~RewardWorld() {
        BonusChecker::setRewardShower(nullptr);
        Commodities::setInstance(nullptr);
        Application::setInstance(nullptr);
        Commodity::setClock(nullptr);
    }
    Application app;
    Commodities registry;
};

std::string benchTable(int members) {
    std::string table = "{";
    for (int i = 0; i < members; ++i)
        table += std::string(i ? "," : "") + "\"mana\":{\"quantity\":" + std::to_string(i + 1) +
                 ",\"appear_prob\":10,\"choose_prob\":100}";
    return table + "}";
}

Widget* benchChild(Widget* parent, Widget* child) {
    child->setOwned(true);
    parent->addChild(child, 0, true);
    return child;
}

void BM_FortuneWholeSpin(benchmark::State& state) {
    RewardWorld world;
    world.app.getConfig()->setString("fortune_wheel_slots", benchTable(100));
    world.app.getConfig()->setUInt("fortune_spin_size", 1000000);
    MessageBoxFortune page;
    Widget* wheel = benchChild(&page, new Widget("wheel_table"));
    for (int s = 0; s < 8; ++s) benchChild(benchChild(wheel, new Widget("slot_" + std::to_string(s))), new Widget("mana"));
    benchChild(&page, new Widget("wheel_arrow"));
    page.prepare();
    int frames = 0;
    for (auto _ : state) {
        page.startSpin();
        while (page.isSpinning()) {
            double ms = 16.0;
            page.update(ms);
            ++frames;
        }
    }
    state.counters["frames_per_spin"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FortuneWholeSpin)->Unit(benchmark::kMicrosecond);

void BM_FortuneCounterFloor(benchmark::State& state) {
    std::vector<FortuneSlot> slots(100);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        slots[i].chooseProb = 100;
        slots[i].counter = static_cast<int>(i % 7);
    }
    for (auto _ : state) {
        long long left = 0;
        for (const FortuneSlot& slot : slots) left += slot.chooseProb - slot.counter;
        benchmark::DoNotOptimize(left);
    }
}
BENCHMARK(BM_FortuneCounterFloor)->Unit(benchmark::kMicrosecond);

std::vector<Present> benchPresents() {
    std::vector<Present> list(200);
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].gameType = "main";
        list[i].event = "bench_event_" + std::to_string(i);
        list[i].rewards = "hint1";
        list[i].quantity = 1;
        list[i].openedNumber = 3;
    }
    return list;
}

void BM_PresenterOnEvent(benchmark::State& state) {
    RewardWorld world;
    // the demo's games, the main game current (its saves go to a folder of their own)
    char folder[] = "/tmp/qz_bench_rewards_XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    world.app.setDocumentRoot(folder);
    world.app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
    registerGameClasses();
    GameFlow flow;
    GameFlow::setInstance(&flow);
    flow.init(std::string(QZ_SOURCE_DIR) + "/data/tessel_zorvan.xml");
    flow.setCurrentGame("main_game_1");
    if (!flow.getCurrentGame()) state.SkipWithError("no current game");
    CommodityPresenter::setPresents(benchPresents());
    CommodityPresenter presenter;
    Event event("bench_event_100", nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(presenter.onEvent(&event));
    CommodityPresenter::setPresents({});
    GameFlow::setInstance(nullptr);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PresenterOnEvent)->Unit(benchmark::kMicrosecond);

void BM_PresentsPlainWalk(benchmark::State& state) {
    const std::vector<Present> list = benchPresents();
    const std::string name = "bench_event_100";
    for (auto _ : state) {
        int matches = 0;
        for (const Present& present : list)
            if (present.enabled != 0 && present.event == name) ++matches;
        benchmark::DoNotOptimize(matches);
    }
}
BENCHMARK(BM_PresentsPlainWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench::Comparison spin;
    spin.label = "One whole spin on a table of 100 members vs a plain walk of 100 counters";
    spin.ours = "BM_FortuneWholeSpin";
    spin.anchor = "BM_FortuneCounterFloor";
    bench::Comparison presents;
    presents.label = "The presenter's event with 200 presents vs a plain walk of 200 presents";
    presents.ours = "BM_PresenterOnEvent";
    presents.anchor = "BM_PresentsPlainWalk";
    return bench::runComparisons(argc, argv, {spin, presents});
}
