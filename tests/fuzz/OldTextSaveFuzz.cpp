// Arbitrary bytes as the text saves an older release of a sibling title left behind: every
// found-element list, both mini-game saves, and the tail of the old configuration. They are
// taken over the way the program does at start: the store loads the writable configuration
// through the sibling detector, the converter runs over the pending text and the common
// converter lifts the saves; the games are then made again from what was written. A second
// conversion must find nothing to do, and the next start must find the mini-game texts as
// the first one left them.
// The folders lie in memory (/dev/shm when there is one): every save and the configuration
// are flushed to disk when written, which cost more than the whole conversion.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../game/SaveConverterTestData.h"
#include "app/Application.h"
#include "driver/FuzzFiles.h"
#include "driver/FuzzQuarantine.h"
#include "app/Config.h"
#include "game/Commodities.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/Notifications.h"
#include "game/SaveConverter.h"
#include "game/SaveConverterCommon.h"
#include "title/TitleModules.h"
#include "title/TitleClasses.h"
#include "ofLog.h"
#include "desktop/SteamDevice.h"

namespace {

class ZorvanDevice : public SteamDevice {
public:
    std::string getGameID() override { return "TesselZorvan"; }
};

const char* const kOldFiles[] = {"found_elements_save.txt", "found_elements_save_q1.txt",
                                 "found_elements_save_q2.txt", "found_elements_save_q3.txt",
                                 "tetrix_save.txt", "match_save.txt"};

// The lists name the five elements of the fixture: a longer input only repeats what a shorter
// one can say, and each byte is read seven times over (six files and the configuration).
constexpr size_t kMaxInputBytes = 2048;

struct Setup {
    Setup() {
        ofSetLogLevel(OF_SILENT);
        registerGameClasses();
        registerConditionClasses();
        registerCommodityClasses();
        registerTitleClasses();
        convtest::registerFixtureTutorial();
        root = fuzzfiles::makeScratchFolder("qz_old_save_fuzz");
        ::mkdir((root + "/data").c_str(), 0700);
        ::mkdir((root + "/temp").c_str(), 0700);
        convtest::writeGameData(root + "/data");
        app.setResourceRoot(root + "/data");
        app.setDocumentRoot(root + "/temp");
        Application::setInstance(&app);
        Device::setInstance(&device);
        NotificationMng::setInstance(&notifications);
        Config::setOlderReleaseDetector(&detectSiblingConfig);
    }
    ~Setup() {
        Config::setOlderReleaseDetector(nullptr);
        NotificationMng::setInstance(nullptr);
        GameFlow::setInstance(nullptr);
        Commodities::setInstance(nullptr);
        Device::setInstance(nullptr);
        Application::setInstance(nullptr);
        cleanWritable();
        for (const char* name : {"elements.xml", "reactions.csv", "tessel_zorvan.xml", "m1.xml", "m2.xml", "m3.xml",
                                 "m4.xml", "side.xml", "q1.xml", "q2.xml", "q3.xml", "mt.xml", "bj.xml"})
            std::remove((root + "/data/" + name).c_str());
        ::rmdir((root + "/data").c_str());
        ::rmdir((root + "/temp").c_str());
        ::rmdir(root.c_str());
    }
    void cleanWritable() {
        std::vector<FolderEntry> entries;
        device.listFolder(root + "/temp", entries);
        for (const FolderEntry& entry : entries) std::remove((root + "/temp/" + entry.name).c_str());
    }
    // One start as far as the conversion; answers whether the sibling converter ran.
    bool start(Commodities& goods, std::unique_ptr<GameFlow>& flow) {
        std::unique_ptr<Config> store(new Config());
        store->setDefaults("3.1.60", device.getGameID());
        store->setWritablePath(app.documentPath("config.txt"));
        store->load();
        app.setConfig(std::move(store));
        goods.loadText("<Commodities><Commodity name='mana'/><Commodity name='hint1'/>"
                       "<Commodity name='hint2'/></Commodities>",
                       "fuzz");
        Commodities::setInstance(&goods);
        flow.reset(new GameFlow());
        GameFlow::setInstance(flow.get());
        flow->init(root + "/data/tessel_zorvan.xml");
        const bool converted = runSiblingSaveConverter(device.getGameID(), app.getConfig());
        upgradeGameSaves(device.getGameID());
        return converted;
    }

    std::string root;
    Application app;
    ZorvanDevice device;
    NotificationMng notifications;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInputBytes) return 0;
    static Setup setup;
    setup.cleanWritable();
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* name : kOldFiles) setup.device.writeFile(setup.root + "/temp/" + name, text);
    setup.device.writeFile(setup.root + "/temp/config.txt",
                           "max_episode 3\nepisode 2\nhas_save_princess 1\npassed_save_princess 1\nhas_games 1\n"
                           "extra_hints 5\nhas_fan_pass 1\n" +
                               text);

    std::string userData[2];
    {
        Commodities goods;
        std::unique_ptr<GameFlow> flow;
        setup.start(goods, flow);
        // recognised or not, the old text does not stay pending after the start
        if (!setup.app.getConfig()->getPendingConversionText().empty()) __builtin_trap();
        SaveConverterQZ16xTo2x again;
        if (runSaveConverter(setup.app.getConfig(), again)) __builtin_trap();
        for (int i = 0; i < 2; ++i) {
            Game* game = flow->getGame(i == 0 ? "matchtrix" : "bejoined");
            if (!game) __builtin_trap();
            const std::string converter = game->getOr("converter", "");
            if (!converter.empty() && converter != "1.0") __builtin_trap();
            userData[i] = game->getOr("userData", "");
        }
        flow.reset();
        GameFlow::setInstance(nullptr);
        Commodities::setInstance(nullptr);
    }
    {
        // the next start reads what was written and converts nothing again
        Commodities goods;
        std::unique_ptr<GameFlow> flow;
        if (setup.start(goods, flow)) __builtin_trap();
        for (int i = 0; i < 2; ++i) {
            Game* game = flow->getGame(i == 0 ? "matchtrix" : "bejoined");
            if (!game || game->getOr("userData", "") != userData[i]) __builtin_trap();
        }
        flow.reset();
        GameFlow::setInstance(nullptr);
        Commodities::setInstance(nullptr);
    }
    return 0;
}
