// Reads arbitrary bytes as the mini game's data base and replays an hour of the time away on
// it (a day gave no more paths, only more of the same fights per input: gaps as short as the
// data allows still reach the step cap within the hour): the hero is read from the data's "hero" prototype, the walking gaps from its
// "enemy_gen_cfg", and every encounter the sets can give is simulated (fights from the
// prototypes' numbers, chests, taverns, mistresses, bosses asked for). The run must stay
// within its step cap, leave no encounter's logic behind and leave the hero aiming at
// nothing; the statistics' text is built from what it counted.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/Config.h"
#include "game/Commodities.h"
#include "game/GameRegistry.h"
#include "ofLog.h"
#include "rpg/RPGBackgroundRun.h"
#include "rpg/RPGBackgroundStatictic.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGItemBottle.h"
#include "rpg/RPGMeeting.h"
#include "rpg/RPGPlayerLogic.h"
#include "base/Random.h"
#include "driver/FuzzFiles.h"

namespace {

struct RpgMeetingsFuzzWorld {
    RpgMeetingsFuzzWorld() {
        ofSetLogLevel(OF_SILENT);
        registerCommodityClasses();
        std::string pattern = fuzzfiles::scratchPattern("qz_rpg_meetings_fuzz");
        if (mkdtemp(&pattern[0])) path = pattern;
        mkdir((path + "/rpg").c_str(), 0700);
        app.setResourceRoot(path);
        app.setConfig(std::unique_ptr<Config>(new Config()));
        app.getConfig()->setUInt("social_net_meeting_gen_min_delay", 1);
        app.getConfig()->setUInt("social_net_meeting_gen_max_delay", 3600);
        Application::setInstance(&app);
        Commodities::setInstance(&registry);
        registry.loadText("<Commodities><Commodity name='gold'/><Commodity name='mana'/></Commodities>", "fuzz");
    }
    ~RpgMeetingsFuzzWorld() {
        Commodities::setInstance(nullptr);
        Application::setInstance(nullptr);
        std::remove((path + "/rpg/database.xml").c_str());
        rmdir((path + "/rpg").c_str());
        rmdir(path.c_str());
    }
    std::string path;
    Application app;
    Commodities registry;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RpgMeetingsFuzzWorld world;
    const std::string file = world.path + "/rpg/database.xml";
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    qzSrand(1);
    rpg::RPGGame::resetForTests();
    rpg::RPGDatabase::resetForTests();
    rpg::RPGDatabase::instance().load(file);
    rpg::RPGGame& game = rpg::RPGGame::instance();
    game.prepareEntry();
    game.purse.setValue(100);
    rpg::RPGPlayerLogic& hero = game.getHeroLogic();
    hero.init(rpg::RPGDatabase::instance().getObject("hero"), nullptr);
    hero.changeState(rpg::RPGEntityLogic::kMoving);
    const std::size_t logics = rpg::RPGEntityLogic::registeredCount();

    game.live = 0;
    const std::size_t steps = rpg::runEncounters(rpg::makeMeetingRunSettings(), 3600.0 * 1000.0);
    game.live = 1;
    if (steps > rpg::kMaxMeetingsPerRun) __builtin_trap();
    if (rpg::RPGEntityLogic::registeredCount() != logics) __builtin_trap();
    if (hero.getTarget().resolve() != nullptr) __builtin_trap();
    game.getBackgroundStatistic().buildText();
    hero.update(16);
    rpg::RPGGame::resetForTests();
    rpg::RPGDatabase::resetForTests();
    return 0;
}
