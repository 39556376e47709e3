/*
 * Turns install campaigns into a list of offers and hands them out in turn. refresh rebuilds and
 * orders the list; selectCurrentOffer walks it from a remembered position and stores the key of
 * the offer it picks, not a pointer. The other calls look that key up again through currentOffer,
 * so selectCurrentOffer has to run before isCurrentOfferReady or openCurrentOffer can find
 * anything. Offers already marked as rewarded in the settings, or whose game is installed, are
 * passed over.
 */
#include "online/InstallGamePromo.h"

#include <algorithm>

#include "ofLog.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

std::string installOfferNoBlanks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

}  // namespace

InstallGamePromo& InstallGamePromo::instance() {
    // Allocated and never deleted, so the destructor does not run at exit and makes no call into
    // the promotion client then.
    static InstallGamePromo* const offers = new InstallGamePromo(PromoManager::instance(), nullptr);
    return *offers;
}

InstallGamePromo::InstallGamePromo(PromoManager& manager, Config* config)
    : manager_(manager), config_(config) {
    manager_.addOperator(this);
    refresh();
}

InstallGamePromo::~InstallGamePromo() { manager_.removeOperator(this); }

Config* InstallGamePromo::settings() const {
    if (config_) return config_;
    Application* app = Application::instance();
    return app ? app->getConfig() : nullptr;
}

// The stored key survives the rebuild: if a new offer has the same key, currentOffer finds it
// again, otherwise it returns null. The turn starts over at the first offer.
void InstallGamePromo::refresh() {
    offers_.clear();
    nextIndex_ = 0;
    for (Promo* promo : manager_.getPromos("install_game_offer")) {
        std::unique_ptr<InstallGameOffer> offer(new InstallGameOffer);
        offer->promo = promo;
        readPromoDescription(*promo, *offer, offer->link, offer->target,
                             [&](const std::string& type, const std::string& name, const JsonValue& entry) {
                                 if (type == "text" && name == "game_name") {
                                     offer->gameName = entry.getMember("text").asString();
                                 } else if (type == "param" && name == "game_platform_id") {
                                     offer->platformId = entry.getMember("value").asString();
                                 } else if (type == "param" && name == "game_mana_reward") {
                                     JsonValue value = entry.getMember("value");
                                     int32_t reward = value.asInt();
                                     // A reward may also arrive as text: "25" gives 25, while
                                     // "abc" gives 0 and is raised to 1 below.
                                     if (value.getType() == JSON_STRING) reward = std::atoi(value.asString().c_str());
                                     offer->reward = reward > 1 ? reward : 1;
                                 } else if (type == "file" && name == "shop_icon") {
                                     offer->shopIcon = promoEntryFile(*promo, entry);
                                 }
                             });
        // Blanks have to go before any key is built, because these four fields make up the offer
        // key, which also names the settings entry.
        for (std::string* field : {&offer->target.platform, &offer->target.store, &offer->target.gameType,
                                    &offer->target.gameId})
            *field = installOfferNoBlanks(*field);
        offers_.push_back(std::move(offer));
    }
    orderPromoItems(offers_, draw_);
}

std::string InstallGamePromo::offerKey(const InstallGameOffer& offer, const std::string& prefix) {
    return prefix + offer.target.store + "_" + offer.target.platform + "_" + offer.target.gameId + "_" +
           offer.target.gameType;
}

InstallGameOffer* InstallGamePromo::currentOffer() const {
    if (!hasCurrent_) return nullptr;
    for (const auto& offer : offers_)
        if (offerKey(*offer, std::string()) == currentKey_) return offer.get();
    return nullptr;
}

bool InstallGamePromo::isInstalled(const InstallGameOffer& offer) const {
    if (installed_) return installed_(offer.platformId);
    Device* device = Device::instance();
    return device && device->isGameInstalled(offer.platformId);
}

void InstallGamePromo::selectCurrentOffer() {
    hasCurrent_ = false;
    currentKey_.clear();
    Device* device = Device::instance();
    const bool canTell = installed_ ? true : (device && device->canCheckInstalledGames());
    // When nothing can tell which games are installed, no offer is made at all.
    if (!canTell || offers_.empty()) return;
    Config* config = settings();
    // Looks at each offer at most once, so the loop ends even if none qualifies. With three offers
    // and nextIndex_ 2 the order is 2, 0, 1.
    for (std::size_t looked = 0; looked < offers_.size(); ++looked) {
        if (nextIndex_ >= offers_.size()) nextIndex_ = 0;
        const InstallGameOffer& offer = *offers_[nextIndex_];
        // Moved on before the checks, so a skipped offer uses up its turn too.
        nextIndex_ = (nextIndex_ + 1) % offers_.size();
        const bool rewarded = config && config->getBool(offerKey(offer, kInstalledPrefix));
        if (rewarded || isInstalled(offer)) continue;
        hasCurrent_ = true;
        currentKey_ = offerKey(offer, std::string());
        return;
    }
}

bool InstallGamePromo::isCurrentOfferReady() const {
    InstallGameOffer* offer = currentOffer();
    return offer && PromoContent::isDownloaded(offer->shopIcon);
}

void InstallGamePromo::openCurrentOffer() {
    InstallGameOffer* offer = currentOffer();
    if (!offer) return;
    // Copies, so that the statistic below still has its values if opening the link leads to a
    // refresh that destroys the offer.
    const std::string link = offer->link;
    const PromoTarget target = offer->target;
    if (!PromoManager::isOpenableLink(link))
        ofLog(OF_WARNING, "promotions: an install offer's link is no web address; not opened");
    else if (opener_)
        opener_(link);
    else if (Device* device = Device::instance())
        device->openURL(link);
    manager_.sendPromoStatistic(link, &target, "promo_2_0_installgame_promo_click");
}

void InstallGamePromo::reportInstalled(const InstallGameOffer& offer) {
    manager_.sendPromoStatistic(offer.link, &offer.target, "promo_2_0_installgame_promo_installed");
}
