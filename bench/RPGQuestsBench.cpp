// The mini game's quests: a level-up that draws the rewards of every offered quest again, for
// catalogues of 10, 100 and 1,000 quests (time per quest); one frame of a running run goal,
// which posts its progress every frame, with 1, 10 and 100 listeners of that event (time per
// frame); and opening the quest board (the demo layouts of the 1366x768 window) with 10 and 100
// quests in the catalogue, the first opening (the board made, its list built) against a later
// one (the list kept), time per opening.
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "ofLog.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGEntityLogic.h"
#include "rpg/RPGEvents.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGGoal.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGQuest.h"
#include "rpg/RPGQuestBoard.h"
#include "rpg/RPGQuestManager.h"
#include "rpg/RpgRegistry.h"

namespace {

Application& questBenchApp() {
    static Application* app = [] {
        ofSetLogLevel(OF_SILENT);
        registerRpgClasses();
        Application* a = new Application();
        a->setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
        a->setAspectFolder("1366x768");
        Application::setInstance(a);
        return a;
    }();
    return *app;
}

// A catalogue of `count` two-stage quests (kill, then run).
std::string questBenchCatalogue(int count) {
    std::string text = "<Quests>";
    for (int i = 0; i < count; ++i)
        text += "<Quest id='q" + std::to_string(i) + "' xp='10' reward_cost='20'><Stage stage='1'>"
                "<Goal id='k' type='kill' start_coefficient='2' level_coefficient='1'/></Stage><Stage stage='2'>"
                "<Goal id='r' type='run' start_coefficient='10' level_coefficient='2'/></Stage></Quest>";
    return text + "</Quests>";
}

void BM_QuestLevelUpRedrawsOfferedRewards(benchmark::State& state) {
    questBenchApp();
    const int count = static_cast<int>(state.range(0));
    TiXmlDocument document;
    document.Parse(questBenchCatalogue(count).c_str());
    rpg::RPGQuestManager manager;
    manager.load(document.RootElement());
    const std::string levelUp = R"({"old": 0, "new": 300, "level": 2})";
    for (auto _ : state) rpg::postJson("e_level_up", nullptr, levelUp);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_QuestLevelUpRedrawsOfferedRewards)->Arg(10)->Arg(100)->Arg(1000);

class QuestBenchListener : public EventListener {
public:
    QuestBenchListener() { EventDispatcher::instance().addListener("e_rpg_quest_progress", this); }
    ~QuestBenchListener() override { stopListening(); }
    bool onEvent(Event* event) override {
        ++heard;
        return false;
    }
    long heard = 0;
};

void BM_QuestRunGoalFrame(benchmark::State& state) {
    questBenchApp();
    rpg::RPGPlayerLogic& hero = rpg::RPGGame::instance().getHeroLogic();
    hero.changeState(rpg::RPGEntityLogic::kMoving);
    hero.setRunning(true);
    std::vector<std::unique_ptr<QuestBenchListener>> listeners;
    for (int i = 0; i < state.range(0); ++i) listeners.emplace_back(new QuestBenchListener());
    // a target no run reaches, so every frame reports
    rpg::RPGRunGoal goal("r", "", 1e12, 0);
    goal.start();
    for (auto _ : state) goal.update(16.0);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuestRunGoalFrame)->Arg(1)->Arg(10)->Arg(100);

// The data base's catalogue replaced by `count` quests.
void questBenchUseCatalogue(int count) {
    TiXmlDocument document;
    document.Parse(questBenchCatalogue(count).c_str());
    rpg::RPGQuestManager& manager = rpg::RPGDatabase::instance().questManager;
    manager.clear();
    manager.load(document.RootElement());
}

void BM_QuestBoardFirstOpening(benchmark::State& state) {
    questBenchApp();
    questBenchUseCatalogue(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto* board = new rpg::RPGQuestBoard();
        board->prepare();
        board->unload();
        Widget::destroy(board);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuestBoardFirstOpening)->Arg(10)->Arg(100);

void BM_QuestBoardLaterOpening(benchmark::State& state) {
    questBenchApp();
    questBenchUseCatalogue(static_cast<int>(state.range(0)));
    auto* board = new rpg::RPGQuestBoard();
    board->prepare();
    board->unload();
    for (auto _ : state) {
        board->prepare();
        board->unload();
    }
    Widget::destroy(board);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuestBoardLaterOpening)->Arg(10)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
