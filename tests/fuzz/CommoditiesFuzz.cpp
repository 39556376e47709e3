// Arbitrary bytes as a commodity definition file, as a bonus pack's JSON form and as the
// notifications file, each read through the engine's own reader; then the commodities and
// packs are used: granted, drawn, updated, written out, and the notifications shown as text,
// saved and read back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Config.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/GameRegistry.h"
#include "game/Notifications.h"
#include "title/TitleModules.h"
#include "title/TitleRegistry.h"
#include "ofLog.h"
#include "base/Random.h"

namespace {

// Every call gives the same time, so what depends on the clock repeats when an input is run again.
int64_t fixedClock() { return 1700000000; }

// Built once, as a static of the entry point, and kept for all inputs: the application instance
// set here points at the member app, so this object must outlive every use of it.
struct Setup {
    Setup() {
        ofSetLogLevel(OF_SILENT);
        registerCommodityClasses();
        registerAllClasses();
        Commodity::setClock(&fixedClock);
        app.setConfig(std::unique_ptr<Config>(new Config()));
        Application::setInstance(&app);
    }
    Application app;
};

// Loaded before the input in each mode, so the loops at the end have commodities to work on even
// when the input adds none.
const char* kBase =
    "<Commodities><Commodity name='mana'/><Commodity name='hint1'/><Commodity name='gold'/>"
    "<Commodity name='light1'/><Commodity name='light3'/><Commodity name='dotted'/>"
    "<Commodity name='pentagram_power'/><Commodity name='bonuspack'/><Commodity name='disable_repetitions'/>"
    "</Commodities>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    // Without this, data[0] would be read out of bounds and size - 1 would wrap round to a huge
    // length.
    if (size == 0) return 0;
    // A first byte of 4, for example, gives 4 % 3 = 1, the JSON form.
    const int mode = data[0] % 3;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // Seeded anew for each input, so the draws below do not depend on the inputs run before.
    qzSrand(1);
    Commodities registry;
    Commodities::setInstance(&registry);
    NotificationMng notifications;
    NotificationMng::setInstance(&notifications);
    registry.loadText(kBase, "base");
    if (mode == 0) {
        registry.loadText(text, "fuzz");
    } else if (mode == 1) {
        BonusPack* pack = registry.addBonusPackJson(text);
        if (pack) {
            pack->toJson();
            pack->grant(false);
        }
    } else {
        notifications.loadText(text);
        for (const auto& info : notifications.getNotifications()) info->toString();
        NotificationMng again;
        again.loadText(notifications.saveText());
        notifications.add(new NotificationInfo("M", "", "", ""));
    }
    for (int i = 0; i < 3; ++i) {
        // The three passes ask with 5, 6 and 7, the flag being true only in the first; a null
        // answer is skipped.
        if (BonusPack* pack = registry.chooseRandomBonusPack(5 + i, i == 0)) pack->grant(true);
        registry.getBonusPack("bonuspack");
    }
    for (const auto& entry : registry.getCommodities()) {
        Commodity* commodity = entry.second.get();
        commodity->add(3, false);
        commodity->consume(2);
        float factor = 0;
        int quantity = 0;
        commodity->getShopState(factor, quantity);
    }
    registry.update();
    registry.amountsToJson();
    // Both instances are locals of this call, so the global pointers are cleared before they go
    // out of scope.
    NotificationMng::setInstance(nullptr);
    Commodities::setInstance(nullptr);
    return 0;
}
