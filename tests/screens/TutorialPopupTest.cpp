// Tutorial arrows and the popup that places them, on a plain page of the demo data made
// current in the application.
#include "screens/TutorialPopup.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "DemoImages.h"
#include "TipJudge.h"
#include "WidgetTree.h"
#include "ScopedScreen.h"
#include "app/ChangeWidgetController.h"
#include "app/Config.h"
#include "gui/JButton.h"
#include "gui/Label.h"
#include "gui/Layout.h"
#include "gui/LayoutManager.h"
#include "gui/WidgetTreeDump.h"
#include "gui/XmlDocumentCache.h"
#include "playfield/ElementImage.h"
#include "playfield/PlayfieldModule.h"
#include "title/TitleRegistry.h"
#include "screens/TutorialArrow.h"
#include "utils/XmlUtils.h"

namespace {

class TutorialPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllClasses();
        demo.app.loadLayouts("layouts.xml");
        demo.app.getLayoutManager()->addLayoutInfo("Layout", "Plain", "demo_empty.xml");
        demo.app.getChangeWidgetController().switchImmediately("Plain");
        page = demo.app.getCurrentLayout();
        ASSERT_NE(page, nullptr);
    }
    void frame(Widget* widget, double ms) {
        double e = ms;
        widget->update(e);
    }

    ScopedScreen screen{1366, 768};
    DemoImages demo;
    Layout* page = nullptr;
    TutorialPopup popup;
};

bool near(float a, float b) { return std::fabs(a - b) < 0.01f; }

// The arrow's plate in the page's units.
ofRectangle plateOf(TutorialArrow* arrow) {
    const Widget* plate = arrow->findChild("plate", false);
    const ofPoint origin = arrow->getBasePosition() + arrow->getOffset();
    const ofRectangle r = plate->getFrame();
    return ofRectangle(r.x + origin.x, r.y + origin.y, r.width, r.height);
}

// Whether two rectangles overlap.
bool meets(const ofRectangle& a, const ofRectangle& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

TEST_F(TutorialPopupTest, DirectionNamesFilesAndShiftFamilies) {
    struct NameCase {
        const char* name;
        int code;
    };
    for (const NameCase& c : {NameCase{"up", 4}, NameCase{"left", 5}, NameCase{"right", 6}, NameCase{"down", 7},
                              NameCase{"down_left", 901}, NameCase{"right_down", 391}, NameCase{"", 5},
                              NameCase{"sideways", 5}, NameCase{"UP", 5}})
        EXPECT_EQ(tutorialDirectionFromName(c.name), c.code) << c.name;

    EXPECT_EQ(popup.getArrowFiles().size(), 12u);
    EXPECT_EQ(popup.arrowFileFor(TutorialPopup::kUp), "tutorial/tutorial_arrow_up.xml");
    EXPECT_EQ(popup.arrowFileFor(TutorialPopup::kLeftUp), "tutorial/tutorial_arrow_left_up.xml");
    EXPECT_EQ(popup.arrowFileFor(TutorialPopup::kRightDown), "tutorial/tutorial_arrow_right_down.xml");
    EXPECT_EQ(popup.arrowFileFor(12345), "tutorial/tutorial_arrow_up.xml") << "an unknown code: the first file";
    TutorialPopup shortList;
    shortList.setArrowFiles({"a.xml", "b.xml"});
    EXPECT_EQ(shortList.arrowFileFor(TutorialPopup::kLeft), "b.xml");
    EXPECT_EQ(shortList.arrowFileFor(TutorialPopup::kDown), "a.xml") << "a row beyond the list: the first file";

    const ofRectangle target(0, 0, 44, 22);
    struct ShiftCase {
        int code;
        float x, y;
    };
    for (const ShiftCase& c : {ShiftCase{5, 20, 0}, ShiftCase{164, 20, 0}, ShiftCase{6, -20, 0},
                               ShiftCase{391, -20, 0}, ShiftCase{7, 0, -10}, ShiftCase{902, 0, -10},
                               ShiftCase{4, 0, 10}, ShiftCase{70, 0, 10}, ShiftCase{12345, 0, 10}}) {
        const ofPoint shift = TutorialPopup::shiftFor(c.code, target);
        EXPECT_TRUE(near(shift.x, c.x) && near(shift.y, c.y)) << c.code << ": " << shift.x << ", " << shift.y;
    }
}

TEST_F(TutorialPopupTest, AnArrowGoesOnThePageWithItsTextAndAZeroRectangleHidesIt) {
    popup.showAtRect("a", "TUTORIAL_GOAL", TutorialPopup::kLeft, ofRectangle(100, 200, 44, 40), ofPoint(0, 0, 0));
    TutorialArrow* arrow = popup.arrow("a");
    EXPECT_EQ(arrow->getParent(), page);
    EXPECT_EQ(arrow->getZ(), TutorialPopup::kArrowZ);
    EXPECT_TRUE(arrow->isVisible());
    EXPECT_EQ(arrow->getXmlFile(), "tutorial/tutorial_arrow_left.xml");
    EXPECT_TRUE(arrow->isXmlLoaded());
    Label* text = Widget::findLabel(arrow, "text", true);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getText(), "TUTORIAL_GOAL");
    EXPECT_TRUE(near(arrow->getBasePosition().x, 122 + 20) && near(arrow->getBasePosition().y, 220));

    popup.showAtRect("a", "TUTORIAL_GOAL", TutorialPopup::kLeft, ofRectangle(0, 0, 0, 0), ofPoint(0, 0, 0));
    EXPECT_EQ(popup.arrow("a"), arrow);
    EXPECT_FALSE(arrow->isVisible());
}

TEST_F(TutorialPopupTest, AnArrowTurnedAnotherWayCarriesOnlyTheNewFilesPlateAndText) {
    // one name shown twice before the arrows are taken off: left, then right, then left again
    const int directions[] = {TutorialPopup::kLeft, TutorialPopup::kRight, TutorialPopup::kLeft};
    const char* const texts[] = {"TUTORIAL_CLICK_GROUP_TO_EXPAND", "TUTORIAL_TAP_GROUP_TO_EXPAND_R", "TUTORIAL_GOAL"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(texts[i]);
        popup.showAtRect("turned", texts[i], directions[i], ofRectangle(400, 300, 44, 40), ofPoint(0, 0, 0));
        TutorialArrow* arrow = popup.arrow("turned");
        EXPECT_EQ(arrow->getXmlFile(), popup.arrowFileFor(directions[i]));
        int plates = 0;
        std::vector<std::string> labels;
        for (Widget* child : arrow->children()) {
            if (child->getName() == "plate") ++plates;
            if (auto* label = dynamic_cast<Label*>(child)) labels.push_back(label->getText());
        }
        EXPECT_EQ(plates, 1);
        EXPECT_EQ(labels, std::vector<std::string>{texts[i]});
    }
    EXPECT_EQ(popup.arrows().size(), 1u);
}

