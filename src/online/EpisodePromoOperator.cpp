#include "online/EpisodePromoOperator.h"

#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

EpisodePromoOperator& EpisodePromoOperator::instance() {
    static EpisodePromoOperator* const promotions = new EpisodePromoOperator(PromoManager::instance());
    return *promotions;
}

EpisodePromoOperator::EpisodePromoOperator(PromoManager& manager) : manager_(manager) {
    manager_.addOperator(this);
    refresh();
}

EpisodePromoOperator::~EpisodePromoOperator() { manager_.removeOperator(this); }

void EpisodePromoOperator::refresh() {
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
            JsonDocument doc(promo->json);
            if (!doc.getErrorPosition() && !doc.isEmpty()) {
                JsonValue root = doc.getRoot();
                item->verticalPriority = root.getMember("vertical_priority").asInt();
                item->horizontalPriority = root.getMember("horizontal_priority").asInt();
                JsonValue content = root.getMember("content");
                if (content.getType() == JSON_ARRAY) {
                    for (JsonValue entry = content.firstChild(); !entry.isAbsent(); entry = entry.nextSibling()) {
                        const std::string kind = entry.getMember("type").asString();
                        const std::string name = entry.getMember("name").asString();
                        if (kind == "file" && name == "episode_promo_image") {
                            item->image = promo->findContent(entry.getMember("path").asString() +
                                                             entry.getMember("filename").asString());
                        } else if (kind == "url" && name == "promo_link") {
                            item->link = entry.getMember("url").asString();
                            item->target.platform = entry.getMember("platform").asString();
                            item->target.store = entry.getMember("store").asString();
                            item->target.gameType = entry.getMember("game_type").asString();
                            item->target.gameId = entry.getMember("game_id").asString();
                        } else if (kind == "text" && name == "episode_promo_header") {
                            item->header = entry.getMember("text").asString();
                        } else if (kind == "text" && name == "episode_promo_body") {
                            item->body = entry.getMember("text").asString();
                        }
                    }
                }
            }
            items_.push_back(std::move(item));
        }
    }
    orderPromoItems(items_, draw_);
    if (!items_.empty()) endMarker_ = promoEndMarker(items_);
}

EpisodePromoItem* EpisodePromoOperator::takeNextItem(int32_t screenKind) {
    return takeNextPromoItem(
        items_, endMarker_,
        [screenKind](const EpisodePromoItem& item) {
            return item.isUsable() && (item.screenKind == screenKind || item.screenKind == kEpisodePromoAll);
        },
        draw_);
}
