#pragma once
// The game flow: the games of the game-package list, the game commands and the sums over all
// games. So far it reads the package list (the game definitions) and keeps one Game per
// package; the current game, the commands and the sums join later, and every sum is 0 until
// then.
//
// The application publishes its game flow with setInstance; the games reach the others
// through instance()->getGame (null while none is published).
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "game/OpenedElementsManager.h"
#include "game/PackageList.h"

class Game;

class GameFlow {
public:
    GameFlow();
    ~GameFlow();
    GameFlow(const GameFlow&) = delete;
    GameFlow& operator=(const GameFlow&) = delete;

    static GameFlow* instance();
    static void setInstance(GameFlow* flow);

    // The sum over all games of the named reaction property (values with the action "+"
    // added, "-" subtracted). 0 while no game is loaded.
    static int32_t sumReactionProperty(const std::string& property);

    // Reads the package list from its fixed place (PackageList::kDefaultPath) or the given
    // path, with every package's episode. Runs on the loading thread at start-up.
    void init(const std::string& packageListPath = PackageList::kDefaultPath);
    // Initialises the opened-elements lists (so that they hear what loading opens), then
    // builds one game per package, created by the class-factory name of its episode's game
    // type (a plain Game when that yields none), binds it to the episode and loads it
    // (reset mode 0). Earlier games are deleted first.
    void createGames();
    // The game of a package; null for an unknown name.
    Game* getGame(const std::string& name) const;
    void clearGames();

    const PackageList& getPackageList() const { return packages; }
    OpenedElementsManager& getOpenedElementsManager() { return openedElements; }

    // The per-frame work that exists so far: the opened-elements lists are written when they
    // changed.
    void update();

private:
    PackageList packages;
    OpenedElementsManager openedElements;
    std::map<std::string, std::unique_ptr<Game>> games;
};
