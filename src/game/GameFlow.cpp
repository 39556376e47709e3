#include "game/GameFlow.h"

#include <atomic>

#include "game/Game.h"

namespace {
std::atomic<GameFlow*> published{nullptr};
}

GameFlow::GameFlow() = default;

GameFlow::~GameFlow() {
    GameFlow* self = this;
    published.compare_exchange_strong(self, nullptr);
    openedElements.save();
    games.clear();
}

GameFlow* GameFlow::instance() { return published.load(); }

void GameFlow::setInstance(GameFlow* flow) { published.store(flow); }

int32_t GameFlow::sumReactionProperty(const std::string& /*property*/) {
    // the sums over the games' reactions come with the game flow's own work
    return 0;
}

void GameFlow::init(const std::string& packageListPath) { packages.readPackages(packageListPath); }

void GameFlow::createGames() {
    clearGames();
    openedElements.init();
    for (const std::string& name : packages.copyNames()) {
        LogicEpisode* episode = packages.getEpisode(name);
        if (!episode) continue;
        const std::string type = episode->gameType.empty() ? std::string("main") : episode->gameType;
        std::unique_ptr<Game> game(im::FactoryObject::createOrDefault<Game>(type));
        game->initFromLogic(*episode);
        Game* raw = game.get();
        games[name] = std::move(game);
        raw->reset(0);
    }
}

Game* GameFlow::getGame(const std::string& name) const {
    auto it = games.find(name);
    return it == games.end() ? nullptr : it->second.get();
}

void GameFlow::clearGames() {
    // what changed is written before the lists are emptied, and an emptied list is never
    // written over the file
    openedElements.save();
    games.clear();
    openedElements.clearMain();
}

void GameFlow::update() { openedElements.save(); }
