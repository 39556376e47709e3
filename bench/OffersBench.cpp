// The answers the shop asks of the timed offers, and the automatic actions' frame, at sizes the
// game may reach, each beside a walk of the same entries in a plain vector:
//   BM_NearestOfferTimeLeft   the soonest end among 1,000 running offers with their presets
//                             (entries are never removed; the status bar asks every frame)
//   BM_OfferBonusType         the bonus type of one product over the same offers (every shop
//                             entry asks)
//   BM_ShopDiscount           the discount of one commodity over the same offers
//   BM_AutoActionUpdate       the expiry walk over 100 running actions (every frame)
//   BM_PlainOfferWalk, BM_PlainActionWalk   the anchors: the same tests over a plain vector of
//                             the numbers, without the maps, the presets or the settings
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchCompare.h"
#include "BenchFixtures.h"
#include "app/Application.h"
#include "app/Config.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "ofLog.h"
#include "desktop/SteamDevice.h"
#include "shop/AutoAction.h"
#include "shop/AutoOffers.h"

namespace {

const int64_t kBenchNow = 1700000000;
int64_t offersBenchClock() { return kBenchNow; }
const int kOffers = 1000;
const int kActions = 100;

struct OffersWorld {
    OffersWorld() {
        ofSetLogLevel(OF_SILENT);
        Commodity::setClock(&offersBenchClock);
        app.setDocumentRoot(bench::scratchFolder("qz_offers_bench_"));
        app.setConfig(std::unique_ptr<Config>(new Config()));
        Application::setInstance(&app);
        Device::setInstance(&device);
        Commodities::setInstance(&registry);
        registry.loadText("<Commodities><Commodity name='mana'/><Commodity name='light1'/></Commodities>", "bench");
        Config& config = *app.getConfig();
        config.setString("auto_offers_enabled", "1");
        config.setString("inapp_mulx2_bonuses_enabled", "1");
        config.setString("auto_action_enable", "1");
        // presets and running offers: mana-x2 offers on 100 products, discounts, plain ones
        std::string presets = "<Presets>";
        std::string state = "<AutoOffers>";
        for (int i = 0; i < kOffers; ++i) {
            const std::string id = "offer_" + std::to_string(i);
            const std::string product = "inapp" + std::to_string(i % 100);
            const char* type = i % 3 == 0 ? "inapp_mana_x2" : i % 3 == 1 ? "discount" : "";
            presets += "<Offer id='" + id + "' period='3600' inapp_info_id='" + product + "' bonus_type='" + type + "'/>";
            state += "<Offer id='" + id + "' timeStart='" + std::to_string(kBenchNow - i) + "' timeEnd='" +
                     std::to_string(kBenchNow + 10000 - i) + "'/>";
            config.setString(product + "_x2", "{\"id\":\"x2\"}");
            plain.push_back(PlainOffer{kBenchNow - i, kBenchNow + 10000 - i, i % 3 == 0 ? 2 : i % 3 == 1 ? 0 : -1,
                                       product});
        }
        device.writeFile(AutoOffers::stateFilePath(), state + "</AutoOffers>");
        AutoOffers& offers = AutoOffers::instance();
        offers.init();
        offers.loadPresetsText(presets + "</Presets>");
        // 100 running actions in the save file
        std::string actionsFile = "<Actions>";
        for (int i = 0; i < kActions; ++i) {
            actionsFile += "<Action id='mana" + std::to_string(i) + "' infoID='inapp" + std::to_string(i) +
                           "'><StartTime>" + std::to_string(kBenchNow - i) + "</StartTime><Bonus>{\"name\":\"mana" +
                           std::to_string(i) + "_auto\"}</Bonus></Action>";
            plainActions.push_back(uint32_t(kBenchNow - i));
        }
        device.writeFile(AutoAction::filePath(), actionsFile + "</Actions>");
        actions.reset(new AutoAction());
    }
    ~OffersWorld() {
        actions.reset();
        Commodities::setInstance(nullptr);
        Device::setInstance(nullptr);
        Application::setInstance(nullptr);
        Commodity::setClock(nullptr);
    }

    struct PlainOffer {
        int64_t start;
        int64_t end;
        int type;
        std::string product;
    };
    Application app;
    SteamDevice device;
    Commodities registry;
    std::unique_ptr<AutoAction> actions;
    std::vector<PlainOffer> plain;
    std::vector<uint32_t> plainActions;
};

OffersWorld& world() {
    static OffersWorld* w = new OffersWorld();
    return *w;
}

void BM_NearestOfferTimeLeft(benchmark::State& state) {
    AutoOffers& offers = AutoOffers::instance();
    world();
    for (auto _ : state) benchmark::DoNotOptimize(offers.getNearestOfferTimeLeft());
}

void BM_OfferBonusType(benchmark::State& state) {
    AutoOffers& offers = AutoOffers::instance();
    world();
    for (auto _ : state) benchmark::DoNotOptimize(offers.getOfferBonusType("inapp99"));
}

void BM_ShopDiscount(benchmark::State& state) {
    AutoOffers& offers = AutoOffers::instance();
    Commodity* light = world().registry.get("light1");
    for (auto _ : state) benchmark::DoNotOptimize(offers.getShopDiscount(*light));
}

// The soonest end over the plain entries, with the product test of the bonus type.
void BM_PlainOfferWalk(benchmark::State& state) {
    const std::vector<OffersWorld::PlainOffer>& plain = world().plain;
    for (auto _ : state) {
        int64_t nearest = 0;
        for (const OffersWorld::PlainOffer& offer : plain) {
            if (offer.start > kBenchNow || kBenchNow > offer.end || offer.type != 2) continue;
            const int64_t left = offer.end - kBenchNow;
            if (nearest == 0 || left < nearest) nearest = left;
        }
        benchmark::DoNotOptimize(nearest);
    }
}

void BM_AutoActionUpdate(benchmark::State& state) {
    AutoAction& actions = *world().actions;
    for (auto _ : state) actions.update();
    state.counters["actions"] = double(actions.getActions().size());
}

void BM_PlainActionWalk(benchmark::State& state) {
    const std::vector<uint32_t>& starts = world().plainActions;
    const uint32_t now = uint32_t(kBenchNow);
    for (auto _ : state) {
        int active = 0;
        for (uint32_t start : starts) active += (start <= now && uint64_t(now) <= uint64_t(start) + 7200) ? 1 : 0;
        benchmark::DoNotOptimize(active);
    }
}

BENCHMARK(BM_NearestOfferTimeLeft);
BENCHMARK(BM_OfferBonusType);
BENCHMARK(BM_ShopDiscount);
BENCHMARK(BM_PlainOfferWalk);
BENCHMARK(BM_AutoActionUpdate);
BENCHMARK(BM_PlainActionWalk);

}  // namespace

int main(int argc, char** argv) {
    std::vector<bench::Comparison> comparisons;
    for (const char* ours : {"BM_NearestOfferTimeLeft", "BM_OfferBonusType", "BM_ShopDiscount"}) {
        bench::Comparison c;
        c.label = std::string(ours) + " over 1,000 offers vs a plain vector walk";
        c.ours = ours;
        c.anchor = "BM_PlainOfferWalk";
        comparisons.push_back(c);
    }
    bench::Comparison update;
    update.label = "AutoAction::update over 100 actions vs a plain vector walk";
    update.ours = "BM_AutoActionUpdate";
    update.anchor = "BM_PlainActionWalk";
    comparisons.push_back(update);
    return bench::runComparisons(argc, argv, comparisons);
}
