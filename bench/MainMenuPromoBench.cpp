// The main-menu banner asks for its next campaign in every frame while none is usable:
//   BM_MainMenuTakeNoneUsable  MainMenuPromoOperator::takeNextItem over 1,000 campaigns whose
//                              pictures are all missing from the cache
//   BM_MainMenuPlainWalk       a plain walk of 1,000 entries asking whether each file exists
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchCompare.h"
#include "app/DownloadManager.h"
#include "ofLog.h"
#include "online/MainMenuPromoOperator.h"
#include "online/PromoManager.h"
#include "platform/linux/FileOps.h"

namespace {

// Stands in for the real downloader: download() answers true but fetches nothing and never calls
// the delegate, so no banner picture arrives during the run and the campaigns stay unusable.
class MainMenuPromoBenchDownloads : public DownloadManager {
public:
    void clear() override {}
    void configure(unsigned) override {}
    bool queryFlag() override { return true; }
    void start() override {}
    bool download(const std::string&, const std::string&, DownloadManagerDelegate*) override { return true; }
    bool isDownloadingTo(const std::string&) override { return false; }
    void forgetDelegate(DownloadManagerDelegate*) override {}
};

constexpr int kMainMenuPromoBenchItems = 1000;

// The static's initialiser runs once, on the first call, and also installs the stub downloader.
// BM_MainMenuTakeNoneUsable calls this for the manager's constructor argument, so the stub is in
// place before the PromoManager exists.
std::string mainMenuPromoBenchFolder() {
    static const std::string folder = [] {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/qz_bench_main_menu_promoXXXXXX";
        const char* made = ::mkdtemp(pattern);
        DownloadManager::install(std::unique_ptr<DownloadManager>(new MainMenuPromoBenchDownloads));
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

// Ids run from 1 to 1,000 and differ, while both priorities are equal throughout, so priority
// singles out no campaign.
std::string mainMenuPromoBenchAnswer() {
    std::string text = "{\"promo\":[";
    for (int id = 1; id <= kMainMenuPromoBenchItems; ++id) {
        if (id > 1) text += ",";
        text += "{\"id\":" + std::to_string(id) +
                ",\"promo_type\":\"main_menu\",\"vertical_priority\":1,\"horizontal_priority\":1,\"content\":["
                "{\"type\":\"file\",\"name\":\"main_menu_promo_image\",\"path\":\"https://cdn.test/p/\","
                "\"filename\":\"banner.png\",\"version\":1},{\"type\":\"url\",\"name\":\"promo_link\","
                "\"url\":\"https://games.test/x\"}]}";
    }
    return text + "]}";
}

void BM_MainMenuTakeNoneUsable(benchmark::State& state) {
    PromoManager manager(mainMenuPromoBenchFolder(), "https://promo.test/api/?cmd=get_promo&");
    // The answer is handed over directly with status 200, before the timed loop, so neither
    // network nor parsing counts in the result.
    manager.applyServerAnswer(200, mainMenuPromoBenchAnswer());
    MainMenuPromoOperator promotions(manager);
    for (auto _ : state) benchmark::DoNotOptimize(promotions.takeNextItem());
    // Reported beside the time to show how many campaigns the walk really had; a figture other
    // than 1,000 means the two sides did unequal work.
    state.counters["items"] = static_cast<double>(promotions.items().size());
}
BENCHMARK(BM_MainMenuTakeNoneUsable)->Unit(benchmark::kMicrosecond);

// Paths are built before the loop, so only the stat calls and the count are timed. Id 7 gives
// promo_resources/7/1/banner.png under the scratch folder.
void BM_MainMenuPlainWalk(benchmark::State& state) {
    std::vector<std::string> paths;
    for (int id = 1; id <= kMainMenuPromoBenchItems; ++id)
        paths.push_back(mainMenuPromoBenchFolder() + "/promo_resources/" + std::to_string(id) + "/1/banner.png");
    for (auto _ : state) {
        int found = 0;
        for (const std::string& path : paths) {
            struct stat info;
            if (::stat(path.c_str(), &info) == 0) ++found;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_MainMenuPlainWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    ofSetLogLevel(OF_SILENT);
    std::vector<bench::Comparison> comparisons;
    bench::Comparison take;
    take.label = "taking the next main-menu campaign among 1,000 unusable ones vs a plain walk asking for their files";
    // Both strings must match the registered benchmark names exactly, so rename them together with
    // the functions.
    take.ours = "BM_MainMenuTakeNoneUsable";
    take.anchor = "BM_MainMenuPlainWalk";
    comparisons.push_back(take);
    const int result = bench::runComparisons(argc, argv, comparisons);
    linuxfs::deleteFolderFiles(mainMenuPromoBenchFolder());
    return result;
}
