// Arbitrary bytes as the text saves an older release of a sibling title left behind: the
// found-element lists, both mini-game saves, and the tail of the old configuration. They are
// taken over the way the program does at start: the store loads the writable configuration
// through the sibling detector, the converter runs over the pending text, then the common
// converter. Then the next start must find nothing to convert in the configuration the first
// one wrote, and read each game's save as the first start left the game (opened elements,
// completion, unlock, the converter's mark); a mini game's text, once read, reads the same at
// every later start.
// The games' saves stay in memory: their episodes name no save file, and the next start's
// games read the save text the first start's games give. A game saved to disk is made,
// written, lifted by the common converter and read again several times at a first start,
// which is the model's work and the same whatever the text; fuzz_GameSave reads arbitrary
// saves from disk. The configuration and the old files lie in memory too (/dev/shm when there
// is one).
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../game/SaveConverterTestData.h"
#include "app/Application.h"
#include "driver/FuzzFiles.h"
#include "driver/FuzzQuarantine.h"
#include "app/Config.h"
#include "game/Commodities.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameRegistry.h"
#include "game/Notifications.h"
#include "game/SaveConverter.h"
#include "game/SaveConverterCommon.h"
#include "title/TitleModules.h"
#include "title/TitleRegistry.h"
#include "ofLog.h"
#include "desktop/SteamDevice.h"

namespace {

class ZorvanDevice : public SteamDevice {
public:
    std::string getGameID() override { return "TesselZorvan"; }
};

// The old files the fixture's games take (the lists of the quests 2 and 3 have no game).
const char* const kOldFiles[] = {"found_elements_save.txt", "found_elements_save_q1.txt", "tetrix_save.txt",
                                 "match_save.txt"};

// The package list of the target: one game of each kind the conversion writes to, with the
// save-converter tests' episodes, but without save files: main_1 (the main chain), quest_1 and
// both mini games. Games of the same kind would repeat what these show (the main chain's walk
// past its end and past a missing game is reached with "max_episode" and "episode" in the
// input, as the corpus does). The quests 2 and 3 are missing on purpose: their lists have no
// game to go to, and main_1's finishing action unlocks a game that does not exist.
const char* const kDataFiles[] = {"elements.xml", "reactions.csv", "tessel_zorvan.xml", "m1.xml",
                                  "q1.xml",       "mt.xml",        "bj.xml"};
const char* const kGames[] = {"main_1", "quest_1", "matchtrix", "bejoined"};

void writeFixture(const std::string& folder) {
    auto write = [&folder](const std::string& name, const std::string& text) {
        convtest::writeDataFile(folder, name, text);
    };
    write("elements.xml", convtest::kElements);
    write("reactions.csv", "a,b,c\na,c,d\nc,d,e\n");
    write("tessel_zorvan.xml",
          "<Game><Package name='main_1' file='m1.xml'/><Package name='quest_1' file='q1.xml'/>"
          "<Package name='matchtrix' file='mt.xml'/><Package name='bejoined' file='bj.xml'/></Game>");
    write("m1.xml", convtest::episode("", "main",
                                      std::string(convtest::kIntro) +
                                          "<Condition class='all_elements' id='check_finish' cmd='unlock' "
                                          "param='quest_2'><Action cmd='complete'/></Condition>"));
    write("q1.xml", convtest::episode("", "quest", convtest::kIntro));
    // a mini game's progress is its text: its episodes have no elements
    for (const char* name : {"mt.xml", "bj.xml"})
        write(name, "<Episode version='2'><GameType>minigame</GameType><Save></Save><Actions></Actions></Episode>");
}

// The lists name the five elements of the fixture: a longer input only repeats what a shorter
// one can say, and each byte is read five times over (four files and the configuration).
constexpr size_t kMaxInputBytes = 2048;

// A game of the fixture as the next start makes it (every kind of the fixture is a plain Game),
// reading its save from the text the first start left instead of from a file.
class NextStartGame : public Game {
public:
    explicit NextStartGame(std::string text) : text_(std::move(text)) {}

protected:
    bool readSaveText(std::string& text) override {
        text = text_;
        return true;
    }

private:
    std::string text_;
};

bool sameNames(const Game::ElementIndex& a, const Game::ElementIndex& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first) return false;
    return true;
}

