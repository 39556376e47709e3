// The demo's world page "RPGGame" in each window shape, read as data: the head-up display's
// controls and values lie apart, the gains panel comes and rests clear of them and of the
// tutorial's tips at the page's buttons and of the hero's speech bubble, the tips stand clear of
// the bubble and the bubble clear of his health bar, the quest's row clear of the hero, the boss fight's bar clear of
// the page's buttons, and the bar
// of the hero's health stands over his head (he keeps his place on the screen). And the quest
// board's entry: its skip (a price in gold) shows the gold coin beside its text; the summary of
// the time away says what it is in both languages.
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Localization.h"
#include "screens/TutorialPopup.h"
#include "utils/XmlUtils.h"

namespace {

const std::string kLayoutData = std::string(QZ_SOURCE_DIR) + "/data/aspect/";
const char* const kShapes[] = {"1366x768", "1024x768", "768x1366"};

struct LayoutBox {
    std::string name;
    float x0, y0, x1, y1;
    bool overlaps(const LayoutBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

std::string describe(const LayoutBox& b) {
    return b.name + " (" + std::to_string(int(b.x0)) + "," + std::to_string(int(b.y0)) + ")-(" +
           std::to_string(int(b.x1)) + "," + std::to_string(int(b.y1)) + ")";
}

float attr(TiXmlElement* e, const char* name) { return getXmlAttributeFloat(e, name, 0.0f); }

// The page's child of that name (top level only).
TiXmlElement* pageChild(TiXmlElement* root, const std::string& name) {
    for (TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement())
        if (getXmlAttribute(child, "name", std::string()) == name) return child;
    return nullptr;
}

LayoutBox frameOf(TiXmlElement* e, const std::string& name) {
    return {name, attr(e, "x"), attr(e, "y"), attr(e, "x") + attr(e, "width"), attr(e, "y") + attr(e, "height")};
}

// Each value of the "hud_values" group, in page coordinates.
std::vector<LayoutBox> hudValues(TiXmlElement* group) {
    std::vector<LayoutBox> out;
    const float gx = attr(group, "x"), gy = attr(group, "y");
    for (TiXmlElement* child = group->FirstChildElement(); child; child = child->NextSiblingElement()) {
        LayoutBox b = frameOf(child, getXmlAttribute(child, "name", std::string("(value)")));
        b.x0 += gx, b.x1 += gx, b.y0 += gy, b.y1 += gy;
        out.push_back(b);
    }
    return out;
}

// The text of the element's property of that key ("" without one).
std::string propertyOf(TiXmlElement* e, const std::string& key) {
    TiXmlElement* list = e->FirstChildElement("Properties");
    for (TiXmlElement* p = list ? list->FirstChildElement("Property") : nullptr; p; p = p->NextSiblingElement("Property"))
        if (getXmlAttribute(p, "key", std::string()) == key && p->GetText()) return p->GetText();
    return "";
}

class RPGGameLayouts : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(loadXmlFile(&page_, kLayoutData + GetParam() + "/rpg_game.xml"));
        ASSERT_TRUE(loadXmlFile(&forest_, kLayoutData + GetParam() + "/rpg/lvl_forest_01.xml"));
        root_ = page_.RootElement();
        group_ = pageChild(root_, "hud_values");
        ASSERT_NE(group_, nullptr);
    }
    // The head-up display: its values one by one, its buttons and the page's own buttons.
    std::vector<LayoutBox> hud() {
        std::vector<LayoutBox> boxes = hudValues(group_);
        for (const char* name : {"boost", "heal", "bottle_mana", "bottle_health", "back", "shop", "inventory",
                                 "quest_button"}) {
            TiXmlElement* e = pageChild(root_, name);
            if (e) boxes.push_back(frameOf(e, name));
        }
        return boxes;
    }
    // Everything the gains panel passes on its straight way in and rests on.
    LayoutBox gainsPanelWay() {
        TiXmlElement* message = pageChild(root_, "message_box");
        EXPECT_NE(message, nullptr);
        if (!message) return {"message_box", 0, 0, 0, 0};
        const float w = attr(message, "width"), h = attr(message, "height");
        const float fx = attr(message, "from_x"), fy = attr(message, "from_y");
        const float tx = attr(message, "to_x"), ty = attr(message, "to_y");
        return {"message_box", std::min(fx, tx), std::min(fy, ty), std::max(fx, tx) + w, std::max(fy, ty) + h};
    }
    TiXmlDocument page_, forest_;
    TiXmlElement* root_ = nullptr;
    TiXmlElement* group_ = nullptr;
};

TEST_P(RPGGameLayouts, TheHeadUpDisplaysControlsAndValuesLieApart) {
    const std::vector<LayoutBox> boxes = hud();
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].overlaps(boxes[j])) << describe(boxes[i]) << " and " << describe(boxes[j]);
}

