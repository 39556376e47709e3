#include "rpg/RPGGame.h"

#include <atomic>

#include "app/Application.h"
#include "app/Config.h"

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

void registerRpgClasses() {}

void registerRpgTutorialClasses() {}
