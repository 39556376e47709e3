#pragma once
// The reaction-result promotion's campaigns: those of the type "reactionresult", each with its
// picture ("reactionresult_promo_image") and link, taken in turn by the promotion button of the
// result page. One result page out of every P ("promo_2_0_reaction_show_element"; 0 switches
// it off) shows one: the countdown "promo_2_0_reaction_show_element_current" is set to P when a
// promotion is due and counts down at each return from the result page to the game.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "online/PromoManager.h"

class Config;

struct ReactionResultPromoItem : PromoItem {
    PromoContent* image = nullptr;
    PromoTarget target;
    std::string link;

    // The picture is in the cache.
    bool isUsable() const { return PromoContent::isDownloaded(image); }
};

class ReactionResultPromoOperator : public PromoOperator, public EventListener {
public:
    static constexpr const char* kPeriodKey = "promo_2_0_reaction_show_element";
    static constexpr const char* kCountdownKey = "promo_2_0_reaction_show_element_current";
    static constexpr const char* kReturnEvent = "event_return_to_game_from_reaction";

    // The one operator, made on first use (the result page's first preparation) and kept
    // until exit.
    static ReactionResultPromoOperator& instance();

    // An operator over a promotion client and a settings store (null: the application's);
    // registers with the client, refreshes and listens for the returns to the game.
    ReactionResultPromoOperator(PromoManager& manager, Config* config);
    ~ReactionResultPromoOperator() override;
    ReactionResultPromoOperator(const ReactionResultPromoOperator&) = delete;
    ReactionResultPromoOperator& operator=(const ReactionResultPromoOperator&) = delete;

    void refresh() override;
    // The item for this result page, or null (not due, or none usable).
    ReactionResultPromoItem* takeNextItem();
    bool onEvent(Event* event) override;

    PromoManager& manager() { return manager_; }
    const std::vector<std::unique_ptr<ReactionResultPromoItem>>& items() const { return items_; }
    int32_t endMarker() const { return endMarker_; }
    void setDraw(PromoDraw draw) { draw_ = std::move(draw); }

private:
    Config* settings() const;

    PromoManager& manager_;
    Config* config_;
    int32_t endMarker_ = 0;
    std::vector<std::unique_ptr<ReactionResultPromoItem>> items_;
    PromoDraw draw_;
};
