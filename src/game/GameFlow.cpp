#include "game/GameFlow.h"

int32_t GameFlow::sumReactionProperty(const std::string& /*property*/) {
    // no game is loaded yet: the sum over no games
    return 0;
}

void GameFlow::init(const std::string& packageListPath) { packages.readPackages(packageListPath); }