TEST_F(TutorialPopupTest, TargetPropertiesChooseTheFileTheDirectionTheOffsetOrHideTheArrow) {
    auto* target = new Widget("target");
    target->setOwned(true);
    target->setFrame(ofRectangle(300, 100, 80, 40));
    page->addChild(target, 10, true);

    target->set("tutorial_file", "");
    popup.showAtWidget("a", "", TutorialPopup::kDown, target, ofPoint(0, 0, 0));
    EXPECT_EQ(popup.arrow("a")->getXmlFile(), "tutorial/tutorial_arrow_down.xml") << "an empty file is ignored";

    target->set("tutorial_file", "tutorial/tutorial_arrow_up_left.xml");
    target->set("tut_offset", "4, 6");
    popup.showAtWidget("b", "", TutorialPopup::kDown, target, ofPoint(1, 1, 0));
    TutorialArrow* b = popup.arrow("b");
    EXPECT_EQ(b->getXmlFile(), "tutorial/tutorial_arrow_up_left.xml");
    EXPECT_TRUE(near(b->getOffset().x, 5) && near(b->getOffset().y, 7));
    // centre (340, 120) + offset (5, 7) + the down shift (0, -40 / 2.2)
    EXPECT_TRUE(near(b->getBasePosition().x, 345) && near(b->getBasePosition().y, 127 - 40 / 2.2f));

    // a direction property not among the twelve names: left, on the widget itself
    target->set("tutorial_direction", "sideways");
    popup.attachToWidget("c", "", TutorialPopup::kDown, target, ofPoint(0, 0, 0));
    TutorialArrow* c = popup.arrow("c");
    EXPECT_EQ(c->getParent(), target);
    EXPECT_TRUE(near(c->getBasePosition().x, 40 + 4 + 80 / 2.2f) && near(c->getBasePosition().y, 20 + 6));

    target->set("tut_no_show", "");
    popup.showAtWidget("d", "", TutorialPopup::kLeft, target, ofPoint(0, 0, 0));
    popup.attachToWidget("e", "", TutorialPopup::kLeft, target, ofPoint(0, 0, 0));
    EXPECT_FALSE(popup.arrow("d")->isVisible());
    EXPECT_FALSE(popup.arrow("e")->isVisible());
    popup.showByProperty("f", "", nullptr, ofPoint(0, 0, 0));
    EXPECT_EQ(popup.arrows().size(), 5u) << "showByProperty without a widget makes no arrow";
}

TEST_F(TutorialPopupTest, AnArrowPlacedByItsTargetsPropertiesIsNoError) {
    // a tutorial step shows its arrow several times a second: nothing of it reaches the error log
    auto* target = new Widget("heal");
    target->setOwned(true);
    target->setFrame(ofRectangle(300, 100, 80, 40));
    target->set("tutorial_direction", "up");
    page->addChild(target, 10, true);
    testing::internal::CaptureStderr();
    popup.showByProperty("arrow_heal", "", target, ofPoint(0, 0, 0));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(popup.arrow("arrow_heal")->isVisible());
    EXPECT_EQ(errors, "");
}

TEST_F(TutorialPopupTest, AnArrowRestsAtTwiceItsOffsetAndWobblesSidewaysByDefault) {
    popup.showAtRect("a", "", TutorialPopup::kUp, ofRectangle(100, 100, 300, 44), ofPoint(50, -5, 0));
    TutorialArrow* arrow = popup.arrow("a");
    arrow->setClock(0);
    frame(arrow, 0);
    // centre (250, 122) + 2 x (50, -5) + the up shift (0, 20)
    EXPECT_TRUE(near(arrow->getPosition().x, 350) && near(arrow->getPosition().y, 132))
        << arrow->getPosition().x << ", " << arrow->getPosition().y;
    // an offset that would take the tip past the target's end slides it along the target only
    // as far as a tenth of its width inside it: it points at the target, not beside it (the
    // goal's arrow pointed at the blank after the elements' count)
    popup.showAtRect("short", "", TutorialPopup::kUp, ofRectangle(100, 300, 40, 44), ofPoint(50, -5, 0));
    TutorialArrow* past = popup.arrow("short");
    past->setClock(0);
    frame(past, 0);
    EXPECT_TRUE(near(past->getPosition().x, 136) && near(past->getPosition().y, 332))
        << past->getPosition().x << ", " << past->getPosition().y;

    TutorialArrow free("free");
    free.setPosition(10, 20);
    free.setClock(0);
    float low = 100, high = -100;
    std::vector<float> xs;
    for (int i = 0; i < 40; ++i) {
        frame(&free, 100);
        xs.push_back(free.getPosition().x);
        low = std::min(low, free.getPosition().x);
        high = std::max(high, free.getPosition().x);
        EXPECT_FLOAT_EQ(free.getPosition().y, 20);
    }
    EXPECT_TRUE(near(low, 7) && near(high, 13)) << low << " .. " << high;
    for (size_t i = 0; i + 20 < xs.size(); ++i) EXPECT_TRUE(near(xs[i], xs[i + 20])) << "a period of 2 s";
}

