#include "shop/PurchaseGoods.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "app/Config.h"
#include "app/Localization.h"
#include "game/Commodity.h"
#include "shop/InAppHandlerBonusPack.h"
#include "shop/InAppManager.h"
#include "utils/SafeFormat.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

std::string purchaseGoodsSetting(const std::string& key) {
    Config* config = Commodity::config();
    return (config && !key.empty()) ? config->getString(key) : std::string();
}

std::string purchaseGoodsTranslated(const std::string& key) {
    Localization* strings = Localization::instance();
    return strings ? strings->getString(key) : key;
}

// Adds a pack's items to the goods: a commodity already there gets the amount added.
void purchaseGoodsAdd(std::vector<BonusPackItem>& goods, const BonusPack* pack) {
    if (!pack) return;
    for (const BonusPackItem& item : pack->items) {
        if (!item.commodity) continue;
        bool added = false;
        for (BonusPackItem& entry : goods) {
            if (entry.commodity != item.commodity) continue;
            // (each amount is bounded by BonusPack::kMaxItemAmount, but a pack may name one
            // commodity any number of times: the sum stops at the largest amount)
            entry.amount = int32_t(std::min<int64_t>(int64_t(entry.amount) + item.amount, INT32_MAX));
            entry.showAmount = entry.showAmount || item.showAmount;
            added = true;
            break;
        }
        if (!added) goods.push_back(item);
    }
}

// One entry in words: "600 mana", "1 element hint", or the commodity's own name after its
// amount.
std::string purchaseGoodsEntry(const BonusPackItem& item) {
    const CommodityDefinition& definition = item.commodity->getDefinition();
    std::string upper = definition.name;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    const std::string base = "SHOP_GOODS_" + upper;
    const std::string amount = std::to_string(item.amount);
    Localization* strings = Localization::instance();
    if (strings && strings->getString(base) != base) return amount + " " + pluralLocalizedString(item.amount, base);
    const std::string& nameKey = definition.title.empty() ? definition.shortDescription : definition.title;
    const std::string name = nameKey.empty() ? definition.name : purchaseGoodsTranslated(nameKey);
    return (item.amount == 1 || !item.showAmount) ? name : amount + " " + name;
}

}  // namespace

namespace {

// The product a "Buy" of the key or id asks the store for, and the goods pack its handler
// delivers (null when there is none).
const BonusPack* purchasePack(const InAppManager& manager, const std::string& keyOrId,
                              const InAppManager::Product** asked) {
    Commodities* registry = Commodities::instance();
    if (keyOrId.empty() || !registry) return nullptr;
    // the id a "Buy" of the key asks for, then the product the purchase manager asks the store
    // for in its place (a mana-x2 offer's twin)
    std::string id = JsonDocument(purchaseGoodsSetting(keyOrId)).getRoot().getMember("id").asString();
    if (id.empty()) id = keyOrId;
    const InAppManager::Product* product = manager.getProductById(id);
    if (!product) return nullptr;
    if (const InAppManager::Product* offered = manager.getProductByKey(product->key)) product = offered;
    if (asked) *asked = product;
    // its handler delivers the goods pack of its own key's settings
    const auto* handler = dynamic_cast<const InAppHandlerBonusPack*>(manager.getHandler(product->id));
    if (!handler) return nullptr;
    const std::string what = JsonDocument(purchaseGoodsSetting(handler->key())).getRoot().getMember("what").asString();
    return what.empty() ? nullptr : registry->getBonusPack(what);
}

}  // namespace

std::vector<BonusPackItem> purchaseGoods(const InAppManager& manager, const std::string& keyOrId) {
    const InAppManager::Product* product = nullptr;
    const BonusPack* pack = purchasePack(manager, keyOrId, &product);
    if (!pack || !product) return {};
    std::vector<BonusPackItem> goods;
    purchaseGoodsAdd(goods, pack);
    // and the bonus of the product it delivers, while it lasts
    const InAppManager::Product* delivered = manager.getProductById(product->id);
    const InAppManager::Product* bonusOf = delivered ? manager.getProductByKey(delivered->key) : nullptr;
    if (bonusOf && manager.isBonusActive(*bonusOf)) purchaseGoodsAdd(goods, manager.getProductBonus(*bonusOf).pack);
    return goods;
}

std::string purchaseGoodsWords(const InAppManager& manager, const std::string& keyOrId) {
    const std::string listed = purchaseGoodsText(purchaseGoods(manager, keyOrId));
    if (!listed.empty()) return listed;
    // goods that are no amounts of commodities (unlimited mana): the pack's own name
    const BonusPack* pack = purchasePack(manager, keyOrId, nullptr);
    if (!pack || pack->name.empty()) return std::string();
    std::string key = "SHOP_GOODS_" + pack->name;
    for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
    Localization* strings = Localization::instance();
    const std::string words = strings ? strings->getString(key, true) : std::string();
    return words;
}

std::string purchaseGoodsText(const std::vector<BonusPackItem>& goods) {
    std::string text;
    for (std::size_t i = 0; i < goods.size(); ++i) {
        if (!goods[i].commodity) continue;
        const std::string entry = purchaseGoodsEntry(goods[i]);
        if (text.empty()) {
            text = entry;
        } else if (i + 1 == goods.size()) {
            // the translation is data: filled by the safe formatter
            const std::string joined = safeFormat(purchaseGoodsTranslated("SHOP_GOODS_LAST"), {text, entry});
            text = joined.empty() ? text + ", " + entry : joined;
        } else {
            text += ", " + entry;
        }
    }
    return text;
}
