// The demo shop's data in every window shape: an item's title and description end before its
// price icon; the candle's and the lamp's rows say that their price is for the missing light;
// the status bar's offer countdown shares no room with the mana counter, the bank's "+" or the
// way back; every item's question to buy names its goods in lower case; and the demo's sale
// ends within days of the date the test clock starts at, so that its countdown reads as a
// sale's.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DemoTexts.h"
#include "GameClock.h"
#include "app/Localization.h"
#include "utils/SafeFormat.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

const std::string kShopData = std::string(QZ_SOURCE_DIR) + "/data";
const char* const kShopShapes[] = {"1366x768", "1024x768", "768x1366"};

struct ShopBox {
    float x, y, w, h;
};

ShopBox shopBoxOf(const TiXmlElement* e) {
    return ShopBox{getXmlAttributeFloat(e, "x", 0), getXmlAttributeFloat(e, "y", 0), getXmlAttributeFloat(e, "width", 0),
                   getXmlAttributeFloat(e, "height", 0)};
}

const TiXmlElement* shopChild(const TiXmlElement* parent, const std::string& name) {
    for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (getXmlAttribute(e, "name", std::string()) == name) return e;
        if (const TiXmlElement* below = shopChild(e, name)) return below;
    }
    return nullptr;
}

void shopItems(const TiXmlElement* parent, std::vector<const TiXmlElement*>& out) {
    for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (e->ValueStr() == "ShopItem" || e->ValueStr() == "SPentagramItem") out.push_back(e);
        shopItems(e, out);
    }
}

TEST(ShopDemoLayout, ItemTextsEndBeforeThePriceIcon) {
    for (const char* shape : kShopShapes) {
        TiXmlDocument page;
        ASSERT_TRUE(loadXmlFile(&page, kShopData + "/aspect/" + shape + "/shop.xml")) << shape;
        std::vector<const TiXmlElement*> items;
        shopItems(page.RootElement(), items);
        ASSERT_GE(items.size(), 9u) << shape;
        for (const TiXmlElement* item : items) {
            const std::string name = getXmlAttribute(item, "name", std::string());
            const TiXmlElement* icon = shopChild(item, "price_icon");
            ASSERT_NE(icon, nullptr) << shape << " " << name;
            for (const char* label : {"title", "description"}) {
                const TiXmlElement* text = shopChild(item, label);
                ASSERT_NE(text, nullptr) << shape << " " << name << " " << label;
                const ShopBox t = shopBoxOf(text);
                EXPECT_LE(t.x + t.w, shopBoxOf(icon).x) << shape << " " << name << ": the " << label << " runs into the price icon";
            }
        }
    }
}

// The candle's and the lamp's price is for the part of a full light that is missing (it grows
// as the light burns down): their rows say so, in every language, where the sun light's, sold
// whole, only counts its uses.
TEST(ShopDemoLayout, TheRefilledLightsSayTheirPriceIsForTheMissingPart) {
    for (const char* shape : kShopShapes) {
        TiXmlDocument page;
        ASSERT_TRUE(loadXmlFile(&page, kShopData + "/aspect/" + shape + "/shop.xml")) << shape;
        const TiXmlElement* whole = shopChild(page.RootElement(), "light3");
        ASSERT_NE(whole, nullptr) << shape;
        for (const char* name : {"light1", "light2"}) {
            const TiXmlElement* item = shopChild(page.RootElement(), name);
            ASSERT_NE(item, nullptr) << shape << " " << name;
            const std::string key = getXmlAttribute(item, "desc", std::string());
            EXPECT_NE(key, getXmlAttribute(whole, "desc", std::string())) << shape << " " << name;
            for (const char* language : {"EN", "RU"}) {
                TiXmlDocument texts;
                ASSERT_TRUE(loadXmlFile(&texts, kShopData + "/localization/" + language + "/shop_entries.xml"));
                std::string text;
                for (const TiXmlElement* e = texts.RootElement()->FirstChildElement("String"); e;
                     e = e->NextSiblingElement("String"))
                    if (getXmlAttribute(e, "name", std::string()) == key && e->GetText()) text = e->GetText();
                EXPECT_NE(text.find("%s"), std::string::npos) << shape << " " << name << " " << language << ": " << key
                                                              << " counts the light's uses";
            }
        }
    }
}