TEST_F(TutorialPopupTest, OneArrowPerNameUntilRemovalWhichFreesEveryArrow) {
    popup.showAtRect("placed", "", TutorialPopup::kLeft, ofRectangle(10, 10, 20, 20), ofPoint(0, 0, 0));
    TutorialArrow* placed = popup.arrow("placed");
    EXPECT_EQ(popup.arrow("placed"), placed);
    TutorialArrow* unplaced = popup.arrow("unplaced");
    EXPECT_EQ(unplaced->getParent(), nullptr);
    const Watch placedExists = placed->existence();
    const Watch unplacedExists = unplaced->existence();

    popup.removeAll();
    EXPECT_TRUE(popup.arrows().empty());
    EXPECT_FALSE(unplacedExists.alive()) << "an arrow without a parent is deleted by the removal";
    ASSERT_TRUE(placedExists.alive());
    EXPECT_TRUE(placed->isRemoveLater());
    frame(page, 16);
    EXPECT_FALSE(placedExists.alive()) << "the page deletes a marked arrow at its next update";
    EXPECT_NE(popup.arrow("placed"), nullptr);
    EXPECT_EQ(popup.arrows().size(), 1u) << "a new arrow after the removal";
}

TEST_F(TutorialPopupTest, ArrowsOfADeletedPageAreNeverTouchedAgain) {
    popup.showAtRect("a", "", TutorialPopup::kLeft, ofRectangle(10, 10, 20, 20), ofPoint(0, 0, 0));
    const Watch exists = popup.arrow("a")->existence();
    demo.app.getChangeWidgetController().switchImmediately("MainMenu");
    demo.app.getLayoutManager()->purgeUnused();
    EXPECT_EQ(demo.app.getLayoutManager()->useCount("Plain"), -1);
    EXPECT_FALSE(exists.alive());
    EXPECT_TRUE(popup.arrows().empty());
    popup.removeAll();  // nothing left to touch (the sanitizers watch this)
}

// A widget that draws a picture kept outside the tree (as the portrait field draws its groups
// and elements), in its own coordinates.
class OutsideDrawer : public Widget, public DrawnWidgetSource {
public:
    explicit OutsideDrawer(Widget* picture) : Widget("drawer"), picture_(picture) {}
    void listDrawnWidgets(std::vector<Widget*>& out, Widget*& space) override {
        out.push_back(picture_);
        space = nullptr;
    }

private:
    Widget* picture_;
};

// The plate with the arrow's text lies beyond the arrow's tail, unless there it would cover what
// the player presses on the page (a button, a group's or an element's picture), the target, or
// reach past the window: then below the arrow and its target, above them or beside them, the
// first place free, moved inside the window. (A plate beyond the tail covered the other pane's
// group at 1024x768 and an element's caption in the portrait window.) The text moves with it.
TEST_F(TutorialPopupTest, ThePlateKeepsClearOfWhatIsPressedAndInsideTheWindow) {
    const auto addButton = [this](const std::string& name, const ofRectangle& frame) {
        auto* button = new JButton(name);
        button->setOwned(true);
        button->setFrame(frame);
        page->addChild(button, 10, true);
        return button;
    };
    // the left arrow's plate (tutorial_arrow_left.xml): 330 x 56, 76 units right of the tip, its
    // text 4 units below its top
    const ofRectangle target(100, 200, 44, 40);
    const float tipX = 122 + 44 / 2.2f;

    popup.showAtRect("free", "TUTORIAL_GOAL", TutorialPopup::kLeft, target, ofPoint(0, 0, 0));
    const ofRectangle home = plateOf(popup.arrow("free"));
    EXPECT_TRUE(near(home.x, tipX + 76) && near(home.y, 220 - 28)) << "nothing in the way: beyond the tail, as laid out";
    Label* text = Widget::findLabel(popup.arrow("free"), "text", true);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(near(text->getFrame().x, 90) && near(text->getFrame().y, -24));

    // a button where the plate would lie: below the arrow (its picture 72 high about the tip's
    // line) and the target, centred on the arrow, its text with it
    Widget* other = addButton("other", ofRectangle(400, 190, 80, 80));
    popup.showAtRect("blocked", "TUTORIAL_GOAL", TutorialPopup::kLeft, target, ofPoint(0, 0, 0));
    const ofRectangle below = plateOf(popup.arrow("blocked"));
    EXPECT_TRUE(near(below.y, 220 + 36 + 4)) << below.y;
    EXPECT_TRUE(near(below.x + below.width / 2, tipX + 36)) << below.x;
    EXPECT_FALSE(meets(below, other->getFrame()));
    Label* moved = Widget::findLabel(popup.arrow("blocked"), "text", true);
    EXPECT_TRUE(near(moved->getFrame().x - popup.arrow("blocked")->findChild("plate", false)->getFrame().x, 14))
        << "the text keeps its place on the plate";

    // below taken too: above the arrow (its picture reaches higher than the target)
    Widget* under = addButton("under", ofRectangle(0, 250, 600, 100));
    popup.showAtRect("above", "TUTORIAL_GOAL", TutorialPopup::kLeft, target, ofPoint(0, 0, 0));
    const ofRectangle above = plateOf(popup.arrow("above"));
    EXPECT_TRUE(near(above.y + above.height, 220 - 36 - 4)) << above.y;
    for (const Widget* w : {other, under}) EXPECT_FALSE(meets(above, w->getFrame())) << w->getName();

    // none of the places about the arrow free: the free place of the window nearest the laid-out
    // one: above it, over the upper button and right of the page's back button (20, 20, 200 x
    // 60), with the swing and a gap each
    Widget* over = addButton("over", ofRectangle(0, 100, 600, 90));
    popup.showAtRect("boxed", "TUTORIAL_GOAL", TutorialPopup::kLeft, target, ofPoint(0, 0, 0));
    const ofRectangle boxed = plateOf(popup.arrow("boxed"));
    const float boxedSwing = popup.arrow("boxed")->getAmplitude();
    EXPECT_TRUE(near(boxed.x - boxedSwing - 4, 220) && near(boxed.y + boxed.height + boxedSwing + 4, 100))
        << boxed.x << ", " << boxed.y;
    for (const Widget* w : {other, under, over}) EXPECT_FALSE(meets(boxed, w->getFrame())) << w->getName();

    // nothing free in the whole window: where the layout has it
    std::vector<Widget*> walls{addButton("wall_left", ofRectangle(0, 0, 100, 768)),
                               addButton("wall_right", ofRectangle(144, 0, 1222, 768)),
                               addButton("wall_top", ofRectangle(100, 0, 44, 200)),
                               addButton("wall_bottom", ofRectangle(100, 240, 44, 528))};
    popup.showAtRect("walled", "TUTORIAL_GOAL", TutorialPopup::kLeft, target, ofPoint(0, 0, 0));
    EXPECT_TRUE(near(plateOf(popup.arrow("walled")).x, home.x) && near(plateOf(popup.arrow("walled")).y, home.y));
    for (Widget* w : walls) w->setVisible(false);

    // a hidden button is no obstacle; a button that holds the target (a pane) neither
    other->setVisible(false);
    under->setVisible(false);
    over->setVisible(false);
    addButton("pane", ofRectangle(0, 0, 700, 700));
    popup.showAtRect("holder", "TUTORIAL_GOAL", TutorialPopup::kLeft, target, ofPoint(0, 0, 0));
    EXPECT_TRUE(near(plateOf(popup.arrow("holder")).x, home.x) && near(plateOf(popup.arrow("holder")).y, home.y));

    // near the window's right edge: moved inside it (with the arrow's swing), off the target
    const ofRectangle edge(1250, 500, 44, 40);
    popup.showAtRect("edge", "TUTORIAL_GOAL", TutorialPopup::kLeft, edge, ofPoint(0, 0, 0));
    const ofRectangle inside = plateOf(popup.arrow("edge"));
    const float swing = popup.arrow("edge")->getAmplitude();
    EXPECT_LE(inside.x + inside.width + swing, 1366.0f);
    EXPECT_GE(inside.x - swing, 0.0f);
    EXPECT_FALSE(meets(inside, edge));

    // a button that comes after the arrow was placed (an open group's elements sliding in): the
    // plate moves off it at the arrow's next frame, and back when it goes
    TutorialArrow* early = popup.arrow("free");
    Widget* late = addButton("late", ofRectangle(home.x + 20, home.y, 60, 40));
    frame(early, 100);
    EXPECT_FALSE(meets(plateOf(early), late->getFrame()));
    late->setVisible(false);
    frame(early, 100);
    EXPECT_TRUE(near(plateOf(early).x, home.x) && near(plateOf(early).y, home.y));

    // a picture drawn by a widget outside the tree counts as well, where its drawer puts it
    JButton outside("outside");
    outside.setFrame(ofRectangle(40, 0, 60, 40));
    auto* drawer = new OutsideDrawer(&outside);
    drawer->setOwned(true);
    drawer->setFrame(ofRectangle(home.x, home.y, 200, 40));
    page->addChild(drawer, 10, true);
    frame(early, 100);
    EXPECT_FALSE(meets(plateOf(early), ofRectangle(home.x + 40, home.y, 60, 40))) << plateOf(early).y;
    drawer->detachFromParent();
    Widget::destroy(drawer);
}

