// A small program for the two-copies test: it starts as the game does on a writable root
// (the single-copy claim first, then the players), adds a player, saves the list and keeps
// running until a stop file appears (at most 30 s), so that a copy started at the same time
// surely finds it running.
//
//   qz_single_copy <root folder> <player name> <stop file>
// Exit: 0 after saving, 3 when another copy runs on the folder (nothing written), 2 on usage.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/Application.h"
#include "app/Device.h"
#include "app/ProfileStore.h"
#include "platform/linux/InstanceLock.h"
#include "desktop/SteamDevice.h"
#include "title/TitleModules.h"
#include "title/WinQZApp.h"

int main(int argc, char** argv) {
    useTitleModules();
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <root folder> <player name> <stop file>\n", argv[0]);
        return 2;
    }
    ::signal(SIGXFSZ, SIG_IGN);
    InstanceLock instance;
    if (!WinQZApp::claimWritableFolder(argv[1], instance)) return 3;
    SteamDevice device;
    Device::setInstance(&device);
    Application app;
    app.setDocumentRoot(argv[1]);
    ProfileStore store(app);
    store.load();
    store.addUser(argv[2]);
    store.setActive(argv[2]);
    const bool saved = store.save();
    for (int waited = 0; waited < 3000 && ::access(argv[3], F_OK) != 0; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Device::setInstance(nullptr);
    return saved ? 0 : 1;
}
