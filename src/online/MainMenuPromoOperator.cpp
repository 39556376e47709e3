/*
 * Keeps the main menu's campaigns as an ordered list and hands them out one at a time. The
 * constructor registers with the promotion client and fills the list at once; later calls of
 * refresh rebuild it. takeNextItem works on that list together with the end marker, which refresh
 * sets.
 */
#include "online/MainMenuPromoOperator.h"

#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

MainMenuPromoOperator& MainMenuPromoOperator::instance() {
    static MainMenuPromoOperator* const promotions = new MainMenuPromoOperator(PromoManager::instance());
    return *promotions;
}

MainMenuPromoOperator::MainMenuPromoOperator(PromoManager& manager) : manager_(manager) {
    manager_.addOperator(this);
    refresh();
}

MainMenuPromoOperator::~MainMenuPromoOperator() { manager_.removeOperator(this); }

void MainMenuPromoOperator::refresh() {
    items_.clear();
    for (Promo* promo : manager_.getPromos("main_menu")) {
        std::unique_ptr<MainMenuPromoItem> item(new MainMenuPromoItem);
        item->promo = promo;
        readPromoDescription(*promo, *item, item->link, item->target,
                             [&](const std::string& type, const std::string& name, const JsonValue& entry) {
                                 if (type == "file" && name == "main_menu_promo_image")
                                     item->image = promoEntryFile(*promo, entry);
                             });
        items_.push_back(std::move(item));
    }
    orderPromoItems(items_, draw_);
    // Taken after ordering, from the finished list. With no campaigns the previous marker stays.
    if (!items_.empty()) endMarker_ = promoEndMarker(items_);
}

MainMenuPromoItem* MainMenuPromoOperator::takeNextItem() {
    // The predicate tells the shared turn-taking which items may be shown.
    return takeNextPromoItem(
        items_, endMarker_, [](const MainMenuPromoItem& item) { return item.isUsable(); }, draw_);
}
