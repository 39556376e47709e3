// The mini game's tutorial tips in the demo data of every window shape: each tip (the arrow
// and its text plate, where the popup puts them for the step's target) lies inside the window
// and covers no shown control of a page that holds its target: no button and no head-up
// control other than the target and what contains it. The tips are the steps of
// data/rpg/conditions.xml that name a button or the boss bar's zone; the pages are the mini
// game's two pages of each aspect folder's layouts.xml. The chest's tip, which follows a chest
// on the road, is placed by the popup itself on a page built from the world page's layout.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DemoImages.h"
#include "ScopedScreen.h"
#include "app/ChangeWidgetController.h"
#include "gui/JButton.h"
#include "gui/Layout.h"
#include "gui/LayoutManager.h"
#include "gui/WidgetTransform.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGItem.h"
#include "rpg/RpgRegistry.h"
#include "screens/TutorialArrow.h"
#include "screens/TutorialPopup.h"
#include "title/TitleRegistry.h"
#include "utils/XmlUtils.h"

namespace {

const std::string kData = std::string(QZ_SOURCE_DIR) + "/data";

struct TipBox {
    float x, y, w, h;
    bool meets(const TipBox& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

std::string tipBoxText(const TipBox& b) {
    return std::to_string(static_cast<int>(b.x)) + "," + std::to_string(static_cast<int>(b.y)) + " " +
           std::to_string(static_cast<int>(b.w)) + "x" + std::to_string(static_cast<int>(b.h));
}

// One widget of a page read from its layout: its box in page units, its chain of names.
struct TipNode {
    const TiXmlElement* element;
    std::string tag, name;
    TipBox box;
    std::vector<const TiXmlElement*> chain;  // the element and its widget ancestors
    bool hidden;
};

bool tipNotAWidget(const std::string& tag) {
    return tag == "Properties" || tag == "Property" || tag == "State" || tag == "Event" || tag == "Click" ||
           tag == "Param" || tag == "pos";
}

void tipNodes(const TiXmlElement* parent, float x, float y, std::vector<const TiXmlElement*> chain, bool hidden,
              std::vector<TipNode>& out) {
    for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (tipNotAWidget(e->ValueStr())) continue;
        TipNode n{e, e->ValueStr(), getXmlAttribute(e, "name", std::string()), TipBox{}, chain, hidden};
        n.box = TipBox{x + getXmlAttributeFloat(e, "x", 0), y + getXmlAttributeFloat(e, "y", 0),
                       getXmlAttributeFloat(e, "width", 0), getXmlAttributeFloat(e, "height", 0)};
        n.chain.push_back(e);
        n.hidden = hidden || getXmlAttributeInt(e, "visible", 1) == 0;
        out.push_back(n);
        tipNodes(e, n.box.x, n.box.y, n.chain, n.hidden, out);
    }
}

std::string tipProperty(const TiXmlElement* e, const std::string& key) {
    const TiXmlElement* props = e->FirstChildElement("Properties");
    for (const TiXmlElement* p = props ? props->FirstChildElement("Property") : nullptr; p;
         p = p->NextSiblingElement("Property"))
        if (getXmlAttribute(p, "key", std::string()) == key && p->GetText()) return p->GetText();
    return std::string();
}

// What the player can press: buttons and the head-up display's controls (a badge is a picture
// on a button; the quest's control is its picture, bar and goal text around its own button).
bool tipControl(const TipNode& n) {
    if (n.tag == "Button") return true;
    const std::string suffix = "Control";
    return n.tag.size() > suffix.size() && n.tag.compare(n.tag.size() - suffix.size(), suffix.size(), suffix) == 0 &&
           n.tag.compare(0, 8, "RPGBadge") != 0 && n.tag != "RPGQuestControl";
}

// The boxes a tip is drawn in for the target: the arrow layout's parts at the place the popup
// gives (the target's centre, the direction's shift and twice the target's "tut_offset", as the
// arrow adds its offset to its base position), widened by the arrow's sideways wobble.
std::vector<TipBox> tipBoxes(const std::string& aspect, const TipNode& target, int direction) {
    TutorialPopup popup;
    std::string file = tipProperty(target.element, "tutorial_file");
    if (file.empty()) file = popup.arrowFileFor(direction);
    const ofRectangle rect(target.box.x, target.box.y, target.box.w, target.box.h);
    const ofPoint shift = TutorialPopup::shiftFor(direction, rect);
    const ofPoint offset = parsePointOr(tipProperty(target.element, "tut_offset"), ofPoint(0, 0, 0));
    const float x = rect.x + rect.width / 2 + shift.x + 2 * offset.x;
    const float y = rect.y + rect.height / 2 + shift.y + 2 * offset.y;
    std::vector<TipBox> boxes;
    TiXmlDocument arrow;
    EXPECT_TRUE(loadXmlFile(&arrow, kData + "/aspect/" + aspect + "/" + file)) << file;
    const TiXmlElement* root = arrow.RootElement();
    if (!root) return boxes;
    const float wobble = getXmlAttributeFloat(root, "amp", 3);
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
        boxes.push_back(TipBox{x + getXmlAttributeFloat(e, "x", 0) - wobble, y + getXmlAttributeFloat(e, "y", 0),
                               getXmlAttributeFloat(e, "width", 0) + 2 * wobble, getXmlAttributeFloat(e, "height", 0)});
    EXPECT_FALSE(boxes.empty()) << file;
    return boxes;
}

struct TipStep {
    std::string id, target;
    int direction;  // -1: the target's own "tutorial_direction"
};

std::vector<TipStep> tipSteps() {
    std::vector<TipStep> steps;
    TiXmlDocument doc;
    EXPECT_TRUE(loadXmlFile(&doc, kData + "/rpg/conditions.xml"));
    const TiXmlElement* root = doc.RootElement();
    for (const TiXmlElement* c = root ? root->FirstChildElement("Condition") : nullptr; c;
         c = c->NextSiblingElement("Condition")) {
        const std::string id = getXmlAttribute(c, "id", std::string());
        const std::string button = getXmlAttribute(c, "button_name", std::string());
        const std::string zone = getXmlAttribute(c, "zone_image", std::string());
        if (!button.empty()) steps.push_back(TipStep{id, button, -1});
        // the boss step points down at the zone
        if (!zone.empty()) steps.push_back(TipStep{id, zone, TutorialPopup::kDown});
    }
    return steps;
}

TEST(RPGTutorialTips, NoTipLeavesTheWindowOrCoversAShownControl) {
    const std::vector<TipStep> steps = tipSteps();
    ASSERT_GE(steps.size(), 8u) << "the demo's button steps and the boss step";
    struct Shape {
        const char* aspect;
        float width, height;
    } shapes[] = {{"1366x768", 1366, 768}, {"1024x768", 1024, 768}, {"768x1366", 768, 1366}};
    for (const Shape& shape : shapes) {
        TiXmlDocument layouts;
        ASSERT_TRUE(loadXmlFile(&layouts, kData + "/aspect/" + shape.aspect + "/layouts.xml"));
        int tips = 0;
        for (const char* pageName : {"RPGGame", "RPGInventory"}) {
            std::string file;
            for (const TiXmlElement* l = layouts.RootElement()->FirstChildElement("Layout"); l;
                 l = l->NextSiblingElement("Layout"))
                if (getXmlAttribute(l, "name", std::string()) == pageName) file = getXmlAttribute(l, "xml", std::string());
            ASSERT_FALSE(file.empty()) << shape.aspect << " " << pageName;
            TiXmlDocument page;
            ASSERT_TRUE(loadXmlFile(&page, kData + "/aspect/" + shape.aspect + "/" + file));
            std::vector<TipNode> nodes;
            tipNodes(page.RootElement(), 0, 0, {}, false, nodes);
            for (const TipStep& step : steps) {
                for (const TipNode& target : nodes) {
                    if (target.name != step.target) continue;
                    ++tips;
                    const int direction = step.direction >= 0 ? step.direction
                                                              : tutorialDirectionFromName(tipProperty(
                                                                    target.element, "tutorial_direction"));
                    const std::string where = std::string(shape.aspect) + " " + pageName + ": the tip of " + step.id +
                                              " at \"" + step.target + "\"";
                    for (const TipBox& box : tipBoxes(shape.aspect, target, direction)) {
                        EXPECT_TRUE(box.x >= 0 && box.y >= 0 && box.x + box.w <= shape.width &&
                                    box.y + box.h <= shape.height)
                            << where << " leaves the window at " << tipBoxText(box);
                        for (const TipNode& other : nodes) {
                            if (other.hidden || !tipControl(other) || !box.meets(other.box)) continue;
                            // the running quest's row hides while a boss fight runs
                            bool questRow = false;
                            for (const TiXmlElement* e : other.chain) questRow = questRow || e->ValueStr() == "RPGQuestControl";
                            if (questRow && step.direction == TutorialPopup::kDown) continue;
                            bool related = false;
                            for (const TiXmlElement* e : other.chain) related = related || e == target.element;
                            for (const TiXmlElement* e : target.chain) related = related || e == other.element;
                            if (related) continue;
                            ADD_FAILURE() << where << " (" << tipBoxText(box) << ") covers \"" << other.name
                                          << "\" (" << tipBoxText(other.box) << ")";
                        }
                    }
                }
            }
        }
        EXPECT_GE(tips, 8) << shape.aspect << ": every step's target is found on a page";
    }
}

// The chest's step stops the world with a chest anywhere from the window's left edge to a little
// right of its middle, on the road, and points up at it (as the step does: the chest widget
// itself, an empty box at its pivot with its picture above). On the world page of each shape,
// its buttons and what it keeps in sight (the hero's health bar; the running quest's goal text,
// shown on demand) at their places, the tip's plate, swinging with the arrow, covers neither
// the chest's picture, nor a button, nor what stays in sight, and stays inside the window. (The
// plate, kept clear only of the chest's empty box, went above the arrow onto the chest at
// 1024x768 and onto the goal's text at 1366x768.) The arrow's picture too keeps clear of what
// stays in sight and of the buttons' middles, inside the window, pointing at the chest's picture
// from a few units off it (its shaft lay over the goal's text, and at the window's left edge it
// reached past the window). The plate is the arrow layout's, whatever the language of its text.
class RPGChestTip : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllClasses();
        registerRpgClasses();
        rpg::RPGDatabase::resetForTests();
        ASSERT_TRUE(rpg::RPGDatabase::instance().load(demo.app.resourcePath("rpg/database.xml")));
        demo.app.loadLayouts("layouts.xml");
        demo.app.getLayoutManager()->addLayoutInfo("Layout", "Plain", "demo_empty.xml");
        demo.app.getChangeWidgetController().switchImmediately("Plain");
        page = demo.app.getCurrentLayout();
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override {
        demo.app.setAspectFolder("1366x768");
        clearXmlDocumentCache();
        rpg::RPGDatabase::resetForTests();
    }

