#pragma once
// For fuzz targets of the title's readers: one application per process as the game sets it
// up (the title's modules, so the game module's commodity registry and game flow, the shop
// module's purchase manager slot and automatic actions exist), the desktop store device and a private folder
// that is the document and resource root (its aspect folder "aspect/fuzz"), holding the data
// folder "title" (tests/fuzz/data/title: the buttons' effects, the boxes the offers and rewards
// open), so no input spends its time on log lines for missing files. Each input starts
// from fresh default settings and a fresh commodity registry with the commodities and the
// goods of the default products; the clock starts at one fixed time and moves only when a
// target moves it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/Config.h"
#include "FuzzData.h"
#include "FuzzFiles.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/GameModule.h"
#include "shop/ShopModule.h"
#include "gui/Dialog.h"
#include "gui/DialogManager.h"
#include "ofLog.h"
#include "desktop/SteamDevice.h"

namespace titlefuzz {

inline int64_t& clockValue() {
    static int64_t seconds = 1700000000;
    return seconds;
}

inline int64_t clockSeconds() { return clockValue(); }

const char* const kGoods =
    "<Commodities><Commodity name='mana'/><Commodity name='hint1'/><Commodity name='hint2'/>"
    "<Commodity name='hint3'/><Commodity name='gray'/><Commodity name='dotted'/><Commodity name='key'/>"
    "<Commodity name='disable_repetitions'/><Commodity name='noads_com'/>"
    "<BonusPack name='mana200'><Commodity name='mana' amount='200'/></BonusPack>"
    "<BonusPack name='mana450'><Commodity name='mana' amount='450'/></BonusPack>"
    "<BonusPack name='mana1000'><Commodity name='mana' amount='1000'/></BonusPack>"
    "<BonusPack name='mana3000'><Commodity name='mana' amount='3000'/></BonusPack>"
    "<BonusPack name='mana_unlimited'></BonusPack>"
    "<BonusPack name='starterKit'><Commodity name='mana' amount='500'/><Commodity name='hint1' amount='3'/></BonusPack>"
    "<BonusPack name='starterKitBonus'><Commodity name='hint2' amount='2'/></BonusPack>"
    "<BonusPack name='noads'><Commodity name='noads_com' amount='1'/></BonusPack>"
    "<BonusPack name='action_pack3'><Commodity name='mana' amount='50'/></BonusPack>"
    "</Commodities>";

class World {
public:
    World() {
        ofSetLogLevel(OF_SILENT);
        Commodity::setClock(&clockSeconds);
        folder_ = fuzzfiles::makeScratchFolder("qz_title_fuzz");
        app_.setResourceRoot(folder_);
        app_.setDocumentRoot(folder_);
        app_.setAspectFolder("fuzz");
        std::error_code ignored;
        std::filesystem::create_directories(folder_ + "/aspect/fuzz", ignored);
        fuzzdata::copy("title", folder_);
        Application::setInstance(&app_);
        Device::setInstance(&device_);
        reset();
    }
    ~World() {
        Commodities::setInstance(nullptr);
        Device::setInstance(nullptr);
        Application::setInstance(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // Default settings, a new registry with the goods, the clock back at its start.
    void reset() {
        clockValue() = 1700000000;
        // the copies of unreadable files an input left ("<file>.bad", "<file>.bad.N"): each input
        // starts without them, so a campaign neither fills the folder nor slows down on them
        std::error_code failed;
        for (std::filesystem::directory_iterator it(folder_, failed), end; !failed && it != end;
             it.increment(failed)) {
            const std::string name = it->path().filename().string();
            if (name.find(".bad") != std::string::npos) std::filesystem::remove(it->path(), failed);
        }
        std::unique_ptr<Config> config(new Config());
        config->setDefaults("1", "fuzz");
        app_.setConfig(std::move(config));
        goods_.reset(new Commodities());
        goods_->loadText(kGoods, "fuzz");
        Commodities::setInstance(goods_.get());
    }
    // The boxes the input queued (rewards, errors) shown and dismissed as the player would, so
    // they do not pile up from one input to the next.
    void dismissDialogs() {
        DialogManager& queue = app_.getDialogManager();
        queue.setReadyCheck([] { return true; });
        for (int i = 0; i < 64 && (queue.getCurrent() || queue.waitingCount() > 0); ++i) {
            double elapsed = 400;
            queue.update(elapsed);
            if (Dialog* dialog = queue.getCurrentDialog()) {
                dialog->update(elapsed);
                if (!dialog->isDismissing()) dialog->dismiss();
                dialog->update(elapsed);
            }
        }
        // the frame deletes the boxes the application made for their showing
        double frame = 16;
        app_.update(frame);
    }
    Application& app() { return app_; }
    Config& config() { return *app_.getConfig(); }
    SteamDevice& device() { return device_; }
    Commodities& goods() { return *goods_; }
    GameModule& module() { return GameModule::of(app_); }
    ShopModule& shop() { return ShopModule::of(app_); }
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    Application app_;
    SteamDevice device_;
    std::unique_ptr<Commodities> goods_;
};

inline World& world() {
    static World* made = new World();  // kept to the end of the process, as the game's is
    return *made;
}

}  // namespace titlefuzz
