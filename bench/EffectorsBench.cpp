// Updates 10,000 effectors per frame arranged as screens arrange them: groups of chains, one
// flat group, a group whose members finish and are replaced all the time, chains that keep
// moving to their next member, and the real widget effectors on widgets. Each iteration is
// one frame of 16 ms; items processed are effectors updated in it.
// The flat group is compared with its floor: the same effectors in a plain vector, each
// updated by a virtual call and asked whether it finished, with nothing else around it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BenchCompare.h"
#include "gui/EffectorChain.h"
#include "gui/EffectorGroup.h"
#include "gui/EffectorWidgetAlpha.h"
#include "effects/EffectorWidgetMove.h"
#include "effects/EffectorWidgetMoveSin.h"
#include "effects/EffectorWidgetScale.h"
#include "gui/Widget.h"

namespace {

const int kEffectors = 10000;

// A fade-like effector: eases, stores a value and finishes on time.
class Tween : public Effector {
public:
    explicit Tween(double durationMs) : Effector(durationMs) { easing = &easing::sinExpand; }
    void apply(float eased) override {
        value = 0.25f + 0.75f * eased;
        if (timeSinceStart() >= duration) finished = true;
    }
    float value = 0;
};

// Groups of 20 chains of 5 members each, 100 groups in one top group. The chain members
// last for hours, so the arrangement stays the same from frame to frame.
void BM_GroupsOfChains(benchmark::State& state) {
    EffectorGroup top;
    for (int g = 0; g < kEffectors / 100; ++g) {
        EffectorGroup* group = new EffectorGroup();
        for (int c = 0; c < 20; ++c) {
            EffectorChain* chain = new EffectorChain();
            for (int m = 0; m < 5; ++m) chain->add(new Tween(1e7 + m));
            group->add(chain, true);
        }
        top.addNamed(group, "group", true);
    }
    for (auto _ : state) {
        double frame = 16.0;
        top.update(frame);
    }
    state.SetItemsProcessed(state.iterations() * (kEffectors / 5));
}
BENCHMARK(BM_GroupsOfChains)->Unit(benchmark::kMicrosecond);

// All 10,000 side by side in one group.
void BM_FlatGroup(benchmark::State& state) {
    EffectorGroup group;
    for (int i = 0; i < kEffectors; ++i) group.add(new Tween(1e7), true);
    for (auto _ : state) {
        double frame = 16.0;
        group.update(frame);
    }
    state.SetItemsProcessed(state.iterations() * kEffectors);
}
BENCHMARK(BM_FlatGroup)->Unit(benchmark::kMicrosecond);

// The floor of the flat group: the same 10,000 effectors and the same calls per frame
// (update, then isFinished) from a plain vector.
void BM_FlatVectorFloor(benchmark::State& state) {
    std::vector<std::unique_ptr<Effector>> effectors;
    for (int i = 0; i < kEffectors; ++i) effectors.emplace_back(new Tween(1e7));
    std::size_t finished = 0;
    for (auto _ : state) {
        double frame = 16.0;
        for (const std::unique_ptr<Effector>& e : effectors) {
            e->update(frame);
            finished += e->isFinished();
        }
    }
    benchmark::DoNotOptimize(finished);
    state.SetItemsProcessed(state.iterations() * kEffectors);
}
BENCHMARK(BM_FlatVectorFloor)->Unit(benchmark::kMicrosecond);

// 10,000 short tweens (100 ms to 1 s) in one group; each frame the finished ones are
// erased and as many new ones are added, so allocation and removal are part of the cost.
void BM_ChurningGroup(benchmark::State& state) {
    EffectorGroup group;
    int next = 0;
    auto refill = [&]() {
        while (group.entries.size() < static_cast<std::size_t>(kEffectors))
            group.add(new Tween(100 + (next++ % 10) * 100), true);
    };
    refill();
    for (auto _ : state) {
        double frame = 16.0;
        group.update(frame);
        refill();
    }
    state.SetItemsProcessed(state.iterations() * kEffectors);
}
BENCHMARK(BM_ChurningGroup)->Unit(benchmark::kMicrosecond);

// Chains of 10 short members (50 ms each): each frame many chains move to their next member.
void BM_AdvancingChains(benchmark::State& state) {
    EffectorGroup group;
    auto build = [&]() {
        group.clear();
        for (int c = 0; c < kEffectors / 10; ++c) {
            EffectorChain* chain = new EffectorChain();
            for (int m = 0; m < 10; ++m) chain->add(new Tween(50 + (c % 7) * 10));
            group.add(chain, true);
        }
    };
    build();
    for (auto _ : state) {
        double frame = 16.0;
        group.update(frame);
        if (group.entries.empty()) {
            state.PauseTiming();
            build();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * (kEffectors / 10));
}
BENCHMARK(BM_AdvancingChains)->Unit(benchmark::kMicrosecond);

// The real widget effectors on 1,000 widgets: per widget a group of a long fade, a long move
// and a chain of pulses, plus an endless sine swing; 10 effectors per widget, 4 of them
// running at any time.
void BM_WidgetEffectors(benchmark::State& state) {
    std::vector<std::unique_ptr<Widget>> widgets;
    EffectorGroup top;
    for (int w = 0; w < kEffectors / 10; ++w) {
        widgets.emplace_back(new Widget());
        Widget* widget = widgets.back().get();
        widget->setFrame(ofRectangle(w % 40 * 30.0f, w / 40 * 30.0f, 25, 25));
        EffectorGroup* group = new EffectorGroup();
        group->add(new EffectorWidgetAlpha(widget, 0, 1e4, 0, 1), true);
        group->add(EffectorWidgetMove::createMoveBy(&easing::fullArc, widget, 0, 1e4,
                                                    ofPoint(100, 50)),
                   true);
        EffectorChain* pulses = new EffectorChain();
        for (int p = 0; p < 7; ++p) {
            EffectorWidgetScaleAmp* pulse = new EffectorWidgetScaleAmp();
            pulse->duration = 1e7;
            pulse->amp = 0.2f;
            pulse->setTarget(widget);
            pulses->add(pulse);
        }
        group->add(pulses, true);
        group->add(new EffectorWidgetMoveSin(widget, ofPoint(1, 0.5f), ofPoint(3, 3), ofPoint(0, 0)), true);
        top.add(group, true);
    }
    for (auto _ : state) {
        double frame = 16.0;
        top.update(frame);
    }
    state.SetItemsProcessed(state.iterations() * (kEffectors / 10) * 4);
}
BENCHMARK(BM_WidgetEffectors)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench::Comparison flat;
    flat.label = "Flat group of 10,000 effectors vs plain vector of virtual calls";
    flat.ours = "BM_FlatGroup";
    flat.anchor = "BM_FlatVectorFloor";
    flat.maxTimeRatio = 2.0;
    return bench::runComparisons(argc, argv, {flat});
}
