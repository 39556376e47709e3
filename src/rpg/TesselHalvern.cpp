#include "rpg/TesselHalvern.h"

#include "rpg/RPGGame.h"

void TesselHalvern::init() { rpg::RPGGame::instance(); }
