#pragma once
// The plain text saves that older releases of the family's titles left in the writable
// folder, and their import into the games of the game flow (used by the sibling-title save
// converters).
//
//   found-element lists ("found_elements_save.txt", "found_elements_save_q1.txt", ...):
//       element names separated by line feeds and carriage returns; empty names are skipped.
//   mini-game saves ("tetrix_save.txt", "match_save.txt"):
//       key/value text ("a = 1; b = 2;"), kept as it is apart from every carriage return and
//       line feed pair, which is removed.
//
// Every file is read defensively: a missing, unreadable, oversized or empty file is logged and
// skipped (the import answers false); a list cut short imports the names it holds. The games
// are written through their own save, which replaces the file atomically.
#include <cstddef>
#include <string>
#include <vector>

class Game;
class GameFlow;

namespace oldsaves {

// Old files larger than this are not read (the old lists held a few hundred names).
constexpr std::size_t kMaxOldSaveBytes = 1u << 20;

// The names of a found-element list, in file order.
std::vector<std::string> parseFoundElements(const std::string& text);
// The text without its carriage return and line feed pairs.
std::string removeLineBreakPairs(const std::string& text);
// The file of that name in the writable folder, read through the device's file storage.
// False, with a log line, when there is no application or device, the file is missing,
// cannot be read or is larger than kMaxOldSaveBytes.
bool readOldSave(const std::string& fileName, std::string& out);

// Completes the game for the converters: nothing when it is complete already; otherwise it
// is marked complete, every element of its episode is opened, and in the episode's action
// "check_finish" every "unlock" command is marked done and its game (first parameter)
// unlocked.
void completeGame(GameFlow& flow, Game& game);
// Opens every name of the list in the game (no ghost time, not counted again); completes the
// game when then every element is found; saves it. False without such a game or when the
// file gives no names.
bool importFoundElements(GameFlow& flow, const std::string& fileName, const std::string& gameName);
// Keeps the mini-game text in the game's property "userData", with "converter" set to the
// converter's version text, and unlocks the game. False without such a game, when the game
// was imported before ("converter" is not empty) or the file cannot be read.
bool importMiniGameSave(GameFlow& flow, const std::string& fileName, const std::string& versionText,
                        const std::string& gameName);
// The older mini game's key names in "userData" get their current names beside them
// ("formatVersion" -> "version", "curLevel" -> "level", "scores" -> "score"); the text is
// written back in key order and the game saved.
void renameMatchtrixKeys(Game& game);

}  // namespace oldsaves
