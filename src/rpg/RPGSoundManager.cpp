#include "rpg/RPGSoundManager.h"

#include "rpg/RPGGame.h"

namespace rpg {

RPGSoundManager& RPGSoundManager::instance() {
    static RPGSoundManager* manager = new RPGSoundManager();
    return *manager;
}

bool RPGSoundManager::playSound(const std::string& name) {
    if (!RPGGame::instance().live) return false;
    if (listener_) {
        const Listener listener = listener_;
        listener(name);
    }
    return true;
}

}  // namespace rpg