    ScopedScreen screen{1366, 768};
    DemoImages demo;
    Layout* page = nullptr;
};

TEST_F(RPGChestTip, ThePlateCoversNeitherTheChestNorTheQuestsGoalNorAButton) {
    struct Shape {
        const char* folder;
        unsigned width, height;
    };
    const Shape shapes[] = {{"1366x768", 1366, 768}, {"1024x768", 1024, 768}, {"768x1366", 768, 1366}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.folder);
        ScopedScreen window(shape.width, shape.height);
        demo.app.setAspectFolder(shape.folder);
        clearXmlDocumentCache();
        TiXmlDocument layout;
        ASSERT_TRUE(loadXmlFile(&layout, kData + "/aspect/" + shape.folder + "/rpg_game.xml"));
        std::vector<TipNode> nodes;
        tipNodes(layout.RootElement(), 0, 0, {}, false, nodes);
        // the page's shown buttons, and widgets with their properties: those kept in sight, and
        // the goal's text (shown, as after a tap on the quest's info button)
        std::vector<Widget*> added, buttons, kept;
        ofPoint worldAt(0, 0, 0);
        for (const TipNode& n : nodes) {
            const ofRectangle frame(n.box.x, n.box.y, n.box.w, n.box.h);
            if (n.tag == "RPGWorld") worldAt = ofPoint(n.box.x, n.box.y, 0);
            if (n.hidden) continue;
            Widget* w = nullptr;
            if (n.tag == "Button") {
                w = new JButton(n.name);
                buttons.push_back(w);
            } else if (n.name == "goal" || !tipProperty(n.element, "tut_keep_clear").empty() ||
                       n.element->FirstChildElement("Properties")) {
                w = new Widget(n.name);
                const TiXmlElement* list = n.element->FirstChildElement("Properties");
                for (const TiXmlElement* p = list ? list->FirstChildElement("Property") : nullptr; p;
                     p = p->NextSiblingElement("Property"))
                    w->set(getXmlAttribute(p, "key", std::string()), p->GetText() ? p->GetText() : "");
                if (n.name == "goal" || w->has("tut_keep_clear")) kept.push_back(w);
            }
            if (!w) continue;
            w->setFrame(frame);
            w->setOwned(true);
            page->addChild(w, 1000, true);
            added.push_back(w);
        }
        ASSERT_EQ(kept.size(), 2u) << "the hero's health bar and the goal's text";
        // the road of the level, where the chests stand
        TiXmlDocument level;
        ASSERT_TRUE(loadXmlFile(&level, kData + "/aspect/" + shape.folder + "/rpg/lvl_forest_01.xml"));
        float roadY = -1;
        for (const TiXmlElement* e = level.RootElement()->FirstChildElement("Layers")->FirstChildElement(); e;
             e = e->NextSiblingElement())
            if (getXmlAttribute(e, "id", std::string()) == "road")
                roadY = parsePointOr(getXmlAttribute(e, "zone", std::string()), ofPoint(-1, -1, 0)).y;
        ASSERT_GE(roadY, 0.0f);
        auto* world = new Widget("world");
        world->setOwned(true);
        world->setFrame(ofRectangle(worldAt.x, worldAt.y, static_cast<float>(shape.width), 768));
        page->addChild(world, 10, true);
        added.push_back(world);
        auto* chest = dynamic_cast<rpg::RPGItemChest*>(
            rpg::RPGObject::createFromInfo(rpg::RPGDatabase::instance().getObject("chest")));
        ASSERT_NE(chest, nullptr);
        chest->setOwned(true);
        world->addChild(chest, 620, true);
        chest->prepare();
        Widget* body = chest->findChild("body", false);
        ASSERT_NE(body, nullptr);

        TutorialPopup popup;
        const std::string name = std::string("arrow_chest_") + shape.folder;
        const float middle = static_cast<float>(shape.width) / 2;
        for (float x = 0; x <= middle + 20; x += 4) {
            chest->setPosition(x, roadY);
            const ofRectangle chestBox = WidgetTransform::transformRect(body->getBounds(), Widget::globalTransform(body));
            ASSERT_GT(chestBox.width * chestBox.height, 0.0f);
            popup.showAtWidget(name, "RPG_TUT_CHEST", TutorialPopup::kUp, chest, ofPoint(0, 0, 0));
            TutorialArrow* arrow = popup.arrow(name);
            double elapsed = 100;
            arrow->update(elapsed);
            const Widget* plate = arrow->findChild("plate", false);
            ASSERT_NE(plate, nullptr);
            const ofPoint origin = arrow->getBasePosition() + arrow->getOffset();
            const float swing = arrow->getAmplitude();
            const ofRectangle r = plate->getFrame();
            const TipBox at{r.x + origin.x - swing, r.y + origin.y - swing, r.width + 2 * swing, r.height + 2 * swing};
            const std::string where = "the chest at " + std::to_string(static_cast<int>(x)) + ": the plate (" +
                                      tipBoxText(at) + ")";
            EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + at.w <= static_cast<float>(shape.width) &&
                        at.y + at.h <= static_cast<float>(shape.height))
                << where << " leaves the window";
            const auto box = [](const ofRectangle& b) { return TipBox{b.x, b.y, b.width, b.height}; };
            EXPECT_FALSE(at.meets(box(chestBox))) << where << " covers the chest (" << tipBoxText(box(chestBox)) << ")";
            for (const Widget* w : buttons)
                EXPECT_FALSE(at.meets(box(w->getFrame())))
                    << where << " covers \"" << w->getName() << "\" (" << tipBoxText(box(w->getFrame())) << ")";
            for (const Widget* w : kept)
                EXPECT_FALSE(at.meets(box(w->getFrame())))
                    << where << " covers \"" << w->getName() << "\" (" << tipBoxText(box(w->getFrame())) << ")";
            // the arrow's picture, swinging, likewise: in the window, off the chest and what stays in
            // sight, off the buttons' middles, its tip a few units off the chest's whole picture
            const Widget* picture = arrow->findChild("arrow", false);
            ASSERT_NE(picture, nullptr);
            const ofRectangle p = picture->getFrame();
            const TipBox shaft{p.x + origin.x - swing, p.y + origin.y - swing, p.width + 2 * swing, p.height + 2 * swing};
            const std::string arrowAt = "the chest at " + std::to_string(static_cast<int>(x)) + ": the arrow (" +
                                        tipBoxText(shaft) + ")";
            EXPECT_TRUE(shaft.x >= 0 && shaft.y >= 0 && shaft.x + shaft.w <= static_cast<float>(shape.width) &&
                        shaft.y + shaft.h <= static_cast<float>(shape.height))
                << arrowAt << " leaves the window";
            EXPECT_FALSE(shaft.meets(box(ofRectangle(chestBox.x + 4, chestBox.y + 4, chestBox.width - 8, chestBox.height - 8))))
                << arrowAt << " covers the chest (" << tipBoxText(box(chestBox)) << ")";
            for (const Widget* w : kept)
                EXPECT_FALSE(shaft.meets(box(w->getFrame())))
                    << arrowAt << " covers \"" << w->getName() << "\" (" << tipBoxText(box(w->getFrame())) << ")";
            for (const Widget* w : buttons) {
                const ofRectangle b = w->getFrame();
                EXPECT_FALSE(shaft.meets(TipBox{b.x + b.width / 2, b.y + b.height / 2, 0.01f, 0.01f}))
                    << arrowAt << " covers the middle of \"" << w->getName() << "\"";
            }
            const ofRectangle whole = TutorialPopup::pictureRectOf(chest);
            const float dx = std::max({whole.x - origin.x, 0.0f, origin.x - (whole.x + whole.width)});
            const float dy = std::max({whole.y - origin.y, 0.0f, origin.y - (whole.y + whole.height)});
            EXPECT_LE(dx * dx + dy * dy, 16.0f) << arrowAt << " points past the chest from " << origin.x << ", "
                                                << origin.y << " (the chest's picture " << tipBoxText(box(whole)) << ")";
            if (::testing::Test::HasFailure()) break;
        }
        popup.arrow(name)->setVisible(false);
        popup.removeAll();

