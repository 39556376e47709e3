// Reads arbitrary bytes as the price-list JSON of the desktop store device (the setting
// "steam_prices") and fills a product list from it. Every product gets a price, whatever the
// text holds, and the completion runs exactly once.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Config.h"
#include "ofLog.h"
#include "desktop/SteamDevice.h"
#include "base/Mutex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ofSetLogLevel(OF_SILENT);
    static Config* config = new Config();
    static SteamDevice* device = [] {
        SteamDevice* d = new SteamDevice();
        d->setConfig(config);
        return d;
    }();
    config->setString("steam_prices", std::string(reinterpret_cast<const char*>(data), size));
    PriceList products = {{"inapp1", ""}, {"inapp2", ""}, {"", ""}};
    Mutex lock;
    int completions = 0;
    device->retrievePriceList(products, &lock, [&] { ++completions; });
    if (completions != 1) __builtin_trap();
    if (size > 0 && config->getString("steam_prices").size() > 0)
        for (const PriceListEntry& entry : products)
            if (entry.price.empty()) __builtin_trap();
    return 0;
}