// The world page in a boss fight, read from its layout in each window shape: its buttons (the
// page's own, the head-up display's, the fight bar's) at their places on the page, the bar
// itself (made by its class's factory name, shown; a tap anywhere on it is judged), and the
// page's widgets that name a tip's direction, with their properties, and the boss step's
// target, the bar's zone. Each tip's plate keeps clear of every button, of the bar and of what
// the page keeps in sight ("tut_keep_clear": the hero's health bar). (In the portrait window
// every place about the health bottle's arrow was taken by a button, and its plate stayed where
// the layout has it, over the bar's sure-hit button; moved off the button, it lay on the bar's
// track. The boss step's plate lay over the right end of the hero's health bar there.)
TEST_F(TutorialPopupTest, EachTipOfTheWorldPageKeepsClearOfTheBossFightsBar) {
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
        const std::string file = std::string(QZ_SOURCE_DIR) + "/data/aspect/" + shape.folder + "/rpg_game.xml";
        ASSERT_TRUE(loadXmlFile(&layout, file));
        std::vector<Widget*> added, pressed, targets, kept;
        const auto walk = [&](const auto& self, TiXmlElement* parent, float px, float py) -> void {
            for (TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
                const float x = px + getXmlAttributeFloat(e, "x", 0.0f), y = py + getXmlAttributeFloat(e, "y", 0.0f);
                const ofRectangle frame(x, y, getXmlAttributeFloat(e, "width", 0.0f),
                                        getXmlAttributeFloat(e, "height", 0.0f));
                const std::string name = getXmlAttribute(e, "name", std::string());
                Widget* control = nullptr;
                if (e->ValueStr() == "Button") control = new JButton(name);
                if (e->ValueStr() == "RPGBossFighting") {
                    control = createWidget(e->ValueStr());
                    EXPECT_NE(control, nullptr) << "no class " << e->ValueStr();
                }
                if (control) {
                    control->setName(name);
                    control->setFrame(frame);
                    pressed.push_back(control);
                    added.push_back(control);
                }
                if (TiXmlElement* list = e->FirstChildElement("Properties")) {
                    auto* target = new Widget(name);
                    target->setFrame(frame);
                    for (TiXmlElement* p = list->FirstChildElement("Property"); p;
                         p = p->NextSiblingElement("Property"))
                        target->set(getXmlAttribute(p, "key", std::string()), p->GetText() ? p->GetText() : "");
                    if (target->has("tutorial_direction")) targets.push_back(target);
                    if (target->has("tut_keep_clear")) kept.push_back(target);
                    added.push_back(target);
                }
                // the boss step's tip points down at the bar's zone
                if (name == "zone" && getXmlAttribute(parent, "name", std::string()) == "boss_bar") {
                    auto* zone = new Widget(name);
                    zone->setFrame(frame);
                    zone->set("tutorial_direction", "down");
                    targets.push_back(zone);
                    added.push_back(zone);
                }
                self(self, e, x, y);
            }
        };
        walk(walk, layout.RootElement(), 0, 0);
        for (Widget* w : added) {
            w->setOwned(true);
            page->addChild(w, 10, true);
        }
        EXPECT_GE(targets.size(), 5u);
        for (Widget* target : targets) {
            const std::string name = "arrow_" + target->getName() + "_" + shape.folder;
            popup.showByProperty(name, "RPG_TUT_BOTTLE", target, ofPoint(0, 0, 0));
            TutorialArrow* arrow = popup.arrow(name);
            frame(arrow, 100);
            const Widget* plate = arrow->findChild("plate", false);
            ASSERT_NE(plate, nullptr) << name;
            const ofPoint origin = arrow->getBasePosition() + arrow->getOffset();
            const ofRectangle r = plate->getFrame();
            const ofRectangle onScreen(r.x + origin.x, r.y + origin.y, r.width, r.height);
            EXPECT_GE(onScreen.x, 0.0f) << name;
            EXPECT_LE(onScreen.x + onScreen.width, static_cast<float>(shape.width)) << name;
            for (const Widget* button : pressed) {
                const ofRectangle b = button->getFrame();
                const bool holdsTarget = b.x <= target->getFrame().x + target->getFrame().width / 2 &&
                                         target->getFrame().x + target->getFrame().width / 2 < b.x + b.width &&
                                         b.y <= target->getFrame().y + target->getFrame().height / 2 &&
                                         target->getFrame().y + target->getFrame().height / 2 < b.y + b.height;
                if (holdsTarget) continue;
                EXPECT_FALSE(onScreen.x < b.x + b.width && b.x < onScreen.x + onScreen.width &&
                             onScreen.y < b.y + b.height && b.y < onScreen.y + onScreen.height)
                    << name << "'s plate (" << onScreen.x << "," << onScreen.y << " " << onScreen.width << "x"
                    << onScreen.height << ") over " << button->getName() << " (" << b.x << "," << b.y << ")";
            }
            for (const Widget* sight : kept) {
                const ofRectangle b = sight->getFrame();
                EXPECT_FALSE(onScreen.x < b.x + b.width && b.x < onScreen.x + onScreen.width &&
                             onScreen.y < b.y + b.height && b.y < onScreen.y + onScreen.height)
                    << name << "'s plate (" << onScreen.x << "," << onScreen.y << " " << onScreen.width << "x"
                    << onScreen.height << ") over " << sight->getName() << ", which stays in sight";
            }
            arrow->setVisible(false);
        }
        EXPECT_GE(kept.size(), 1u) << "the hero's health bar stays in sight";
        for (Widget* w : added) {
            w->detachFromParent();
            Widget::destroy(w);
        }
    }
    demo.app.setAspectFolder("1366x768");
    clearXmlDocumentCache();
}

