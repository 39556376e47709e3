#pragma once
// The mini game's save in the writable folder with the hero's experience set (qz_gamedump
// --rpg-experience): the hero's experience and the level it gives are written into the
// hero's logic in the save's "game" element, through the save file's own reading and writing
// (the device keeps it Base64-encoded); everything else in the file is kept. Without a
// readable save a new one holds the hero's two values alone (the game takes the rest from a
// new game). Prints {"experience": N, "level": L, "written": true|false}.
//
// Needs the application's writable folder and the device set up.
#include <string>

std::string writeHeroExperience(int experience);
