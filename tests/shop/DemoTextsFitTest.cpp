// The demo's texts measured with its own fonts in the boxes its layouts give them, in every
// window shape and language: the shop list's titles and descriptions stay inside their rows,
// the sale's badge word inside the badge, and a quest board entry's story with the longest
// goal line above the entry's rewards, its skip button's price, and the play menu's episode
// banner's texts from the demo server's campaigns, the hint page's sentence with every element's
// name, the hint dialog's used-up button, the cloud box's unknown counts and the box that gives
// an address to open by hand. A text may draw smaller where its box lets it
// (fit_height, or a word wider than the box), but its ink stays in the box.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <dirent.h>
#include <cstdio>
#include <sys/stat.h>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DemoFontsTest.h"
#include "desktop/WinDevice.h"
#include "gui/Label.h"
#include "online/CloudSyncProgressLabel.h"
#include "gui/ScrollView.h"
#include "playfield/StatusBarWidgets.h"
#include "rpg/Experience.h"
#include "screens/LayoutHint1.h"
#include "screens/MiniShopWidgets.h"
#include "utils/SafeFormat.h"
#include "utils/Utf8.h"
#include "utils/XmlUtils.h"

namespace {

const std::string kFitData = std::string(QZ_SOURCE_DIR) + "/data";
const char* const kFitShapes[] = {"1366x768", "1024x768", "768x1366"};
const char* const kFitLanguages[] = {"EN", "RU"};

class DemoTextsFit : public DemoFontsTest {
protected:
    void SetUp() override {
        DemoFontsTest::SetUp();
        useFonts("fontconfig.xml");
    }

    // The fonts of the pages' resolution (the same in every shape) in use, and each font's size
    // by its name.
    std::map<std::string, float> usePageFonts() {
        const std::string file = "resolution/1366x768/fontconfig.xml";
        useFonts(file);
        const std::string fontFile = demoData() + "/" + file;
        std::map<std::string, float> sizes;
        TiXmlDocument fontConfig;
        EXPECT_TRUE(loadXmlFile(&fontConfig, fontFile)) << fontFile;
        const TiXmlElement* root = fontConfig.RootElement();
        for (const TiXmlElement* f = root ? root->FirstChildElement("Font") : nullptr; f; f = f->NextSiblingElement("Font"))
            sizes[getXmlAttribute(f, "name", std::string())] = getXmlAttributeFloat(f, "size", 0);
        return sizes;
    }

    // The layout's text element showing `shown`: a failure naming `what` when its ink leaves
    // the element's box.
    void expectFits(const TiXmlElement* element, const std::string& shown, const std::string& what) {
        std::unique_ptr<Label> label(new Label());
        label->loadXml("layout.xml", const_cast<TiXmlElement*>(element));
        label->setText(false, shown);
        label->relayout(0, true);
        const float width = getXmlAttributeFloat(element, "width", 0);
        const float height = getXmlAttributeFloat(element, "height", 0);
        const ofRectangle ink = label->getMeasuredRect();
        EXPECT_LE(ink.height, height + 1) << what << ": \"" << shown << "\" takes " << ink.height << " of " << height;
        // (a wrapped line may measure a few units past the width it was wrapped to)
        EXPECT_LE(ink.width, width + 4) << what << ": \"" << shown << "\" takes " << ink.width << " of " << width;
    }
};

const TiXmlElement* fitChild(const TiXmlElement* parent, const std::string& name) {
    for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (getXmlAttribute(e, "name", std::string()) == name) return e;
        if (const TiXmlElement* below = fitChild(e, name)) return below;
    }
    return nullptr;
}

// Where a text's ink of that width starts in its box, by the box's horizontal alignment (a
// label measures its lines from its left edge).
float fitInkLeft(const TiXmlElement* box, float inkWidth) {
    const std::string align = getXmlAttribute(box, "align", std::string());
    const float width = getXmlAttributeFloat(box, "width", 0);
    if (!align.empty() && align.back() == 'W') return 0;
    if (!align.empty() && align.back() == 'E') return width - inkWidth;
    return (width - inkWidth) / 2;
}

const TiXmlElement* fitChildElement(const TiXmlElement* parent, const std::string& tag) {
    for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (e->ValueStr() == tag) return e;
        if (const TiXmlElement* below = fitChildElement(e, tag)) return below;
    }
    return nullptr;
}

void fitShopItems(const TiXmlElement* parent, std::vector<const TiXmlElement*>& out) {
    for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (e->ValueStr() == "ShopItem" || e->ValueStr() == "SPentagramItem") out.push_back(e);
        fitShopItems(e, out);
    }
}

TEST_F(DemoTextsFit, TheShopListsTitlesAndDescriptionsStayInTheirRows) {
    for (const char* language : kFitLanguages) {
        switchLanguage(language);
        for (const char* shape : kFitShapes) {
            useShapeFonts(shape, language);
            TiXmlDocument page;
            ASSERT_TRUE(loadXmlFile(&page, kFitData + "/aspect/" + shape + "/shop.xml")) << shape;
            std::vector<const TiXmlElement*> items;
            fitShopItems(page.RootElement(), items);
            ASSERT_FALSE(items.empty()) << shape;
            for (const TiXmlElement* item : items) {
                const std::string where = std::string(language) + " " + shape + " " + getXmlAttribute(item, "name", std::string());
                const TiXmlElement* title = fitChild(item, "title");
                const TiXmlElement* description = fitChild(item, "description");
                ASSERT_TRUE(title && description) << where;
                expectFits(title, text(getXmlAttribute(title, "text", std::string())), where + " title");
                // a light's row counts its uses in place of the description (at most a hundred)
                const std::string uses = getXmlAttribute(item, "desc", std::string());
                const std::string shown = uses.empty() ? text(getXmlAttribute(description, "text", std::string()))
                                                       : safeFormat(text(uses), {std::string("100")});
                expectFits(description, shown, where + " description");
            }
            if (const TiXmlElement* badge = fitChild(page.RootElement(), "sale_badge_text")) {
                const TiXmlElement* picture = fitChild(page.RootElement(), "sale_badge");
                ASSERT_NE(picture, nullptr) << shape;
                // the word's box lies inside the badge's picture
                EXPECT_GE(getXmlAttributeFloat(badge, "x", 0), getXmlAttributeFloat(picture, "x", 0)) << shape;
                EXPECT_LE(getXmlAttributeFloat(badge, "x", 0) + getXmlAttributeFloat(badge, "width", 0),
                          getXmlAttributeFloat(picture, "x", 0) + getXmlAttributeFloat(picture, "width", 0))
                    << shape;
                expectFits(badge, text("SHOP_SALE_BADGE"), std::string(language) + " " + shape + " sale badge");
            }
        }
    }
}

// A running quest's text in the language in use, as the quest board's entry and the Adventure
// page's goal show it: each demo quest's story with the longest goal lines it may show (two
// digits left in each count's form, one digit, the longest enemy name).
std::vector<std::string> questTexts() {
    Localization* strings = Localization::instance();
    std::vector<std::string> goals;
    for (const char* goal : {"RPG_GOAL_KILL", "RPG_GOAL_COLLECT", "RPG_GOAL_RUN"})
        for (int left : {2, 11, 21, 22, 99})
            goals.push_back(safeFormat(pluralLocalizedString(left, goal), {left}));
    for (const char* enemy : {"RPG_ENEMY_GOBLIN", "RPG_ENEMY_WOLF", "RPG_ENEMY_BANDIT", "RPG_ENEMY_ORC"})
        goals.push_back(safeFormat(strings->getString("RPG_GOAL_KILL_KIND"), {strings->getString(enemy), 99}));
    std::vector<std::string> texts;
    for (const char* story : {"RPG_QUEST_HUNT_DESC", "RPG_QUEST_KIND_DESC", "RPG_QUEST_TREASURE_DESC"})
        for (const std::string& goal : goals) texts.push_back(strings->getString(story) + " " + goal);
    return texts;
}

TEST_F(DemoTextsFit, AQuestEntrysStoryAndGoalStayAboveItsRewards) {
    for (const char* language : kFitLanguages) {
        switchLanguage(language);
        const std::vector<std::string> texts = questTexts();
        for (const char* shape : kFitShapes) {
            useShapeFonts(shape, language);
            TiXmlDocument entry;
            ASSERT_TRUE(loadXmlFile(&entry, kFitData + "/aspect/" + shape + "/rpg/quest/quest.xml")) << shape;
            const TiXmlElement* description = fitChild(entry.RootElement(), "description");
            const TiXmlElement* reward = fitChild(entry.RootElement(), "xp_icon");
            ASSERT_TRUE(description && reward) << shape;
            EXPECT_LE(getXmlAttributeFloat(description, "y", 0) + getXmlAttributeFloat(description, "height", 0),
                      getXmlAttributeFloat(reward, "y", 0))
                << shape << ": the story's box ends above the rewards";
            for (const std::string& shown : texts) expectFits(description, shown, std::string(language) + " " + shape + " quest entry");
        }
    }
}