// The play page's panes (PaneController, a region of its page for tips): a tip at a group of
// the left pane keeps its plate inside that pane (a few units off its sides), off the right
// pane's group; a pane with no free place for it lets the plate out, to a free place of the
// window. (At 1024x768 the plate of "Open this group" went below the arrow and reached over the
// gap between the panes.)
TEST_F(TutorialPopupTest, APlateStaysInsideThePaneOfItsTargetWhereThereIsRoom) {
    const auto add = [this](Widget* widget, const std::string& name, const ofRectangle& frame) {
        widget->setName(name);
        widget->setOwned(true);
        widget->setFrame(frame);
        page->addChild(widget, 10, true);
        return widget;
    };
    Widget* left = createWidget("PaneController");
    ASSERT_NE(left, nullptr);
    add(left, "left", ofRectangle(20, 84, 482, 600));
    add(createWidget("PaneController"), "right", ofRectangle(522, 84, 482, 600));
    const ofRectangle group(203, 325, 117, 118);
    add(new JButton("basics_left"), "basics_left", group);
    Widget* other = add(new JButton("basics_right"), "basics_right", ofRectangle(705, 325, 117, 118));

    popup.showAtRect("expand", "TUTORIAL_CLICK_GROUP_TO_EXPAND", TutorialPopup::kLeft, group, ofPoint(0, 0, 0));
    TutorialArrow* arrow = popup.arrow("expand");
    const ofRectangle plate = plateOf(arrow);
    const float swing = arrow->getAmplitude();
    // (a margin of 4 inside the pane)
    EXPECT_GE(plate.x - swing, 24.0f) << plate.x;
    EXPECT_LE(plate.x + plate.width + swing, 498.0f) << plate.x;
    EXPECT_FALSE(meets(plate, other->getFrame()));
    EXPECT_FALSE(meets(plate, group));

    // a pane no larger than its group: the plate goes out of it, clear of both groups
    left->setFrame(ofRectangle(200, 320, 124, 128));
    frame(arrow, 100);
    const ofRectangle out = plateOf(arrow);
    EXPECT_FALSE(meets(out, other->getFrame()));
    EXPECT_FALSE(meets(out, group));
    EXPECT_TRUE(out.x < 200 || out.x + out.width > 324 || out.y < 320 || out.y + out.height > 448);
}

