#pragma once
// The settings file as the game writes it knows its own text: the Base64 of the settings lines
// between a line of check values and an end line. Decoded:
//
//   #checked COUNT CHECK1 CHECK2 ... CHECKn          COUNT and each CHECK: 8 lower-case hex
//   key1 value1                                      digits; CHECKi the CRC-32 of settings line
//   ...                                              i, its line feed included; the first line
//   keyn valuen                                      ends with 0 to 2 blanks that put "#end" at
//   #end                                             a whole group of three bytes
//
// so that its Base64 starts with the letters "I2NoZWNrZWQg" and ends with "I2VuZAo=". The rule
// for a file a player or a tool changed (docs/settings.md says it for players):
//
// 1. The game's text runs from those first letters to those last ones, whatever lies between
//    its letters: line breaks, blank lines, blanks and other bytes are skipped.
// 2. Each setting of it whose check matches is read exactly; a setting whose letters were
//    changed, or beside which letters were put in or taken out, is not read. Any change is
//    named and the file kept aside.
// 3. Every other line is typed: a key name, white space and the value, or a key name alone (the
//    empty value); anything else is left out and named. Typed lines are read after the game's
//    text, so a typed setting wins over the saved one wherever it stands.
//
// Linear in the file's size: the letters are decoded four times (each way they may group after
// letters were put in or taken out) and every decoded line's check looked up.
#include <string>

struct EditedSettings;

// The text the store device encodes for settings lines as Config::text writes them.
std::string checkedSettingsText(const std::string& lines);

// Reads a file that holds a text the game wrote with checks (any number of them); false, with
// the result untouched, when it holds none (a file of an earlier release or typed by hand).
bool readCheckedSettings(const std::string& raw, EditedSettings& result);