TEST_P(RPGGameLayouts, TheGainsPanelComesAndRestsClearOfTheHeadUpDisplay) {
    const LayoutBox way = gainsPanelWay();
    for (const LayoutBox& b : hud()) EXPECT_FALSE(way.overlaps(b)) << describe(way) << " crosses " << describe(b);
}

// The tutorial's tip at each of the page's buttons that names a direction, placed as the
// tutorial places it (the arrow's file of that direction or the button's own, at the button's
// middle shifted by the direction and twice the button's "tut_offset", swinging by the
// arrow's amplitude): the boxes of its parts, in page coordinates.
std::vector<LayoutBox> tutorialTips(TiXmlElement* root, const std::string& shape) {
    std::vector<LayoutBox> tips;
    const TutorialPopup popup;
    for (TiXmlElement* button = root->FirstChildElement(); button; button = button->NextSiblingElement()) {
        const std::string direction = propertyOf(button, "tutorial_direction");
        if (direction.empty()) continue;
        const std::string name = getXmlAttribute(button, "name", std::string());
        std::string file = propertyOf(button, "tutorial_file");
        if (file.empty()) file = popup.arrowFileFor(tutorialDirectionFromName(direction));
        TiXmlDocument arrow;
        EXPECT_TRUE(loadXmlFile(&arrow, kLayoutData + shape + "/" + file)) << name << ": " << file;
        if (!arrow.RootElement()) continue;
        const LayoutBox target = frameOf(button, name);
        const ofRectangle rect(target.x0, target.y0, target.x1 - target.x0, target.y1 - target.y0);
        const ofPoint offset = parsePointOr(propertyOf(button, "tut_offset"), ofPoint(0, 0, 0));
        const ofPoint shift = TutorialPopup::shiftFor(tutorialDirectionFromName(direction), rect);
        const float amp = attr(arrow.RootElement(), "amp");
        const float ox = rect.x + rect.width / 2 + 2 * offset.x + shift.x;
        const float oy = rect.y + rect.height / 2 + 2 * offset.y + shift.y;
        for (TiXmlElement* part = arrow.RootElement()->FirstChildElement(); part; part = part->NextSiblingElement()) {
            LayoutBox b = frameOf(part, "the tip of " + name + " (" + getXmlAttribute(part, "name", std::string()) + ")");
            b.x0 += ox - amp, b.x1 += ox + amp, b.y0 += oy - amp, b.y1 += oy + amp;
            tips.push_back(b);
        }
    }
    return tips;
}

// Gains come in while a tip shows, and the panel must not slide over it.
TEST_P(RPGGameLayouts, TheGainsPanelPassesClearOfTheTutorialsTips) {
    const LayoutBox way = gainsPanelWay();
    const std::vector<LayoutBox> tips = tutorialTips(root_, GetParam());
    for (const LayoutBox& b : tips) EXPECT_FALSE(way.overlaps(b)) << describe(way) << " crosses " << describe(b);
    EXPECT_FALSE(tips.empty()) << "no button of the page names a tip's direction";
}

// The hero's speech bubble (its picture in rpg/skeletons/speech.json: a cloud 220 x 76 whose
// middle stands 58 units over the bubble's place, its tail under it down to the place), in page
// coordinates; he speaks while a tip shows, and no tip may cover what he says. (The inventory's
// tip at 1366x768 lay over the bubble.)
TEST_P(RPGGameLayouts, TheTutorialsTipsStandClearOfTheHerosSpeechBubble) {
    TiXmlElement* speech = pageChild(root_, "speech");
    ASSERT_NE(speech, nullptr);
    const float x = attr(speech, "x"), y = attr(speech, "y");
    const LayoutBox bubble{"the speech bubble", x - 110, y - 58 - 38, x + 110, y};
    for (const LayoutBox& b : tutorialTips(root_, GetParam()))
        EXPECT_FALSE(bubble.overlaps(b)) << describe(bubble) << " under " << describe(b);
}

