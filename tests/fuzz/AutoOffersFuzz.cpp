// Reads arbitrary bytes as the timed offers' state file "auto_offers.xml" through the offers'
// own start-up (modes, presets, state), in auto-offer mode or in super-sale mode as the first
// byte says; then drives what the loaded windows reach: the 5-second checks, the rules' events,
// presses on products with presets, purchases, the answers the shop asks (bonus types, end
// times, discounts, the nearest end) as the clock moves, and the boxes the offers queue. After
// an offer opened (which writes the file) the state read again is the state held.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "driver/FuzzQuarantine.h"
#include "driver/TitleWorld.h"
#include "shop/AutoOffers.h"
#include "shop/InAppManager.h"

namespace {

const char* const kAutoOffersPresets =
    "<AutoOffersPresets>"
    "<Offer id='auto_offer_gt_32_elements' period='3600' repeat='0' inapp_info_id='inapp4' bonus_type='inapp_mana_x2'/>"
    "<Offer id='auto_offer_lt_100_mp' period='1800' repeat='1' inapp_info_id='inapp4' bonus_type='inapp_mana_x2'/>"
    "<Offer id='auto_offer_lt_100_mp3' period='1800' repeat='1' inapp_info_id='inapp3'/>"
    "<Offer id='auto_offer_gt_2500_mp' period='3600' repeat='0' inapp_info_id='inapp4' bonus_type='discount'/>"
    "<Offer id='auto_offer_create_i_artifact' period='3600' repeat='0' inapp_info_id='inapp4' bonus_type='inapp_mana_x2'/>"
    "<Offer id='auto_offer_create_gt_i_artifact' period='3600' repeat='1' inapp_info_id='inapp4' bonus_type='inapp_discount_x2'/>"
    "<Offer id='auto_offer_episode_unlock' period='-60' repeat='1' inapp_info_id='inapp2' bonus_type='inapp_mana_x2'/>"
    "<Offer id='inapp3' period='900' repeat='0' inapp_info_id='inapp3'/>"
    "<Offer id='inapp4' period='2147483647' repeat='1' inapp_info_id='inapp4'/>"
    "</AutoOffersPresets>";

uint32_t autoOffersOpened() { return 60; }

void autoOffersAnswers(AutoOffers& offers, Commodity* mana) {
    for (const char* key : {"inapp2", "inapp3", "inapp4", ""}) {
        offers.getOfferBonusType(key);
        offers.getOfferEndTime(key);
        InAppManager::offerKey(key);
    }
    if (mana) offers.getShopDiscount(*mana);
    offers.getNearestOfferTimeLeft();
    offers.hasOffers();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    titlefuzz::World& world = titlefuzz::world();
    world.reset();
    Config& config = world.config();
    const bool superSale = (data[0] & 1) != 0;
    config.setString(superSale ? "auto_offers_minPrior_enabled" : "auto_offers_enabled", "1");
    config.setString("inapp_mulx2_bonuses_enabled", "1");
    config.setString("auto_shop_discount_bonuses_enabled", "1");
    config.setString("disable_starter_kit_inapp", "1");
    config.setString("inapp4_x2", R"({"id":"mana3000_x2","what":"mana3000"})");
    world.device().writeFile(world.app().resourcePath(AutoOffers::kPresetsFile), kAutoOffersPresets);
    world.device().writeFile(AutoOffers::stateFilePath(),
                             std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    AutoOffers::setOpenedCount(&autoOffersOpened);

    ShopModule& module = world.shop();
    module.setInAppManager(std::unique_ptr<InAppManager>(new InAppManager()));
    InAppManager& manager = *module.getInAppManager();
    manager.registerHandlers(config);
    manager.loadProducts(config);

    AutoOffers& offers = AutoOffers::instance();
    offers.init();
    Commodity* mana = world.goods().get("mana");
    autoOffersAnswers(offers, mana);

    // the offers the file names are opened again, each check followed by a fresh start-up
    size_t named = 0;
    const std::map<std::string, AutoOffers::OfferWindow> loaded = offers.getRunningOffers();
    for (const auto& entry : loaded) {
        if (++named > 6) break;
        if (!offers.tryStartOffer(entry.first, true)) continue;
        const std::map<std::string, AutoOffers::OfferWindow> held = offers.getRunningOffers();
        offers.init();
        const std::map<std::string, AutoOffers::OfferWindow>& read = offers.getRunningOffers();
        if (read.size() != held.size()) std::abort();
        for (const auto& window : held) {
            const auto found = read.find(window.first);
            if (found == read.end() || found->second.timeStart != window.second.timeStart ||
                found->second.timeEnd != window.second.timeEnd)
                std::abort();
        }
    }

    EventDispatcher& bus = EventDispatcher::instance();
    for (const int64_t step : {int64_t(0), int64_t(1000), int64_t(-5000), int64_t(INT32_MAX)}) {
        titlefuzz::clockValue() += step;
        double elapsed = 5;
        if (mana) {
            if (step < 0)
                mana->add(3000, false);
            else
                mana->consume(mana->getAmount());
        }
        offers.onTimer(elapsed);
        for (const char* name : {"event_artifact_creation", "event_step_next_episode", "event_game_complete"})
            bus.post(name, nullptr);
        JEvent bought("event_inapp_buy", nullptr, R"({"id":"mana1000","ticket":"t"})");
        bus.dispatch(&bought);
        offers.interceptPurchase("inapp3");
        offers.interceptPurchase("inapp4");
        offers.showLowManaOfferIfRunning();
        autoOffersAnswers(offers, mana);
        world.dismissDialogs();
    }

    AutoOffers::setOpenedCount(nullptr);
    module.setInAppManager(std::unique_ptr<InAppManager>());
    world.dismissDialogs();
    return 0;
}
