// A small program for the kill -9 tests of the settings store: it publishes the store
// device, as the game does, and then either saves whole settings forever ("save": every
// key set to A, then every key to B, and so on, one save each) or starts once ("start":
// loads the settings, as the next start of the game would, prints how many values it read
// and exits).
//
//   qz_settings_saver save <config.txt>
//   qz_settings_saver start <config.txt>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/Config.h"
#include "app/Device.h"
#include "desktop/SteamDevice.h"

namespace {

constexpr int kKeys = 24;

void setAll(Config& config, const std::string& value) {
    for (int i = 0; i < kKeys; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "key%02d", i);
        config.setString(key, value + "-" + key);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s save|start <config.txt>\n", argv[0]);
        return 2;
    }
    SteamDevice device;
    Device::setInstance(&device);
    Config config;
    config.setWritablePath(argv[2]);
    config.load();
    if (std::strcmp(argv[1], "start") == 0) {
        std::printf("%zu values\n", config.storedValues().size());
        Device::setInstance(nullptr);
        return 0;
    }
    if (std::strcmp(argv[1], "save") != 0) return 2;
    for (unsigned long round = 0;; ++round) {
        setAll(config, round % 2 == 0 ? "A" : "B");
        config.save();
        if (round == 0) {
            std::printf("saving\n");
            std::fflush(stdout);
        }
    }
}