TEST(ShopDemoLayout, TheOfferCountdownLeavesTheStatusBarsOtherControlsFree) {
    for (const char* shape : kShopShapes) {
        TiXmlDocument page;
        ASSERT_TRUE(loadXmlFile(&page, kShopData + "/aspect/" + shape + "/shop.xml")) << shape;
        const TiXmlElement* bar = shopChild(page.RootElement(), "status_bar");
        ASSERT_NE(bar, nullptr) << shape;
        const TiXmlElement* box = shopChild(bar, "action_box");
        ASSERT_NE(box, nullptr) << shape;
        const ShopBox a = shopBoxOf(box);
        const ShopBox whole = shopBoxOf(bar);
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= whole.w && a.y + a.h <= whole.h) << shape << ": inside the bar";
        for (const char* other : {"mana_amount_label", "to_bank", "back", "light_box", "dotted", "gray",
                                  "disable_repetitions"}) {
            const TiXmlElement* e = shopChild(bar, other);
            ASSERT_NE(e, nullptr) << shape << " " << other;
            const ShopBox o = shopBoxOf(e);
            const bool meets = a.x < o.x + o.w && o.x < a.x + a.w && a.y < o.y + o.h && o.y < a.y + a.h;
            EXPECT_FALSE(meets) << shape << ": the countdown lies over " << other;
        }
        // the mana's unit follows the counter on its row (its width is its text's)
        const TiXmlElement* tag = shopChild(bar, "mana_amount_tag");
        ASSERT_NE(tag, nullptr) << shape;
        const ShopBox t = shopBoxOf(tag);
        EXPECT_FALSE(t.y < a.y + a.h && a.y < t.y + getXmlAttributeFloat(tag, "height", 0) && t.x < a.x + a.w &&
                     a.x < shopBoxOf(shopChild(bar, "to_bank")).x)
            << shape << ": the countdown lies on the mana's row";
        // the list starts below the bar
        const TiXmlElement* list = shopChild(page.RootElement(), "scroll_field");
        ASSERT_NE(list, nullptr) << shape;
        EXPECT_GE(shopBoxOf(list).y, whole.y + whole.h) << shape;
    }
}