        // the goal's text shown only after the tip came (a tap on the quest's info button while
        // the world stands): at its next frame the arrow leaves it, pointing at the chest from
        // another side, its plate beside it and off the text (at 1024x768 the arrow stayed below
        // the chest over the goal's letters while the goal showed)
        Widget* goal = nullptr;
        for (Widget* w : kept)
            if (w->getName() == "goal") goal = w;
        ASSERT_NE(goal, nullptr);
        for (float x = 0; x <= middle + 20; x += 16) {
            chest->setPosition(x, roadY);
            goal->setVisible(false);
            const std::string later = std::string("arrow_later_") + shape.folder;
            popup.showAtWidget(later, "RPG_TUT_CHEST", TutorialPopup::kUp, chest, ofPoint(0, 0, 0));
            TutorialArrow* arrow = popup.arrow(later);
            goal->setVisible(true);
            double elapsed = 100;
            arrow->update(elapsed);
            const ofPoint origin = arrow->getBasePosition() + arrow->getOffset();
            const float swing = arrow->getAmplitude();
            const auto swept = [&](const char* part) {
                const Widget* w = arrow->findChild(part, false);
                const ofRectangle r = w ? w->getFrame() : ofRectangle();
                return TipBox{r.x + origin.x - swing, r.y + origin.y - swing, r.width + 2 * swing, r.height + 2 * swing};
            };
            const ofRectangle g = goal->getFrame();
            const TipBox goalBox{g.x, g.y, g.width, g.height};
            EXPECT_FALSE(swept("arrow").meets(goalBox))
                << "the chest at " << x << ": the arrow (" << tipBoxText(swept("arrow")) << ") over the goal ("
                << tipBoxText(goalBox) << ")";
            EXPECT_FALSE(swept("plate").meets(goalBox))
                << "the chest at " << x << ": the plate (" << tipBoxText(swept("plate")) << ") over the goal";
            popup.removeAll();
            if (::testing::Test::HasFailure()) break;
        }
        for (Widget* w : added) {
            w->detachFromParent();
            Widget::destroy(w);
        }
    }
}

}  // namespace
