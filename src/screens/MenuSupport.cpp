/*
 * Gives menus null-tolerant access to the command handler, the game flow and the game module. The
 * singletons are fetched anew at every call and nothing is kept here, so a missing one yields
 * null, an empty text or no action instead of a crash.
 */
#include "screens/MenuSupport.h"

#include "app/Application.h"
#include "core/Command.h"
#include "core/CommandHandler.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameModule.h"
#include "game/LogicEpisode.h"

namespace menus {

bool appCommand(const std::string& name, const std::vector<std::string>& params) {
    return CommandHandler::dispatch(Command(name, params, std::string()));
}

Game* findGame(const std::string& name) {
    const GameFlow* flow = GameFlow::instance();
    return flow && !name.empty() ? flow->getGame(name) : nullptr;
}

std::string mainGameName() {
    const GameFlow* flow = GameFlow::instance();
    return flow ? flow->getPackageList().getFirstGameName() : std::string();
}

bool isUnlocked(const Game& game) {
    const LogicEpisode* episode = game.getEpisode();
    return game.isUnlocked() || (episode && episode->unlocked);
}

// The size is tested first, so optional parameters need no check by the caller: with one
// parameter, index 1 gives the empty text.
std::string paramAt(const std::vector<std::string>& params, std::size_t index) {
    return params.size() > index ? params[index] : std::string();
}

void markFirstShow(const std::string& game) {
    Application* app = Application::instance();
    GameModule* module = app ? GameModule::find(*app) : nullptr;
    if (module && !game.empty()) module->markFirstShowRevavi(*app, game);
}

}  // namespace menus
