#pragma once
// The game flow: the games of the game-package list, the game commands and the sums over all
// games. Only what the widget framework reads exists so far; with no games loaded every sum
// is 0.
#include <cstdint>
#include <string>

class GameFlow {
public:
    // The sum over all games of the named reaction property (values with the action "+"
    // added, "-" subtracted). 0 while no game is loaded.
    static int32_t sumReactionProperty(const std::string& property);
};