// Texts of other pages in the boxes their layouts give them, in every shape and both languages,
// with every text each box may show: the achievements' cards (each achievement's name and
// description), the wheel's jackpot heading, the Adventure page's goal under its "i" (the
// running quest's story and goal), the notification pop-up (an achievement's name, a hint
// recharged, the shop's descriptions). (In Russian a card's name ran to two lines in its
// one-line box at 1024x768 and descriptions were cut at the portrait card's edge; the jackpot
// heading was drawn above its box; the portrait goal ran to four lines in a box of three, and a
// notification to three lines in a box of two.)
TEST_F(DemoTextsFit, ThePagesTextsStayInTheirBoxes) {
    TiXmlDocument achievements;
    ASSERT_TRUE(loadXmlFile(&achievements, kFitData + "/achievements.xml"));
    std::vector<std::string> names, descriptions;
    for (const TiXmlElement* a = fitChildElement(achievements.RootElement(), "Achievement"); a;
         a = a->NextSiblingElement("Achievement")) {
        names.push_back(getXmlAttribute(a, "name", std::string()));
        descriptions.push_back(getXmlAttribute(a, "desc", std::string()));
    }
    ASSERT_FALSE(names.empty());
    std::vector<std::string> notified = names;
    notified.push_back("HINT_RECHARGED");
    for (const char* key : {"SHOP_DESC_DOTTED", "SHOP_DESC_GRAY", "SHOP_DESC_DISABLE_REPETITIONS", "SHOP_DESC_HINT1",
                            "SHOP_DESC_HINT2", "SHOP_DESC_HINT3"})
        notified.push_back(key);
    const struct {
        const char* file;
        const char* name;  // every element of that name in the file
        std::vector<std::string> keys;  // its texts' keys; none: the quest's texts
    } boxes[] = {
        {"achievements.xml", "atext_name", names},
        {"achievements.xml", "atext", descriptions},
        {"fortune.xml", "stars_title", {"FORTUNE_JACKPOT"}},
        {"rpg_game.xml", "goal", {}},
        {"interface/notification.xml", "msg", notified},
    };
    for (const char* language : kFitLanguages) {
        switchLanguage(language);
        const std::vector<std::string> quests = questTexts();
        for (const char* shape : kFitShapes) {
            useShapeFonts(shape, language);
            for (const auto& box : boxes) {
                const std::string where = std::string(language) + " " + shape + " " + box.file + " " + box.name;
                TiXmlDocument page;
                ASSERT_TRUE(loadXmlFile(&page, kFitData + "/aspect/" + shape + "/" + box.file)) << where;
                std::vector<std::string> shown = box.keys.empty() ? quests : std::vector<std::string>();
                for (const std::string& key : box.keys) shown.push_back(text(key));
                int found = 0;
                std::vector<const TiXmlElement*> stack{page.RootElement()};
                while (!stack.empty()) {
                    const TiXmlElement* e = stack.back();
                    stack.pop_back();
                    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) stack.push_back(c);
                    if (e->ValueStr() != "Text" || getXmlAttribute(e, "name", std::string()) != box.name) continue;
                    ++found;
                    for (const std::string& one : shown) expectFits(e, one, where);
                }
                EXPECT_GT(found, 0) << where << ": no such text";
            }
        }
    }
}

// A quest's goal keeps its count with its words: in every shape and both languages, neither the
// quest board's entry nor the Adventure page's goal sets a goal's number alone on a line
// ("Победите ещё врагов:" over "2." left the number alone under the story, on the rewards).
TEST_F(DemoTextsFit, AQuestsGoalKeepsItsNumberWithItsWords) {
    for (const char* language : kFitLanguages) {
        switchLanguage(language);
        const std::vector<std::string> texts = questTexts();
        for (const char* shape : kFitShapes) {
            useShapeFonts(shape, language);
            for (const auto& box : {std::make_pair("rpg/quest/quest.xml", "description"), std::make_pair("rpg_game.xml", "goal")}) {
                TiXmlDocument page;
                ASSERT_TRUE(loadXmlFile(&page, kFitData + "/aspect/" + shape + "/" + box.first)) << shape << box.first;
                const TiXmlElement* element = fitChild(page.RootElement(), box.second);
                ASSERT_NE(element, nullptr) << shape << " " << box.first;
                std::unique_ptr<Label> label(new Label());
                label->loadXml("layout.xml", const_cast<TiXmlElement*>(element));
                for (const std::string& shown : texts) {
                    label->setText(false, shown);
                    label->relayout(0, true);
                    const std::string wrapped = label->getWrappedText();
                    for (std::size_t from = 0; from <= wrapped.size();) {
                        const std::size_t end = std::min(wrapped.find('\n', from), wrapped.size());
                        const std::string line = wrapped.substr(from, end - from);
                        const bool bare = !line.empty() && line.find_first_not_of("0123456789.: \xC2\xA0") == std::string::npos;
                        EXPECT_FALSE(bare) << language << " " << shape << " " << box.first << ": \"" << line
                                           << "\" alone on a line of \"" << wrapped << "\"";
                        from = end + 1;
                    }
                }
            }
        }
    }
}

// Every price a running quest's skip may ask in the demo: a quest's experience reward at the
// hero's level L is its "xp" (data/rpg/database.xml) times L + 1 times the worn items'
// experience factor (1, or 1.5 with the iron sword, the only item that has one), for the
// levels 0 to Experience::kMaxLevel; a goal half done asks part of it, a number no longer.
std::vector<int> questSkipPrices() {
    TiXmlDocument database;
    EXPECT_TRUE(loadXmlFile(&database, kFitData + "/rpg/database.xml"));
    std::vector<int> xps;
    const TiXmlElement* root = database.RootElement();
    const TiXmlElement* quests = root ? fitChildElement(root, "Quests") : nullptr;
    for (const TiXmlElement* q = quests ? quests->FirstChildElement("Quest") : nullptr; q;
         q = q->NextSiblingElement("Quest"))
        xps.push_back(getXmlAttributeInt(q, "xp", 0));
    EXPECT_FALSE(xps.empty()) << "no quests in the data base";
    std::vector<int> prices;
    for (int xp : xps)
        for (int level = 0; level <= rpg::Experience::kMaxLevel; ++level)
            for (double factor : {1.0, 1.5}) prices.push_back(static_cast<int>(xp * (level + 1) * factor));
    return prices;
}

// A running quest's button says "Finish: N" with its price in gold beside the coin: at every
// price the demo's quests ask, in every shape and both languages, on one line inside the
// label's box, right of the coin, with room to the button's rounded right end. (In Russian the
// portrait entry's one-line button broke it in two lines, the price on the button's lower
// edge; at 1366x768 "100" went under "Finish:", and at 432x768 "750" touched the button's
// right edge.)
TEST_F(DemoTextsFit, AQuestEntrysSkipButtonHoldsItsPrice) {
    const std::vector<int> prices = questSkipPrices();
    for (const char* language : kFitLanguages) {
        switchLanguage(language);
        for (const char* shape : kFitShapes) {
            useShapeFonts(shape, language);
            TiXmlDocument entry;
            ASSERT_TRUE(loadXmlFile(&entry, kFitData + "/aspect/" + shape + "/rpg/quest/quest.xml")) << shape;
            const TiXmlElement* button = fitChild(entry.RootElement(), "button");
            const TiXmlElement* label = button ? fitChild(button, "button_text") : nullptr;
            ASSERT_TRUE(button && label) << shape;
            const float buttonWidth = getXmlAttributeFloat(button, "width", 0);
            const float labelX = getXmlAttributeFloat(label, "x", 0);
            EXPECT_LE(labelX + getXmlAttributeFloat(label, "width", 0), buttonWidth)
                << shape << ": the label leaves its button";
            std::unique_ptr<Label> text(new Label());
            text->loadXml("quest.xml", const_cast<TiXmlElement*>(label));
            const auto ink = [&text](const std::string& shown) {
                text->setText(false, shown);
                text->relayout(0, true);
                return text->getMeasuredRect();
            };
            const float line = ink("0").height;
            // the tallest, the leftmost and the rightmost of the prices' texts
            std::string tallest, leftmost, rightmost;
            float top = 0, left = 1e9f, right = 0;
            for (int price : prices) {
                const std::string shown = this->text("RPG_QUEST_SKIP") + " " + std::to_string(price);
                const ofRectangle r = ink(shown);
                if (r.height > top) top = r.height, tallest = shown;
                const float from = labelX + fitInkLeft(label, r.width);
                if (from < left) left = from, leftmost = shown;
                if (from + r.width > right) right = from + r.width, rightmost = shown;
            }
            const std::string where = std::string(language) + " " + shape + " ";
            EXPECT_LE(top, line + 1) << where << "\"" << tallest << "\" takes more than a line";
            EXPECT_GE(left, 40.0f) << where << "\"" << leftmost << "\" reaches over the coin";
            // the button's picture: a border 4 units wide (a little less where it is drawn narrower)
            EXPECT_LE(right, buttonWidth - 8)
                << where << "\"" << rightmost << "\" ends at " << right << " of " << buttonWidth;
        }
    }
}

