#pragma once
// The online services' part of the game's loading and the game model's way to the social
// networks. The program's module installer adds the module right after the game's
// (installGameModule) and before the shop's, so that its stage work keeps its place between
// theirs:
//   services  the fullscreen promotion operator, made and installed as the game flow's
//             promotion shower (after the game's achievements manager, before the shop's
//             bonus checker)
// installOnlineHooks (run by installOnlineModule, and by the program's start) installs, once
// for the process, the game model's social operations (game/GameSocial.h): an unlocked
// achievement and a completed game are posted through the social manager, a connection is
// asked of it.
#include "app/AppModule.h"

class OnlineModule : public AppModule {
public:
    void load(Application& app, LoadStage stage) override;
};

void installOnlineHooks();
// Installs the hooks and adds an online module to the application.
void installOnlineModule(Application& app);