// The gains panel ("+5!") comes in and rests clear of the hero's speech bubble, with a few units
// between them: gains come as he speaks after a fight or a chest. (At 1024x768 the panel lay on
// the bubble's top.)
TEST_P(RPGGameLayouts, TheGainsPanelComesAndRestsClearOfTheHerosSpeechBubble) {
    TiXmlElement* speech = pageChild(root_, "speech");
    ASSERT_NE(speech, nullptr);
    const float x = attr(speech, "x"), y = attr(speech, "y"), gap = 4;
    const LayoutBox bubble{"the speech bubble", x - 110 - gap, y - 58 - 38 - gap, x + 110 + gap, y};
    const LayoutBox way = gainsPanelWay();
    EXPECT_FALSE(way.overlaps(bubble)) << describe(way) << " crosses " << describe(bubble);
}

// The bubble stands above the bar of the hero's health, which stays in sight while he speaks.
// (The bubble's cloud lay over the bar.)
TEST_P(RPGGameLayouts, TheHerosSpeechBubbleLeavesHisHealthBarInSight) {
    TiXmlElement* speech = pageChild(root_, "speech");
    TiXmlElement* bar = pageChild(root_, "hero_health");
    ASSERT_TRUE(speech && bar);
    const float x = attr(speech, "x"), y = attr(speech, "y");
    const LayoutBox bubble{"the speech bubble", x - 110, y - 58 - 38, x + 110, y};
    const LayoutBox health = frameOf(bar, "hero_health");
    EXPECT_FALSE(bubble.overlaps(health)) << describe(bubble) << " over " << describe(health);
}

// The hero's figure (his feet at his place in the level, about 145 units tall and 80 wide), in
// page coordinates.
LayoutBox heroFigure(TiXmlElement* page, TiXmlElement* level) {
    TiXmlElement* world = pageChild(page, "world");
    TiXmlElement* hero = pageChild(level, "hero");
    EXPECT_TRUE(world && hero);
    if (!world || !hero) return {"the hero", 0, 0, 0, 0};
    const float feetX = attr(world, "x") + attr(hero, "x"), feetY = attr(world, "y") + attr(hero, "y");
    return {"the hero", feetX - 40, feetY - 150, feetX + 40, feetY};
}

// The running quest's row (its picture, bar, the button that shows its goal and the goal's text)
// and the quest button stand clear of the hero, who keeps his place on the screen. (At 1366x768
// the bar, its "i" and the goal's text lay over him.)
TEST_P(RPGGameLayouts, TheQuestRowStandsClearOfTheHero) {
    const LayoutBox hero = heroFigure(root_, forest_.RootElement());
    TiXmlElement* control = pageChild(root_, "quest_control");
    TiXmlElement* button = pageChild(root_, "quest_button");
    ASSERT_TRUE(control && button);
    EXPECT_FALSE(hero.overlaps(frameOf(button, "quest_button"))) << describe(frameOf(button, "quest_button"));
    const float cx = attr(control, "x"), cy = attr(control, "y");
    int parts = 0;
    for (TiXmlElement* part = control->FirstChildElement(); part; part = part->NextSiblingElement()) {
        if (part->ValueStr() == "Properties") continue;
        LayoutBox b = frameOf(part, "quest_control/" + getXmlAttribute(part, "name", std::string()));
        b.x0 += cx, b.x1 += cx, b.y0 += cy, b.y1 += cy;
        EXPECT_FALSE(hero.overlaps(b)) << describe(b) << " covers " << describe(hero);
        ++parts;
    }
    EXPECT_EQ(parts, 4);
}

// The boss fight's timing bar and its buttons, in page coordinates, stand clear of the page's
// own buttons, which stay shown over a fight (the quest row hides, the quest button does not):
// the sword runs the whole bar and a button over its end hides it there. (At 1024x768 the quest
// button covered the bar's left end.)
TEST_P(RPGGameLayouts, TheBossFightsBarStandsClearOfThePagesButtons) {
    TiXmlElement* fight = pageChild(root_, "boss_bar");
    ASSERT_NE(fight, nullptr);
    const float fx = attr(fight, "x"), fy = attr(fight, "y");
    std::vector<LayoutBox> parts;
    for (TiXmlElement* part = fight->FirstChildElement(); part; part = part->NextSiblingElement()) {
        LayoutBox b = frameOf(part, "boss_bar/" + getXmlAttribute(part, "name", std::string()));
        b.x0 += fx, b.x1 += fx, b.y0 += fy, b.y1 += fy;
        parts.push_back(b);
    }
    ASSERT_GE(parts.size(), 4u);
    std::vector<LayoutBox> boxes = hud();
    // the page's buttons outside the head-up display
    for (TiXmlElement* e = root_->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string name = getXmlAttribute(e, "name", std::string());
        const bool listed = std::any_of(boxes.begin(), boxes.end(), [&name](const LayoutBox& b) { return b.name == name; });
        if (e->ValueStr() == "Button" && !listed) boxes.push_back(frameOf(e, name));
    }
    const float width = GetParam() == std::string("768x1366") ? 768.0f : std::stof(GetParam());
    for (const LayoutBox& part : parts) {
        EXPECT_LE(part.x1, width) << describe(part) << " leaves the window";
        for (const LayoutBox& b : boxes) EXPECT_FALSE(part.overlaps(b)) << describe(part) << " under " << describe(b);
    }
}

