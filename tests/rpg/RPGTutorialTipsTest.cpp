// The mini game's tutorial tips in the demo data of every window shape: each tip (the arrow
// and its text plate, where the popup puts them for the step's target) lies inside the window
// and covers no shown control of a page that holds its target: no button and no head-up
// control other than the target and what contains it. The tips are the steps of
// data/rpg/conditions.xml that name a button or the boss bar's zone; the pages are the mini
// game's two pages of each aspect folder's layouts.xml. The chest's tip follows a moving chest
// and is not read here.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "screens/TutorialPopup.h"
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

}  // namespace
