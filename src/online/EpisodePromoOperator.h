#pragma once
// The episode promotion's campaigns: those of the types "episodes_all" (every menu),
// "episodes_episodes", "episodes_quests" and "episodes_puzzles" (their own menu only), each
// with its picture ("episode_promo_image"), header, body and link, taken in turn by the
// banners of the episode, quest and puzzle menus.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "online/PromoManager.h"

class Config;

// The kinds of menu: every menu's campaigns, and those of the three menus.
enum EpisodePromoKind : int32_t {
    kEpisodePromoNone = 0,
    kEpisodePromoAll = 1,
    kEpisodePromoEpisodes = 2,
    kEpisodePromoQuests = 3,
    kEpisodePromoPuzzles = 4
};

struct EpisodePromoItem : PromoItem {
    PromoContent* image = nullptr;
    PromoTarget target;
    std::string link;
    std::string header;
    std::string body;
    int32_t screenKind = kEpisodePromoNone;

    bool isUsable() const { return PromoContent::isDownloaded(image); }
};

class EpisodePromoOperator final : public PromoOperator {
public:
    // The one operator, made on first use (the first banner's preparation) and kept until exit.
    static EpisodePromoOperator& instance();

    // An operator over a promotion client; registers with it and refreshes.
    explicit EpisodePromoOperator(PromoManager& manager);
    ~EpisodePromoOperator();
    EpisodePromoOperator(const EpisodePromoOperator&) = delete;
    EpisodePromoOperator& operator=(const EpisodePromoOperator&) = delete;

    void refresh() override;
    // The next usable item of the kind (or of every menu's), moved to the back; null when none.
    EpisodePromoItem* takeNextItem(int32_t screenKind);

    PromoManager& manager() { return manager_; }
    const std::vector<std::unique_ptr<EpisodePromoItem>>& items() const { return items_; }
    void setDraw(PromoDraw draw) { draw_ = std::move(draw); }

private:
    PromoManager& manager_;
    int32_t endMarker_ = 0;
    std::vector<std::unique_ptr<EpisodePromoItem>> items_;
    PromoDraw draw_;
};
