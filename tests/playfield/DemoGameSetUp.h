#pragma once
// Set-up shared by the tests of the play field on the demo data: the classes registered,
// fresh settings, the saves folder, the group and element pictures, and the main game.
#include <memory>
#include <string>

#include "DemoImages.h"
#include "app/Config.h"
#include "game/GameFlow.h"
#include "game/GameModule.h"
#include "game/GameRegistry.h"
#include "title/TitleRegistry.h"
#include "playfield/PlayfieldModule.h"

// Registers the classes and loads the pictures of the demo game on the demo application,
// whose saves go to the folder.
inline void loadDemoGame(DemoImages& demo, const std::string& saves) {
    registerAllClasses();
    registerGameClasses();
    registerConditionClasses();
    registerCommodityClasses();
    demo.app.setConfig(std::unique_ptr<Config>(new Config()));
    PlayfieldModule::of(demo.app).loadGroupImages();
    PlayfieldModule::of(demo.app).loadElementImages();
    demo.app.setDocumentRoot(saves);
}

// Reads the demo's game list and makes the main game current (publish the device first).
inline Game* startDemoMainGame(DemoImages& demo) {
    GameFlow& flow = GameModule::of(demo.app).getGameFlow();
    flow.init(std::string(QZ_SOURCE_DIR) + "/data/tessel_zorvan.xml");
    flow.setCurrentGame("main_game_1");
    return flow.getCurrentGame();
}
