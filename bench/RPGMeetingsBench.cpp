// The replay of the time away on the demo's data base: two hours at the demo's settings, a
// day, and the capped worst case (a maximum of a year with walking gaps of one second). Each
// iteration starts from a fresh hero of the demo and the same seed; the counters give the
// loop steps (encounters and empty walks), the events the run posted, and what the
// statistics box would show (metres, kills, women, beers), so the time per step and the
// length of the demo's story can be read side by side. A new hero of the demo wins two dozen
// fights or so and is beaten once wolves come (level 1): two hours and a day then tell the
// same story, and "beaten" says so.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Config.h"
#include "game/Commodities.h"
#include "game/GameRegistry.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "ofLog.h"
#include "rpg/AParameter.h"
#include "rpg/RPGBackgroundRun.h"
#include "rpg/RPGBackgroundStatictic.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGItemBottle.h"
#include "rpg/RPGPlayerLogic.h"
#include "base/Random.h"

namespace {

// Counts every event the run may post.
class MeetingsBenchEvents : public EventListener {
public:
    MeetingsBenchEvents() {
        for (const char* name :
             {"e_need_generate_boss", "e_met_mistress", "e_drank_beer", "e_player_kill", "e_rpg_show_message",
              "e_rpg_player_speech", "e_five_enemies_killed", "e_rpg_change_money", "e_rpg_change_exp",
              "e_rpg_change_level", "e_level_up", "e_hero_change_power", "e_hero_change_halth", "e_hero_dies",
              "e_rpg_entity_change_state", "e_entity_on_run", "e_rpg_enemy_dies", "e_enemy_change_halth",
              "e_use_bottle_health", "e_use_bottle_power", "e_dust_set", "e_get_dressed",
              "e_rpg_skill_point_change_val", "e_enemy_show_health", "e_enemy_hide_health"})
            EventDispatcher::instance().addListener(name, this);
    }
    ~MeetingsBenchEvents() override { stopListening(); }
    bool onEvent(Event*) override {
        ++count;
        return false;
    }
    long long count = 0;
};

struct MeetingsBenchWorld {
    MeetingsBenchWorld() {
        ofSetLogLevel(OF_SILENT);
        registerCommodityClasses();
        app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
        app.setConfig(std::unique_ptr<Config>(new Config()));
        Application::setInstance(&app);
        Commodities::setInstance(&registry);
        registry.loadText("<Commodities><Commodity name='gold'/><Commodity name='mana'/></Commodities>", "bench");
        rpg::RPGDatabase::instance().load(std::string(QZ_SOURCE_DIR) + "/data/rpg/database.xml");
        settings = rpg::makeMeetingRunSettings();
    }
    ~MeetingsBenchWorld() {
        Commodities::setInstance(nullptr);
        Application::setInstance(nullptr);
    }
    // A new game's hero, standing, with a new game's bottles and purse.
    static void freshHero() {
        rpg::RPGGame& game = rpg::RPGGame::instance();
        game.prepareEntry();
        game.getBottle(1)->setValue(1);
        game.getBottle(2)->setValue(0);
        game.purse.setValue(0);
        rpg::RPGPlayerLogic& hero = game.getHeroLogic();
        hero.init(rpg::RPGDatabase::instance().getObject("hero"), nullptr);
        hero.getExperience().setValue(0);
        hero.getLevel().setValue(0);
        hero.setRunning(false);
        hero.changeState(rpg::RPGEntityLogic::kIdle);
    }

    Application app;
    Commodities registry;
    rpg::MeetingRunSettings settings;
};

MeetingsBenchWorld& meetingsBenchWorld() {
    static MeetingsBenchWorld* world = new MeetingsBenchWorld();
    return *world;
}

// range(0): 0 two hours at the demo's settings, 1 a day, 2 the capped worst case (a hero with
// a full stock of health bottles, who is not beaten before the cap)
void BM_ReplayTheTimeAway(benchmark::State& state) {
    MeetingsBenchWorld& world = meetingsBenchWorld();
    rpg::MeetingRunSettings settings = world.settings;
    settings.minDelay = 10000;
    double elapsed = 7200.0 * 1000.0;
    settings.maxDelay = elapsed;
    if (state.range(0) == 1) {
        elapsed = 86400.0 * 1000.0;
        settings.maxDelay = elapsed;
    } else if (state.range(0) == 2) {
        elapsed = 365.0 * 86400.0 * 1000.0;
        settings.maxDelay = elapsed;
        settings.minDelay = 1000;
        settings.gapMin = settings.gapMax = 0.5f;
    }
    rpg::RPGGame& game = rpg::RPGGame::instance();
    rpg::RPGBackgroundStatictic& statistic = game.getBackgroundStatistic();
    std::size_t steps = 0;
    long long events = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MeetingsBenchWorld::freshHero();
        if (state.range(0) == 2) game.getBottle(2)->setValue(99);
        qzSrand(11);
        MeetingsBenchEvents counted;
        state.ResumeTiming();
        game.live = 0;
        steps = rpg::runEncounters(settings, elapsed);
        game.live = 1;
        events = counted.count;
    }
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["events"] = static_cast<double>(events);
    state.counters["metres"] = statistic.metres;
    state.counters["kills"] = statistic.kills;
    state.counters["women"] = statistic.women;
    state.counters["beers"] = statistic.beers;
    state.counters["gold"] = statistic.gold;
    state.counters["beaten"] = game.getHeroLogic().getHealthValue() == 0.0f ? 1 : 0;
}
BENCHMARK(BM_ReplayTheTimeAway)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
