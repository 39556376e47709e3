// Reads arbitrary bytes as a level file of the mini game and the save file that follows it
// (the input is split at the first line "====": the level before, the save, stored as the
// device keeps it, after). The world loads the level through the engine's layout loading,
// reads the save into its layers and the hero (made from the data base's "hero", with his
// parameters and behaviours), then runs what the data can reach: frames with the hero running
// forward and back, drinking, flirting, recovering, fighting, dead and idle, the boss-fight
// turns, dust and closing events, leaving (which saves), a second entry, and its destruction.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/Config.h"
#include "driver/FuzzFiles.h"
#include "game/GameRegistry.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "gui/XmlDocumentCache.h"
#include "ofLog.h"
#include "desktop/SteamDevice.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGEntityLogic.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGLevelControl.h"
#include "rpg/RPGObject.h"
#include "rpg/RPGPlayer.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGSaveInfo.h"
#include "rpg/RPGSoundManager.h"
#include "rpg/RPGWorld.h"
#include "rpg/RpgRegistry.h"

namespace {

struct RpgLevelFuzzSetup {
    RpgLevelFuzzSetup() {
        ofSetLogLevel(OF_SILENT);
        registerConditionClasses();
        registerRpgClasses();
        folder = fuzzfiles::makeScratchFolder("qz_rpg_level_fuzz");
        std::filesystem::create_directories(folder + "/rpg");
        std::filesystem::create_directories(folder + "/aspect/fuzz/rpg");
        device.writeFile(folder + "/rpg/conditions.xml", "<Conditions/>");
        device.writeFile(folder + "/rpg/database.xml",
                         "<Database><Objects><RPGObjectInfo id='tree' class='RPGStaticObj'/>"
                         "<RPGObjectInfo id='hero' class='RPGPlayer'><Body>-15, -110, 30, 110</Body><Info>{\"info\": "
                         "{\"power\": {\"val\": 3, \"max\": 30}, \"health\": {\"val\": 50, \"max\": 50}, "
                         "\"attack\": {\"val\": 5}, \"defense\": {\"val\": 2}, \"speed\": {\"move\": 40, \"run\": 80}, "
                         "\"drink\": {\"onStart\": [{\"img\": \"mug\", \"slot\": \"sword\"}]}}}</Info></RPGObjectInfo>"
                         "<RPGObjectInfo id='dustshake'><Info>{\"info\": {\"timeout\": 0, \"xmax\": 4}}</Info>"
                         "</RPGObjectInfo></Objects><Set><Set id='trees'><Object id='tree'/></Set></Set></Database>");
        app.setDocumentRoot(folder);
        app.setResourceRoot(folder);
        app.setAspectFolder("fuzz");
        app.setConfig(std::unique_ptr<Config>(new Config()));
        app.getConfig()->setUInt("time_level_change_delay", 10800);
        app.getConfig()->setUInt("time_level_change_duration", 3600);
        Application::setInstance(&app);
        Device::setInstance(&device);
        rpg::RPGDatabase::instance().load(folder + "/rpg/database.xml");
    }
    ~RpgLevelFuzzSetup() {
        rpg::RPGSoundManager::resetForTests();
        rpg::RPGGame::resetForTests();
        rpg::RPGDatabase::resetForTests();
        Device::setInstance(nullptr);
        Application::setInstance(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    Application app;
    SteamDevice device;
};

void rpgLevelFuzzFrames(rpg::RPGWorld& world, float direction) {
    rpg::RPGPlayerLogic& hero = rpg::RPGGame::instance().getHeroLogic();
    hero.setDirection(direction);
    hero.changeState(rpg::RPGEntityLogic::kMoving);
    hero.setRunning(true);  // until his power runs out
    for (int i = 0; i < 8; ++i) {
        double frame = 250;
        world.update(frame);
    }
    // the states his behaviours play in, each for a frame (a fight with the target the save
    // names, or with none)
    for (int state : {rpg::RPGEntityLogic::kDrinking, rpg::RPGEntityLogic::kFlirting, rpg::RPGEntityLogic::kRecovering,
                      rpg::RPGEntityLogic::kFighting, rpg::RPGEntityLogic::kBossFighting, rpg::RPGEntityLogic::kDead,
                      rpg::RPGEntityLogic::kIdle}) {
        hero.changeState(state);
        double frame = 250;
        world.update(frame);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RpgLevelFuzzSetup setup;
    rpg::RPGGame::resetForTests();
    rpg::RPGObject::resetIdsForTests();
    rpg::RPGWorld::resetProcessValuesForTests();
    clearXmlDocumentCache();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find("\n====\n");
    const std::string level = input.substr(0, split);
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(setup.folder, ignored))
        if (entry.path().filename().string().rfind("rpg_save.xml", 0) == 0) std::filesystem::remove(entry.path(), ignored);
    if (split != std::string::npos) setup.device.writeFile(rpg::RPGSaveInfo::path(), input.substr(split + 6));
    setup.device.writeFile(setup.folder + "/aspect/fuzz/rpg/lvl_forest_01.xml", level);
    setup.device.writeFile(setup.folder + "/aspect/fuzz/rpg/lvl_cave_01.xml", level);

    std::unique_ptr<rpg::RPGWorld> world(new rpg::RPGWorld());
    world->prepare();
    world->activate();
    rpgLevelFuzzFrames(*world, -1.0f);
    EventDispatcher::instance().post("e_rpg_boss_fight_starts", nullptr, int64_t{1});
    {
        JEvent dust("e_dust_set", nullptr, R"({"state": "show"})");
        EventDispatcher::instance().dispatch(&dust);
    }
    // the turns of a boss fight, whoever listens
    rpg::RPGGame::instance().getHeroLogic().changeState(rpg::RPGEntityLogic::kBossFighting);
    for (const char* turn : {"e_player_attack_boss", "e_hero_kick_b", "e_boss_attack_player", "e_boss_kick_b",
                             "e_hero_dies", "e_boss_fight_begin", "e_boss_fight_end"})
        EventDispatcher::instance().post(turn, nullptr);
    rpgLevelFuzzFrames(*world, 1.0f);
    EventDispatcher::instance().post("event_application_close", nullptr);
    world->deactivate();
    rpg::RPGGame::instance().getLevelControl().nextLevel();
    world->prepare();
    world->activate();
    rpgLevelFuzzFrames(*world, -1.0f);
    world->deactivate();
    world.reset();
    return 0;
}
