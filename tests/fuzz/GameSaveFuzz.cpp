// Arbitrary bytes as a game's save file and as the opened-elements lists, read the way the
// game reads them: written into a writable folder through the device (which stores these
// names Base64-encoded), then loaded by Game::reset and OpenedElementsManager::init. The game
// is then played from what was restored: ghosts released, every available reaction of
// available sources applied, kids-safe switched, views, listings, progress and hints asked,
// and the save written and read back.
// The folder lies in memory (/dev/shm when there is one): each written save is flushed to
// disk, which cost more than the play itself.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../game/GameTestData.h"
#include "app/Application.h"
#include "driver/FuzzFiles.h"
#include "driver/FuzzQuarantine.h"
#include "app/Config.h"
#include "game/Game.h"
#include "game/GameRegistry.h"
#include "game/OpenedElementsManager.h"
#include "title/TitleRegistry.h"
#include "ofLog.h"
#include "desktop/SteamDevice.h"

namespace {

struct Setup {
    Setup() {
        ofSetLogLevel(OF_SILENT);
        registerConditionClasses();
        folder = fuzzfiles::makeScratchFolder("qz_save_fuzz");
        app.setDocumentRoot(folder);
        app.setConfig(std::unique_ptr<Config>(new Config()));
        Application::setInstance(&app);
        Device::setInstance(&device);
        episode = gametest::makeEpisode("fuzz");
        episode->saveName = "episode1_save.xml";
        episode->startElements.insert("c");
    }
    ~Setup() {
        Device::setInstance(nullptr);
        Application::setInstance(nullptr);
        clean();
        rmdir(folder.c_str());
    }
    void clean() {
        for (const char* name : {"episode1_save.xml", "opened_elements_save.xml", "quest_opened_elements_save.xml"}) {
            const std::string path = folder + "/" + name;
            std::remove(path.c_str());
            for (const char* suffix : {".bad", ".bad.1", ".bad.2"}) std::remove((path + suffix).c_str());
        }
    }
    std::string folder;
    Application app;
    SteamDevice device;
    std::unique_ptr<LogicEpisode> episode;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    setup.clean();
    const std::string text(reinterpret_cast<const char*>(data), size);
    setup.device.writeFile(setup.folder + "/episode1_save.xml", text);
    setup.device.writeFile(setup.folder + "/opened_elements_save.xml", text);
    setup.device.writeFile(setup.folder + "/quest_opened_elements_save.xml", text);

    OpenedElementsManager lists;
    lists.init();
    Game game;
    game.initFromLogic(*setup.episode);
    game.reset(0);
    game.getSaveVersion();

    double elapsed = 16;
    game.update(elapsed);
    if (!game.getGhosts().empty()) __builtin_trap();
    for (int round = 0; round < 2; ++round) {
        const ReactionSet available = game.getAvailableReactions();
        for (const LogicReactionInfo& reaction : available) {
            bool usable = true;
            for (const std::string& name : reaction.sources.names) usable = usable && game.isElementAvailable(name);
            if (!usable) continue;
            game.applyReaction(reaction.sources);
            // loading keeps a long list as it was; every application trims it
            if (game.getLastReactions().size() > Game::kLastReactionsLimit) __builtin_trap();
        }
        game.setKidsSafe(round == 0);
        game.getProgress(false, false, false);
        game.getProgress(true, false, true);
        std::vector<Game::ElementInfo*> listed;
        for (const auto& group : game.getOpenedGroups()) game.getGroupElements(group.first, round == 0, listed);
        game.findPossibleReaction();
        game.findReactionForNewElement();
        game.nextActionCommand();
    }
    game.setKidsSafe(false);
    lists.setKidsSafe();
    lists.save();

    // what the game wrote reads back into a game with the same elements opened
    game.save();
    Game again;
    again.initFromLogic(*setup.episode);
    again.reset(0);
    for (const auto& entry : game.getAllOpenedElements())
        if (!again.getAllOpenedElements().count(entry.first)) __builtin_trap();
    return 0;
}
