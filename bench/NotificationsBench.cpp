// The notification work that runs on every page change and after every reaction, at sizes the
// game may reach, each beside a plain set lookup of the same numbers or names:
//   BM_RemotePageChange      a page change with 1,000 numbers already shown (the settings'
//                            text read and written back) and 50 pending notifications, 49 of
//                            them shown before (dropped) and one new (shown)
//   BM_PlainProcessedLookup  the anchor: the 50 numbers looked up in a std::set of 1,000
//   BM_VideoAdReaction       the advertised results of a reaction (two results) among 500
//                            advertised elements, under the manager's lock
//   BM_PlainElementLookup    the anchor: the two names looked up in a std::set of 500
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "core/EventDispatcher.h"
#include "ofLog.h"
#include "online/RemoteNotificationManager.h"
#include "online/VideoAdManager.h"

namespace {

const uint32_t kShown = 1000;
const uint32_t kPending = 50;
const int kAdvertised = 500;

class NotifyBenchDevice : public Device {
public:
    bool hasRemoteNotifications() override { return true; }
    bool hasVideoAdSupport() override { return true; }
};

struct NotifyBenchWorld {
    NotifyBenchWorld() {
        ofSetLogLevel(OF_SILENT);
        app.setConfig(std::unique_ptr<Config>(new Config()));
        Application::setInstance(&app);
        Device::setInstance(&device);
        for (uint32_t n = 1; n <= kShown; ++n) shown += (n > 1 ? "," : "") + std::to_string(n);
    }
    ~NotifyBenchWorld() {
        Application::setInstance(nullptr);
        Device::setInstance(nullptr);
    }
    NotifyBenchDevice device;
    Application app;
    std::string shown;
};

void BM_RemotePageChange(benchmark::State& state) {
    NotifyBenchWorld world;
    RemoteNotificationManager manager;
    Config& config = *world.app.getConfig();
    for (auto _ : state) {
        state.PauseTiming();
        config.setString(RemoteNotificationManager::kProcessedKey, world.shown);
        for (uint32_t n = 1; n < kPending; ++n) manager.onRemoteNotification("r", n * 7, "{}");
        manager.onRemoteNotification("r", kShown + 1, "{}");
        state.ResumeTiming();
        // the first change shows the new one; the second lets the finished one go
        EventDispatcher::instance().post("event_layout_did_change", nullptr);
        EventDispatcher::instance().post("event_layout_did_change", nullptr);
        benchmark::DoNotOptimize(manager.pendingCount());
    }
}
BENCHMARK(BM_RemotePageChange);

void BM_PlainProcessedLookup(benchmark::State& state) {
    std::set<uint32_t> shown;
    for (uint32_t n = 1; n <= kShown; ++n) shown.insert(n);
    for (auto _ : state) {
        std::size_t found = 0;
        for (uint32_t n = 1; n <= kPending; ++n) found += shown.count(n * 7);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_PlainProcessedLookup);

void BM_VideoAdReaction(benchmark::State& state) {
    NotifyBenchWorld world;
    std::string elements = "{\"StarAd\": [";
    for (int i = 0; i < kAdvertised; ++i) elements += (i ? ",\"e" : "\"e") + std::to_string(i) + "\"";
    elements += "]}";
    world.app.getConfig()->setString("video_ad_show_elements", elements);
    VideoAdManager ads(world.app);
    ads.loadText(R"({"StarAd": {"files": ["star.y4m"]}})", "videoads/videoads.json");
    if (ads.elementAds().size() != std::size_t(kAdvertised)) state.SkipWithError("the elements were not advertised");
    const std::vector<std::string> results{"e250", "steam"};
    for (auto _ : state) benchmark::DoNotOptimize(ads.advertisedAmong(results));
}
BENCHMARK(BM_VideoAdReaction);

void BM_PlainElementLookup(benchmark::State& state) {
    std::set<std::string> advertised;
    for (int i = 0; i < kAdvertised; ++i) advertised.insert("e" + std::to_string(i));
    const std::vector<std::string> results{"e250", "steam"};
    for (auto _ : state) {
        std::set<std::string> found;
        for (const std::string& name : results)
            if (advertised.count(name)) found.insert(name);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_PlainElementLookup);

}  // namespace

BENCHMARK_MAIN();
