// Reads arbitrary bytes as the "game" element of the mini game's save file through the main
// object's reader, against a catalogue of three quests (a two-stage hunt with a kind, a gold
// collection and a run with a reset on death), then drives the quest the save made current:
// frames, kills, gold, the hero's death, texts, the skip price, a rewrite and a second read,
// and its completion. A read may make at most one quest current, and the hero's quest must
// name it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <tinyxml.h>

#include "app/Application.h"
#include "app/Config.h"
#include "driver/FuzzFiles.h"
#include "core/EventDispatcher.h"
#include "ofLog.h"
#include "desktop/SteamDevice.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGEntityLogic.h"
#include "rpg/RPGEvents.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGGoal.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGQuest.h"
#include "rpg/RPGQuestManager.h"
#include "rpg/RpgRegistry.h"
#include "utils/XmlUtils.h"
#include "base/Random.h"

namespace {

const char kRpgQuestSaveFuzzDatabase[] =
    "<Database><Objects>"
    "<RPGObjectInfo id='goblin' element='RPG_ENEMY_GOBLIN'><Info>{\"info\": {\"level\": 0}}</Info></RPGObjectInfo>"
    "<RPGObjectInfo id='health'><Info>{\"info\": {\"price\": 8}}</Info></RPGObjectInfo>"
    "<RPGObjectInfo id='power'><Info>{\"info\": {\"price\": 0.5}}</Info></RPGObjectInfo>"
    "</Objects><Set><Set id='enemies' chance='1'><Object id='goblin' chance='1'/></Set></Set>"
    "<Quests>"
    "<Quest id='hunt' xp='100' reward_cost='20'>"
    "<Stage stage='1'><Goal id='kill' type='kill' description='%d' start_coefficient='1' level_coefficient='1'/>"
    "<Goal id='kind' type='kill' description='%s %d' start_coefficient='1' targetKill='1'/></Stage>"
    "<Stage stage='2'><Goal id='run' type='run' start_coefficient='10' level_coefficient='2'/></Stage></Quest>"
    "<Quest id='treasure' xp='80' reward_cost='30'>"
    "<Stage stage='1'><Goal id='gold' type='collect' start_coefficient='10' level_coefficient='10'/></Stage></Quest>"
    "<Quest id='walk' xp='10' reward_cost='5'>"
    "<Stage stage='3'><Goal id='run' type='run' start_coefficient='5' isStopAllowed='0'/></Stage></Quest>"
    "</Quests></Database>";

struct RpgQuestSaveFuzzSetup {
    RpgQuestSaveFuzzSetup() {
        ofSetLogLevel(OF_SILENT);
        registerRpgClasses();
        folder = fuzzfiles::makeScratchFolder("qz_rpg_quest_save_fuzz");
        std::filesystem::create_directories(folder + "/rpg");
        std::ofstream(folder + "/rpg/database.xml", std::ios::binary) << kRpgQuestSaveFuzzDatabase;
        // the writable folder apart from the resources, whose files are read as they are
        std::filesystem::create_directories(folder + "/home");
        app.setDocumentRoot(folder + "/home");
        app.setResourceRoot(folder);
        app.setConfig(std::unique_ptr<Config>(new Config()));
        Application::setInstance(&app);
        Device::setInstance(&device);
    }
    ~RpgQuestSaveFuzzSetup() {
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

void rpgQuestSaveFuzzCheck() {
    int active = 0;
    for (const auto& slot : rpg::RPGDatabase::instance().questManager.getQuests())
        if (slot.second->active) ++active;
    if (active > 1) __builtin_trap();
    rpg::RPGQuest* current = rpg::currentQuest();
    if (active == 1 && (!current || !current->active)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RpgQuestSaveFuzzSetup setup;
    rpg::RPGGame::resetForTests();
    rpg::RPGDatabase::resetForTests();
    qzSrand(1);
    rpg::RPGDatabase& database = rpg::RPGDatabase::instance();
    rpg::RPGGame& game = rpg::RPGGame::instance();
    game.prepareEntry();
    rpg::RPGPlayerLogic& hero = game.getHeroLogic();

    TiXmlDocument document;
    if (!parseXmlText(std::string(reinterpret_cast<const char*>(data), size), &document)) return 0;
    game.deserialize(document.RootElement());
    rpgQuestSaveFuzzCheck();

    rpg::RPGQuest* quest = rpg::currentQuest();
    if (!quest) return 0;
    hero.changeState(rpg::RPGEntityLogic::kMoving);
    hero.setRunning(true);
    for (int frame = 0; frame < 3; ++frame) database.questManager.update(5000);
    EventDispatcher::instance().post("e_player_kill", &hero);
    rpg::postJson("e_rpg_change_money", nullptr, "{\"change\": 15.5}");
    EventDispatcher::instance().post("e_hero_dies", &hero);
    quest->text();
    quest->skipPrice();
    for (rpg::RPGGoal* goal : quest->currentStageGoals()) goal->remainingText();
    TiXmlElement saved("game");
    game.serialize(&saved);
    game.deserialize(&saved);
    rpgQuestSaveFuzzCheck();
    quest->complete();
    quest->stopStageGoals();
    return 0;
}
