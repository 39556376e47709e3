// The mini game's equipment with catalogues of 10, 100 and 1,000 items (spread over the four
// groups, levels 0 to 9, every third priced in mana): building the shop cards of one group
// (a fresh shop page showing it, each card made from the demo card layout) and choosing the
// best gold attack item (three filters and the maximum), with the time per call.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/Application.h"
#include "ofLog.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGInventory.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGShopItem.h"
#include "rpg/RPGShopLayout.h"
#include "rpg/RpgRegistry.h"

namespace {

const std::string kInventoryBenchData = std::string(QZ_SOURCE_DIR) + "/data";

Application& inventoryBenchApp() {
    static Application* app = [] {
        ofSetLogLevel(OF_SILENT);
        registerRpgClasses();
        Application* a = new Application();
        a->setResourceRoot(kInventoryBenchData);
        a->setAspectFolder("1366x768");
        Application::setInstance(a);
        return a;
    }();
    return *app;
}

// A data base of `count` items written to a file of this process; the main object made
// again from it, the hero at level 5.
void inventoryBenchCatalogue(int count) {
    inventoryBenchApp();
    static const char* const groups[] = {"sword", "shield", "helmet", "armor"};
    std::string records;
    for (int i = 0; i < count; ++i) {
        records += std::string(i ? "," : "") + "{\"id\": \"item" + std::to_string(i) + "\", \"group\": \"" +
                   groups[i % 4] + "\", \"level\": " + std::to_string(i % 10) + ", \"price\": {\"value\": " +
                   std::to_string(50 + i) + ", \"currency\": \"" + (i % 3 ? "gold" : "mana") +
                   "\"}, \"param\": [{\"id\": \"attack\", \"value\": " + std::to_string(i % 17) +
                   "}, {\"id\": \"health\", \"value\": 3}], \"title\": \"T\", \"description\": \"D\"}";
    }
    const std::string path = "/tmp/qz_inventory_bench_" + std::to_string(::getpid()) + ".xml";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        const std::string xml = "<Database><Objects><RPGObjectInfo id='shopItems'><Info>{\"info\": {\"shopItems\": [" +
                                records + "]}}</Info></RPGObjectInfo></Objects></Database>";
        std::fwrite(xml.data(), 1, xml.size(), f);
        std::fclose(f);
    }
    rpg::RPGDatabase::instance().load(path);
    std::remove(path.c_str());
    rpg::RPGGame::resetForTests();
    rpg::RPGGame::instance().getHeroLogic().getLevel().setValue(5);
}

void BM_ShopCardsOfOneGroup(benchmark::State& state) {
    inventoryBenchCatalogue(static_cast<int>(state.range(0)));
    std::size_t cards = 0;
    for (auto _ : state) {
        rpg::RPGShopLayout shop;
        shop.showGroup("sword");
        cards = shop.getCards("sword").size();
        benchmark::DoNotOptimize(cards);
    }
    // the time column is the cost of one call; the cards it made:
    state.counters["cards"] = static_cast<double>(cards);
}
BENCHMARK(BM_ShopCardsOfOneGroup)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_BestGoldAttackItem(benchmark::State& state) {
    inventoryBenchCatalogue(static_cast<int>(state.range(0)));
    rpg::RPGInventory& inventory = rpg::RPGGame::instance().inventory;
    // the time column is the cost of one call
    for (auto _ : state) benchmark::DoNotOptimize(inventory.bestGoldAttackItem());
}
BENCHMARK(BM_BestGoldAttackItem)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