// The texts of a campaign list, by name ("episode_promo_body"), in their order in the file.
std::vector<std::string> campaignTexts(const std::string& file, const std::string& name) {
    std::vector<std::string> out;
    std::string json;
    if (FILE* in = std::fopen(file.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) json.append(buffer, n);
        std::fclose(in);
    }
    const std::string key = "\"name\": \"" + name + "\"";
    for (std::size_t at = json.find(key); at != std::string::npos; at = json.find(key, at + 1)) {
        const std::size_t text = json.find("\"text\": \"", at);
        if (text == std::string::npos) break;
        const std::size_t from = text + 9;
        out.push_back(json.substr(from, json.find('"', from) - from));
    }
    return out;
}

// The play menu's episode banners (the main game's, the quests' and the puzzles' menus) show a
// campaign's header and body over its picture: the demo server's campaigns (tools/testpeer/promo_demo, English and Russian) stay in their boxes in
// every shape, clear of the banner's rounded sides. (The Russian body ran to three lines in a box
// one line tall at 1366x768, centred, so that its last line was drawn below the window; later
// its line "ждёт ещё одна наша игра." filled the 165 units of the banner from side to side.)
TEST_F(DemoTextsFit, TheEpisodeBannersTextsStayInTheirBoxes) {
    // the room a text leaves to the banner's sides
    const float kBannerMargin = 5;
    const std::string demo = std::string(QZ_SOURCE_DIR) + "/tools/testpeer/promo_demo/";
    for (const char* language : kFitLanguages) {
        switchLanguage(language);
        const std::string file = demo + (std::string(language) == "EN" ? "campaigns.json" : "campaigns_" + std::string(language) + ".json");
        const std::vector<std::string> headers = campaignTexts(file, "episode_promo_header");
        const std::vector<std::string> bodies = campaignTexts(file, "episode_promo_body");
        ASSERT_FALSE(headers.empty()) << file;
        ASSERT_FALSE(bodies.empty()) << file;
        for (const char* shape : kFitShapes) {
          useShapeFonts(shape, language);
          for (const char* file : {"main_game_menu.xml", "quests_menu.xml", "puzzles_menu.xml"}) {
            TiXmlDocument menu;
            ASSERT_TRUE(loadXmlFile(&menu, kFitData + "/aspect/" + shape + "/" + file)) << shape << " " << file;
            const TiXmlElement* banner = fitChild(menu.RootElement(), "episode_promo");
            ASSERT_NE(banner, nullptr) << shape << " " << file;
            const std::string where = std::string(language) + " " + shape + " " + file + " ";
            for (const auto& texts : {std::make_pair("promo_header", headers), std::make_pair("promo_body", bodies)}) {
                const TiXmlElement* box = fitChild(banner, texts.first);
                ASSERT_NE(box, nullptr) << where << texts.first;
                EXPECT_LE(getXmlAttributeFloat(box, "y", 0) + getXmlAttributeFloat(box, "height", 0),
                          getXmlAttributeFloat(banner, "height", 0))
                    << where << texts.first << " leaves the banner";
                for (const std::string& shown : texts.second) {
                    expectFits(box, shown, where + texts.first);
                    // the ink clear of the banner's rounded sides
                    std::unique_ptr<Label> label(new Label());
                    label->loadXml("menu.xml", const_cast<TiXmlElement*>(box));
                    label->setText(false, shown);
                    label->relayout(0, true);
                    const ofRectangle ink = label->getMeasuredRect();
                    const float left = getXmlAttributeFloat(box, "x", 0) + fitInkLeft(box, ink.width);
                    EXPECT_GE(left, kBannerMargin) << where << texts.first << ": \"" << shown << "\" from " << left;
                    EXPECT_LE(left + ink.width, getXmlAttributeFloat(banner, "width", 0) - kBannerMargin)
                        << where << texts.first << ": \"" << shown << "\" to " << left + ink.width << " of "
                        << getXmlAttributeFloat(banner, "width", 0);
                }
            }
          }
        }
    }
}

// The shop's offers and the cards of products for money, on the shop and in the bank: every
// price, bonus, countdown and amount of goods is drawn at least 10 pixels high in the smallest
// window of its shape (a portrait page in 432x768), inside its entry's frame and off its buttons,
// with the longest text it may show, in both languages.
TEST_F(DemoTextsFit, TheShopsPricesBonusesAndCountdownsAreReadableInsideTheirEntries) {
    std::map<std::string, float> sizes = usePageFonts();
    ASSERT_FALSE(sizes.empty());
    const struct {
        const char* shape;
        float scale;  // window pixels per layout unit in the shape's smallest window
    } shapes[] = {{"1366x768", 1.0f}, {"1024x768", 1.0f}, {"768x1366", 432.0f / 768.0f}};
    const float kSmallest = 10;
    const float kFrame = 3;  // the entries' frames ("row.png", "card.png") take up to 3 units

    for (const char* language : kFitLanguages) {
        switchLanguage(language);
        // the longest texts: the demo's dearest price and old price, the countdown's widest
        // forms, the largest bonus, the starter kit's largest amount
        std::map<std::string, std::vector<std::string>> samples = {
            {"price", {"49.99 USD"}},
            {"old_price", {"148.50 USD"}},
            {"mana", {"+6000"}},
            {"x2mana", {"+3000"}},
            {"amount", {"600"}},
        };
        for (const auto& form : {std::make_pair("FORMAT_TIME_DAYS_HOURS_LEFT", std::vector<const char*>{"6", "23", "", ""}),
                                 std::make_pair("FORMAT_TIME_HOURS_MINUTES_LEFT", std::vector<const char*>{"", "23", "59", ""}),
                                 std::make_pair("FORMAT_TIME_MINUTES_SECONDS_LEFT", std::vector<const char*>{"", "", "59", "59"})}) {
            std::string shown = text(form.first);
            for (int i = 0; i < 4; ++i) {
                const std::string mark = "{" + std::to_string(i + 1) + "}";
                for (std::size_t at = shown.find(mark); at != std::string::npos; at = shown.find(mark))
                    shown.replace(at, mark.size(), form.second[static_cast<std::size_t>(i)]);
            }
            samples["time"].push_back(shown);
        }
        for (const auto& shape : shapes) {
            for (const char* file : {"shop.xml", "shop_money.xml"}) {
                TiXmlDocument page;
                ASSERT_TRUE(loadXmlFile(&page, kFitData + "/aspect/" + shape.shape + "/" + file)) << shape.shape << file;
                // the entries: a product's card or entry, the sale (whose product lies in it at its origin)
                std::vector<const TiXmlElement*> entries;
                std::vector<const TiXmlElement*> stack{page.RootElement()};
                while (!stack.empty()) {
                    const TiXmlElement* e = stack.back();
                    stack.pop_back();
                    const std::string tag = e->ValueStr();
                    const bool insideSale = e->Parent() && e->Parent()->ToElement() &&
                                            e->Parent()->ToElement()->ValueStr() == "SaleInAppWidget";
                    if (tag == "SaleInAppWidget" || (tag == "InAppWidget" && !insideSale)) entries.push_back(e);
                    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) stack.push_back(c);
                }
                ASSERT_GE(entries.size(), 4u) << shape.shape << " " << file;
                for (const TiXmlElement* entry : entries) {
                    const std::string where = std::string(language) + " " + shape.shape + " " + file + " " +
                                              getXmlAttribute(entry, "name", std::string());
                    const float width = getXmlAttributeFloat(entry, "width", 0);
                    const float height = getXmlAttributeFloat(entry, "height", 0);
                    // every element below the entry, with its box in the entry's units
                    struct Placed {
                        const TiXmlElement* element;
                        float x, y, w, h;
                    };
                    std::vector<Placed> placed;
                    std::vector<Placed> walk{{entry, 0, 0, width, height}};
                    while (!walk.empty()) {
                        const Placed at = walk.back();
                        walk.pop_back();
                        for (const TiXmlElement* c = at.element->FirstChildElement(); c; c = c->NextSiblingElement()) {
                            const Placed child{c, at.x + getXmlAttributeFloat(c, "x", 0), at.y + getXmlAttributeFloat(c, "y", 0),
                                               getXmlAttributeFloat(c, "width", 0), getXmlAttributeFloat(c, "height", 0)};
                            placed.push_back(child);
                            walk.push_back(child);
                        }
                    }
                    for (const Placed& label : placed) {
                        const std::string name = getXmlAttribute(label.element, "name", std::string());
                        if (label.element->ValueStr() != "Text" || !samples.count(name)) continue;
                        const std::string what = where + " " + name;
                        EXPECT_GE(label.x, kFrame) << what << ": under the frame's left edge";
                        EXPECT_GE(label.y, kFrame) << what << ": under the frame's top edge";
                        EXPECT_LE(label.x + label.w, width - kFrame) << what << ": under the frame's right edge";
                        EXPECT_LE(label.y + label.h, height - kFrame) << what << ": under the frame's bottom edge";
                        for (const Placed& button : placed) {
                            if (button.element->ValueStr() != "Button") continue;
                            const bool meets = label.x < button.x + button.w && button.x < label.x + label.w &&
                                               label.y < button.y + button.h && button.y < label.y + label.h;
                            EXPECT_FALSE(meets) << what << " lies under " << getXmlAttribute(button.element, "name", std::string());
                        }
                        const std::string font = getXmlAttribute(label.element, "font", std::string());
                        ASSERT_GT(sizes[font], 0) << what << ": " << font;
                        // measured as a plain text (a text left unformatted is not measured)
                        TiXmlElement copy(*label.element);
                        copy.RemoveAttribute("no_format");
                        std::unique_ptr<Label> shown(new Label());
                        shown->loadXml("layout.xml", &copy);
                        for (const std::string& sample : samples[name]) {
                            shown->setText(false, sample);
                            shown->relayout(0, true);
                            const ofRectangle ink = shown->getMeasuredRect();
                            EXPECT_GE(sizes[font] * shown->getFitScale() * shape.scale, kSmallest)
                                << what << ": \"" << sample << "\" is drawn " << sizes[font] * shown->getFitScale() * shape.scale
                                << " pixels high";
                            EXPECT_LE(ink.height, label.h + 1) << what << ": \"" << sample << "\" takes " << ink.height << " of " << label.h;
                            EXPECT_LE(ink.width, label.w + 1) << what << ": \"" << sample << "\" takes " << ink.width << " of " << label.w;
                        }
                    }
                }
            }
        }
    }
}

