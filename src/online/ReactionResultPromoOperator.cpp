/*
 * Keeps the reaction-result campaigns in showing order and decides which result pages get one. A
 * refresh rebuilds the list from the manager's campaigns; takeNextItem hands out an item only
 * while the stored countdown is 0 and then sets it back to the period, and each return event
 * lowers it by one. With a period of 3 it runs 3, 2, 1, 0 over three returns, so the fourth page
 * is due again.
 */
#include "online/ReactionResultPromoOperator.h"

#include <algorithm>

#include "app/Application.h"
#include "app/Config.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

ReactionResultPromoOperator& ReactionResultPromoOperator::instance() {
    static ReactionResultPromoOperator* const promotions =
        new ReactionResultPromoOperator(PromoManager::instance(), nullptr);
    return *promotions;
}

ReactionResultPromoOperator::ReactionResultPromoOperator(PromoManager& manager, Config* config)
    : manager_(manager), config_(config) {
    // addOperator only stores the pointer, so the first list is built by the refresh below.
    manager_.addOperator(this);
    refresh();
    EventDispatcher::instance().addListener(kReturnEvent, this);
}

ReactionResultPromoOperator::~ReactionResultPromoOperator() {
    stopListening();
    manager_.removeOperator(this);
}

Config* ReactionResultPromoOperator::settings() const {
    if (config_) return config_;
    Application* app = Application::instance();
    return app ? app->getConfig() : nullptr;
}

void ReactionResultPromoOperator::refresh() {
    // Frees the items: a pointer from takeNextItem must not be kept across a refresh.
    items_.clear();
    for (Promo* promo : manager_.getPromos("reactionresult")) {
        std::unique_ptr<ReactionResultPromoItem> item(new ReactionResultPromoItem);
        item->promo = promo;
        readPromoDescription(*promo, *item, item->link, item->target,
                             [&](const std::string& type, const std::string& name, const JsonValue& entry) {
                                 if (type == "file" && name == "reactionresult_promo_image")
                                     item->image = promoEntryFile(*promo, entry);
                             });
        items_.push_back(std::move(item));
    }
    orderPromoItems(items_, draw_);
    if (!items_.empty()) endMarker_ = promoEndMarker(items_);
}

ReactionResultPromoItem* ReactionResultPromoOperator::takeNextItem() {
    Config* config = settings();
    if (!config) return nullptr;
    const uint32_t period = config->getUInt(kPeriodKey);
    if (period == 0) return nullptr;
    if (config->getUInt(kCountdownKey) > 0) return nullptr;
    // Restarts before an item is looked for, so a due page with no cached picture uses up its turn
    // too.
    config->setUInt(kCountdownKey, period);
    return takeNextPromoItem(items_, endMarker_, [](const ReactionResultPromoItem& item) { return item.isUsable(); },
                             draw_);
}

bool ReactionResultPromoOperator::onEvent(Event* event) {
    if (!event || event->name() != kReturnEvent) return false;
    if (Config* config = settings()) {
        const uint32_t period = config->getUInt(kPeriodKey);
        // If the period falls from 10 to 3, a stored 8 is capped at 3 and then drops to 2.
        uint32_t countdown = std::min(config->getUInt(kCountdownKey), period);
        if (countdown > 0) --countdown;
        config->setUInt(kCountdownKey, countdown);
    }
    return false;
}
