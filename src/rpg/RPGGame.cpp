#include "rpg/RPGGame.h"

#include <atomic>

#include "app/Application.h"
#include "app/Config.h"
#include "gui/FactoryObject.h"
#include "rpg/RPGObjectInfo.h"
#include "rpg/RPGStaticObj.h"

namespace rpg {

namespace {
std::atomic<bool> made{false};
}

RPGGame& RPGGame::instance() {
    static RPGGame* game = [] {
        made.store(true);
        return new RPGGame();
    }();
    return *game;
}

bool RPGGame::exists() { return made.load(); }

uint32_t RPGGame::getHeroItemsCount() const {
    Application* application = Application::instance();
    Config* config = application ? application->getConfig() : nullptr;
    return config ? config->getUInt("rpg_hero_items") : 0;
}

}  // namespace rpg

void registerRpgClasses() {
    IM_REGISTER_CLASS("RPGStaticObj", rpg::RPGStaticObj);
    IM_REGISTER_CLASS("RPGObjectInfo", rpg::RPGObjectInfo);
}

void registerRpgTutorialClasses() {}
