// Arbitrary bytes as what names the goods of a purchase, one per line: the settings of a
// product ("inapp_fuzz") and of its mana-x2 twin ("inapp_fuzz_x2"), two bonus packs in their
// JSON form ("bonus_pack_..." settings, as the game server sends them), the key or id a "Buy"
// asks for, and translations ("KEY text" on each further line: the count forms of
// "SHOP_GOODS_..." and "SHOP_GOODS_LAST", read from a strings file of the language). The goods
// of that key, of the product's own keys and ids and of a default product are looked up with the
// mana-x2 offer off and on, and put in words. Whatever the settings: each entry names a commodity
// of the registry, no commodity twice, and an amount above 0 (however many items of one
// commodity the packs hold).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/Config.h"
#include "app/Localization.h"
#include "driver/TitleWorld.h"
#include "game/Commodities.h"
#include "shop/InAppManager.h"
#include "shop/PurchaseGoods.h"
#include "utils/Utf8.h"
#include "utils/XmlUtils.h"

namespace {

void checkGoods(const std::vector<BonusPackItem>& goods) {
    std::set<const Commodity*> seen;
    for (const BonusPackItem& item : goods) {
        if (!item.commodity || !seen.insert(item.commodity).second) std::abort();
        if (item.amount <= 0) std::abort();
    }
    (void)purchaseGoodsText(goods);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    titlefuzz::World& world = titlefuzz::world();
    world.reset();
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size && lines.size() <= 64; ++i) {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(char(data[i]));
    }
    lines.resize(std::max<std::size_t>(lines.size(), 5));

    Config& config = world.config();
    config.setString("steam_inapp_enable", "1");
    config.setString("inapp_fuzz", lines[0]);
    config.setString("inapp_fuzz_x2", lines[1]);
    config.setString("bonus_pack_fuzz", lines[2]);
    config.setString("bonus_pack_fuzz_bonus", lines[3]);
    world.goods().loadBonusPacksFromConfig();
    world.goods().applyPendingBonusPacks();

    // the language's strings file, read as the game reads it
    const std::string base = world.folder() + "/strings";
    std::string strings = "<Localization>";
    for (std::size_t i = 5; i < lines.size(); ++i) {
        const std::size_t blank = lines[i].find(' ');
        if (blank == std::string::npos || blank == 0) continue;
        strings += "<String name=\"" + escapeXml(lines[i].substr(0, blank)) + "\">" +
                   escapeXml(lines[i].substr(blank + 1)) + "</String>";
    }
    strings += "</Localization>";
    std::error_code ignored;
    std::filesystem::create_directories(base + "/EN", ignored);
    if (std::FILE* file = std::fopen((base + "/EN/interface.xml").c_str(), "wb")) {
        std::fwrite(strings.data(), 1, strings.size(), file);
        std::fclose(file);
    }
    Localization language(base, "EN");
    utf8::CharacterSet characters;
    language.setLanguage("EN", characters);
    Localization* const previous = Localization::instance();
    Localization::setInstance(&language);

    for (const char* offer : {"0", "1"}) {
        config.setString("inapp_mulx2_bonuses_enabled", offer);
        InAppManager manager;
        manager.registerHandlers(config);
        manager.loadProducts(config);
        std::vector<std::string> asked = {lines[4], "inapp_fuzz", "inapp_fuzz_x2", "inapp_bonuspack"};
        for (const char* key : {"inapp_fuzz", "inapp_fuzz_x2"})
            if (const InAppManager::Product* product = manager.getProductByKey(key)) asked.push_back(product->id);
        for (const std::string& key : asked) checkGoods(purchaseGoods(manager, key));
    }
    Localization::setInstance(previous);
    return 0;
}
