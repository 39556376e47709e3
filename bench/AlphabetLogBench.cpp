// The alphabet index and the log over the demo episode (data/episodes/main_game_2) and the
// large generated one (bench/data/large_game, 600 elements), side by side: argument 0 is the
// demo set, 1 the large set. Every other element (in name order) is opened; the index lists
// the opened ones with the demo's header layout and element pictures (decoded without
// textures, so no drawing context is needed).
//   BM_BuildIndex       one rebuild of the index (headers, lines, pictures, the refit)
//   BM_ScrolledIndex    one frame's update of the index scrolled to the middle (the layout of
//                       its content and the culling of the items outside the view; drawing
//                       needs a context and is left out)
//   BM_RebuildLog       one preparation of the log with 100 reactions and 20 notifications
//                       of the demo game (the log does not depend on the episode's size)
#include <benchmark/benchmark.h>

#include <tinyxml.h>

#include <memory>
#include <string>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameModule.h"
#include "game/GameRegistry.h"
#include "game/LogicEpisode.h"
#include "game/Notifications.h"
#include "graphics/ImageManager.h"
#include "gui/XmlDocumentCache.h"
#include "ofLog.h"
#include "playfield/AlphabetWidget.h"
#include "title/TitleRegistry.h"
#include "playfield/PlayfieldModule.h"
#include "playfield/ReactionLogWidget.h"

namespace {

const std::string kSource = QZ_SOURCE_DIR;

class AlphabetBenchLoader : public ImageFileLoader {
public:
    int load(ScalingImage& image, const std::string& path, bool) override { return loadPixels(image, path); }
};

// The demo application (landscape 1366x768 design) with its element pictures and the
// English texts, and one game of the chosen set with every other element opened.
struct AlphabetBenchWorld {
    explicit AlphabetBenchWorld(int set) {
        ofSetLogLevel(OF_SILENT);
        clearXmlDocumentCache();
        registerAllClasses();
        registerConditionClasses();
        app.setResourceRoot(kSource + "/data");
        app.setAspectFolder("1366x768");
        std::unique_ptr<ImageManager> images(new ImageManager());
        images->setVariant(0, {"1366x768", 1.0f});
        images->setFileLoader(new AlphabetBenchLoader());
        app.setImageManager(std::move(images));
        app.setConfig(std::unique_ptr<Config>(new Config()));
        Application::setInstance(&app);
        PlayfieldModule::of(app).loadElementImages();
        localization.reset(new Localization(app.resourcePath("localization"), "EN"));
        utf8::CharacterSet characters;
        localization->setLanguage("EN", characters);
        Localization::setInstance(localization.get());

        episode.reset(new LogicEpisode(set ? "large" : "demo"));
        episode->load(set ? kSource + "/bench/data/large_game/episode/episode_csv.xml"
                          : kSource + "/data/episodes/main_game_2/episode.xml");
        game.initFromLogic(*episode);
        game.reset(0);
        int i = 0;
        for (const auto& entry : episode->elements.elements)
            if (i++ % 2 == 0) game.openElement(entry.first, 0, false);
    }
    ~AlphabetBenchWorld() {
        Localization::setInstance(nullptr);
        Application::setInstance(nullptr);
        clearXmlDocumentCache();
    }

    std::unique_ptr<AlphabetWidget> makeIndex() {
        TiXmlDocument document;
        document.Parse("<AlphabetWidget name='search' width='561' height='568' clip='1'"
                       " header_xml='interface/alphabet_header.xml' header_label='letters'/>");
        std::unique_ptr<AlphabetWidget> index(new AlphabetWidget());
        index->loadXml("groups_landscape.xml", document.RootElement());
        Game* g = &game;
        index->setElementProvider([g]() { return g->getOpenedElements(); });
        return index;
    }

    Application app;
    std::unique_ptr<Localization> localization;
    std::unique_ptr<LogicEpisode> episode;
    Game game;
};

const char* setName(int set) { return set ? "large" : "demo"; }

void BM_BuildIndex(benchmark::State& state) {
    const int set = static_cast<int>(state.range(0));
    AlphabetBenchWorld world(set);
    std::unique_ptr<AlphabetWidget> index = world.makeIndex();
    index->prepare();
    for (auto _ : state) {
        index->rebuild();
        benchmark::DoNotOptimize(index->getPictures().size());
    }
    state.SetLabel(setName(set));
    state.counters["pictures"] = static_cast<double>(index->getPictures().size());
    index->unload();
}
BENCHMARK(BM_BuildIndex)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ScrolledIndex(benchmark::State& state) {
    const int set = static_cast<int>(state.range(0));
    AlphabetBenchWorld world(set);
    std::unique_ptr<AlphabetWidget> index = world.makeIndex();
    index->prepare();
    index->activate();
    Widget* content = index->getContent();
    const float middle = -(content->getFrame().height - index->getFrame().height) / 2;
    for (auto _ : state) {
        state.PauseTiming();
        content->setPosition(0, middle);
        index->fitToChildren(false);
        state.ResumeTiming();
        double elapsed = 16;
        index->update(elapsed);
    }
    state.SetLabel(setName(set));
    state.counters["items"] = static_cast<double>(content->children().size());
    index->unload();
}
BENCHMARK(BM_ScrolledIndex)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int64_t gAlphabetBenchClock = 0;
int64_t alphabetBenchClock() { return gAlphabetBenchClock; }

void BM_RebuildLog(benchmark::State& state) {
    const int set = static_cast<int>(state.range(0));
    AlphabetBenchWorld world(set);
    GameFlow& flow = GameModule::of(world.app).getGameFlow();
    flow.init(kSource + "/data/tessel_zorvan.xml");
    flow.setCurrentGame("main_game_1");
    Game* game = flow.getCurrentGame();
    NotificationMng notifications;
    NotificationMng::setInstance(&notifications);
    Game::setClock(&alphabetBenchClock);
    const char* names[] = {"fire", "water", "earth", "air", "steam", "lava", "mud", "dust", "rain", "cloud"};
    for (int i = 0; i < 100; ++i) {
        gAlphabetBenchClock = 1000 + i * 2;
        LogicReactionInfo reaction;
        reaction.sources.add(names[i % 10]);
        reaction.sources.add(names[(i / 10) % 10]);
        reaction.result.add(names[(i + 3) % 10]);
        if (game) game->addLastReaction(reaction);
    }
    for (int i = 0; i < 20; ++i) {
        auto* info = new NotificationInfo("HINT_RECHARGED", "notification/game_unlocked.png", "", "");
        info->time = 1001 + i * 10;
        notifications.add(info);
    }
    TiXmlDocument document;
    document.Parse("<ReactionLogWidget name='log' width='621' height='568' clip='1'"
                   " reaction_item_xml='interface/log_reaction_item.xml'"
                   " notification_item_xml='interface/log_notification_item.xml'/>");
    ReactionLogWidget log;
    log.loadXml("groups_landscape.xml", document.RootElement());
    for (auto _ : state) {
        log.prepare();
        benchmark::DoNotOptimize(log.getEntries().size());
    }
    state.SetLabel(setName(set));
    state.counters["entries"] = static_cast<double>(log.getEntries().size());
    log.unload();
    Game::setClock(nullptr);
    NotificationMng::setInstance(nullptr);
}
BENCHMARK(BM_RebuildLog)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
