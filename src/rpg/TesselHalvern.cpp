#include "rpg/TesselHalvern.h"

#include "app/Application.h"
#include "rpg/RPGGame.h"

// The mini game's object registers a command handler, hears events and reads the data base:
// it is made on the main thread, as a set-up step, not on the loading thread that runs init.
void TesselHalvern::init() {
    Application* application = Application::instance();
    if (application) application->addModuleStep([] { rpg::RPGGame::instance(); });
    else rpg::RPGGame::instance();
}
