#include "game/GameFlow.h"

int32_t GameFlow::sumReactionProperty(const std::string& /*property*/) {
    // no game is loaded yet: the sum over no games
    return 0;
}

void GameFlow::init(const std::string& packageListPath) { packages.readPackages(packageListPath); }

Game* GameFlow::addGame(const std::string& name) {
    for (std::unique_ptr<Game>& game : games)
        if (game->getName() == name) {
            game.reset(new Game(name));
            return game.get();
        }
    games.emplace_back(new Game(name));
    return games.back().get();
}

Game* GameFlow::getGame(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (const std::unique_ptr<Game>& game : games)
        if (game->getName() == name) return game.get();
    return nullptr;
}

std::string GameFlow::getGameToContinue() const {
    if (getGame(currentGame)) return currentGame;
    for (const std::unique_ptr<Game>& game : games)
        if (!game->isCompleted()) return game->getName();
    return games.empty() ? std::string() : games.back()->getName();
}

void GameFlow::resetGame(const std::string& name) {
    if (Game* game = getGame(name)) game->reset();
}

uint32_t GameFlow::countElementsOverGames(const std::string&, int) const {
    std::set<std::string> opened;
    for (const std::unique_ptr<Game>& game : games)
        opened.insert(game->getOpenedElements().begin(), game->getOpenedElements().end());
    return static_cast<uint32_t>(opened.size());
}

void GameFlow::recordLayout(const std::string& name, const std::string& parameter, Command* requester) {
    recordedLayout = name;
    recordedParameter = parameter;
    layoutRequester = requester;
}

void GameFlow::completePendingLayout() {
    if (!layoutRequester) return;
    layoutRequester->completed = true;
    layoutRequester = nullptr;
}
