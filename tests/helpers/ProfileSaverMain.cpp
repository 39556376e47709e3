// A small program for the kill -9 test of the user list: it publishes the store device, as
// the game does, loads the users of a writable root and then saves the list forever, one
// user more and one user less in turn (adding "extra" and saving, then removing it, which
// saves at once). After the first save it writes one byte to its output.
//
//   qz_profile_saver <root folder>
#include <cstdio>
#include <string>

#include "app/Application.h"
#include "app/Device.h"
#include "app/ProfileStore.h"
#include "desktop/SteamDevice.h"
#include "title/TitleModules.h"

int main(int argc, char** argv) {
    useTitleModules();
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <root folder>\n", argv[0]);
        return 2;
    }
    SteamDevice device;
    Device::setInstance(&device);
    Application app;
    app.setDocumentRoot(argv[1]);
    ProfileStore store(app);
    store.load();
    for (unsigned long round = 0;; ++round) {
        if (round % 2 == 0) {
            store.addUser("extra");
            store.save();
        } else {
            store.removeUser("extra");
        }
        if (round == 0) {
            std::fputc('.', stdout);
            std::fflush(stdout);
        }
    }
}