// The countdown says what it counts down: its words come from the widget's "alias" property
// (an attribute of that name is never read), and the mana counter has one icon, the one of its
// unit's tag: in the shop's status bar and in the bank (which showed a second one left of
// "2850", around the number).
TEST(ShopDemoLayout, TheOfferCountdownIsWordedAndTheManaShowsOneIcon) {
    for (const char* shape : kShopShapes) {
        TiXmlDocument page;
        ASSERT_TRUE(loadXmlFile(&page, kShopData + "/aspect/" + shape + "/shop.xml")) << shape;
        const TiXmlElement* bar = shopChild(page.RootElement(), "status_bar");
        ASSERT_NE(bar, nullptr) << shape;
        const TiXmlElement* box = shopChild(bar, "action_box");
        ASSERT_NE(box, nullptr) << shape;
        std::string alias;
        if (const TiXmlElement* properties = box->FirstChildElement("Properties"))
            for (const TiXmlElement* p = properties->FirstChildElement("Property"); p; p = p->NextSiblingElement("Property"))
                if (getXmlAttribute(p, "key", std::string()) == "alias" && p->GetText()) alias = p->GetText();
        EXPECT_EQ(alias, "SHOP_OFFER_ENDS") << shape;
        EXPECT_EQ(box->Attribute("alias"), nullptr) << shape << ": an attribute the widget never reads";
        for (const char* language : {"EN", "RU"}) {
            std::ifstream in(kShopData + "/localization/" + language + "/shop.xml");
            const std::string texts((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::size_t at = texts.find("name=\"SHOP_OFFER_ENDS\">");
            ASSERT_NE(at, std::string::npos) << language;
            const std::string text = texts.substr(at, texts.find('<', at) - at);
            EXPECT_NE(text.find("%s"), std::string::npos) << language << ": " << text;
            EXPECT_GT(text.size(), std::string("name=\"SHOP_OFFER_ENDS\">%s").size() + 6) << language << ": " << text;
        }
        int manaIcons = 0;
        std::vector<const TiXmlElement*> stack{bar};
        while (!stack.empty()) {
            const TiXmlElement* e = stack.back();
            stack.pop_back();
            const std::string image = getXmlAttribute(e, "image", std::string()) + getXmlAttribute(e, "price_icon", std::string());
            if (image.find("mana.png") != std::string::npos) ++manaIcons;
            for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) stack.push_back(c);
        }
        EXPECT_EQ(manaIcons, 1) << shape;

        TiXmlDocument bank;
        ASSERT_TRUE(loadXmlFile(&bank, kShopData + "/aspect/" + shape + "/shop_money.xml")) << shape;
        const TiXmlElement* amount = shopChild(bank.RootElement(), "mana_amount_label");
        ASSERT_NE(amount, nullptr) << shape;
        const ShopBox line = shopBoxOf(amount);
        int bankIcons = 0;
        for (const TiXmlElement* e = bank.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const ShopBox b = shopBoxOf(e);
            const std::string image = getXmlAttribute(e, "image", std::string()) + getXmlAttribute(e, "price_icon", std::string());
            // a mana picture on the counter's line
            if (image.find("mana.png") != std::string::npos && b.y < line.y + line.h && b.y + std::max(b.h, 1.0f) > line.y)
                ++bankIcons;
        }
        EXPECT_EQ(bankIcons, 1) << shape << ": the bank's counter";
    }
}

// The sale's and the starter kit's "Buy" on the shop page are buttons a finger finds: in the
// smallest window of each shape (a portrait page drawn at 432 x 768) at least 24 pixels tall and
// 8 pixels clear of their box's edges. (In portrait they were 18 pixels tall, 3 from the box's
// lower edge.)
TEST(ShopDemoLayout, TheOffersBuyButtonsAreTallAndClearOfTheirBoxesEdges) {
    const struct {
        const char* shape;
        float scale;  // window pixels per layout unit in the shape's smallest window
    } shapes[] = {{"1366x768", 1.0f}, {"1024x768", 1.0f}, {"768x1366", 432.0f / 768.0f}};
    for (const auto& shape : shapes) {
        TiXmlDocument page;
        ASSERT_TRUE(loadXmlFile(&page, kShopData + "/aspect/" + shape.shape + "/shop.xml")) << shape.shape;
        for (const auto& offer : {std::pair<const char*, const char*>{"sale", "buy"}, {"inappStarterKit", "buy_btn"}}) {
            const std::string where = std::string(shape.shape) + " " + offer.first;
            const TiXmlElement* box = shopChild(page.RootElement(), offer.first);
            ASSERT_NE(box, nullptr) << where;
            const TiXmlElement* buy = shopChild(box, offer.second);
            ASSERT_NE(buy, nullptr) << where;
            const ShopBox b = shopBoxOf(buy), outer = shopBoxOf(box);
            EXPECT_GE(b.h * shape.scale, 24) << where << ": " << b.h * shape.scale << " pixels tall";
            EXPECT_GE((outer.h - b.y - b.h) * shape.scale, 8) << where << ": by the box's lower edge";
            EXPECT_GE((outer.w - b.x - b.w) * shape.scale, 8) << where << ": by the box's right edge";
            EXPECT_GE(b.y * shape.scale, 8) << where << ": by the box's upper edge";
        }
    }
}

// A price tag sets its text a fifth of the icon's width into the icon; its "space" must push the
// first digit clear of the icon, or the icon covers it (the question boxes' mana prices).
TEST(ShopDemoLayout, PriceTagsKeepTheirFirstDigitClearOfTheIcon) {
    TiXmlDocument fonts;
    ASSERT_TRUE(loadXmlFile(&fonts, kShopData + "/fontconfig.xml"));
    const auto lineHeightOf = [&fonts](const std::string& font) {
        for (const TiXmlElement* f = fonts.RootElement()->FirstChildElement("Font"); f; f = f->NextSiblingElement("Font"))
            if (getXmlAttribute(f, "name", std::string()) == font) return getXmlAttributeFloat(f, "line_height", 0);
        return 0.0f;
    };
    for (const char* shape : kShopShapes) {
        for (const char* file : {"message_box/message_box.xml", "shop.xml", "shop_money.xml"}) {
            TiXmlDocument page;
            ASSERT_TRUE(loadXmlFile(&page, kShopData + "/aspect/" + shape + "/" + file)) << shape << " " << file;
            std::vector<const TiXmlElement*> stack{page.RootElement()};
            while (!stack.empty()) {
                const TiXmlElement* e = stack.back();
                stack.pop_back();
                for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) stack.push_back(c);
                if (e->ValueStr() != "PriceTag") continue;
                float icon = getXmlAttributeFloat(e, "lineHeight", 0);
                if (icon <= 0) icon = lineHeightOf(getXmlAttribute(e, "font", std::string()));
                ASSERT_GT(icon, 0) << shape << " " << file;
                EXPECT_GE(getXmlAttributeFloat(e, "space", 0), icon * 0.2f + 2)
                    << shape << " " << file << " " << getXmlAttribute(e, "name", std::string()) << ": the icon covers the first digit";
            }
        }
    }
}