TEST_P(RPGGameLayouts, TheHerosHealthBarStandsOverHisHead) {
    TiXmlElement* bar = pageChild(root_, "hero_health");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->ValueStr(), "ProgressBarWidget");
    EXPECT_EQ(getXmlAttribute(bar, "event", std::string()), "e_hero_change_halth");
    TiXmlElement* world = pageChild(root_, "world");
    TiXmlElement* hero = pageChild(forest_.RootElement(), "hero");
    ASSERT_NE(world, nullptr);
    ASSERT_NE(hero, nullptr);
    // the hero's feet in page coordinates; his figure is about 145 units tall
    const float feetX = attr(world, "x") + attr(hero, "x"), feetY = attr(world, "y") + attr(hero, "y");
    const LayoutBox b = frameOf(bar, "hero_health");
    EXPECT_NEAR((b.x0 + b.x1) / 2, feetX, 4.0f) << describe(b);
    EXPECT_GE(b.y1, feetY - 170) << describe(b);
    EXPECT_LE(b.y1, feetY - 145) << describe(b) << " lies on the hero";
}

// The label's left edge in the entry's button.
float buttonTextLeft(TiXmlElement* element) {
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (getXmlAttribute(child, "name", std::string()) == "button_text") return attr(child, "x");
        const float found = buttonTextLeft(child);
        if (found >= 0) return found;
    }
    return -1;
}

TEST_P(RPGGameLayouts, TheQuestSkipShowsTheGoldCoinBesideItsText) {
    TiXmlDocument entry;
    ASSERT_TRUE(loadXmlFile(&entry, kLayoutData + GetParam() + "/rpg/quest/quest.xml"));
    const float left = buttonTextLeft(entry.RootElement());
    EXPECT_GE(left, 40.0f) << "the label leaves the coin's place free";

    const std::string file = std::string(QZ_SOURCE_DIR) + "/data/resolution/1366x768/rpg/quest/button_skip.png";
    FIBITMAP* loaded = FreeImage_Load(FIF_PNG, file.c_str());
    ASSERT_NE(loaded, nullptr) << file;
    FIBITMAP* image = FreeImage_ConvertTo24Bits(loaded);
    FreeImage_Unload(loaded);
    const unsigned height = FreeImage_GetHeight(image);
    // the coin's gold and its dark ink, left of the label
    int gold = 0, ink = 0;
    for (unsigned x = 6; x < 40; ++x)
        for (unsigned y = 6; y + 6 < height; ++y) {
            RGBQUAD c;
            FreeImage_GetPixelColor(image, x, y, &c);
            gold += (c.rgbRed > 230 && c.rgbGreen > 180 && c.rgbGreen < 200 && c.rgbBlue < 60) ? 1 : 0;
            ink += (c.rgbRed < 60 && c.rgbGreen < 60 && c.rgbBlue < 60) ? 1 : 0;
        }
    FreeImage_Unload(image);
    EXPECT_GE(gold, 20);
    EXPECT_GE(ink, 10);
}

TEST_P(RPGGameLayouts, TheSummaryOfTheTimeAwayHasATranslatedTitle) {
    TiXmlDocument box;
    ASSERT_TRUE(loadXmlFile(&box, kLayoutData + GetParam() + "/message_box/message_box_bkg_statistics.xml"));
    TiXmlElement* title = pageChild(box.RootElement(), "title");
    ASSERT_NE(title, nullptr);
    const std::string key = getXmlAttribute(title, "text", std::string());
    for (const char* language : {"EN", "RU"}) {
        Localization strings(std::string(QZ_SOURCE_DIR) + "/data/localization", language);
        utf8::CharacterSet characters;
        strings.setLanguage(language, characters);
        EXPECT_NE(strings.getString(key, true), "") << language << " " << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RPGGameLayouts, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), 'x', '_');
                             return "shape_" + name;
                         });

}  // namespace
