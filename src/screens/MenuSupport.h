#pragma once
// What the play and episode menus share: sending a command to the application (the default
// command handler) and reading the games' state.
#include <string>
#include <vector>

class Game;

namespace menus {

// Sends the command to the default handler (the application); false when none is there.
bool appCommand(const std::string& name, const std::vector<std::string>& params);
// The published game flow's game of that name; null without one.
Game* findGame(const std::string& name);
// The game the game flow names as main (the first of the package list); empty without one.
std::string mainGameName();
// Unlocked: its own flag or its package entry.
bool isUnlocked(const Game& game);
// The parameter at the index, or the empty text.
std::string paramAt(const std::vector<std::string>& params, std::size_t index);
// Marks the first showing of the game's opening scene, through the game's module.
void markFirstShow(const std::string& game);

}  // namespace menus
