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
                    if (kind == "file" && name == "main_menu_promo_image") {
                        item->image = promo->findContent(entry.getMember("path").asString() +
                                                         entry.getMember("filename").asString());
                    } else if (kind == "url" && name == "promo_link") {
                        item->link = entry.getMember("url").asString();
                        item->target.platform = entry.getMember("platform").asString();
                        item->target.store = entry.getMember("store").asString();
                        item->target.gameType = entry.getMember("game_type").asString();
                        item->target.gameId = entry.getMember("game_id").asString();
                    }
                }
            }
        }
        items_.push_back(std::move(item));
    }
    orderPromoItems(items_, draw_);
    if (!items_.empty()) endMarker_ = promoEndMarker(items_);
}

MainMenuPromoItem* MainMenuPromoOperator::takeNextItem() {
    return takeNextPromoItem(
        items_, endMarker_, [](const MainMenuPromoItem& item) { return item.isUsable(); }, draw_);
}
