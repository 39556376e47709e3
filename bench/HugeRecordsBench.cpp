// What a huge file where a player's record belongs costs: a 256 MiB sparse file (it takes no
// room on disk) as "purchases.xml", "notifications_save.xml", "statistics.xml", the saved
// promotions and the banner list, each read once by its own reader through the game's device. The counters give the peak memory the
// read adds (peak_MiB) and the disk blocks of what was kept aside (kept_MiB: a moved sparse
// file keeps its 0, a copy writes every byte).
//   BM_HugePurchases      InAppManager::load
//   BM_HugeNotifications  NotificationMng::load
//   BM_HugeStatistics     the StatisticsManager's constructor, which loads the queue
//   BM_HugePromotions     PromoManager::reload (the saved answer read)
//   BM_HugeBannerList     FeaturedManager::loadFromFile
// Run one case a process (--benchmark_filter): the peak is the process's.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "../tests/support/PeakMemory.h"
#include "BenchFixtures.h"
#include "app/Application.h"
#include "desktop/SteamDevice.h"
#include "game/Notifications.h"
#include "ofLog.h"
#include "online/FeaturedManager.h"
#include "online/PromoManager.h"
#include "online/StatisticsManager.h"
#include "shop/InAppManager.h"

namespace {

const std::uint64_t kHugeBytes = 256ull << 20;

std::string hugeFolder() { return bench::scratchFolder("qz_huge_records_"); }

bool makeSparse(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool sized = ::ftruncate(fd, static_cast<off_t>(kHugeBytes)) == 0;
    return ::close(fd) == 0 && sized;
}

double blocksMiB(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 ? static_cast<double>(info.st_blocks) * 512.0 / (1 << 20) : 0.0;
}

// One read of a huge record by `load`, with its figures.
void measure(benchmark::State& state, const char* name, const std::function<void()>& load) {
    ofSetLogLevel(OF_SILENT);
    SteamDevice device;
    Device::setInstance(&device);
    Application app;
    app.setDocumentRoot(hugeFolder());
    Application::setInstance(&app);
    const std::string path = app.documentPath(name);
    double peak = 0;
    double kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code error;
        std::filesystem::remove(path + ".bad", error);
        if (!makeSparse(path)) state.SkipWithError("no sparse file");
        state.ResumeTiming();
        PeakMemory memory;
        load();
        peak = static_cast<double>(memory.growth()) / (1 << 20);
        kept = blocksMiB(path + ".bad");
    }
    state.counters["peak_MiB"] = peak;
    state.counters["kept_MiB"] = kept;
    std::error_code error;
    std::filesystem::remove(path, error);
    std::filesystem::remove(path + ".bad", error);
    Application::setInstance(nullptr);
    Device::setInstance(nullptr);
}

void BM_HugePurchases(benchmark::State& state) {
    measure(state, InAppManager::kFileName, [] {
        InAppManager manager;
        manager.load();
    });
}

void BM_HugeNotifications(benchmark::State& state) {
    measure(state, NotificationMng::kFileName, [] {
        NotificationMng manager;
        manager.load();
    });
}

void BM_HugeStatistics(benchmark::State& state) {
    measure(state, StatisticsManager::kFileName, [] {
        StatisticsManager manager(Application::instance(), std::string(), [](const ofxHttpForm&) { return false; });
    });
}

void BM_HugePromotions(benchmark::State& state) {
    measure(state, PromoManager::kSettingsFile, [] {
        PromoManager manager(hugeFolder(), std::string());
        manager.reload();
    });
}

void BM_HugeBannerList(benchmark::State& state) {
    measure(state, FeaturedManager::kFileName, [] {
        FeaturedManager manager;
        manager.setPath(Application::instance()->documentPath(FeaturedManager::kFileName));
        manager.loadFromFile();
    });
}

}  // namespace

BENCHMARK(BM_HugePurchases)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeNotifications)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeStatistics)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugePromotions)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeBannerList)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
