// The demo's world page "RPGGame" in each window shape, read as data: the head-up display's
// controls and values lie apart, the gains panel comes and rests clear of them and of the
// tutorial's tips at the page's buttons, and the bar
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
// arrow's amplitude): gains come in while a tip shows, and the panel must not slide over it.
TEST_P(RPGGameLayouts, TheGainsPanelPassesClearOfTheTutorialsTips) {
    const LayoutBox way = gainsPanelWay();
    const TutorialPopup popup;
    int tips = 0;
    for (TiXmlElement* button = root_->FirstChildElement(); button; button = button->NextSiblingElement()) {
        const std::string direction = propertyOf(button, "tutorial_direction");
        if (direction.empty()) continue;
        const std::string name = getXmlAttribute(button, "name", std::string());
        std::string file = propertyOf(button, "tutorial_file");
        if (file.empty()) file = popup.arrowFileFor(tutorialDirectionFromName(direction));
        TiXmlDocument arrow;
        ASSERT_TRUE(loadXmlFile(&arrow, kLayoutData + GetParam() + "/" + file)) << name << ": " << file;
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
            EXPECT_FALSE(way.overlaps(b)) << describe(way) << " crosses " << describe(b);
        }
        ++tips;
    }
    EXPECT_GT(tips, 0) << "no button of the page names a tip's direction";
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
