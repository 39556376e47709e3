// The demo's texts measured with its own fonts in the boxes its layouts give them, in every
// window shape and language: the shop list's titles and descriptions stay inside their rows,
// the sale's badge word inside the badge, and a quest board entry's story with the longest
// goal line above the entry's rewards. A text may draw smaller where its box lets it
// (fit_height, or a word wider than the box), but its ink stays in the box.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Localization.h"
#include "graphics/GlyphIndexMap.h"
#include "graphics/ScreenScale.h"
#include "gui/FontManager.h"
#include "gui/Label.h"
#include "utils/SafeFormat.h"
#include "utils/Utf8.h"
#include "utils/XmlUtils.h"

namespace {

const std::string kFitData = std::string(QZ_SOURCE_DIR) + "/data";
const char* const kFitShapes[] = {"1366x768", "1024x768", "768x1366"};
const char* const kFitLanguages[] = {"EN", "RU"};

class DemoTextsFit : public ::testing::Test {
protected:
    void SetUp() override {
        savedScreen_ = ScreenScale::instance();
        ScreenScale::instance().baseFactor = 1.0f;
        app_.reset(new Application());
        Application::setInstance(app_.get());
        app_->setResourceRoot(kFitData);
        strings_.reset(new Localization(kFitData + "/localization", "EN"));
        Localization::setInstance(strings_.get());
        std::unique_ptr<FontManager> fonts(new FontManager());
        fonts->loadConfig(kFitData + "/fontconfig.xml");
        app_->setFontManager(std::move(fonts));
    }
    void TearDown() override {
        Localization::setInstance(nullptr);
        strings_.reset();
        Application::setInstance(nullptr);
        app_.reset();
        GlyphIndexMap::setCurrent(nullptr);
        ScreenScale::instance() = savedScreen_;
    }

    // The language's texts and fonts, with a glyph map of their characters, as the program
    // switches languages.
    void switchLanguage(const std::string& code) {
        utf8::CharacterSet characters;
        strings_->setLanguage(code, characters);
        GlyphIndexMap* map =
            new GlyphIndexMap(std::string(GlyphIndexMap::defaultCharacters()) + utf8::join(characters));
        GlyphIndexMap::setCurrent(map);
        map->release();
        app_->getFontManager()->setLanguage(code);
    }

    std::string text(const std::string& key) const { return strings_->getString(key); }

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

    ScreenScale savedScreen_;
    std::unique_ptr<Application> app_;
    std::unique_ptr<Localization> strings_;
};

const TiXmlElement* fitChild(const TiXmlElement* parent, const std::string& name) {
    for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (getXmlAttribute(e, "name", std::string()) == name) return e;
        if (const TiXmlElement* below = fitChild(e, name)) return below;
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

TEST_F(DemoTextsFit, AQuestEntrysStoryAndGoalStayAboveItsRewards) {
    const char* const stories[] = {"RPG_QUEST_HUNT_DESC", "RPG_QUEST_KIND_DESC", "RPG_QUEST_TREASURE_DESC"};
    for (const char* language : kFitLanguages) {
        switchLanguage(language);
        // the longest goal line a demo quest shows: two digits left, the longest enemy name
        std::vector<std::string> goals;
        for (const char* goal : {"RPG_GOAL_KILL", "RPG_GOAL_COLLECT", "RPG_GOAL_RUN"})
            goals.push_back(safeFormat(text(goal), {99}));
        for (const char* enemy : {"RPG_ENEMY_GOBLIN", "RPG_ENEMY_WOLF", "RPG_ENEMY_BANDIT", "RPG_ENEMY_ORC"})
            goals.push_back(safeFormat(text("RPG_GOAL_KILL_KIND"), {text(enemy), 99}));
        for (const char* shape : kFitShapes) {
            TiXmlDocument entry;
            ASSERT_TRUE(loadXmlFile(&entry, kFitData + "/aspect/" + shape + "/rpg/quest/quest.xml")) << shape;
            const TiXmlElement* description = fitChild(entry.RootElement(), "description");
            const TiXmlElement* reward = fitChild(entry.RootElement(), "xp_icon");
            ASSERT_TRUE(description && reward) << shape;
            EXPECT_LE(getXmlAttributeFloat(description, "y", 0) + getXmlAttributeFloat(description, "height", 0),
                      getXmlAttributeFloat(reward, "y", 0))
                << shape << ": the story's box ends above the rewards";
            for (const char* story : stories)
                for (const std::string& goal : goals)
                    expectFits(description, text(story) + " " + goal, std::string(language) + " " + shape + " " + story);
        }
    }
}

}  // namespace
