// The demo's shop pages against the demo's commodities, in the three aspect folders: a tap on an
// item's icon shows the item's long description (its "longdesc", else the commodity's
// "long_desc"), so every item with an icon names one that both languages translate; the light on
// the status bar is the picture bought lights fly to, not a button that does nothing.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "SourcePaths.h"
#include "app/Config.h"
#include "tinyxml.h"
#include "utils/XmlUtils.h"

namespace {

std::string dataPath(const std::string& relative) { return std::string(QZ_SOURCE_DIR) + "/data/" + relative; }

// Every element below `e` (itself included), depth first.
template <typename F>
void eachElement(TiXmlElement* e, const F& visit) {
    for (; e; e = e->NextSiblingElement()) {
        visit(e);
        eachElement(e->FirstChildElement(), visit);
    }
}

std::set<std::string> textKeys(const std::string& language) {
    TiXmlDocument doc;
    std::set<std::string> keys;
    if (!loadXmlFile(&doc, dataPath("localization/" + language + "/shop.xml"))) return keys;
    eachElement(doc.RootElement(), [&keys](TiXmlElement* e) {
        if (const char* name = e->Attribute("name")) keys.insert(name);
    });
    return keys;
}

}  // namespace

TEST(ShopData, EveryItemIconShowsATranslatedDescriptionAndTheStatusBarLightIsAPicture) {
    TiXmlDocument commodities;
    ASSERT_TRUE(loadXmlFile(&commodities, dataPath("shop/commodities.xml")));
    std::map<std::string, std::string> longDescriptions;
    eachElement(commodities.RootElement()->FirstChildElement("Commodity"), [&](TiXmlElement* e) {
        if (std::string(e->Value()) == "Commodity" && e->Attribute("name") && e->Attribute("long_desc"))
            longDescriptions.emplace(e->Attribute("name"), e->Attribute("long_desc"));
    });
    const std::set<std::string> english = textKeys("EN"), russian = textKeys("RU");
    ASSERT_FALSE(english.empty());

    for (const char* aspect : {"1366x768", "1024x768", "768x1366"}) {
        TiXmlDocument shop;
        ASSERT_TRUE(loadXmlFile(&shop, dataPath(std::string("aspect/") + aspect + "/shop.xml"))) << aspect;
        int items = 0;
        eachElement(shop.RootElement(), [&](TiXmlElement* e) {
            const char* commodity = e->Attribute("commodity");
            const char* name = e->Attribute("name");
            if (name && std::string(name) == "pentagram_btn")
                EXPECT_STRNE(e->Value(), "Button") << aspect << ": the status bar's light is a button without an action";
            if (!commodity) return;
            bool hasIcon = false;
            for (TiXmlElement* child = e->FirstChildElement(); child; child = child->NextSiblingElement())
                hasIcon = hasIcon || (std::string(child->Value()) == "Button" && child->Attribute("name") &&
                                      std::string(child->Attribute("name")) == "icon");
            if (!hasIcon) return;
            ++items;
            std::string key = e->Attribute("longdesc") ? e->Attribute("longdesc") : "";
            if (key.empty() && longDescriptions.count(commodity)) key = longDescriptions[commodity];
            if (e->Attribute("bought_message")) key = e->Attribute("bought_message");
            EXPECT_FALSE(key.empty()) << aspect << ": the icon of " << name << " (" << commodity << ") shows nothing";
            if (key.empty()) return;
            EXPECT_TRUE(english.count(key)) << aspect << ": " << key << " has no English text";
            EXPECT_TRUE(russian.count(key)) << aspect << ": " << key << " has no Russian text";
        });
        EXPECT_GT(items, 0) << aspect << ": no shop item with an icon";
    }
}

// What the starter kit, the bank's free bonuses and the chest give is explained where the player
// meets it (the chest's box shows the long description under the amount): every good of theirs
// names a long description that both languages translate.
TEST(ShopData, TheGoodsOfTheStarterKitTheFreeBonusesAndTheChestSayWhatTheyAre) {
    TiXmlDocument commodities;
    ASSERT_TRUE(loadXmlFile(&commodities, dataPath("shop/commodities.xml")));
    std::map<std::string, std::string> longDescriptions;
    eachElement(commodities.RootElement()->FirstChildElement(), [&](TiXmlElement* e) {
        if (std::string(e->Value()) == "Commodity" && e->Attribute("name") && e->Attribute("long_desc") &&
            e->Attribute("icon"))
            longDescriptions.emplace(e->Attribute("name"), e->Attribute("long_desc"));
    });
    // good -> where it is given
    std::map<std::string, std::string> goods;
    const auto packGoods = [&goods](const std::string& file, const std::string& onlyPack) {
        TiXmlDocument packs;
        ASSERT_TRUE(loadXmlFile(&packs, dataPath(file))) << file;
        eachElement(packs.RootElement()->FirstChildElement(), [&](TiXmlElement* pack) {
            if (std::string(pack->Value()) != "BonusPack") return;
            const std::string name = pack->Attribute("name") ? pack->Attribute("name") : "";
            if (!onlyPack.empty() && name != onlyPack) return;
            for (TiXmlElement* item = pack->FirstChildElement("Commodity"); item; item = item->NextSiblingElement("Commodity"))
                if (item->Attribute("name")) goods.emplace(item->Attribute("name"), name);
        });
    };
    packGoods("shop/inapp_commodities.xml", "starterKit");
    packGoods("shop/bonus_commodities.xml", std::string());
    Config config;
    config.setDefaults("1", "reagent");
    {
        std::istringstream first(config.getString("chest_first_time_bonus"));
        std::string name;
        ASSERT_TRUE(static_cast<bool>(first >> name));
        goods.emplace(name, "the chest's first bonus");
        std::istringstream rest(config.getString("chest_bonuses"));
        int weight = 0, amount = 0;
        while (rest >> name >> weight >> amount) goods.emplace(name, "the chest");
    }
    ASSERT_GE(goods.size(), 3u);
    const std::set<std::string> english = textKeys("EN"), russian = textKeys("RU");
    for (const auto& [good, where] : goods) {
        const auto described = longDescriptions.find(good);
        ASSERT_NE(described, longDescriptions.end()) << good << " (" << where << ") has no picture or no description";
        EXPECT_TRUE(english.count(described->second)) << good << ": " << described->second << " in EN";
        EXPECT_TRUE(russian.count(described->second)) << good << ": " << described->second << " in RU";
    }
}