// The play pages' counters (elements, groups, progress), close together to leave the
// notification pop-up its place, hold their largest numbers in both languages (drawn smaller
// where their boxes let them).
TEST_F(DemoTextsFit, ThePlayPagesCountersHoldTheirLargestNumbers) {
    usePageFonts();
    const struct {
        const char* counter;
        const char* key;
        std::vector<FormatArg> values;
    } counters[] = {
        {"status_bar_elements", "STATUS_ELEMENTS", {std::string("888"), std::string("888")}},
        {"status_groups", "STATUS_GROUPS", {std::string("88"), std::string("88")}},
        {"status_progress", "STATUS_PROGRESS", {100}},
    };
    const struct {
        const char* shape;
        const char* file;
    } bars[] = {
        {"1366x768", "interface/statusbar.xml"}, {"1366x768", "interface/statusbar_puzzle.xml"},
        {"1024x768", "interface/statusbar.xml"}, {"1024x768", "interface/statusbar_puzzle.xml"},
        {"768x1366", "groups_portrait.xml"},     {"768x1366", "interface/statusbar_puzzle.xml"},
    };
    for (const char* language : kFitLanguages) {
        switchLanguage(language);
        for (const auto& bar : bars) {
            TiXmlDocument page;
            ASSERT_TRUE(loadXmlFile(&page, kFitData + "/aspect/" + bar.shape + "/" + bar.file)) << bar.shape << bar.file;
            int found = 0;
            for (const auto& counter : counters) {
                const TiXmlElement* widget = fitChild(page.RootElement(), counter.counter);
                if (!widget) continue;
                ++found;
                const TiXmlElement* value = fitChild(widget, "value");
                ASSERT_NE(value, nullptr) << bar.shape << " " << bar.file << " " << counter.counter;
                expectFits(value, safeFormat(text(counter.key), counter.values),
                           std::string(language) + " " + bar.shape + " " + bar.file + " " + counter.counter);
            }
            EXPECT_GT(found, 0) << bar.shape << " " << bar.file;
        }
    }
}

// The words a player reads on the shop's and the bank's buttons and the shop's header countdown,
// in every shape and both languages: drawn at least 10 pixels high in the shape's smallest
// window, the countdown (its longest form) inside its row, and a button's word inside its button
// with room to spare on each side (a word that fills its button edge to edge is drawn smaller
// than its font, or touches the button's rim).
TEST_F(DemoTextsFit, TheShopsButtonWordsAndHeaderCountdownAreReadable) {
    std::map<std::string, float> sizes = usePageFonts();
    ASSERT_FALSE(sizes.empty());
    const struct {
        const char* shape;
        float scale;
    } shapes[] = {{"1366x768", 1.0f}, {"1024x768", 1.0f}, {"768x1366", 432.0f / 768.0f}};
    const float kSmallest = 10;
    const float kButtonRoom = 4;  // units left free at each end of a button's word

    // The label drawn with `shown`: its pixel height in the shape and its ink.
    const auto measure = [&](const TiXmlElement* element, const std::string& shown, float scale, float& pixels) {
        TiXmlElement copy(*element);
        copy.RemoveAttribute("no_format");
        std::unique_ptr<Label> label(new Label());
        label->loadXml("layout.xml", &copy);
        label->setText(false, shown);
        label->relayout(0, true);
        pixels = sizes[getXmlAttribute(element, "font", std::string())] * label->getFitScale() * scale;
        return label->getMeasuredRect();
    };
    for (const char* language : kFitLanguages) {
        switchLanguage(language);
        // the countdown's widest forms, as the header writes it ("Offer ends in 59m 59s"), and
        // forms of each width of its numbers, each with the time as it shows alone
        std::vector<std::pair<std::string, std::string>> countdowns;
        for (int64_t seconds : {int64_t{6 * 86400 + 23 * 3600}, int64_t{23 * 3600 + 59 * 60}, int64_t{59 * 60 + 59},
                                int64_t{53 * 60 + 38}, int64_t{9 * 60 + 8}, int64_t{86400 + 3600}, int64_t{3600 + 60}})
            countdowns.emplace_back(offerCountdownText(text("SHOP_OFFER_ENDS"), seconds, 0xffffffffu),
                                    formatDuration(kStandardTimeFormat, seconds, 0xffffffffu));
        for (const auto& shape : shapes) {
            for (const char* file : {"shop.xml", "shop_money.xml"}) {
                const std::string where = std::string(language) + " " + shape.shape + " " + file;
                TiXmlDocument page;
                ASSERT_TRUE(loadXmlFile(&page, kFitData + "/aspect/" + shape.shape + "/" + file)) << where;
                if (const TiXmlElement* box = fitChild(page.RootElement(), "action_box")) {
                    const TiXmlElement* timer = fitChild(box, "timer");
                    ASSERT_NE(timer, nullptr) << where;
                    for (const auto& countdown : countdowns) {
                        const std::string& shown = countdown.first;
                        float pixels = 0;
                        const ofRectangle ink = measure(timer, shown, shape.scale, pixels);
                        // the time whole on one line: its line breaks, if any, come before it
                        // ("Offer ends in 53m" over "38s" split a value from the next)
                        std::unique_ptr<Label> label(new Label());
                        label->loadXml("layout.xml", const_cast<TiXmlElement*>(timer));
                        label->setText(false, shown);
                        label->relayout(0, true);
                        std::string wrapped = label->getWrappedText();
                        std::string time = countdown.second;
                        for (std::string* t : {&wrapped, &time})
                            for (std::size_t at = t->find("\xC2\xA0"); at != std::string::npos; at = t->find("\xC2\xA0"))
                                t->replace(at, 2, " ");
                        bool whole = false;
                        for (std::size_t from = 0; from <= wrapped.size();) {
                            const std::size_t end = std::min(wrapped.find('\n', from), wrapped.size());
                            whole = whole || wrapped.substr(from, end - from).find(time) != std::string::npos;
                            from = end + 1;
                        }
                        EXPECT_TRUE(whole) << where << ": the countdown breaks inside its time: \"" << wrapped << "\"";
                        EXPECT_GE(pixels, kSmallest) << where << ": the countdown \"" << shown << "\" is drawn " << pixels << " pixels high";
                        EXPECT_LE(ink.width, getXmlAttributeFloat(timer, "width", 0) + 1) << where << ": \"" << shown << "\"";
                        EXPECT_LE(ink.height, getXmlAttributeFloat(timer, "height", 0) + 1) << where << ": \"" << shown << "\"";
                    }
                }
                // every button's word (a key of the language, one line)
                std::vector<const TiXmlElement*> stack{page.RootElement()};
                while (!stack.empty()) {
                    const TiXmlElement* e = stack.back();
                    stack.pop_back();
                    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) stack.push_back(c);
                    if (e->ValueStr() != "Button") continue;
                    const TiXmlElement* word = e->FirstChildElement("Text");
                    const std::string key = word ? getXmlAttribute(word, "text", std::string()) : std::string();
                    if (key.empty() || key == "+") continue;
                    const std::string what = where + " " + getXmlAttribute(e, "name", std::string()) + " \"" + text(key) + "\"";
                    float pixels = 0;
                    const ofRectangle ink = measure(word, text(key), shape.scale, pixels);
                    EXPECT_GE(pixels, kSmallest) << what << " is drawn " << pixels << " pixels high";
                    EXPECT_LE(ink.width, getXmlAttributeFloat(e, "width", 0) - 2 * kButtonRoom)
                        << what << " takes " << ink.width << " of its button's " << getXmlAttributeFloat(e, "width", 0);
                }
            }
        }
    }
}