namespace {

// The arrow's pointing picture in the page's units, widened by its swing.
ofRectangle arrowPictureOf(TutorialArrow* arrow) {
    const Widget* picture = arrow->findChild("arrow", false);
    const ofPoint origin = arrow->getBasePosition() + arrow->getOffset();
    const float swing = std::fabs(arrow->getAmplitude());
    const ofRectangle r = picture->getFrame();
    return ofRectangle(r.x + origin.x - swing, r.y + origin.y - swing, r.width + 2 * swing, r.height + 2 * swing);
}

// How far a point lies from a rectangle (0 inside it).
float distanceTo(const ofRectangle& r, const ofPoint& p) {
    const float dx = std::max({r.x - p.x, 0.0f, p.x - (r.x + r.width)});
    const float dy = std::max({r.y - p.y, 0.0f, p.y - (r.y + r.height)});
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// An arrow's picture keeps clear of the texts of the page (another widget's, or a caption the
// target carries itself) and of what the page keeps in sight ("tut_keep_clear", such as the
// running quest's goal), as its plate does: laid out as its direction says where that is free,
// else backed off to the edge of the target's picture, else on the opposite side of the target
// or beside it, pointing at it (its tip a few units off the target's picture), inside the
// window. (The chest's arrow lay over the quest's goal text, the element's arrow over a letter of
// the element's caption.) Nothing free: as laid out.
TEST_F(TutorialPopupTest, AnArrowKeepsClearOfTextsAndWhatStaysInSightPointingAtItsTarget) {
    const ofRectangle target(600, 300, 80, 80);
    const ofPoint centre(640, 340, 0);
    struct Obstacle {
        const char* kind;  // "text", "caption" (a text of the target), "kept", "button"
        ofRectangle box;   // on the page; a caption's in the target's units
    };
    struct Case {
        const char* what;
        int direction;
        std::vector<Obstacle> obstacles;
        int pointing;      // the direction it is shown in
        bool laidOut;      // at the centre, the offset twice and the direction's shift
    } cases[] = {
        {"nothing in the way", TutorialPopup::kUp, {}, TutorialPopup::kUp, true},
        {"a text far off", TutorialPopup::kUp, {{"text", ofRectangle(100, 600, 200, 30)}}, TutorialPopup::kUp, true},
        {"the target's caption at its foot", TutorialPopup::kUp, {{"caption", ofRectangle(0, 62, 80, 18)}},
         TutorialPopup::kUp, false},
        {"the target's own text about its middle (a counter's)", TutorialPopup::kUp,
         {{"caption", ofRectangle(0, 0, 80, 80)}}, TutorialPopup::kUp, false},
        {"a text just below the target", TutorialPopup::kUp, {{"text", ofRectangle(560, 385, 160, 30)}},
         TutorialPopup::kDown, false},
        {"a kept widget below (a goal's text)", TutorialPopup::kUp, {{"kept", ofRectangle(420, 400, 420, 72)}},
         TutorialPopup::kDown, false},
        {"texts above and below", TutorialPopup::kUp,
         {{"text", ofRectangle(560, 385, 160, 30)}, {"text", ofRectangle(560, 240, 160, 50)}}, TutorialPopup::kLeft,
         false},
        {"a text right of a left arrow's target", TutorialPopup::kLeft, {{"text", ofRectangle(700, 320, 200, 40)}},
         TutorialPopup::kRight, false},
        {"a button's middle under the laid-out arrow", TutorialPopup::kUp,
         {{"button", ofRectangle(610, 400, 60, 40)}}, TutorialPopup::kDown, false},
        {"walled in: as laid out", TutorialPopup::kUp,
         {{"kept", ofRectangle(0, 0, 1366, 290)}, {"kept", ofRectangle(0, 390, 1366, 378)},
          {"kept", ofRectangle(0, 290, 590, 100)}, {"kept", ofRectangle(690, 290, 676, 100)}},
         TutorialPopup::kUp, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Widget*> added;
        auto* aim = new JButton("aim");
        aim->setOwned(true);
        aim->setFrame(target);
        page->addChild(aim, 10, true);
        added.push_back(aim);
        std::vector<ofRectangle> clear;  // on the page
        std::vector<ofPoint> middles;
        for (const Obstacle& o : c.obstacles) {
            const std::string kind = o.kind;
            Widget* w = nullptr;
            if (kind == "text" || kind == "caption") {
                auto* label = new Label(kind);
                label->setText(false, "Caption");
                w = label;
            } else if (kind == "button") {
                w = new JButton(kind);
            } else {
                w = new Widget(kind);
                w->set("tut_keep_clear", "");
            }
            w->setOwned(true);
            w->setFrame(o.box);
            if (kind == "caption") {
                aim->addChild(w, 1, true);
                clear.push_back(ofRectangle(o.box.x + target.x, o.box.y + target.y, o.box.width, o.box.height));
            } else {
                page->addChild(w, 10, true);
                added.push_back(w);
                if (kind == "button")
                    middles.push_back(ofPoint(o.box.x + o.box.width / 2, o.box.y + o.box.height / 2, 0));
                else
                    clear.push_back(o.box);
            }
        }
        popup.showAtWidget("arrow", "TUTORIAL_CLICK_ELEMENT", c.direction, aim, ofPoint(0, 0, 0));
        TutorialArrow* arrow = popup.arrow("arrow");
        ASSERT_TRUE(arrow->isVisible());
        EXPECT_EQ(arrow->getXmlFile(), popup.arrowFileFor(c.pointing));
        const ofPoint tip = arrow->getBasePosition() + arrow->getOffset();
        const ofRectangle picture = arrowPictureOf(arrow);
        if (c.laidOut) {
            const ofPoint want = centre + TutorialPopup::shiftFor(c.direction, target);
            EXPECT_TRUE(near(tip.x, want.x) && near(tip.y, want.y)) << tip.x << ", " << tip.y;
        } else {
            for (const ofRectangle& r : clear)
                EXPECT_FALSE(meets(picture, r)) << "the arrow (" << picture.x << ", " << picture.y << ") over ("
                                                << r.x << ", " << r.y << ")";
            for (const ofPoint& p : middles)
                EXPECT_FALSE(distanceTo(picture, p) == 0) << "the arrow over a button's middle";
            EXPECT_LE(distanceTo(target, tip), 4.0f) << "points at the target from " << tip.x << ", " << tip.y;
            EXPECT_FALSE(meets(picture, ofRectangle(target.x + 4, target.y + 4, target.width - 8, target.height - 8)))
                << "beside the target, not over it";
            EXPECT_TRUE(picture.x >= 0 && picture.y >= 0 && picture.x + picture.width <= 1366 &&
                        picture.y + picture.height <= 768);
        }
        popup.removeAll();
        frame(page, 10);
        for (Widget* w : added) {
            w->detachFromParent();
            Widget::destroy(w);
        }
    }
}

// Element pictures in a column, as an open group shows them, drawn smaller than their frames:
// the arrow pointing up at the upper one from below would reach over the caption of the one
// under it (the element's own name, drawn by the picture itself); it points at the element from
// above instead, clear of both captions and of both elements' middles.
TEST_F(TutorialPopupTest, AnElementsArrowKeepsClearOfTheCaptionsOfTheElementsAroundIt) {
    demo.app.setConfig(std::unique_ptr<Config>(new Config()));
    PlayfieldModule::of(demo.app).loadElementImages();
    std::vector<ElementImage*> column;
    for (int row = 0; row < 2; ++row) {
        auto* element = new ElementImage(row == 0 ? "fire" : "water", "");
        element->setName(row == 0 ? "fire" : "water");
        element->setOwned(true);
        element->setFrame(ofRectangle(600, 300 + row * 88.0f, 70, 84));
        page->addChild(element, 10, true);
        column.push_back(element);
    }
    const auto captionOf = [](ElementImage* e) {
        const ofRectangle c = e->captionBox();
        const ofRectangle f = e->getFrame();
        return ofRectangle(f.x + c.x, f.y + c.y, c.width, c.height);
    };
    ASSERT_GT(captionOf(column[1]).height, 0.0f);
    popup.showAtWidget("arrow_element", "TUTORIAL_CLICK_ELEMENT", TutorialPopup::kUp, column[0], ofPoint(0, 0, 0));
    TutorialArrow* arrow = popup.arrow("arrow_element");
    const ofRectangle picture = arrowPictureOf(arrow);
    for (ElementImage* e : column) {
        const ofRectangle caption = captionOf(e);
        EXPECT_FALSE(meets(picture, caption)) << e->getName() << "'s caption at " << caption.y << " to "
                                              << caption.y + caption.height << ", the arrow " << picture.y << " to "
                                              << picture.y + picture.height;
        const ofRectangle f = e->getFrame();
        EXPECT_FALSE(meets(picture, ofRectangle(f.x + f.width / 2, f.y + f.height / 2, 0.01f, 0.01f))) << e->getName();
    }
    const ofPoint tip = arrow->getBasePosition() + arrow->getOffset();
    EXPECT_LE(distanceTo(column[0]->getFrame(), tip), 4.0f) << "points at the element from " << tip.x << ", " << tip.y;
    for (ElementImage* e : column) {
        e->detachFromParent();
        Widget::destroy(e);
    }
}

// A text that comes (or grows, as in another language) under an arrow already shown: at its
// next frame the arrow backs off its target, pointing the same way, and goes back to its own
// place when the text goes.
TEST_F(TutorialPopupTest, AnArrowBacksOffATextThatCameUnderItAndReturnsWhenItGoes) {
    auto* aim = new JButton("aim");
    aim->setOwned(true);
    aim->setFrame(ofRectangle(600, 300, 80, 80));
    page->addChild(aim, 10, true);
    popup.showAtWidget("arrow", "TUTORIAL_CLICK_ELEMENT", TutorialPopup::kUp, aim, ofPoint(0, 0, 0));
    TutorialArrow* arrow = popup.arrow("arrow");
    const ofPoint own = arrow->getBasePosition() + arrow->getOffset();
    auto* caption = new Label("caption");
    caption->setOwned(true);
    caption->setText(false, "Caption");
    caption->setFrame(ofRectangle(0, 62, 80, 18));
    aim->addChild(caption, 1, true);
    ASSERT_TRUE(meets(arrowPictureOf(arrow), ofRectangle(600, 362, 80, 18)));
    frame(arrow, 100);
    EXPECT_FALSE(meets(arrowPictureOf(arrow), ofRectangle(600, 362, 80, 18)));
    EXPECT_EQ(arrow->getXmlFile(), popup.arrowFileFor(TutorialPopup::kUp));
    const ofPoint backed = arrow->getBasePosition() + arrow->getOffset();
    EXPECT_TRUE(near(backed.x, own.x) && backed.y > own.y && backed.y <= 384) << backed.y;
    caption->setVisible(false);
    frame(arrow, 100);
    const ofPoint back = arrow->getBasePosition() + arrow->getOffset();
    EXPECT_TRUE(near(back.x, own.x) && near(back.y, own.y)) << back.y;
}

// The pane's row of element pictures, as the first tutorial shows it ("Tap this element"), a
// counter beside it and a button above (each picture 64 units tall, its caption reaching 14 below
// it, as in the landscape pane): the tip pointing at the middle element from above has
// no room above its arrow, and the place below the element (4 units under its box) lies over
// the captions the pictures draw under themselves. In the page's listing, the plate (where it
// rests, its swing with it) covers no caption and no text's drawn lines. (The plate covered
// "Earth", "Fire" and "Water"; the search tip's plate "Elements: 5 / 21".)
TEST_F(TutorialPopupTest, APlateKeepsClearOfTheCaptionsAndCountersOfThePage) {
    demo.app.setConfig(std::unique_ptr<Config>(new Config()));
    PlayfieldModule::of(demo.app).loadElementImages();
    const char* names[] = {"earth", "fire", "water"};
    std::vector<ElementImage*> row;
    for (int i = 0; i < 3; ++i) {
        auto* element = new ElementImage(names[i], "");
        element->setName(names[i]);
        element->setOwned(true);
        element->setFrame(ofRectangle(520 + i * 90.0f, 300, 70, 64));
        page->addChild(element, 10, true);
        row.push_back(element);
    }
    ASSERT_GT(row[1]->captionBox().height, 0.0f);
    auto* counter = new Label("counter");
    counter->setOwned(true);
    counter->setText(false, "Elements: 5 / 21");
    counter->setFrame(ofRectangle(860, 300, 200, 30));
    page->addChild(counter, 10, true);
    auto* above = new JButton("above");
    above->setOwned(true);
    above->setFrame(ofRectangle(300, 60, 800, 150));
    page->addChild(above, 10, true);

    popup.showAtWidget("arrow_element", "TUTORIAL_CLICK_ELEMENT", TutorialPopup::kDown, row[1], ofPoint(0, 0, 0));
    TutorialArrow* arrow = popup.arrow("arrow_element");
    ASSERT_TRUE(arrow->isVisible());
    const float swing = std::fabs(arrow->getAmplitude());
    const std::string out = listWidgets(page, "Plain");
    const WidgetTree tree = WidgetTree::parse(out);
    const int plate = tree.find("plate", tree.find("arrow_element"));
    ASSERT_GE(plate, 0);
    const TreeNode& p = tree.nodes[static_cast<size_t>(plate)];
    const ofRectangle swept(p.x - swing, p.y - swing, p.w + 2 * swing, p.h + 2 * swing);
    int texts = 0;
    for (const TreeNode& n : tree.nodes) {
        if (n.hasCaption) {
            ++texts;
            EXPECT_FALSE(meets(swept, ofRectangle(n.caption.x, n.caption.y, n.caption.w, n.caption.h)))
                << n.name << "'s caption at " << n.caption.x << "," << n.caption.y << " " << n.caption.w << "x"
                << n.caption.h << ", the plate at " << p.x << "," << p.y << " " << p.w << "x" << p.h;
        }
        if (n.name == "counter") {
            // (its drawn lines where it has drawn them, else its box)
            ++texts;
            const ofRectangle at = n.hasInk ? ofRectangle(n.inkX, n.inkY, n.inkW, n.inkH) : ofRectangle(n.x, n.y, n.w, n.h);
            EXPECT_FALSE(meets(swept, at)) << "the counter at " << at.x << "," << at.y << ", the plate at " << p.x << ","
                                           << p.y;
        }
    }
    EXPECT_EQ(texts, 4) << "three captions and the counter listed";

    // pointing up at the element from below, a title over the row (no room above) and the
    // neighbours beside it: the arrow backs off the element's picture, its caption with it, and
    // rests clear of every caption
    popup.removeAll();
    frame(page, 16);
    auto* title = new Label("title");
    title->setOwned(true);
    title->setText(false, "Basics");
    title->setFrame(ofRectangle(500, 220, 300, 78));
    page->addChild(title, 10, true);
    popup.showAtWidget("from_below", "TUTORIAL_CLICK_ELEMENT", TutorialPopup::kUp, row[1], ofPoint(0, 0, 0));
    TutorialArrow* below = popup.arrow("from_below");
    ASSERT_TRUE(below->isVisible());
    const ofRectangle picture = arrowPictureOf(below);
    for (ElementImage* e : row) {
        const ofRectangle c = e->captionBox();
        const ofRectangle f = e->getFrame();
        const ofRectangle caption(f.x + c.x, f.y + c.y, c.width, c.height);
        EXPECT_FALSE(meets(picture, caption)) << e->getName() << "'s caption " << caption.y << " to "
                                              << caption.y + caption.height << ", the arrow from " << picture.y;
    }
    EXPECT_LE(distanceTo(ofRectangle(610, 300, 70, 78), below->getBasePosition() + below->getOffset()), 6.0f)
        << "it points at the element and its caption";
    for (ElementImage* e : row) {
        e->detachFromParent();
        Widget::destroy(e);
    }
}

// A button in the window's corner (the play page's search button), a text right of it (the
// elements counter) and a picture below it whose middle lies under the button's right edge: the
// arrow pointing left at the button from its right would cover the text, and the one pointing up
// from below the button's middle would cover the picture's middle; it points up from below the
// button with its tip slid towards the button's left end, clear of both and inside the window.
// (The search tip's arrow lay over "Elements: 5 / 21".)
TEST_F(TutorialPopupTest, AnArrowSlidesAlongASideOfItsTargetWhereTheMiddlesAreTaken) {
    const auto add = [this](Widget* widget, const ofRectangle& frame) {
        widget->setOwned(true);
        widget->setFrame(frame);
        page->addChild(widget, 10, true);
        return widget;
    };
    Widget* search = add(new JButton("search"), ofRectangle(20, 12, 64, 64));
    auto* counter = new Label("counter");
    counter->setText(false, "Elements: 5 / 21");
    add(counter, ofRectangle(110, 22, 224, 40));
    Widget* group = add(new JButton("group"), ofRectangle(36, 100, 96, 96));
    popup.showAtWidget("search_tip", "HINT_DLG_USE_SEACRH", TutorialPopup::kLeft, search, ofPoint(0, 0, 0));
    TutorialArrow* arrow = popup.arrow("search_tip");
    const ofRectangle picture = arrowPictureOf(arrow);
    EXPECT_FALSE(meets(picture, counter->getFrame())) << "the arrow from " << picture.x << "," << picture.y;
    const ofRectangle g = group->getFrame();
    EXPECT_FALSE(meets(picture, ofRectangle(g.x + g.width / 2, g.y + g.height / 2, 0.01f, 0.01f)))
        << "over the group's middle, the arrow from " << picture.x << "," << picture.y;
    EXPECT_GE(picture.x, 0.0f);
    EXPECT_LE(distanceTo(search->getFrame(), arrow->getBasePosition() + arrow->getOffset()), 4.0f)
        << "it points at the button";
}

// A tip whose plate finds no room beyond the arrow's tail nor below or beside the arrow's
// middle (a row of buttons there) stands beside the arrow where a place that near is free, not
// at the free place farthest up (above the target and the arrow together, 44 units off the
// arrow: the portrait hero page's plates stood about 200 pixels from their arrows). The
// listing names what the tip points at and its plate's region, and the tip judge of the page
// crawl and the end-to-end tests finds nothing wrong with it; moved off, the judge names it.
TEST_F(TutorialPopupTest, APlateStandsBesideItsArrowWhereARowOfButtonsTakesItsUsualPlaces) {
    auto* goal = new JButton("goal");
    goal->setOwned(true);
    goal->setFrame(ofRectangle(300, 300, 80, 40));
    page->addChild(goal, 10, true);
    auto* row = new JButton("row");
    row->setOwned(true);
    row->setFrame(ofRectangle(0, 410, 1366, 100));
    page->addChild(row, 10, true);
    popup.showAtWidget("tip", "TUTORIAL_GOAL", TutorialPopup::kUp, goal, ofPoint(0, 0, 0));
    TutorialArrow* arrow = popup.arrow("tip");
    ASSERT_TRUE(arrow->isVisible());
    frame(page, 16);
    const ofRectangle plate = plateOf(arrow);
    EXPECT_FALSE(meets(plate, row->getFrame()));
    EXPECT_FALSE(meets(plate, goal->getFrame()));

    WidgetTree tree = WidgetTree::parse(listWidgets(page, "Plain"));
    const int tip = tree.find("tip");
    ASSERT_GE(tip, 0);
    const TreeNode& listed = tree.nodes[static_cast<size_t>(tip)];
    ASSERT_TRUE(listed.hasTip) << "the listing names what the tip points at";
    EXPECT_EQ(listed.pointsAt.x, 300);
    EXPECT_EQ(listed.pointsAt.y, 300);
    EXPECT_EQ(listed.pointsAt.w, 80);
    EXPECT_EQ(listed.pointsAt.h, 40);
    EXPECT_EQ(listed.tipRegion.w, 1366) << "no pane: the window";
    EXPECT_EQ(tipPlacementText(tree), "") << "the plate at " << plate.x << "," << plate.y;

    // the same listing with the plate moved 200 pixels right and the arrow 90 right of the goal
    const int platePart = tree.find("plate", tip), arrowPart = tree.find("arrow", tip);
    ASSERT_GE(platePart, 0);
    ASSERT_GE(arrowPart, 0);
    WidgetTree moved = tree;
    moved.nodes[static_cast<size_t>(platePart)].x += 200;
    moved.nodes[static_cast<size_t>(arrowPart)].x += 90;
    moved.nodes[static_cast<size_t>(tip)].x += 90;
    const std::string faults = tipPlacementText(moved);
    EXPECT_NE(faults.find("stands"), std::string::npos) << faults;
    EXPECT_NE(faults.find("does not point at its target"), std::string::npos) << faults;
}
