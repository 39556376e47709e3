// Reads arbitrary bytes as the boss fight's tuning and price: the input up to the first line
// "====" is the "info" JSON of the data base's "boss_fighting_cfg", the rest the configured
// price "price_boss_attack". The timing bar (with its background, zone, sword, buttons,
// currency pages and price label) is prepared with them, then runs what they can steer: bouts
// started and ended by the bar's events, frames of every length, taps on and beside its
// buttons, attempts with and without a bought sure hit (gold, mana, unlimited mana, money
// short, a device that sells currency), the pause, a second preparation, and its destruction
// while its shortage box is queued.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Config.h"
#include "driver/FuzzFiles.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/GameRegistry.h"
#include "gui/DialogManager.h"
#include "core/EventDispatcher.h"
#include "gui/JButton.h"
#include "core/JEvent.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "ofLog.h"
#include "desktop/SteamDevice.h"
#include "rpg/RPGBossFighting.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGSoundManager.h"
#include "screens/PageController.h"

namespace {

class BossFightingFuzzDevice : public SteamDevice {
public:
    bool canBuyCurrency() override { return sells; }
    bool sells = false;
};

struct BossFightingFuzzSetup {
    BossFightingFuzzSetup() {
        ofSetLogLevel(OF_SILENT);
        registerCommodityClasses();
        folder = fuzzfiles::makeScratchFolder("qz_rpg_boss_fighting_fuzz");
        app.setDocumentRoot(folder);
        app.setResourceRoot(folder);
        app.setConfig(std::unique_ptr<Config>(new Config()));
        Application::setInstance(&app);
        Device::setInstance(&device);
        Commodities::setInstance(&registry);
        registry.loadText("<Commodities><Commodity name='gold'/><Commodity name='mana'/></Commodities>", "fuzz");
    }
    ~BossFightingFuzzSetup() {
        rpg::RPGSoundManager::resetForTests();
        rpg::RPGGame::resetForTests();
        rpg::RPGDatabase::resetForTests();
        Commodities::setInstance(nullptr);
        Device::setInstance(nullptr);
        Application::setInstance(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    Application app;
    BossFightingFuzzDevice device;
    Commodities registry;
};

template <class T>
T* bossFightingFuzzAdd(Widget* parent, T* child, const ofRectangle& frame) {
    child->setOwned(true);
    child->setFrame(frame);
    parent->addChild(child, 100, true);
    return child;
}

rpg::RPGBossFighting* bossFightingFuzzBar() {
    auto* bar = new rpg::RPGBossFighting();
    bar->setFrame(ofRectangle(0, 0, 600, 100));
    bossFightingFuzzAdd(bar, new Widget("bkg"), ofRectangle(100, 40, 400, 20));
    bossFightingFuzzAdd(bar, new JImage("zone"), ofRectangle(200, 40, 90, 20));
    bossFightingFuzzAdd(bar, new JImage("sword"), ofRectangle(100, 40, 20, 20));
    bossFightingFuzzAdd(bar, new JButton("red_attack"), ofRectangle(520, 0, 60, 40));
    JButton* sure = bossFightingFuzzAdd(bar, new JButton("hit_accurate"), ofRectangle(520, 50, 60, 40));
    auto* pages = bossFightingFuzzAdd(sure, new PageController(), ofRectangle(0, 0, 20, 20));
    pages->setName("currency");
    bossFightingFuzzAdd(pages, new Widget("gold"), ofRectangle(0, 0, 20, 20));
    bossFightingFuzzAdd(pages, new Widget("mana"), ofRectangle(0, 0, 20, 20));
    bossFightingFuzzAdd(sure, new Label("text"), ofRectangle(20, 0, 40, 20));
    return bar;
}

void bossFightingFuzzPost(const char* name, const char* json) {
    JEvent event(name, nullptr, json);
    EventDispatcher::instance().dispatch(&event);
}

void bossFightingFuzzFrames(rpg::RPGBossFighting& bar, const std::vector<double>& frames) {
    for (double ms : frames) {
        double elapsed = ms;
        bar.update(elapsed);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static BossFightingFuzzSetup setup;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find("\n====\n");
    const std::string cfg = input.substr(0, split);
    const std::string price = split == std::string::npos ? std::string() : input.substr(split + 6);
    setup.device.writeFile(setup.folder + "/database.xml",
                           "<Database><Objects><RPGObjectInfo id='boss_fighting_cfg'><Info></Info></RPGObjectInfo>"
                           "</Objects></Database>");
    rpg::RPGDatabase::resetForTests();
    rpg::RPGDatabase::instance().load(setup.folder + "/database.xml");
    if (rpg::RPGObjectInfo* prototype = rpg::RPGDatabase::instance().getObject("boss_fighting_cfg"))
        prototype->infoDocument.reset(new JsonDocument("{\"info\": " + cfg + "}"));
    Config& config = *setup.app.getConfig();
    config.setString("price_boss_attack", price);
    rpg::RPGGame::resetForTests();
    rpg::RPGGame& game = rpg::RPGGame::instance();

    const std::vector<std::string> boss{"boss"};
    for (int round = 0; round < 4; ++round) {
        // round 0: money enough; 1: none; 2: none on a device that sells currency; 3: unlimited mana
        config.setBool("mana_unlimited_purchased", false);
        if (Commodity* gold = setup.registry.get("gold")) gold->consume(gold->getAmount());
        if (Commodity* mana = setup.registry.get("mana")) mana->consume(mana->getAmount());
        if (round == 0) {
            game.purse.add(100000);
            if (Commodity* mana = setup.registry.get("mana")) mana->add(100000, false);
        }
        setup.device.sells = round == 2;
        config.setBool("mana_unlimited_purchased", round == 3);
        game.paused = false;
        std::unique_ptr<rpg::RPGBossFighting> bar(bossFightingFuzzBar());
        bar->prepare();
        EventDispatcher::instance().post("e_change_bar", nullptr, &boss);
        bossFightingFuzzFrames(*bar, {0, 16, 1000, 1e9, -5});
        bossFightingFuzzPost("e_player_trying_to_attack", "{}");
        EventDispatcher::instance().post("e_boss_fight_begin", nullptr);
        bossFightingFuzzPost("e_player_trying_to_attack", R"({"accuracy": 1})");
        EventDispatcher::instance().post("e_boss_fight_begin", nullptr);
        bossFightingFuzzPost("e_player_trying_to_attack", R"({"accuracy": 0.7})");
        EventDispatcher::instance().post("e_boss_fight_begin", nullptr);
        for (const ofPoint& tap : {ofPoint(300, 50), ofPoint(550, 20), ofPoint(550, 70), ofPoint(-1, -1)}) {
            bar->touchDown(tap);
            bar->touchUp(tap);
        }
        game.paused = true;
        bossFightingFuzzFrames(*bar, {16, 16});
        game.paused = false;
        bossFightingFuzzFrames(*bar, {16, 250, 250, 250, 250, 250});
        EventDispatcher::instance().post("e_boss_fight_end", nullptr);
        bar->prepare();
        // the shortage boxes are still queued: the bar goes first, then its boxes
        bar->unload();
        bar.reset();
        while (std::unique_ptr<DialogEntry> entry{setup.app.getDialogManager().takeNext()}) {
            if (entry->delegate) entry->delegate->dialogClosed(entry->dialog.get(), entry->tag);
        }
    }
    rpg::RPGSoundManager::resetForTests();
    return 0;
}