// A game of the same episode made from a save text, as a start makes it.
std::unique_ptr<Game> readBack(Game& game, const std::string& text) {
    std::unique_ptr<Game> next(new NextStartGame(text));
    next->initFromLogic(*game.getEpisode());
    next->reset(0);
    return next;
}

struct Setup {
    Setup() {
        ofSetLogLevel(OF_SILENT);
        registerGameClasses();
        registerConditionClasses();
        registerCommodityClasses();
        registerAllClasses();
        convtest::registerFixtureTutorial();
        root = fuzzfiles::makeScratchFolder("qz_old_save_fuzz");
        ::mkdir((root + "/data").c_str(), 0700);
        ::mkdir((root + "/temp").c_str(), 0700);
        writeFixture(root + "/data");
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
        for (const char* name : kDataFiles) std::remove((root + "/data/" + name).c_str());
        ::rmdir((root + "/data").c_str());
        ::rmdir((root + "/temp").c_str());
        ::rmdir(root.c_str());
    }
    void cleanWritable() {
        std::vector<FolderEntry> entries;
        device.listFolder(root + "/temp", entries);
        for (const FolderEntry& entry : entries) std::remove((root + "/temp/" + entry.name).c_str());
    }
    // One start as far as the conversion.
    void start(Commodities& goods, std::unique_ptr<GameFlow>& flow) {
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
        runSiblingSaveConverter(device.getGameID(), app.getConfig());
        upgradeGameSaves(device.getGameID());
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
                           "max_episode 1\nepisode 1\nhas_save_princess 1\npassed_save_princess 1\nhas_games 1\n"
                           "extra_hints 5\nhas_fan_pass 1\n" +
                               text);

    {
        Commodities goods;
        std::unique_ptr<GameFlow> flow;
        setup.start(goods, flow);
        // recognised or not, the old text does not stay pending after the start
        if (!setup.app.getConfig()->getPendingConversionText().empty()) __builtin_trap();
        SaveConverterQZ16xTo2x again;
        if (runSaveConverter(setup.app.getConfig(), again)) __builtin_trap();
        for (const char* name : kGames) {
            Game* game = flow->getGame(name);
            if (!game || !game->getEpisode()) __builtin_trap();
            const std::string converter = game->getOr("converter", "");
            if (!converter.empty() && converter != "1.0") __builtin_trap();
            // the next start reads the game as this one left it...
            const std::string first = game->saveText();
            std::unique_ptr<Game> next = readBack(*game, first);
            if (next->getOr("converter", "") != converter || next->isCompleted() != game->isCompleted() ||
                next->isUnlocked() != game->isUnlocked() ||
                !sameNames(next->getOpenedElements(), game->getOpenedElements()))
                __builtin_trap();
            // ...and a mini game's text is settled from then on: the start after it reads the
            // same save again (the first read may trim the text's outer white space and cut it at
            // a NUL, as any XML text)
            if (game->getType() == "minigame") {
                const std::string second = next->saveText();
                if (readBack(*next, second)->saveText() != second) __builtin_trap();
            }
        }
        flow.reset();
        GameFlow::setInstance(nullptr);
        Commodities::setInstance(nullptr);
    }
    {
        // the next start finds a configuration of this release and converts nothing again
        std::unique_ptr<Config> store(new Config());
        store->setWritablePath(setup.app.documentPath("config.txt"));
        store->load();
        if (!store->getPendingConversionText().empty()) __builtin_trap();
        SaveConverterQZ16xTo2x again;
        if (runSaveConverter(store.get(), again)) __builtin_trap();
    }
    return 0;
}
