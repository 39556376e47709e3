#pragma once
// The surroundings of the timed offers, the automatic actions and their boxes: the game world
// on the demo data (pages, boxes, bonus packs, the default settings), a purchase manager with
// priced products whose store records every purchase it is asked for (answering at once, or
// never), a clock the test moves, and the dialogs the application queued.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "gui/DialogManager.h"
#include "gui/XmlDocumentCache.h"
#include "desktop/SteamDevice.h"
#include "shop/ShopModule.h"
#include "title/TitleRegistry.h"
#include "shop/AutoAction.h"
#include "shop/AutoOffers.h"
#include "shop/InAppManager.h"

namespace offerstest {

inline int64_t& offersWorldNow() {
    static int64_t now = 1700000000;
    return now;
}
inline int64_t offersWorldClock() { return offersWorldNow(); }

// Prices the products from a table; purchases are recorded and answered with success at once
// (or left unanswered).
class OffersStore : public SteamDevice {
public:
    bool hasInApp() override { return true; }
    void retrievePriceList(PriceList& products, Mutex*, CompletionCallback completion) override {
        for (PriceListEntry& entry : products) entry.price = prices.count(entry.name) ? prices[entry.name] : "";
        if (completion) completion();
    }
    bool buyInApp(const std::string& product, BuyInAppCallback callback) override {
        asked.push_back(product);
        if (answer && callback) callback(product, "ticket-" + product + std::to_string(asked.size()), 1, std::string());
        return true;
    }
    std::string getStore() override { return store; }
    std::map<std::string, std::string> prices;
    std::vector<std::string> asked;
    bool answer = true;
    std::string store = "desktop";
};

class OffersWorldTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        registerAllClasses();
        clearXmlDocumentCache();
        offersWorldNow() = 1700000000;
        setUpWorld(&offersWorldClock);
        Device::setInstance(&store_);
        app.getConfig()->setDefaults("1", "reagent");
        app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
        app.setAspectFolder("1366x768");
        app.loadLayouts("layouts.xml");
        registry.loadFolder(std::string(QZ_SOURCE_DIR) + "/data/shop");
        app.getDialogManager().setReadyCheck([] { return true; });
        store_.prices = {{"mana200", "$0.99"},   {"mana450", "$1.99"},   {"mana1000", "$3.99"},
                        {"mana3000", "$9.99"},  {"mana10000", "$24.99"}, {"mana30000", "$49.99"},
                        {"mana_unlimited", "$19.99"}, {"inappStarterKit", "$1.99"}, {"mana1000_x2", "$3.99"}};
    }
    void TearDown() override {
        // the offers outlive the test: both modes off, so later tests meet no running offer
        app.getConfig()->setString("auto_offers_enabled", "0");
        app.getConfig()->setString("auto_offers_minPrior_enabled", "0");
        AutoOffers::instance().refreshModes();
        AutoOffers::setOpenedCount(nullptr);
        if (ShopModule* module = ShopModule::find(app)) module->setInAppManager(nullptr);
        AutoAction::setInstance(nullptr);
        clearXmlDocumentCache();
        gametest::GameWorldTest::TearDown();
    }
    // A purchase manager with the products of the settings, owned by the shop module.
    InAppManager& makeManager() {
        ShopModule::of(app).setInAppManager(std::unique_ptr<InAppManager>(new InAppManager()));
        InAppManager& manager = *ShopModule::of(app).getInAppManager();
        manager.setFilePath(dir.path() + "/purchases.xml");
        manager.loadProducts(*app.getConfig());
        manager.registerHandlers(*app.getConfig());
        return manager;
    }
    void setMana(uint32_t amount) {
        auto* mana = dynamic_cast<CommodityInConfig*>(registry.get("mana"));
        ASSERT_NE(mana, nullptr);
        mana->setValue(amount, false);
        mana->setValue(0, true);
    }
    // The dialogs waiting in the application's queue, taken out of it (the application keeps
    // owning them).
    std::vector<Dialog*> takeQueued() {
        std::vector<Dialog*> out;
        while (DialogEntry* entry = app.getDialogManager().takeNext()) {
            out.push_back(entry->dialog.get());
            delete entry;
        }
        return out;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            double e = 50;
            app.getDialogManager().update(e);
            app.getOverlay().update(e);
        }
    }
    Dialog* shown() { return app.getDialogManager().getCurrentDialog(); }

    OffersStore store_;
};

}  // namespace offerstest