// A bought frame's countdown under its picture in the shop's row: its widest times in every
// shape and both languages, drawn at its font's size (no smaller than the portrait pages'
// readable size), inside its box and so inside the row. (The Russian "23 ч 59 мин" ran from left
// of the window over the description in the portrait shop.)
TEST_F(DemoTextsFit, AFramesCountdownStaysUnderItsPicture) {
    for (const char* language : kFitLanguages) {
        switchLanguage(language);
        for (const char* shape : kFitShapes) {
            useShapeFonts(shape, language);
            TiXmlDocument page;
            ASSERT_TRUE(loadXmlFile(&page, kFitData + "/aspect/" + shape + "/shop.xml")) << shape;
            int found = 0;
            for (const char* frame : {"dotted", "gray"}) {
                const TiXmlElement* item = fitChild(page.RootElement(), frame);
                const TiXmlElement* timer = item ? fitChild(item, "frame_timer") : nullptr;
                const TiXmlElement* time = timer ? fitChild(timer, "time") : nullptr;
                if (!time) continue;
                ++found;
                const std::string where = std::string(language) + " " + shape + " " + frame;
                EXPECT_GE(getXmlAttributeFloat(timer, "x", 0), 0) << where << ": the timer starts left of its row";
                // measured as a plain text (a text left unformatted is not measured)
                TiXmlElement copy(*time);
                copy.RemoveAttribute("no_format");
                std::unique_ptr<Label> label(new Label());
                label->loadXml("layout.xml", &copy);
                for (int64_t seconds : {int64_t{6 * 86400 + 23 * 3600}, int64_t{23 * 3600 + 59 * 60}, int64_t{59 * 60 + 59}, int64_t{59}}) {
                    const std::string shown = formatDuration(kShortTimeFormat, seconds, 0xffffffffu);
                    label->setText(false, shown);
                    label->relayout(0, true);
                    const ofRectangle ink = label->getMeasuredRect();
                    EXPECT_FLOAT_EQ(label->getFitScale(), 1.0f) << where << ": \"" << shown << "\" is drawn smaller";
                    EXPECT_LE(ink.width, getXmlAttributeFloat(time, "width", 0) + 1) << where << ": \"" << shown << "\" takes " << ink.width;
                    EXPECT_LE(ink.height, getXmlAttributeFloat(time, "height", 0) + 1) << where << ": \"" << shown << "\" takes " << ink.height;
                }
            }
            EXPECT_EQ(found, 2) << shape;
        }
    }
}

// The play menus' buttons along the page's foot ("Back" and "Start over…") are as tall as each
// other, in one face, and hold their words with room at each end, in every shape and both
// languages. (The portrait "Начать заново…" stood 64 units tall beside the 90 of "Назад".)
TEST_F(DemoTextsFit, ThePlayMenusFootButtonsMatch) {
    for (const char* language : kFitLanguages) {
        switchLanguage(language);
        for (const char* shape : kFitShapes) {
            useShapeFonts(shape, language);
            for (const char* file : {"main_game_menu.xml", "quests_menu.xml", "puzzles_menu.xml", "mini_games_menu.xml"}) {
                const std::string where = std::string(language) + " " + shape + " " + file;
                TiXmlDocument page;
                ASSERT_TRUE(loadXmlFile(&page, kFitData + "/aspect/" + shape + "/" + file)) << where;
                const TiXmlElement* back = fitChild(page.RootElement(), "back");
                const TiXmlElement* reset = fitChild(page.RootElement(), "show_reset");
                if (!reset) continue;
                const TiXmlElement* resetWord = reset->FirstChildElement("Text");
                ASSERT_NE(resetWord, nullptr) << where;
                std::unique_ptr<Label> label(new Label());
                label->loadXml("layout.xml", const_cast<TiXmlElement*>(resetWord));
                label->setText(false, text(getXmlAttribute(resetWord, "text", std::string())));
                label->relayout(0, true);
                EXPECT_LE(label->getMeasuredRect().width, getXmlAttributeFloat(reset, "width", 0) - 8)
                    << where << ": \"" << label->getResolvedText() << "\" fills its button";
                expectFits(resetWord, text(getXmlAttribute(resetWord, "text", std::string())), where + " show_reset");
                if (!back || getXmlAttributeFloat(back, "y", -1) != getXmlAttributeFloat(reset, "y", -2)) continue;
                EXPECT_EQ(getXmlAttributeFloat(back, "height", 0), getXmlAttributeFloat(reset, "height", 0))
                    << where << ": the buttons on the page's foot differ in height";
                const TiXmlElement* backWord = back->FirstChildElement("Text");
                ASSERT_NE(backWord, nullptr) << where;
                EXPECT_EQ(getXmlAttribute(backWord, "font", std::string()), getXmlAttribute(resetWord, "font", std::string()))
                    << where << ": the buttons' words differ in face";
            }
        }
    }
}

// The reaction result page's buttons ("Share", "Wiki", a campaign's): each word drawn at its
// font's size with a rim of its button free at each side, in every shape and both languages.
// (The Russian "Поделиться" filled its button from edge to edge.)
TEST_F(DemoTextsFit, TheResultPagesButtonWordsKeepARim) {
    const float kRim = 8;
    for (const char* language : kFitLanguages) {
        switchLanguage(language);
        for (const char* shape : kFitShapes) {
            useShapeFonts(shape, language);
            TiXmlDocument page;
            ASSERT_TRUE(loadXmlFile(&page, kFitData + "/aspect/" + shape + "/reaction_result.xml")) << shape;
            int found = 0;
            std::vector<const TiXmlElement*> stack{page.RootElement()};
            while (!stack.empty()) {
                const TiXmlElement* e = stack.back();
                stack.pop_back();
                for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) stack.push_back(c);
                if (e->ValueStr() != "Button") continue;
                const TiXmlElement* word = e->FirstChildElement("Text");
                const std::string key = word ? getXmlAttribute(word, "text", std::string()) : std::string();
                if (key.empty()) continue;
                ++found;
                const std::string where = std::string(language) + " " + shape + " " + getXmlAttribute(e, "name", std::string());
                std::unique_ptr<Label> label(new Label());
                label->loadXml("layout.xml", const_cast<TiXmlElement*>(word));
                label->setText(false, text(key));
                label->relayout(0, true);
                const float ink = label->getMeasuredRect().width;
                const float left = getXmlAttributeFloat(word, "x", 0) + fitInkLeft(word, ink);
                EXPECT_FLOAT_EQ(label->getFitScale(), 1.0f) << where << ": \"" << text(key) << "\" is drawn smaller";
                EXPECT_GE(left, kRim) << where << ": \"" << text(key) << "\" " << left << " units from its button's left side";
                EXPECT_GE(getXmlAttributeFloat(e, "width", 0) - left - ink, kRim)
                    << where << ": \"" << text(key) << "\" " << getXmlAttributeFloat(e, "width", 0) - left - ink
                    << " units from its button's right side";
            }
            EXPECT_GE(found, 3) << shape;
        }
    }
}

