// The featured banners and the games' catalogue at sizes no server sends (500 banners, 50
// catalogue widgets), side by side with their floors:
//   BM_ParseBanners       FeaturedManager::parse of a server list of 500 banners
//   BM_TinyXmlParse       TinyXML's parse of the same text
//   BM_SaveBanners        FeaturedManager::save of those 500 (TinyXML print, then the atomic
//                         write: temporary file, fsync, rename)
//   BM_TinyXmlPrint       TinyXML's print of the same list, in memory
//   BM_NextBannerResting  one getNextBanner while all 500 rest after a tap (the widget asks in
//                         every frame while it loads): the walk that finds none
//   BM_PlainWalk          the same walk over a plain vector of click times
//   BM_NotifyWidgets      one landed download told to 50 prepared catalogue widgets, each of
//                         which rebuilds from its game (pictures from the cache)
//   BM_CopyGames          the floor of that: 50 copies of a game record
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchCompare.h"
#include "BenchFixtures.h"
#include "app/Application.h"
#include "app/Config.h"
#include "gui/JButton.h"
#include "gui/JImage.h"
#include "ofLog.h"
#include "online/FeaturedManager.h"
#include "online/UniverseScreens.h"
#include "tinyxml.h"

namespace {

// The summary labels in main spell out 500 and 50 as text, so a change of either constant needs
// the labels changed by hand.
const int kBanners = 500;
const int kWidgets = 50;

// The folder is one for the whole program, so the document root in BannersSetup and the path in
// BM_SaveBanners lie in the same place whichever asks first.
std::string bannersFolder() { return bench::scratchFolder("qz_banners_bench_"); }

// Ids and urls differ for each banner, while images cycle through three and priorities through
// seven values: i = 8 gives banner_8, featured/banner_3.png and priority 10001. About 71 banners
// therefore share each priority.
std::string bannersText() {
    std::string text = "<Banners>\n";
    for (int i = 0; i < kBanners; ++i)
        text += "<banner id=\"banner_" + std::to_string(i) + "\" url=\"https://games.example.org/game/" +
                std::to_string(i) + "\" image=\"featured/banner_" + std::to_string(i % 3 + 1) +
                ".png\" target=\"game\" reward=\"10\" priority=\"" + std::to_string(10000 + i % 7) + "\"/>\n";
    return text + "</Banners>\n";
}

// The application is registered by the address of the member, so this object must stay where it is
// for as long as a benchmark uses Application's instance.
struct BannersSetup {
    BannersSetup() {
        ofSetLogLevel(OF_SILENT);
        app.setDocumentRoot(bannersFolder());
        app.setConfig(std::unique_ptr<Config>(new Config()));
        Application::setInstance(&app);
        text = bannersText();
    }
    Application app;
    std::string text;
};

// Built on the first call and shared by the benchmarks that follow, so Config values set by one
// are still there for the next. The scratch folder is made inside the constructor, hence finished
// earlier and destroyed later than this object.
BannersSetup& setup() {
    static BannersSetup instance;
    return instance;
}

// A clock that stands still: a banner tapped at this time goes on resting however long the
// benchmark runs. The value and the value plus 86400 both fit in uint32_t, the type of the click
// times.
int64_t bannersNow() { return 1700000000; }

void BM_ParseBanners(benchmark::State& state) {
    const std::string& text = setup().text;
    for (auto _ : state) {
        // A new manager in each iteration keeps one parse from meeting the banners of the last;
        // its construction and destruction are timed too, as the document's are in
        // BM_TinyXmlParse.
        FeaturedManager manager;
        manager.parse(text, false);
        benchmark::DoNotOptimize(manager.displayOrder().size());
    }
}
BENCHMARK(BM_ParseBanners);

void BM_TinyXmlParse(benchmark::State& state) {
    const std::string& text = setup().text;
    for (auto _ : state) {
        TiXmlDocument document;
        document.Parse(text.c_str());
        benchmark::DoNotOptimize(document.FirstChildElement());
    }
}
BENCHMARK(BM_TinyXmlParse);

void BM_SaveBanners(benchmark::State& state) {
    FeaturedManager manager;
    manager.parse(setup().text, false);
    // The file goes with the scratch folder at the end of the program, except when that folder
    // could not be made and it lands in /tmp itself.
    manager.setPath(bannersFolder() + "/feature.xml");
    for (auto _ : state) benchmark::DoNotOptimize(manager.save());
}
BENCHMARK(BM_SaveBanners);

void BM_TinyXmlPrint(benchmark::State& state) {
    TiXmlDocument document;
    // Parsed once before the loop, so the anchor times only the walk over a finished tree and the
    // text it makes.
    document.Parse(setup().text.c_str());
    for (auto _ : state) {
        // TiXmlPrinter appends to its own buffer, so reusing one would make the text longer with
        // each iteration.
        TiXmlPrinter printer;
        printer.SetIndent("");
        document.Accept(&printer);
        benchmark::DoNotOptimize(printer.Size());
    }
}
BENCHMARK(BM_TinyXmlPrint);

void BM_NextBannerResting(benchmark::State& state) {
    FeaturedManager manager;
    manager.setClock(&bannersNow);
    manager.setBaseFactor(1.0f);
    manager.parse(setup().text, false);
    // Each turn takes the banner just chosen and sets its click to the present, which puts it to
    // rest and leaves the next turn to find another. It takes kBanners turns, one per banner,
    // until none is free.
    for (int i = 0; i < kBanners; ++i) {
        manager.getNextBanner();
        manager.currentBanner()->click = static_cast<uint32_t>(bannersNow());
    }
    for (auto _ : state) benchmark::DoNotOptimize(manager.getNextBanner().id.size());
}
BENCHMARK(BM_NextBannerResting);

void BM_PlainWalk(benchmark::State& state) {
    // Every click is the present moment, the same state that BM_NextBannerResting prepares.
    std::vector<uint32_t> clicks(kBanners, static_cast<uint32_t>(bannersNow()));
    std::vector<bool> missing(kBanners, false);
    for (auto _ : state) {
        int found = -1;
        // The test compares 1700000000 with 1700000000 + 86400 = 1700086400 and fails for each
        // entry, so the walk never breaks early, missing is never read and found stays -1.
        for (int i = 0; i < kBanners; ++i)
            if (bannersNow() > static_cast<int64_t>(clicks[static_cast<size_t>(i)] + 86400u) &&
                !missing[static_cast<size_t>(i)]) {
                found = i;
                break;
            }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_PlainWalk);

// Stored under the key "g", the id that the "ids" list names; the button ids a, b and c are the
// ones that "g_order" puts in order.
const char kGameText[] =
    "{\"id\":\"g\",\"banner_uri\":\"universe/g/banner.png\",\"buttons\":["
    "{\"type\":0,\"id\":\"a\",\"img_uri\":\"universe/g/a.png\",\"click_uri\":\"https://example.org/a\"},"
    "{\"type\":2,\"id\":\"b\",\"img_uri\":\"universe/g/b.png\",\"click_uri\":\"https://example.org/b\"},"
    "{\"type\":1,\"id\":\"c\",\"img_uri\":\"universe/g/c.png\",\"click_uri\":\"https://example.org/c\"}],"
    "\"scr\":[\"universe/g/s1.png\",\"universe/g/s2.png\"],\"desc1\":\"one\",\"desc2\":\"two\"}";

void BM_NotifyWidgets(benchmark::State& state) {
    Config& config = *setup().app.getConfig();
    // The three settings must be in place before load, which fills the catalogue from them.
    config.setString("universe_baners", "{\"ids\":[\"g\"]}");
    config.setString("g", kGameText);
    config.setString("g_order", "{\"banners\":[\"a\",\"b\",\"c\"]}");
    UniverseManager catalogue;
    catalogue.setBaseFactor(1.0f);
    catalogue.load();
    // Declared after the catalogue so that the widgets, which hold a pointer to it, are destroyed
    // first.
    std::vector<std::unique_ptr<UniverseGameWidget>> widgets;
    for (int i = 0; i < kWidgets; ++i) {
        std::unique_ptr<UniverseGameWidget> widget(new UniverseGameWidget());
        widget->setName("g");
        widget->setManager(&catalogue);
        // The record has three buttons but the widget gets only these two children. No pointer to
        // them is kept here: they are handed over marked as owned.
        for (const char* name : {"but1", "but2"}) {
            JButton* button = new JButton(name);
            button->setOwned(true);
            widget->addChild(button, 0, true);
        }
        widget->prepare();
        widgets.push_back(std::move(widget));
    }
    // The widgets are called directly, not through the manager, so an iteration is exactly 50
    // rebuilds without the cost of finding whom to tell.
    for (auto _ : state) {
        for (std::unique_ptr<UniverseGameWidget>& widget : widgets) widget->onUniverseUpdated();
    }
    // Undoes prepare while the catalogue is still alive.
    for (std::unique_ptr<UniverseGameWidget>& widget : widgets) widget->unload();
}
BENCHMARK(BM_NotifyWidgets);

void BM_CopyGames(benchmark::State& state) {
    Config& config = *setup().app.getConfig();
    // Set again here because a filter or the random interleaving can run this benchmark without
    // BM_NotifyWidgets or ahead of it.
    config.setString("universe_baners", "{\"ids\":[\"g\"]}");
    config.setString("g", kGameText);
    config.setString("g_order", "{\"banners\":[\"a\",\"b\",\"c\"]}");
    UniverseManager catalogue;
    catalogue.load();
    // at throws if load made no game "g", so an empty record cannot be timed by mistake.
    const UniverseGame game = catalogue.games().at("g");
    for (auto _ : state) {
        for (int i = 0; i < kWidgets; ++i) {
            UniverseGame copy = game;
            benchmark::DoNotOptimize(copy.buttons.size());
        }
    }
}
BENCHMARK(BM_CopyGames);

}  // namespace

// The names given as ours and anchor must match the registered functions, or the summary line
// reads "not measured". No maxTimeRatio is set, so ratios are printed without a goal.
int main(int argc, char** argv) {
    std::vector<bench::Comparison> comparisons;
    bench::Comparison parse;
    parse.label = "reading a list of 500 banners vs TinyXML's parse of the text";
    parse.ours = "BM_ParseBanners";
    parse.anchor = "BM_TinyXmlParse";
    comparisons.push_back(parse);
    bench::Comparison save;
    save.label = "saving 500 banners (atomic write) vs TinyXML's print in memory";
    // The ratio is taken from CPU time, as this benchmark is not registered for real time: waiting
    // for the disk shows in the table's wall time, not in the ratio.
    save.ours = "BM_SaveBanners";
    save.anchor = "BM_TinyXmlPrint";
    comparisons.push_back(save);
    bench::Comparison next;
    next.label = "choosing among 500 resting banners vs a plain walk of their click times";
    next.ours = "BM_NextBannerResting";
    next.anchor = "BM_PlainWalk";
    comparisons.push_back(next);
    bench::Comparison notify;
    notify.label = "one download told to 50 catalogue widgets vs 50 copies of the game record";
    notify.ours = "BM_NotifyWidgets";
    notify.anchor = "BM_CopyGames";
    comparisons.push_back(notify);
    return bench::runComparisons(argc, argv, comparisons);
}