void inAppCards(const TiXmlElement* parent, std::vector<const TiXmlElement*>& out) {
    for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (e->ValueStr() == "InAppWidget") out.push_back(e);
        inAppCards(e, out);
    }
}

// A real-money product's card: its mana, the countdown of its bonus, the bonus itself, the
// prices and the buy button each keep a place of their own, and the countdown a row of its own
// (its text, "6d 23h left", is wider than a narrow card's room beside the bonus "+50").
TEST(ShopDemoLayout, AProductCardsCountdownHasARowOfItsOwn) {
    for (const char* shape : kShopShapes) {
        for (const char* file : {"shop.xml", "shop_money.xml"}) {
            TiXmlDocument page;
            ASSERT_TRUE(loadXmlFile(&page, kShopData + "/aspect/" + shape + "/" + file)) << shape << " " << file;
            std::vector<const TiXmlElement*> cards;
            inAppCards(page.RootElement(), cards);
            int timed = 0;
            for (const TiXmlElement* card : cards) {
                const std::string name = getXmlAttribute(card, "name", std::string());
                if (!shopChild(card, "timer") || !shopChild(card, "abox")) continue;
                ++timed;
                const char* const parts[] = {"manna", "timer", "abox", "price", "old_price", "buy_btn"};
                for (std::size_t i = 0; i < std::size(parts); ++i) {
                    for (std::size_t j = i + 1; j < std::size(parts); ++j) {
                        const TiXmlElement* first = shopChild(card, parts[i]);
                        const TiXmlElement* second = shopChild(card, parts[j]);
                        if (!first || !second) continue;
                        const ShopBox a = shopBoxOf(first);
                        const ShopBox b = shopBoxOf(second);
                        const bool meets = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
                        EXPECT_FALSE(meets) << shape << " " << file << " " << name << ": " << parts[i] << " lies over "
                                            << parts[j];
                    }
                }
                // the countdown's text is as long as the card lets it be: nothing shares its row
                const ShopBox timer = shopBoxOf(shopChild(card, "timer"));
                for (const char* part : parts) {
                    const TiXmlElement* e = shopChild(card, part);
                    if (!e || std::string(part) == "timer") continue;
                    const ShopBox o = shopBoxOf(e);
                    EXPECT_FALSE(o.y < timer.y + timer.h && timer.y < o.y + o.h)
                        << shape << " " << file << " " << name << ": " << part << " shares the countdown's row";
                }
            }
            if (std::string(file) == "shop_money.xml") EXPECT_GE(timed, 4) << shape << ": the bank's cards";
        }
    }
}