// The play page's question about hints for mana, in the message box of every shape and both
// languages: the price stays on one line with the word before it and its unit ("за 150 маны?",
// "for 21 mana?"), wherever the question wraps. (The Russian question broke after "за" in every
// shape, leaving "150 маны?" alone on the next line.)
TEST_F(DemoTextsFit, TheHintsQuestionKeepsItsPricePhraseOnOneLine) {
    const struct {
        const char* language;
        const char* goods;
        unsigned price;
        const char* phrase;
    } cases[] = {
        {"EN", "3 element hints", 150, "for 150 mana?"},
        {"EN", "1 reaction hint", 21, "for 21 mana?"},
        {"RU", "3 подсказки «элемент»", 150, "за 150 маны?"},
        {"RU", "1 подсказку «реакция»", 21, "за 21 ману?"},
    };
    for (const auto& c : cases) {
        switchLanguage(c.language);
        for (const char* shape : kFitShapes) {
            const std::string where = std::string(c.language) + " " + shape + " " + c.phrase;
            useShapeFonts(shape, c.language);
            TiXmlDocument box;
            ASSERT_TRUE(loadXmlFile(&box, kFitData + "/aspect/" + shape + "/message_box/message_box.xml")) << where;
            const TiXmlElement* message = fitChild(box.RootElement(), "message");
            ASSERT_NE(message, nullptr) << where;
            const std::string format = pluralLocalizedString(static_cast<int>(c.price), "MINI_SHOP_HINTS_OFFER");
            std::unique_ptr<Label> label(new Label());
            label->loadXml("layout.xml", const_cast<TiXmlElement*>(message));
            label->setText(false, MiniShop::question(format, c.goods, c.price));
            label->relayout(0, true);
            // the lines as drawn, a no-break space read as a space
            std::string wrapped = label->getWrappedText();
            for (std::string::size_type at = wrapped.find("\xC2\xA0"); at != std::string::npos;
                 at = wrapped.find("\xC2\xA0", at))
                wrapped.replace(at, 2, " ");
            bool whole = false;
            std::string::size_type from = 0;
            while (from <= wrapped.size()) {
                const std::string::size_type end = std::min(wrapped.find('\n', from), wrapped.size());
                if (wrapped.substr(from, end - from).find(c.phrase) != std::string::npos) whole = true;
                from = end + 1;
            }
            EXPECT_TRUE(whole) << where << ": the price phrase is broken, \"" << wrapped << "\"";
        }
    }
}

// The light box's button for the sun light names it as the shop does, above its mana price, in
// every shape and both languages; the name and the price stay inside the button.
TEST_F(DemoTextsFit, TheLightBoxsSunLightButtonSaysWhatItGivesAndCosts) {
    usePageFonts();
    for (const char* language : kFitLanguages) {
        switchLanguage(language);
        for (const char* shape : kFitShapes) {
            const std::string where = std::string(language) + " " + shape;
            TiXmlDocument box;
            ASSERT_TRUE(loadXmlFile(&box, kFitData + "/aspect/" + shape + "/message_box/message_box_pentagram.xml")) << where;
            const TiXmlElement* button = fitChild(box.RootElement(), "button_3");
            ASSERT_NE(button, nullptr) << where;
            const TiXmlElement* caption = fitChild(button, "button_3_caption");
            const TiXmlElement* price = fitChild(button, "button_3_text");
            ASSERT_TRUE(caption && price) << where;
            const std::string name = text(getXmlAttribute(caption, "text", std::string()));
            EXPECT_EQ(name, text("SHOP_ITEM_LIGHT3")) << where << ": the button does not name the shop's sun light";
            expectFits(caption, name, where + " button_3_caption");
            // with room at each end, as the shop's button words have
            std::unique_ptr<Label> label(new Label());
            label->loadXml("layout.xml", const_cast<TiXmlElement*>(caption));
            label->setText(false, name);
            label->relayout(0, true);
            EXPECT_LE(label->getMeasuredRect().width, getXmlAttributeFloat(button, "width", 0) - 8)
                << where << ": \"" << name << "\" fills its button";
            expectFits(price, "3500", where + " button_3_text");
            const float right = getXmlAttributeFloat(price, "x", 0) + getXmlAttributeFloat(price, "width", 0);
            EXPECT_LE(right, getXmlAttributeFloat(button, "width", 0)) << where << ": the price leaves the button";
        }
    }
}

// The play page's hint cards (72 units square, a frame line 3 units wide along each edge): the
// kind's name, the caption and the countdown keep two units clear of the frame lines and their
// text fits its box, in both languages. (The words sat on the lines at 1024x768 in Russian.)
TEST_F(DemoTextsFit, TheHintCardsWordsStandClearOfTheirFrameLines) {
    usePageFonts();
    const float kLine = 3, kClear = 2;
    const struct {
        const char* name;
        const char* shown;  // a text key, or "" for a countdown
    } words[] = {{"desc", "TOOLBAR_HINT_1"}, {"text", "TOOLBAR_HINTS"}, {"timer", ""}};
    for (const char* language : kFitLanguages) {
        switchLanguage(language);
        for (const char* shape : {"1366x768", "1024x768"}) {
            TiXmlDocument page;
            ASSERT_TRUE(loadXmlFile(&page, kFitData + "/aspect/" + shape + "/groups_landscape.xml")) << shape;
            std::vector<const TiXmlElement*> cards;
            std::vector<const TiXmlElement*> stack{page.RootElement()};
            while (!stack.empty()) {
                const TiXmlElement* e = stack.back();
                stack.pop_back();
                if (e->ValueStr() == "HintItem") cards.push_back(e);
                for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) stack.push_back(c);
            }
            ASSERT_EQ(cards.size(), 3u) << shape;
            for (const TiXmlElement* card : cards) {
                const float height = getXmlAttributeFloat(card, "height", 0);
                for (const auto& word : words) {
                    const std::string where = std::string(language) + " " + shape + " card " +
                                              getXmlAttribute(card, "name", std::string()) + " " + word.name;
                    const TiXmlElement* box = fitChild(card, word.name);
                    ASSERT_NE(box, nullptr) << where;
                    const float top = getXmlAttributeFloat(box, "y", 0);
                    const float bottom = top + getXmlAttributeFloat(box, "height", 0);
                    EXPECT_GE(top, kLine + kClear) << where << " touches the top frame line";
                    EXPECT_LE(bottom, height - kLine - kClear) << where << " touches the bottom frame line";
                    const std::string key = std::string(word.name) == "desc" ? getXmlAttribute(card, "desc", std::string())
                                                                               : std::string(word.shown);
                    expectFits(box, key.empty() ? std::string("23:59") : text(key), where);
                }
            }
        }
    }
}

// A hint card's count (its amount, up to three digits) keeps a gap of a unit from the card's
// caption above it: their lines (each a line of its font tall, centred in its box) never touch,
// in both landscape shapes and both languages. (The Russian "Элемент" touched the count by a
// pixel.)
TEST_F(DemoTextsFit, TheHintCardsCountsKeepAGapFromTheirCaptions) {
    usePageFonts();
    const float kGap = 1;
    // the ink of the layout's text element showing `shown`, in the card's units
    const auto inkOf = [](const TiXmlElement* element, const std::string& shown) {
        std::unique_ptr<Label> label(new Label());
        label->loadXml("layout.xml", const_cast<TiXmlElement*>(element));
        label->setText(false, shown);
        label->relayout(0, true);
        const ofRectangle measured = label->getMeasuredRect();
        const float height = getXmlAttributeFloat(element, "height", 0);
        return ofRectangle(getXmlAttributeFloat(element, "x", 0) + fitInkLeft(element, measured.width),
                           getXmlAttributeFloat(element, "y", 0) + (height - measured.height) / 2, measured.width,
                           measured.height);
    };
    for (const char* language : kFitLanguages) {
        switchLanguage(language);
        for (const char* shape : {"1366x768", "1024x768"}) {
            TiXmlDocument page;
            ASSERT_TRUE(loadXmlFile(&page, kFitData + "/aspect/" + shape + "/groups_landscape.xml")) << shape;
            std::vector<const TiXmlElement*> cards;
            std::vector<const TiXmlElement*> stack{page.RootElement()};
            while (!stack.empty()) {
                const TiXmlElement* e = stack.back();
                stack.pop_back();
                if (e->ValueStr() == "HintItem") cards.push_back(e);
                for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) stack.push_back(c);
            }
            ASSERT_EQ(cards.size(), 3u) << shape;
            for (const TiXmlElement* card : cards) {
                const std::string where =
                    std::string(language) + " " + shape + " card " + getXmlAttribute(card, "name", std::string());
                const TiXmlElement* desc = fitChild(card, "desc");
                const TiXmlElement* remain = fitChild(card, "remain");
                ASSERT_TRUE(desc && remain) << where;
                const ofRectangle caption = inkOf(desc, text(getXmlAttribute(card, "desc", std::string())));
                ASSERT_GT(caption.width * caption.height, 0.0f) << where;
                for (const char* count : {"3", "99", "999"}) {
                    const ofRectangle amount = inkOf(remain, count);
                    ASSERT_GT(amount.width * amount.height, 0.0f) << where;
                    const bool apart = amount.x >= caption.x + caption.width + kGap ||
                                       caption.x >= amount.x + amount.width + kGap ||
                                       amount.y >= caption.y + caption.height + kGap ||
                                       caption.y >= amount.y + amount.height + kGap;
                    EXPECT_TRUE(apart) << where << ": the count " << count << " at " << amount.x << "," << amount.y
                                       << " " << amount.width << "x" << amount.height << " touches the caption at "
                                       << caption.x << "," << caption.y << " " << caption.width << "x"
                                       << caption.height;
                }
            }
        }
    }
}

