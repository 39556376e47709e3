#pragma once
// The game flow: the games of the game-package list, the game commands and the sums over all
// games. So far it reads the package list (the game definitions); the games themselves, their
// commands and sums join later, and with no games every sum is 0.
#include <cstdint>
#include <string>

#include "game/PackageList.h"

class GameFlow {
public:
    // The sum over all games of the named reaction property (values with the action "+"
    // added, "-" subtracted). 0 while no game is loaded.
    static int32_t sumReactionProperty(const std::string& property);

    // Reads the package list from its fixed place (PackageList::kDefaultPath) or the given
    // path, with every package's episode. Runs on the loading thread at start-up.
    void init(const std::string& packageListPath = PackageList::kDefaultPath);

    const PackageList& getPackageList() const { return packages; }

private:
    PackageList packages;
};