// The plain purchase question is met in normal play: the bank sells the starter kit through it
// ("buy_energy2" with a product that the demo prices), in every window shape.
TEST(ShopDemoLayout, TheBankAsksThePlainPurchaseQuestionForAPricedProduct) {
    std::ifstream in(kShopData + "/config.txt");
    ASSERT_TRUE(in.good());
    std::string line, prices;
    while (std::getline(in, line))
        if (line.compare(0, 13, "steam_prices ") == 0) prices = line.substr(13);
    ASSERT_FALSE(prices.empty());
    for (const char* shape : kShopShapes) {
        TiXmlDocument page;
        ASSERT_TRUE(loadXmlFile(&page, kShopData + "/aspect/" + shape + "/shop_money.xml")) << shape;
        std::vector<std::string> products;
        std::vector<const TiXmlElement*> stack{page.RootElement()};
        while (!stack.empty()) {
            const TiXmlElement* e = stack.back();
            stack.pop_back();
            if (e->ValueStr() == "Click" && getXmlAttribute(e, "cmd", std::string()) == "buy_energy2")
                products.push_back(getXmlAttribute(e, "param", std::string()));
            for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) stack.push_back(c);
        }
        ASSERT_EQ(products.size(), 1u) << shape;
        EXPECT_NE(prices.find("\"id\":\"" + products[0] + "\""), std::string::npos)
            << shape << ": " << products[0] << " has no price, the question would show a stand-in";
    }
}

std::set<std::string> shopTextKeys(const std::string& language, const std::string& file) {
    TiXmlDocument doc;
    std::set<std::string> keys;
    if (!loadXmlFile(&doc, kShopData + "/localization/" + language + "/" + file)) return keys;
    for (const TiXmlElement* e = doc.RootElement()->FirstChildElement("String"); e; e = e->NextSiblingElement("String"))
        keys.insert(getXmlAttribute(e, "name", std::string()));
    return keys;
}

// Every sector of the wheel says in words what it gives (and the unit of its number: the
// frames' number counts hours), in both languages.
TEST(ShopDemoLayout, EveryWheelSectorNamesWhatItGives) {
    const std::set<std::string> english = shopTextKeys("EN", "rewards.xml"), russian = shopTextKeys("RU", "rewards.xml");
    ASSERT_FALSE(english.empty());
    for (const char* shape : kShopShapes) {
        TiXmlDocument page;
        ASSERT_TRUE(loadXmlFile(&page, kShopData + "/aspect/" + shape + "/fortune.xml")) << shape;
        const TiXmlElement* wheel = shopChild(page.RootElement(), "wheel_table");
        ASSERT_NE(wheel, nullptr) << shape;
        int slots = 0;
        for (const TiXmlElement* sector = wheel->FirstChildElement(); sector; sector = sector->NextSiblingElement()) {
            if (getXmlAttribute(sector, "name", std::string()).compare(0, 5, "slot_") != 0) continue;
            for (const TiXmlElement* slot = sector->FirstChildElement(); slot; slot = slot->NextSiblingElement()) {
                ++slots;
                const std::string name = getXmlAttribute(slot, "name", std::string());
                const TiXmlElement* words = shopChild(slot, "slot_name");
                ASSERT_NE(words, nullptr) << shape << " " << name << ": a picture without a name";
                const std::string key = getXmlAttribute(words, "text", std::string());
                EXPECT_TRUE(english.count(key)) << shape << " " << name << ": " << key << " in EN";
                EXPECT_TRUE(russian.count(key)) << shape << " " << name << ": " << key << " in RU";
                if (name == "gray" || name == "dotted") {
                    for (const char* language : {"EN", "RU"}) {
                        TiXmlDocument texts;
                        ASSERT_TRUE(loadXmlFile(&texts, kShopData + "/localization/" + language + "/rewards.xml"));
                        std::string text;
                        for (const TiXmlElement* e = texts.RootElement()->FirstChildElement("String"); e;
                             e = e->NextSiblingElement("String"))
                            if (getXmlAttribute(e, "name", std::string()) == key && e->GetText()) text = e->GetText();
                        EXPECT_TRUE(text.find("hour") != std::string::npos || text.find("час") != std::string::npos)
                            << shape << " " << name << " " << language << ": \"" << text << "\" gives the number no unit";
                    }
                }
            }
        }
        EXPECT_GE(slots, 8 * 10) << shape;
    }
}

