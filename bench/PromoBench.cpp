// The promotion client's heavier steps beside their floors:
//   BM_ApplyAnswerWithCleanup  applying an answer of 200 campaigns (one cached picture each)
//                              to a cache of 1,000 files of which those 200 are kept
//   BM_ApplyAnswer             the same answer over a cache that holds only the kept files
//   BM_FolderWalk              a plain recursive listing of a cache of 1,000 files
//   BM_OrderPromoItems         ordering 1,000 items (10 vertical priorities, weighted draw)
//   BM_PlainSort               std::sort of the same 1,000 items by vertical priority
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BenchCompare.h"
#include "app/DownloadManager.h"
#include "ofLog.h"
#include "online/PromoManager.h"
#include "platform/linux/FileOps.h"

namespace {

// Keeps the network out of the timings: a request is accepted and reported as started, but nothing
// is fetched and the delegate is never called.
class PromoBenchDownloads : public DownloadManager {
public:
    void clear() override {}
    void configure(unsigned) override {}
    bool queryFlag() override { return true; }
    void start() override {}
    bool download(const std::string&, const std::string&, DownloadManagerDelegate*) override { return true; }
    bool isDownloadingTo(const std::string&) override { return false; }
    void forgetDelegate(DownloadManagerDelegate*) override {}
};

// The first call makes the folder and installs the download manager, and later calls return the
// same path. Each benchmark that builds a PromoManager therefore calls this first. The pattern is
// a writable array because mkdtemp replaces its X letters in place.
std::string promoBenchFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/qz_bench_promoXXXXXX";
        const char* made = ::mkdtemp(pattern);
        DownloadManager::install(std::unique_ptr<DownloadManager>(new PromoBenchDownloads));
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

constexpr int kPromoBenchKept = 200;
constexpr int kPromoBenchFiles = 1000;

// The ids 1 to 200 and the name banner.png have to agree with what promoBenchFillCache writes, or
// the cached files would no longer be the ones the answer names.
std::string promoBenchAnswer() {
    std::string text = "{\"promo\":[";
    for (int id = 1; id <= kPromoBenchKept; ++id) {
        if (id > 1) text += ",";
        text += "{\"id\":" + std::to_string(id) +
                ",\"promo_type\":\"main_menu\",\"vertical_priority\":1,\"horizontal_priority\":1,\"content\":["
                "{\"type\":\"file\",\"name\":\"main_menu_promo_image\",\"path\":\"https://cdn.test/p/\","
                "\"filename\":\"banner.png\",\"version\":1},{\"type\":\"url\",\"name\":\"promo_link\","
                "\"url\":\"https://games.test/x\"}]}";
    }
    return text + "]}";
}

// Folders are created one level at a time, parents first. The file holds just the three letters
// "png", so it can be counted, kept or deleted but not decoded as a picture.
void promoBenchMakeFile(const std::string& root, int id, const std::string& name) {
    const std::string folder = root + "/promo_resources/" + std::to_string(id) + "/1";
    linuxfs::createFolder(root + "/promo_resources");
    linuxfs::createFolder(root + "/promo_resources/" + std::to_string(id));
    linuxfs::createFolder(folder);
    linuxfs::writeFile(folder + "/" + name, "png");
}

// The kept files, and when stale, 800 more beside them.
void promoBenchFillCache(const std::string& root, bool stale) {
    for (int id = 1; id <= kPromoBenchKept; ++id) promoBenchMakeFile(root, id, "banner.png");
    if (!stale) return;
    // The 800 old files go round the ids 1 to 400 twice: i = 0 and i = 400 both land in id 1, as
    // old0.png and old400.png. Ids 1 to 200 thus mix one kept file with two old ones, while ids
    // 201 to 400 hold old files only.
    for (int i = 0; i < kPromoBenchFiles - kPromoBenchKept; ++i)
        promoBenchMakeFile(root, 1 + i % (kPromoBenchKept * 2), "old" + std::to_string(i) + ".png");
}

void BM_ApplyAnswerWithCleanup(benchmark::State& state) {
    const std::string root = promoBenchFolder() + "/cleanup";
    linuxfs::createFolder(root);
    PromoManager manager(root, "https://promo.test/api/?cmd=get_promo&");
    const std::string answer = promoBenchAnswer();
    for (auto _ : state) {
        // Applying the answer clears the old files away, so they are put back before each pass
        // with the timer stopped. Without this only the first pass would have anything to clean
        // up.
        state.PauseTiming();
        promoBenchFillCache(root, true);
        state.ResumeTiming();
        manager.applyServerAnswer(200, answer);
        benchmark::DoNotOptimize(manager.promos().size());
    }
}
BENCHMARK(BM_ApplyAnswerWithCleanup)->Unit(benchmark::kMillisecond);

void BM_ApplyAnswer(benchmark::State& state) {
    const std::string root = promoBenchFolder() + "/apply";
    linuxfs::createFolder(root);
    // Filled once, outside the loop, because this cache has no old files that would need restoring
    // between passes.
    promoBenchFillCache(root, false);
    PromoManager manager(root, "https://promo.test/api/?cmd=get_promo&");
    const std::string answer = promoBenchAnswer();
    for (auto _ : state) {
        manager.applyServerAnswer(200, answer);
        benchmark::DoNotOptimize(manager.promos().size());
    }
}
BENCHMARK(BM_ApplyAnswer)->Unit(benchmark::kMillisecond);

// A file counts as 1 and a folder as the sum of what lies below it. A folder that can't be listed
// counts as 0 and doesn't stop the walk.
std::size_t promoBenchWalk(const std::string& path) {
    std::vector<linuxfs::Entry> entries;
    if (!linuxfs::listFolder(path, entries)) return 0;
    std::size_t files = 0;
    for (const linuxfs::Entry& e : entries) files += e.isFolder ? promoBenchWalk(path + "/" + e.name) : 1;
    return files;
}

// The walk changes nothing, so one filling serves all passes. It lists 801 folders (the top one,
// 400 ids and the folder "1" in each) to count 1,000 files.
void BM_FolderWalk(benchmark::State& state) {
    const std::string root = promoBenchFolder() + "/walk";
    linuxfs::createFolder(root);
    promoBenchFillCache(root, true);
    for (auto _ : state) benchmark::DoNotOptimize(promoBenchWalk(root + "/promo_resources"));
}
BENCHMARK(BM_FolderWalk)->Unit(benchmark::kMicrosecond);

std::vector<std::unique_ptr<Promo>> promoBenchPromos() {
    std::vector<std::unique_ptr<Promo>> promos;
    for (int id = 0; id < 1000; ++id) {
        promos.emplace_back(new Promo);
        promos.back()->id = id;
    }
    return promos;
}

// The items hold bare pointers into promos, which must outlive them. Since 7 and 10 share no
// factor, the vertical priorities run 0, 7, 4, 1, 8 and so on, giving each of the ten values 100
// items.
std::vector<PromoItem> promoBenchItems(const std::vector<std::unique_ptr<Promo>>& promos) {
    std::vector<PromoItem> items(promos.size());
    for (std::size_t i = 0; i < promos.size(); ++i) {
        items[i].promo = promos[i].get();
        items[i].verticalPriority = static_cast<int32_t>((i * 7) % 10);
        items[i].horizontalPriority = static_cast<int32_t>(1 + (i * 13) % 5);
    }
    return items;
}

void BM_OrderPromoItems(benchmark::State& state) {
    const auto promos = promoBenchPromos();
    const std::vector<PromoItem> items = promoBenchItems(promos);
    // The fixed seed repeats the same draws in every run, but the generator isn't reset between
    // passes, so successive passes use different draws.
    QzRandom random(1);
    const PromoDraw draw = [&random] { return random.next(); };
    for (auto _ : state) {
        // Rebuilt in each pass so that ordering starts from the unsorted items, not from the last
        // result. BM_PlainSort does the same inside its timing, so both sides carry this cost.
        std::vector<const PromoItem*> order;
        order.reserve(items.size());
        for (const PromoItem& item : items) order.push_back(&item);
        orderPromoItems(order, draw);
        benchmark::DoNotOptimize(order.front());
    }
}
BENCHMARK(BM_OrderPromoItems)->Unit(benchmark::kMicrosecond);

void BM_PlainSort(benchmark::State& state) {
    const auto promos = promoBenchPromos();
    const std::vector<PromoItem> items = promoBenchItems(promos);
    for (auto _ : state) {
        std::vector<const PromoItem*> order;
        order.reserve(items.size());
        for (const PromoItem& item : items) order.push_back(&item);
        // Highest priority first; items of equal priority end up in no particular order.
        std::sort(order.begin(), order.end(), [](const PromoItem* a, const PromoItem* b) {
            return a->verticalPriority > b->verticalPriority;
        });
        benchmark::DoNotOptimize(order.front());
    }
}
BENCHMARK(BM_PlainSort)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    ofSetLogLevel(OF_SILENT);
    std::vector<bench::Comparison> comparisons;
    bench::Comparison cleanup;
    cleanup.label = "an answer of 200 campaigns with the clean-up of 1,000 cached files vs a plain walk of them";
    // These strings must match the registered benchmark names, so renaming a function means
    // changing them too.
    cleanup.ours = "BM_ApplyAnswerWithCleanup";
    cleanup.anchor = "BM_FolderWalk";
    comparisons.push_back(cleanup);
    bench::Comparison order;
    order.label = "ordering 1,000 promotion items vs a plain sort by vertical priority";
    order.ours = "BM_OrderPromoItems";
    order.anchor = "BM_PlainSort";
    comparisons.push_back(order);
    const int result = bench::runComparisons(argc, argv, comparisons);
    linuxfs::deleteFolderFiles(promoBenchFolder());
    return result;
}
