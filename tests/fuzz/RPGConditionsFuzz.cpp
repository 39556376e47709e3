// Reads arbitrary bytes as the mini game's conditions file "rpg/conditions.xml" through the
// main object's reader (the engine's XML entry point), with the tutorial steps registered and
// a page "RPGGame" on show that holds the buttons, a bottle control, the way back, the boss
// bar's zone and a chest. Then drives what the steps can hear: every event they subscribe to
// (with the senders and payloads the game gives them), the checks of the frame loop with
// their commands completed, the back step's two minutes, a save of the states and a second
// reading of them, and at last the steps' removal with the main object.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/Config.h"
#include "driver/FuzzFiles.h"
#include "game/GameRegistry.h"
#include "graphics/ScreenScale.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "core/FactoryObject.h"
#include "gui/Layout.h"
#include "ofLog.h"
#include "desktop/SteamDevice.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGObject.h"
#include "rpg/RPGTutorialCondition.h"
#include "rpg/RpgRegistry.h"

namespace {

struct RpgConditionsFuzzSetup {
    RpgConditionsFuzzSetup() {
        ofSetLogLevel(OF_SILENT);
        registerConditionClasses();
        registerRpgClasses();
        registerRpgTutorialClasses();
        ScreenScale::instance().logicalWidth = 1366;
        ScreenScale::instance().logicalHeight = 768;
        folder = fuzzfiles::makeScratchFolder("qz_rpg_conditions_fuzz");
        std::filesystem::create_directories(folder + "/rpg");
        std::filesystem::create_directories(folder + "/aspect/fuzz");
        device.writeFile(folder + "/aspect/fuzz/layouts.xml",
                         "<Layouts><Layout name='RPGGame' xml='game.xml'/><Layout name='Other' xml='other.xml'/></Layouts>");
        device.writeFile(folder + "/aspect/fuzz/game.xml",
                         "<Layout><Widget name='boost' width='88' height='88'/><Widget name='heal' x='100' width='88' height='88'/>"
                         "<Button name='back' x='200' width='88' height='88'><Event id='e_back_button_press'/></Button>"
                         "<RPGBottleControl name='bottle_health' x='300' width='88' height='88' bottle='2'/>"
                         "<Widget name='zone' x='400' y='600' width='120' height='30'/>"
                         "<Widget name='chests' width='1366' height='768'/></Layout>");
        device.writeFile(folder + "/aspect/fuzz/other.xml", "<Layout><Widget name='boost' width='88' height='88'/></Layout>");
        app.setDocumentRoot(folder);
        app.setResourceRoot(folder);
        app.setAspectFolder("fuzz");
        app.setConfig(std::unique_ptr<Config>(new Config()));
        Application::setInstance(&app);
        Device::setInstance(&device);
        CommandHandler::registerHandler("", &app);
        app.loadLayouts("layouts.xml");
    }
    ~RpgConditionsFuzzSetup() {
        rpg::RPGGame::resetForTests();
        CommandHandler::unregister("", &app);
        Device::setInstance(nullptr);
        Application::setInstance(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void show(const std::string& page) {
        app.changeLayout(page, "");
        for (int i = 0; i < 3; ++i) {
            double ms = 16;
            app.update(ms);
        }
    }
    std::string folder;
    Application app;
    SteamDevice device;
};

// The checks of a few frames, each running the fulfilled steps' commands to their end.
void rpgConditionsFuzzFrames(rpg::RPGGame& game, int count) {
    for (int i = 0; i < count; ++i) {
        int guard = 0;
        while (Command* command = game.nextConditionCommand()) {
            command->completed = true;
            if (++guard > 64) break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RpgConditionsFuzzSetup setup;
    rpg::RPGGame::resetForTests();
    setup.show("RPGGame");
    setup.device.writeFile(setup.folder + "/rpg/conditions.xml", std::string(reinterpret_cast<const char*>(data), size));

    rpg::RPGGame& game = rpg::RPGGame::instance();
    game.prepareEntry();
    rpgConditionsFuzzFrames(game, 2);

    Layout* page = setup.app.getCurrentLayout();
    Widget* bottle = page ? page->findChild("bottle_health", true) : nullptr;
    Widget* back = page ? page->findChild("back", true) : nullptr;
    Widget* chests = page ? page->findChild("chests", true) : nullptr;
    rpg::RPGObject* chest = rpg::RPGObject::createByClass("RPGItemChest");
    if (chest && chests) {
        chest->setOwned(true);
        chest->setPosition(690, 500);
        chests->addChild(chest, 0, true);
    }
    EventDispatcher& bus = EventDispatcher::instance();
    const char* const plain[] = {"e_world_loaded", "e_player_kill", "e_level_up", "e_boss_fight_begin",
                                 "e_player_trying_to_attack", "e_tutorial_faded"};
    for (const char* name : plain) bus.post(name, nullptr);
    if (chest) bus.post("e_chest_generated", chests, static_cast<im::FactoryObject*>(chest));
    rpgConditionsFuzzFrames(game, 3);
    const char* const done[] = {"e_boost_cliked", "e_heal_cliked", "e_inventory_button_press",
                                "e_inventory_attack_press", "e_inventory_buy_press", "e_player_attack_boss"};
    for (const char* name : done) bus.post(name, nullptr);
    bus.post("e_bottle_clicked", bottle);
    bus.post("e_back_button_press", back);
    bus.post("e_back_button_press", nullptr);
    rpgConditionsFuzzFrames(game, 3);
    setup.app.getScheduler().update(120001);
    rpgConditionsFuzzFrames(game, 2);
    if (chest) bus.post("e_chest_touched", chest, static_cast<im::FactoryObject*>(chest));
    if (chest && chests) chests->removeChild(chest);
    // the pages may be made again: nothing found on them above is used from here on
    setup.show("Other");
    rpgConditionsFuzzFrames(game, 2);
    setup.show("RPGGame");
    bus.post("e_boss_fight_end", nullptr);
    rpgConditionsFuzzFrames(game, 2);

    TiXmlElement saved("game");
    game.serialize(&saved);
    game.deserialize(&saved);
    rpgConditionsFuzzFrames(game, 1);
    rpg::RPGGame::resetForTests();
    return 0;
}