// The double-mana box says what its two numbers count and where the price goes: the units under
// them and the price's caption are texts of both languages.
TEST(ShopDemoLayout, TheDoubleManaBoxSaysWhatItsNumbersCount) {
    const std::set<std::string> english = shopTextKeys("EN", "offers.xml"), russian = shopTextKeys("RU", "offers.xml");
    for (const char* shape : kShopShapes) {
        TiXmlDocument box;
        ASSERT_TRUE(loadXmlFile(&box, kShopData + "/aspect/" + shape + "/message_box/message_box_inapp_bonus2.xml"));
        for (const char* name : {"old_unit", "new_unit", "price_caption"}) {
            const TiXmlElement* e = shopChild(box.RootElement(), name);
            ASSERT_NE(e, nullptr) << shape << " " << name;
            const std::string key = getXmlAttribute(e, "text", std::string());
            EXPECT_TRUE(english.count(key) && russian.count(key)) << shape << " " << name << ": " << key;
        }
        ASSERT_NE(shopChild(box.RootElement(), "price"), nullptr) << shape;
    }
}

TEST(ShopDemoLayout, TheDemoSaleEndsWithinDaysOfTheTestClocksStart) {
    std::ifstream in(kShopData + "/config.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int sales = 0;
    while (std::getline(in, line)) {
        const std::size_t brace = line.find('{');
        if (brace == std::string::npos || line.compare(0, 5, "inapp") != 0) continue;
        JsonDocument product(line.substr(brace));
        const JsonValue end = product.getRoot().getMember("bonusEndTime");
        if (end.isAbsent()) continue;
        ++sales;
        const int64_t left = end.asInt() - gameclock::kStartDate;
        EXPECT_GT(left, 0) << line << ": over before the test clock starts";
        EXPECT_LE(left, 14 * 86400) << line << ": " << left / 86400 << " days is no sale's countdown";
    }
    EXPECT_GE(sales, 1) << "the demo has a sale of its own";
}

}  // namespace

// Every question the shop's items ask before a sale names the goods in the sentence's own case,
// the frames and the lights as the hints are ("Buy gray frames?" as "Buy element hints?"), in
// both languages.
TEST(ShopDemoLayout, EveryBuyQuestionNamesItsGoodsInLowerCase) {
    TiXmlDocument goods;
    ASSERT_TRUE(loadXmlFile(&goods, kShopData + "/shop/commodities.xml"));
    std::map<std::string, std::string> titles;
    for (const TiXmlElement* e = goods.RootElement()->FirstChildElement("Commodity"); e; e = e->NextSiblingElement("Commodity"))
        titles[getXmlAttribute(e, "name", std::string())] = getXmlAttribute(e, "title", std::string());
    // an upper-case first letter: Latin, or Cyrillic (А to Я, Ё)
    const auto capital = [](const std::string& text) {
        const auto c0 = static_cast<unsigned char>(text.empty() ? 0 : text[0]);
        const auto c1 = static_cast<unsigned char>(text.size() > 1 ? text[1] : 0);
        return std::isupper(c0) || (c0 == 0xD0 && ((c1 >= 0x90 && c1 <= 0xAF) || c1 == 0x81));
    };
    DemoTexts texts;
    for (const char* language : {"EN", "RU"}) {
        Localization& strings = texts.use(language);
        for (const char* shape : kShopShapes) {
            TiXmlDocument page;
            ASSERT_TRUE(loadXmlFile(&page, kShopData + "/aspect/" + shape + "/shop.xml")) << shape;
            std::vector<const TiXmlElement*> items;
            shopItems(page.RootElement(), items);
            for (const TiXmlElement* item : items) {
                const std::string question = getXmlAttribute(item, "buy_message", std::string());
                if (question.empty()) continue;
                const std::string commodity = getXmlAttribute(item, "commodity", std::string());
                const std::string& title = titles[commodity];
                ASSERT_FALSE(title.empty()) << commodity;
                const std::string name = strings.getString(title, true);
                EXPECT_FALSE(name.empty()) << language << " " << title;
                EXPECT_FALSE(capital(name)) << language << " " << shape << " " << commodity << ": \""
                                            << safeFormat(strings.getString(question), {name}) << "\"";
            }
        }
    }
    texts.use("EN");
    EXPECT_EQ(safeFormat(Localization::instance()->getString("SHOP_BUY_ITEM_Q"),
                         {Localization::instance()->getString(titles["gray"])}),
              "Buy gray frames?");
}
