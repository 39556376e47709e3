// The frame of a shop page: every item refreshes its buttons and prices in every frame, and a
// discounted one announces its discount each time ("e_shop_discount", one listener). Compared:
//   BM_ShopPageFrame     the update of a page of 100 shop items with all their children, half
//                        of them discounted (built from XML through the class factory)
//   BM_PlainPageFrame    the anchor: the update of a page of 100 plain widgets with as many
//                        plain children each
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "BenchCompare.h"
#include "BenchFixtures.h"
#include "app/Application.h"
#include "app/Config.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/FactoryObject.h"
#include "gui/Widget.h"
#include "ofLog.h"
#include "desktop/SteamDevice.h"
#include "title/TitleRegistry.h"
#include "tinyxml.h"

namespace {

// Both pages are built with this count, so the two timings cover equally many rows. Keep it even:
// items 0, 2, ... 98 are the discounted ones, 50 of 100, which is what kShopPageItems / 2 expects.
// With 101 there would be 51 against an expected 50, and BM_ShopPageFrame would report an error.
const int kShopPageItems = 100;

// The shop page's own listener: hears every announcement, consumes none.
class ShopPageDiscountListener : public EventListener {
public:
    ~ShopPageDiscountListener() override { stopListening(); }
    bool onEvent(Event*) override {
        ++heard;
        return false;
    }
    // Runs on for the life of the shared world and is not reset between runs, so a reader has to
    // take the difference from an earlier value.
    int64_t heard = 0;
};

std::string shopPageItemXml(int i) {
    // Even items sell hint1, the one commodity named in price_shop_discounts; odd ones sell hint2
    // at the same price_bench, so the discount is what sets the two halves apart.
    const bool discounted = i % 2 == 0;
    const std::string commodity = discounted ? "hint1" : "hint2";
    return "<ShopItem name='item" + std::to_string(i) + "' commodity='" + commodity +
           "' price='price_bench' width='740' height='84'>"
           "<Button name='icon' width='64' height='64'/><Image name='anim_icon' width='64' height='64'/>"
           "<Image name='glow' width='28' height='28'/><Text name='qty' width='40' height='24'/>"
           "<Text name='title' width='400' height='36'/><Text name='description' width='400' height='30'/>"
           "<Text name='price' width='84' height='44'/>"
           "<Widget name='discount' width='84' height='70'><Text name='d_old_price' width='84' height='26'/>"
           "<Text name='d_price' width='84' height='40'/></Widget>"
           "<Button name='buy' width='120' height='48'><Text name='buy_text' width='120' height='48'/></Button>"
           "<Button name='sell' width='120' height='48'/><Button name='timer' width='120' height='48'/>"
           "<Button name='disabled' width='120' height='48'/></ShopItem>";
}

std::string plainPageItemXml(int i) {
    std::string xml = "<Widget name='row" + std::to_string(i) + "' width='740' height='84'>";
    for (int child = 0; child < 14; ++child) xml += "<Widget name='c" + std::to_string(child) + "' width='10' height='10'/>";
    return xml + "</Widget>";
}

struct ShopPageWorld {
    ShopPageWorld() {
        ofSetLogLevel(OF_SILENT);
        registerAllClasses();
        app.setDocumentRoot(bench::scratchFolder("qz_shop_page_bench_"));
        app.setConfig(std::unique_ptr<Config>(new Config()));
        Application::setInstance(&app);
        Device::setInstance(&device);
        Commodities::setInstance(&registry);
        // The pages are built last, once the classes are registered, the instances published, the
        // commodities and prices set and the listener added.
        registry.loadText("<Commodities><Commodity name='mana'/><Commodity name='hint1' amount='1'/>"
                          "<Commodity name='hint2' amount='1'/></Commodities>",
                          "bench");
        Config& config = *app.getConfig();
        config.setUInt("initgame_params_mana", 1000);
        config.setUInt("price_bench", 150);
        config.setString("price_shop_discounts", "{\"hint1\":-30}");
        EventDispatcher::instance().addListener("e_shop_discount", &listener);
        shop = build(&shopPageItemXml);
        plain = build(&plainPageItemXml);
    }
    ~ShopPageWorld() {
        // The pages go first, while the instances are still published. Left to the members' own
        // destruction they would outlive this body and be torn down with the instances already
        // null.
        shop.reset();
        plain.reset();
        Commodities::setInstance(nullptr);
        Device::setInstance(nullptr);
        Application::setInstance(nullptr);
    }
    std::unique_ptr<Widget> build(std::string (*item)(int)) {
        std::string xml = "<Layout>";
        for (int i = 0; i < kShopPageItems; ++i) xml += item(i);
        xml += "</Layout>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        // The root is made as a plain Widget whatever the XML's outer tag says. The document is
        // local and its elements die on return, so the page must be fully loaded before then.
        std::unique_ptr<Widget> page(im::FactoryObject::create<Widget>("Widget"));
        page->loadXml(std::string(), document.RootElement());
        page->prepare();
        page->activate();
        return page;
    }

    Application app;
    SteamDevice device;
    Commodities registry;
    ShopPageDiscountListener listener;
    std::unique_ptr<Widget> shop;
    std::unique_ptr<Widget> plain;
};

ShopPageWorld& shopPageWorld() {
    // Built on the first call, by whichever benchmark runs first, then shared by both until the
    // program exits. The callers fetch it ahead of their loops, which keeps the set-up out of the
    // timing.
    static ShopPageWorld world;
    return world;
}

void BM_ShopPageFrame(benchmark::State& state) {
    ShopPageWorld& world = shopPageWorld();
    const int64_t heardBefore = world.listener.heard;
    for (auto _ : state) {
        // Set anew in each iteration, so a frame starts from 16 whatever update leaves in the
        // variable.
        double elapsed = 16;
        world.shop->update(elapsed);
    }
    // Whole-number division: 50,000 announcements over 1,000 frames give 50, while 49,999 give 49
    // and fail the check. The lower bound of 1 keeps the divisor from being zero.
    const int64_t perFrame = (world.listener.heard - heardBefore) / std::max<int64_t>(1, state.iterations());
    if (perFrame != kShopPageItems / 2) state.SkipWithError("every discounted item announces itself once a frame");
}

void BM_PlainPageFrame(benchmark::State& state) {
    ShopPageWorld& world = shopPageWorld();
    for (auto _ : state) {
        double elapsed = 16;
        world.plain->update(elapsed);
    }
}

// BENCHMARK registers a function under its own name, and main repeats these names as text in ours
// and anchor, so rename them together.
BENCHMARK(BM_ShopPageFrame);
BENCHMARK(BM_PlainPageFrame);

}  // namespace

int main(int argc, char** argv) {
    bench::Comparison frame;
    // The 100 and 50 are written out here and do not follow kShopPageItems.
    frame.label = "a frame of 100 shop items (50 discounted) vs 100 plain widgets";
    frame.ours = "BM_ShopPageFrame";
    frame.anchor = "BM_PlainPageFrame";
    return bench::runComparisons(argc, argv, {frame});
}