// The shop list's rows are cut by the list's edges, never squeezed into it, and its arrow hinting
// at more rows below stands in a strip at the list's foot that the rows are cut above, in every
// shape: the list of each shape's layout with its rows' sizes, scrolled so that a row stands
// across the foot. (The rows at the list's ends were squeezed until their texts were 8 to 9
// pixels high; at 1024x768 the arrow lay on the last row's mana icon, and in portrait it touched
// its title.)
TEST_F(DemoTextsFit, TheShopListCutsItsRowsAndKeepsItsArrowsStripFree) {
    // the arrow's picture (a PNG's size, in its header)
    std::FILE* png = std::fopen((kFitData + "/resolution/1366x768/interface/arrow_shop_down.png").c_str(), "rb");
    ASSERT_NE(png, nullptr);
    unsigned char header[24] = {};
    const size_t got = std::fread(header, 1, sizeof header, png);
    std::fclose(png);
    ASSERT_EQ(got, sizeof header);
    const auto word = [&header](int at) {
        return static_cast<float>((header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]);
    };
    const ofPoint arrow(word(16), word(20), 0);
    ASSERT_GT(arrow.x * arrow.y, 0.0f);
    for (const char* shape : kFitShapes) {
        TiXmlDocument page;
        ASSERT_TRUE(loadXmlFile(&page, kFitData + "/aspect/" + shape + "/shop.xml")) << shape;
        const TiXmlElement* list = fitChildElement(page.RootElement(), "ScrollView");
        ASSERT_NE(list, nullptr) << shape;
        // the list with plain rows of its rows' sizes
        TiXmlElement plain(*list);
        plain.Clear();
        for (const TiXmlElement* row = list->FirstChildElement(); row; row = row->NextSiblingElement()) {
            TiXmlElement stand("Widget");
            stand.SetAttribute("name", getXmlAttribute(row, "name", std::string()));
            stand.SetAttribute("width", getXmlAttribute(row, "width", std::string()));
            stand.SetAttribute("height", getXmlAttribute(row, "height", std::string()));
            plain.InsertEndChild(stand);
        }
        ScrollView view;
        view.loadXml("shop.xml", &plain);
        view.prepare();
        const float height = view.getBounds().height;
        // the first row reaching past the foot, scrolled to stand half across it
        Widget* across = nullptr;
        for (Widget* row : view.getContent()->children())
            if (!across && row->getFrame().y + row->getFrame().height > height) across = row;
        ASSERT_NE(across, nullptr) << shape << ": the list holds all its rows";
        view.getContent()->setPosition(0, height - across->getFrame().y - across->getFrame().height / 2);
        const WidgetMatrix drawn = view.squeezeOf(across);
        EXPECT_TRUE(drawn.a == 1 && drawn.d == 1 && drawn.tx == 0 && drawn.ty == 0)
            << shape << ": the row across the foot is squeezed to " << drawn.d << " of its height";
        const ofRectangle area = view.itemsArea(arrow);
        const ofRectangle at = view.hintRect(arrow);
        EXPECT_LT(area.height, height) << shape << ": no strip for the arrow";
        EXPECT_GE(at.y, area.y + area.height) << shape << ": the arrow over the rows";
        EXPECT_LE(at.y + at.height, height) << shape;
        view.unload();
    }
}

// The tutorial's tips: every tip's text on every arrow's plate (the twelve directions of each
// shape, and the portrait world page's own), in every shape and both languages, inside its box
// and with room at each side of the plate. (The Russian "Нажмите, и герой отправится в путь"
// ran from one side of the plate to the other.)
TEST_F(DemoTextsFit, TheTutorialTipsTextsKeepARimOfTheirPlate) {
    const float kRim = 12;  // units free at each side of the widest line
    const float kRimHigh = 4;  // units free above the first line and below the last
    const char* const keys[] = {"RPG_TUT_BACK", "RPG_TUT_BOOST", "RPG_TUT_BOSS", "RPG_TUT_BOTTLE", "RPG_TUT_CHEST",
                                "RPG_TUT_HEAL", "RPG_TUT_INVENTORY", "RPG_TUT_INVENTORY_ATTACK",
                                "RPG_TUT_INVENTORY_BUY", "TUTORIAL_CLICK_ELEMENT", "TUTORIAL_CLICK_GROUP_TO_EXPAND",
                                "TUTORIAL_GOAL", "TUTORIAL_NOTE_NEW_ELEMENT", "TUTORIAL_TAP_GROUP_TO_COLLAPSE",
                                "TUTORIAL_TAP_GROUP_TO_COLLAPSE_L", "TUTORIAL_TAP_GROUP_TO_COLLAPSE_R",
                                "TUTORIAL_TAP_GROUP_TO_EXPAND_L", "TUTORIAL_TAP_GROUP_TO_EXPAND_R"};
    for (const char* language : kFitLanguages) {
        switchLanguage(language);
        for (const char* shape : kFitShapes) {
            useShapeFonts(shape, language);
            std::vector<std::string> files;
            for (const char* direction : {"up", "left", "right", "down", "down_left", "down_right", "up_left",
                                          "up_right", "left_up", "left_down", "right_up", "right_down"})
                files.push_back(std::string("tutorial/tutorial_arrow_") + direction + ".xml");
            if (std::string(shape) == "768x1366")
                for (const char* over : {"down", "down_left", "down_right"})
                    files.push_back(std::string("rpg/tutorial_arrow_") + over + "_over.xml");
            for (const std::string& file : files) {
                const std::string where = std::string(language) + " " + shape + " " + file;
                TiXmlDocument arrow;
                ASSERT_TRUE(loadXmlFile(&arrow, kFitData + "/aspect/" + shape + "/" + file)) << where;
                const TiXmlElement* plate = fitChild(arrow.RootElement(), "plate");
                const TiXmlElement* box = fitChild(arrow.RootElement(), "text");
                ASSERT_TRUE(plate && box) << where;
                const float plateLeft = getXmlAttributeFloat(plate, "x", 0);
                const float plateWidth = getXmlAttributeFloat(plate, "width", 0);
                const float plateTop = getXmlAttributeFloat(plate, "y", 0);
                const float plateHeight = getXmlAttributeFloat(plate, "height", 0);
                // a plate hides what lies under it (a panel's border ran through a see-through one)
                EXPECT_EQ(getXmlAttribute(plate, "color", std::string()).substr(0, 2), "FF") << where << ": a see-through plate";
                for (const char* key : keys) {
                    const std::string shown = text(key);
                    ASSERT_FALSE(shown.empty()) << key;
                    expectFits(box, shown, where + " " + key);
                    std::unique_ptr<Label> label(new Label());
                    label->loadXml("layout.xml", const_cast<TiXmlElement*>(box));
                    label->setText(false, shown);
                    label->relayout(0, true);
                    const float ink = label->getMeasuredRect().width;
                    const float left = getXmlAttributeFloat(box, "x", 0) + fitInkLeft(box, ink) - plateLeft;
                    EXPECT_GE(left, kRim) << where << " " << key << ": \"" << shown << "\" " << left << " units from the plate's left side";
                    EXPECT_GE(plateWidth - left - ink, kRim)
                        << where << " " << key << ": \"" << shown << "\" " << plateWidth - left - ink << " units from the plate's right side";
                    // and its lines keep off the plate's top and bottom (centred in their box)
                    const float lines = label->getMeasuredRect().height;
                    const float top = getXmlAttributeFloat(box, "y", 0) +
                                      (getXmlAttributeFloat(box, "height", 0) - lines) / 2 - plateTop;
                    EXPECT_GE(top, kRimHigh) << where << " " << key << ": \"" << shown << "\" " << top << " units from the plate's top";
                    EXPECT_GE(plateHeight - top - lines, kRimHigh)
                        << where << " " << key << ": \"" << shown << "\" " << plateHeight - top - lines << " units from the plate's bottom";
                }
            }
        }
    }
}

