#pragma once
// The install-game offers: campaigns of the type "install_game_offer" as offers of another
// game of ours (its store link, the id by which the device recognises it as installed, a
// mana reward). The install bonus of the free bonuses shows the current offer, opens its
// link and pays the reward once the game is found installed.
//
// The current offer is held by its offer key, so a refresh (a new promotion answer) chooses it
// again by that key or drops it; no pointer into replaced offers is kept.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/PromoManager.h"

class Config;

struct InstallGameOffer : PromoItem {
    PromoTarget target;  // blanks removed
    std::string link;
    std::string gameName;
    std::string platformId;
    int32_t reward = 1;  // at least 1
    PromoContent* shopIcon = nullptr;
};

class InstallGamePromo final : public PromoOperator {
public:
    static constexpr const char* kInstalledPrefix = "installed_d";
    static constexpr const char* kClickedPrefix = "need_install_d";

    // The one object, made on first use; registers with the promotion client.
    static InstallGamePromo& instance();

    // An object over a promotion client and a settings store (null: the application's).
    InstallGamePromo(PromoManager& manager, Config* config);
    ~InstallGamePromo();
    InstallGamePromo(const InstallGamePromo&) = delete;
    InstallGamePromo& operator=(const InstallGamePromo&) = delete;

    void refresh() override;
    // Chooses the next offer in turn whose game is neither rewarded nor installed.
    void selectCurrentOffer();
    // The current offer, or null.
    InstallGameOffer* currentOffer() const;
    // prefix + store "_" platform "_" gameId "_" gameType.
    static std::string offerKey(const InstallGameOffer& offer, const std::string& prefix);
    // The current offer's shop icon is in the cache.
    bool isCurrentOfferReady() const;
    // Opens the current offer's link and sends the click statistic.
    void openCurrentOffer();
    void reportInstalled(const InstallGameOffer& offer);

    const std::vector<std::unique_ptr<InstallGameOffer>>& offers() const { return offers_; }
    void setDraw(PromoDraw draw) { draw_ = std::move(draw); }
    // Opens links (null: the device's launcher, http and https only).
    using LinkOpener = std::function<void(const std::string& link)>;
    void setLinkOpener(LinkOpener opener) { opener_ = std::move(opener); }
    // Whether the device tells installed games, and which (null: the device's answers).
    using InstalledCheck = std::function<bool(const std::string& platformId)>;
    void setInstalledCheck(InstalledCheck check) { installed_ = std::move(check); }

private:
    Config* settings() const;
    bool isInstalled(const InstallGameOffer& offer) const;

    PromoManager& manager_;
    Config* config_;
    std::vector<std::unique_ptr<InstallGameOffer>> offers_;
    std::size_t nextIndex_ = 0;
    std::string currentKey_;  // the offer key of the current offer (empty: none)
    bool hasCurrent_ = false;
    PromoDraw draw_;
    LinkOpener opener_;
    InstalledCheck installed_;
};
