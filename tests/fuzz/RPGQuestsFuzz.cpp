// Reads arbitrary bytes as the mini game's data base and so its quest catalogue, then drives
// what the quests can reach: every quest draws its rewards, shows its texts and skip price, is
// accepted, runs frames with the hero running, hears kills, gold, the hero's death and a
// level-up, is saved and read back, and is completed by paying; the completion dialog is
// presented and the next quest is offered again. Only one quest may be active at a time, and
// a completed quest must not be active.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "app/Application.h"
#include "app/Config.h"
#include "driver/FuzzFiles.h"
#include "core/EventDispatcher.h"
#include "ofLog.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGEntityLogic.h"
#include "rpg/RPGEvents.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGGoal.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGQuest.h"
#include "rpg/RPGQuestManager.h"
#include "rpg/RpgRegistry.h"
#include "base/Random.h"

namespace {

struct RpgQuestsFuzzSetup {
    RpgQuestsFuzzSetup() {
        ofSetLogLevel(OF_SILENT);
        registerRpgClasses();
        folder = fuzzfiles::makeScratchFolder("qz_rpg_quests_fuzz");
        std::filesystem::create_directories(folder + "/rpg");
        // the writable folder apart from the resources, whose files are read as they are
        std::filesystem::create_directories(folder + "/home");
        app.setDocumentRoot(folder + "/home");
        app.setResourceRoot(folder);
        app.setConfig(std::unique_ptr<Config>(new Config()));
        Application::setInstance(&app);
    }
    ~RpgQuestsFuzzSetup() {
        rpg::RPGGame::resetForTests();
        rpg::RPGDatabase::resetForTests();
        Application::setInstance(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    Application app;
};

int64_t rpgQuestsFuzzClock() { return 1234; }

void rpgQuestsFuzzCheck() {
    int active = 0;
    for (const auto& slot : rpg::RPGDatabase::instance().questManager.getQuests()) {
        if (slot.second->active) ++active;
        if (slot.second->active && slot.second->completed) __builtin_trap();
    }
    if (active > 1) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RpgQuestsFuzzSetup setup;
    rpg::RPGGame::resetForTests();
    rpg::RPGDatabase::resetForTests();
    rpg::RPGQuest::setClock(&rpgQuestsFuzzClock);
    qzSrand(1);
    const std::string file = setup.folder + "/rpg/database.xml";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    rpg::RPGDatabase& database = rpg::RPGDatabase::instance();
    rpg::RPGQuestManager& manager = database.questManager;
    rpg::RPGGame& game = rpg::RPGGame::instance();
    game.prepareEntry();
    rpg::RPGPlayerLogic& hero = game.getHeroLogic();
    hero.changeState(rpg::RPGEntityLogic::kMoving);
    hero.setRunning(true);

    std::vector<rpg::RPGQuest*> quests;
    for (const auto& slot : manager.getQuests()) quests.push_back(slot.second.get());
    std::size_t visited = 0;
    for (rpg::RPGQuest* quest : quests) {
        if (++visited > 32) break;
        quest->computeRewards();
        quest->text();
        quest->skipPrice();
        quest->accept();
        rpgQuestsFuzzCheck();
        for (int frame = 0; frame < 3; ++frame) manager.update(400);
        EventDispatcher::instance().post("e_player_kill", &hero);
        rpg::postJson("e_rpg_change_money", nullptr, "{\"change\": 7}");
        EventDispatcher::instance().post("e_hero_dies", &hero);
        quest->goalText();
        quest->skipPrice();
        for (rpg::RPGGoal* goal : quest->currentStageGoals()) goal->remainingText();
        TiXmlElement saved("quests");
        manager.serialize(&saved);
        manager.deserialize(&saved);
        rpgQuestsFuzzCheck();
        game.addHeroExperience(350);
        if (!quest->completed) {
            quest->complete();
            quest->stopStageGoals();
        }
        rpgQuestsFuzzCheck();
        quest->offerAgain();
        hero.setQuest(std::string());
    }
    manager.countCompleted();
    return 0;
}