// Every text of the portrait pages (drawn at 432/768 of their size in the smallest portrait
// window) is set in a font at least as large as the portrait fonts' readable size, the body
// text of those pages, in every language, and that size is at least 10 window pixels there: a
// label shrinking its text stops at that size (gui/Label.h), so a smaller font would be drawn
// small whatever its box. Each layout file of the portrait folder is read, every element with
// a font. The exceptions name what is not mended yet.
TEST_F(DemoTextsFit, EveryPortraitTextHasAReadableFont) {
    const std::string folder = kFitData + "/aspect/768x1366";
    TiXmlDocument fontConfig;
    ASSERT_TRUE(loadXmlFile(&fontConfig, kFitData + "/resolution/768x1366/fontconfig.xml"));
    const TiXmlElement* fonts = fontConfig.RootElement();
    ASSERT_NE(fonts, nullptr);
    const float readable = getXmlAttributeFloat(fonts, "readable_size", 0);
    EXPECT_GE(readable * 432.0f / 768.0f, 10.0f) << "the readable size is under 10 pixels in a 432x768 window";
    // each font's smallest size over the common fonts and the language sections
    std::map<std::string, float> smallest;
    const auto read = [&smallest](const TiXmlElement* parent) {
        for (const TiXmlElement* f = parent->FirstChildElement("Font"); f; f = f->NextSiblingElement("Font")) {
            const std::string name = getXmlAttribute(f, "name", std::string());
            const float size = getXmlAttributeFloat(f, "size", 0);
            if (!smallest.count(name) || size < smallest[name]) smallest[name] = size;
        }
    };
    read(fonts);
    for (const TiXmlElement* l = fonts->FirstChildElement("Language"); l; l = l->NextSiblingElement("Language")) read(l);

    const struct {
        const char* file;
        const char* name;
        const char* reason;
    } open[] = {
        {"fortune.xml", "slot_name", "the wheel's wedge captions: a wedge has no room for a larger line"},
        {"main_game_menu.xml", "promo_header", "the episode menu's promotion corner (150 x 100) has no room yet"},
        {"main_game_menu.xml", "promo_body", "the episode menu's promotion corner (150 x 100) has no room yet"},
    };
    std::vector<std::string> files;
    std::vector<std::string> folders{""};
    while (!folders.empty()) {
        const std::string below = folders.back();
        folders.pop_back();
        DIR* dir = opendir((folder + "/" + below).c_str());
        ASSERT_NE(dir, nullptr) << below;
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            const std::string relative = below.empty() ? name : below + "/" + name;
            struct stat info {};
            if (stat((folder + "/" + relative).c_str(), &info) != 0) continue;
            if (S_ISDIR(info.st_mode))
                folders.push_back(relative);
            else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
                files.push_back(relative);
        }
        closedir(dir);
    }
    ASSERT_GT(files.size(), 20u);
    int texts = 0;
    for (const std::string& file : files) {
        TiXmlDocument page;
        if (!loadXmlFile(&page, folder + "/" + file)) continue;
        std::vector<const TiXmlElement*> stack{page.RootElement()};
        while (!stack.empty()) {
            const TiXmlElement* e = stack.back();
            stack.pop_back();
            if (!e) continue;
            for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) stack.push_back(c);
            const std::string font = getXmlAttribute(e, "font", std::string());
            if (font.empty()) continue;
            ++texts;
            const std::string name = getXmlAttribute(e, "name", std::string());
            bool excepted = false;
            for (const auto& o : open) excepted = excepted || (file == o.file && name == o.name);
            if (excepted) continue;
            ASSERT_TRUE(smallest.count(font)) << file << " " << name << ": no font \"" << font << "\"";
            EXPECT_GE(smallest[font], readable) << file << " " << e->ValueStr() << " \"" << name << "\" is set in \""
                                                << font << "\" (" << smallest[font] << " units), under the readable size";
        }
    }
    EXPECT_GT(texts, 100);
}

// Texts that name what they are given: the hint page's sentence with each element's name (the
// page and the right pane's panel), the used-up hint's button, the cloud box's counts it does not
// know, and the box that tells an address to open by hand with each address the game opens (the
// encyclopedia's links, the maker's pages, the support page), in every shape and both languages.
// The address box's message may not be drawn smaller: an address is read and typed from it.
TEST_F(DemoTextsFit, TheTextsThatNameWhatTheyAreGivenStayInTheirBoxes) {
    std::vector<std::string> addresses = {"https://support.reagent-game.example/feedback?v=1",
                                          "https://vantrel.example/games/tessel-wisklings/#all",
                                          "mailto:support@reagent-game.example?subject=Hello"};
    for (const char* language : kFitLanguages) {
        TiXmlDocument links;
        ASSERT_TRUE(loadXmlFile(&links, kFitData + "/localization/" + language + "/knowledge.xml"));
        for (const TiXmlElement* s = fitChildElement(links.RootElement(), "String"); s; s = s->NextSiblingElement("String"))
            if (s->GetText()) addresses.push_back(s->GetText());
    }
    ASSERT_GT(addresses.size(), 20u);
    // every element of the episodes, by its key
    std::vector<std::string> elementKeys;
    for (const char* episode : {"main_game_1", "main_game_2", "puzzle_snow"}) {
        TiXmlDocument list;
        ASSERT_TRUE(loadXmlFile(&list, kFitData + "/episodes/" + episode + "/elements.xml")) << episode;
        for (const TiXmlElement* e = fitChildElement(list.RootElement(), "Element"); e; e = e->NextSiblingElement("Element"))
            if (e->GetText()) elementKeys.push_back(e->GetText());
    }
    ASSERT_GT(elementKeys.size(), 20u);
    const char* const cloudBoxes[] = {"message_box_cloud_sync_server.xml", "message_box_cloud_sync_no_server.xml",
                                      "message_box_cloud_sync_server_steam.xml"};
    for (const char* language : kFitLanguages) {
        switchLanguage(language);
        std::vector<std::string> sentences;
        for (const std::string& key : elementKeys) sentences.push_back(LayoutHint1::sentenceFor(text("HINT1_WHATIF"), text(key)));
        const std::vector<std::string> unknownCounts = {
            QJCloudSyncProgressLabel::countText(-1, "MESSAGEBOX_CLOUD_MAIN_GAME_ELEMENTS", "MESSAGEBOX_CLOUD_MAIN_GAME_UNKNOWN"),
            QJCloudSyncProgressLabel::countText(-1, "MESSAGEBOX_CLOUD_QUESTS_ELEMENTS", "MESSAGEBOX_CLOUD_QUESTS_UNKNOWN")};
        std::vector<std::string> openByHand;
        for (const std::string& address : addresses) openByHand.push_back(WinDevice::openByHandMessage(address));
        for (const char* shape : kFitShapes) {
            useShapeFonts(shape, language);
            const struct {
                std::string file, name;
                const std::vector<std::string>& shown;
            } boxes[] = {
                {"hint_screen.xml", "whatif", sentences},
                {"hint_panel.xml", "whatif", sentences},
                {"hint/hint.xml", "used_up", {text("HINT_USED_UP")}},
                {std::string("message_box/") + cloudBoxes[0], "main_game", unknownCounts},
                {std::string("message_box/") + cloudBoxes[1], "quests", unknownCounts},
                {std::string("message_box/") + cloudBoxes[2], "main_game", unknownCounts},
            };
            for (const auto& box : boxes) {
                const std::string where = std::string(language) + " " + shape + " " + box.file + " " + box.name;
                TiXmlDocument page;
                if (!loadXmlFile(&page, kFitData + "/aspect/" + shape + "/" + box.file)) {
                    EXPECT_EQ(box.file, "hint_panel.xml") << where << ": no such file";  // portrait has no pane
                    continue;
                }
                const TiXmlElement* e = fitChild(page.RootElement(), box.name);
                ASSERT_NE(e, nullptr) << where;
                for (const std::string& one : box.shown) expectFits(e, one, where);
            }
            // the address box's message in the field that holds it, at its own size
            TiXmlDocument messageBox;
            ASSERT_TRUE(loadXmlFile(&messageBox, kFitData + "/aspect/" + shape + "/message_box/message_box.xml")) << shape;
            const TiXmlElement* field = fitChild(messageBox.RootElement(), "message_field");
            const TiXmlElement* message = fitChild(messageBox.RootElement(), "message");
            ASSERT_TRUE(field && message) << shape;
            TiXmlElement sized(*message);
            sized.SetAttribute("height", getXmlAttribute(field, "height", std::string()));
            for (const std::string& one : openByHand) {
                const std::string where = std::string(language) + " " + shape + " address box";
                expectFits(&sized, one, where);
                std::unique_ptr<Label> label(new Label());
                label->loadXml("message_box.xml", &sized);
                label->setText(false, one);
                label->relayout(0, true);
                EXPECT_EQ(label->getFitScale(), 1.0f) << where << ": \"" << one << "\" is drawn smaller";
            }
        }
    }
}

}  // namespace
