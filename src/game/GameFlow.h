#pragma once
// The game flow: the games of the game-package list, the game commands and the sums over all
// games. So far it reads the package list (the game definitions); the games themselves, their
// commands and sums join later, and with no games every sum is 0.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/PackageList.h"
#include "gui/Command.h"
#include "gui/IUpdatable.h"

class GameFlow : public IUpdatable {
public:
    // The sum over all games of the named reaction property (values with the action "+"
    // added, "-" subtracted). 0 while no game is loaded.
    static int32_t sumReactionProperty(const std::string& property);

    // Reads the package list from its fixed place (PackageList::kDefaultPath) or the given
    // path, with every package's episode. Runs on the loading thread at start-up.
    void init(const std::string& packageListPath = PackageList::kDefaultPath);

    const PackageList& getPackageList() const { return packages; }

    // --- games of the package chain ------------------------------------------------------
    // Adds a game at the end of the chain (replacing one of the same name); the flow owns it.
    Game* addGame(const std::string& name);
    // The game of that name; null for an empty name or one the flow does not hold.
    Game* getGame(const std::string& name) const;
    void setCurrentGame(const std::string& name) { currentGame = name; }
    const std::string& getCurrentGameName() const { return currentGame; }
    // The remembered game (the current one) when it exists, else the first unfinished game
    // of the chain, else the last; empty without games.
    std::string getGameToContinue() const;
    // Resets the game of that name; nothing for an unknown name.
    void resetGame(const std::string& name);
    // The number of distinct opened elements over the games of the chain.
    uint32_t countElementsOverGames(const std::string& gameName, int flag) const;

    // The game layout recorded by the game's "show_layout" (name, parameter, requesting
    // command); the command "game_layout" switches to it.
    void recordLayout(const std::string& name, const std::string& parameter, Command* requester);
    const std::string& getRecordedLayout() const { return recordedLayout; }
    // When the recorded request has a requesting command: marks it done and forgets it.
    void completePendingLayout();

    void update(double& frameTime) override {}

private:
    PackageList packages;
    std::vector<std::unique_ptr<Game>> games;
    std::string currentGame;
    std::string recordedLayout;
    std::string recordedParameter;
    Command* layoutRequester = nullptr;
};
