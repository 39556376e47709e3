/*
 * Turns the promotion client's campaigns into banner items and hands them out in turn. The
 * constructor registers with the manager and fills the list through refresh(), which reads each
 * campaign's description, then orders the items and derives the end marker. takeNextItem() picks
 * from that list by menu kind, using the same draw_ as the ordering.
 */
#include "online/EpisodePromoOperator.h"

#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

EpisodePromoOperator& EpisodePromoOperator::instance() {
    // Allocated and never deleted, so the destructor does not call into the manager while statics
    // are being destroyed at exit.
    static EpisodePromoOperator* const promotions = new EpisodePromoOperator(PromoManager::instance());
    return *promotions;
}

EpisodePromoOperator::EpisodePromoOperator(PromoManager& manager) : manager_(manager) {
    manager_.addOperator(this);
    refresh();
}

EpisodePromoOperator::~EpisodePromoOperator() { manager_.removeOperator(this); }

void EpisodePromoOperator::refresh() {
    // Destroys the old items, so a pointer obtained earlier from takeNextItem() must not be used
    // after a refresh.
    items_.clear();
    static const struct {
        const char* type;
        int32_t kind;
    } kTypes[] = {{"episodes_all", kEpisodePromoAll},
                  {"episodes_episodes", kEpisodePromoEpisodes},
                  {"episodes_quests", kEpisodePromoQuests},
                  {"episodes_puzzles", kEpisodePromoPuzzles}};
    for (const auto& type : kTypes) {
        for (Promo* promo : manager_.getPromos(type.type)) {
            std::unique_ptr<EpisodePromoItem> item(new EpisodePromoItem);
            item->promo = promo;
            item->screenKind = type.kind;
            readPromoDescription(*promo, *item, item->link, item->target,
                                 [&](const std::string& type, const std::string& name, const JsonValue& entry) {
                                     if (type == "file" && name == "episode_promo_image")
                                         item->image = promoEntryFile(*promo, entry);
                                     else if (type == "text" && name == "episode_promo_header")
                                         item->header = entry.getMember("text").asString();
                                     else if (type == "text" && name == "episode_promo_body")
                                         item->body = entry.getMember("text").asString();
                                 });
            items_.push_back(std::move(item));
        }
    }
    orderPromoItems(items_, draw_);
    // Taken after ordering; with no items the previous marker stays.
    if (!items_.empty()) endMarker_ = promoEndMarker(items_);
}

EpisodePromoItem* EpisodePromoOperator::takeNextItem(int32_t screenKind) {
    return takeNextPromoItem(
        items_, endMarker_,
        [screenKind](const EpisodePromoItem& item) {
            // Kind 3 (quests) accepts items of kind 3 or 1, not 2 or 4. Usability is tested at
            // each call, so an item is passed over while its picture is not downloaded.
            return item.isUsable() && (item.screenKind == screenKind || item.screenKind == kEpisodePromoAll);
        },
        draw_);
}
