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
// so that its Base64 starts with the letters "I2NoZWNrZWQg" and ends with "I2VuZAo=". The file
// is read by app/EditedSettings.h.
#include <cstddef>
#include <cstdint>
#include <string>

// The text the store device encodes for settings lines as Config::text writes them.
std::string checkedSettingsText(const std::string& lines);

// The check of one settings line, its line feed included (CRC-32).
std::uint32_t settingsLineCheck(const char* line, std::size_t size);
