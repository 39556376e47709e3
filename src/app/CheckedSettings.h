#pragma once
// The settings file as the game writes it: the Base64 (in lines of kBase64LineLetters letters)
// of one text that names each of its settings with a check of its line. Decoded:
//
//   #checked COUNT KEY1/CHECK1 KEY2/CHECK2 ... KEYn/CHECKn     COUNT and each CHECK: 8 lower-case
//   KEY1 VALUE1                                                hex digits; CHECKi the CRC-32 of
//   ...                                                        settings line i, its line feed
//   KEYn VALUEn                                                included; the first line ends
//   #end                                                       with blanks that put "#end" at a
//                                                              whole group of three bytes and
//                                                              all of its letters on the last line
//
// so that its Base64 starts with the letters "I2NoZWNrZWQg" and ends with "I2VuZAo=". Each key
// stands twice, in the first line and in its own: a letter changed anywhere still leaves the key
// of the setting it spoils. An earlier release wrote the checks alone ("#checked COUNT CHECK1
// ... CHECKn") on one line of letters. The file is read by app/EditedSettings.h.
#include <cstddef>
#include <cstdint>
#include <string>

// The text to encode for the settings lines as Config::text writes them ("key value\n" each).
std::string checkedSettingsText(const std::string& lines);

// The check of one settings line, its line feed included (CRC-32).
std::uint32_t settingsLineCheck(const char* line, std::size_t size);
