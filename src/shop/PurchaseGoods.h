#pragma once
// What a purchase for real money brings, as the shop shows it and asks about it: the goods of
// the product a "Buy" of a configuration key (or product id) asks the store for, and the words
// that name them.
//
// The product asked for is the one InAppManager::buy picks: the key's product ("id" of its
// settings, else the key itself as an id), or the product sold in its place while a mana-x2
// offer runs. Its delivery grants the goods pack of that product's settings ("what") and, while
// its bonus lasts (InAppManager::isBonusActive, to its last second), the bonus pack
// (InAppHandlerBonusPack). The goods are the two packs added up: one entry per commodity, in the
// order the packs name them, the goods pack first.
//
// The words: each entry as its amount and the commodity's name in the language's count form
// ("SHOP_GOODS_" + the commodity's name in capitals, through pluralLocalizedString: "600 mana",
// "1 element hint", "5 подсказок «элемент»"); a commodity without such a text is named by its
// title, else its short description, after its amount (the name alone for one). The entries are
// joined with ", ", the last two with "SHOP_GOODS_LAST" ("%s and %s").
//
// Main thread (the settings and the commodity registry).
#include <string>
#include <vector>

#include "game/Commodities.h"

class InAppManager;

// The goods a purchase of the key or product id brings now; empty when the manager has no such
// product or its settings name no goods pack.
std::vector<BonusPackItem> purchaseGoods(const InAppManager& manager, const std::string& keyOrId);

// The goods in words, in the current language ("" for none).
std::string purchaseGoodsText(const std::vector<BonusPackItem>& goods);

// What a purchase of the key or product id brings, in words: its goods (purchaseGoodsText), or,
// for a goods pack that holds no amounts (unlimited mana), the pack's own name, the text
// "SHOP_GOODS_" + the pack's name in capitals ("SHOP_GOODS_MANA_UNLIMITED": "unlimited mana");
// "" when there is neither.
std::string purchaseGoodsWords(const InAppManager& manager, const std::string& keyOrId);
