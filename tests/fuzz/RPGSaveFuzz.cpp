// Reads arbitrary bytes as the mini game's save file "rpg_save.xml" (stored as the device
// keeps it) through the main object's whole-file load, with a hero whose four parameters
// carry their bottle processes, both bottle stocks and two scripted conditions; then drives
// what the loaded state reaches: the state pass, the hero's target, experience, a blow that
// drinks a bottle, the main object's rewrite of "game" and a second load of that. The stocks
// must stay within their bounds after a change and the hero's health within [0, maximum].
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/Config.h"
#include "driver/FuzzFiles.h"
#include "game/GameRegistry.h"
#include "ofLog.h"
#include "desktop/SteamDevice.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGEntityLogic.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGItemBottle.h"
#include "rpg/RPGObject.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGSaveInfo.h"
#include "rpg/RpgRegistry.h"
#include "utils/json/JsonDocument.h"

namespace {

struct RpgSaveFuzzSetup {
    RpgSaveFuzzSetup() {
        ofSetLogLevel(OF_SILENT);
        registerConditionClasses();
        registerRpgClasses();
        folder = fuzzfiles::makeScratchFolder("qz_rpg_save_fuzz");
        std::filesystem::create_directories(folder + "/rpg");
        device.writeFile(folder + "/rpg/conditions.xml",
                         "<Conditions><Condition class='initial' id='a' cmd='x'><Action cmd='y' id='y1'/></Condition>"
                         "<Condition class='initial' cmd='z'/></Conditions>");
        app.setDocumentRoot(folder);
        app.setResourceRoot(folder);
        app.setConfig(std::unique_ptr<Config>(new Config()));
        Application::setInstance(&app);
        Device::setInstance(&device);
    }
    ~RpgSaveFuzzSetup() {
        rpg::RPGGame::resetForTests();
        Device::setInstance(nullptr);
        Application::setInstance(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    Application app;
    SteamDevice device;
};

void rpgSaveFuzzHero(rpg::RPGPlayerLogic& hero) {
    JsonDocument json(R"({"val": 50, "max": 100, "skillPoint": {"mult": 2}})");
    for (int id : {0, 1}) {
        auto* parameter = new rpg::TPlayerParamValMax(id);
        parameter->addProcess(std::make_unique<rpg::TButtleItemProcess>(parameter, id == 0 ? 1 : 2));
        hero.addParameter(json.getRoot(), parameter);
    }
    for (int id : {2, 3}) hero.addParameter(json.getRoot(), new rpg::TPlayerParamVal(id));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RpgSaveFuzzSetup setup;
    rpg::RPGGame::resetForTests();
    rpg::RPGObject::resetIdsForTests();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(setup.folder, ignored))
        if (entry.path().filename().string().rfind("rpg_save.xml", 0) == 0) std::filesystem::remove(entry.path(), ignored);
    setup.device.writeFile(rpg::RPGSaveInfo::path(), std::string(reinterpret_cast<const char*>(data), size));

    rpg::RPGGame& game = rpg::RPGGame::instance();
    rpg::RPGPlayerLogic& hero = game.getHeroLogic();
    rpgSaveFuzzHero(hero);
    game.prepareEntry();
    game.loadFromFile();
    rpg::RPGEntityLogic::reapplyAll();
    hero.getTarget().resolve();
    hero.update(16);
    hero.getSpeedFactor();
    game.getHeroSpeed();
    while (Command* command = game.nextConditionCommand()) command->completed = true;

    for (int type : {1, 2}) {
        rpg::RPGItemBottle* bottle = game.getBottle(type);
        bottle->add(1);
        if (!(bottle->getValue() >= 0.0 && bottle->getValue() <= bottle->getMaximum())) __builtin_trap();
        bottle->drink();
    }
    game.addHeroExperience(1234.5);
    if (rpg::AParameter* health = hero.getParameter(1)) {
        health->sub(1e9);
        const double value = health->getValue();
        if (!(value >= 0.0 && value <= std::max(0.0, health->getMax()))) __builtin_trap();
    }
    game.saveToFile();
    game.loadFromFile();
    return 0;
}
