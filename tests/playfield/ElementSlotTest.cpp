// Element slots (filled by their event, emptied by preparation and their "clear" button, a
// click, a drag after 4 units) and the grid that places its children in cells.
#include "playfield/ElementSlot.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/JEvent.h"
#include "gui/JButton.h"
#include "gui/Label.h"
#include "playfield/ElementWidget.h"
#include "playfield/GridWidget.h"
#include "title/TitleRegistry.h"

namespace {

class SlotEvents : public EventListener {
public:
    // Both events go into one list, so the tests can compare what was posted as well as its order.
    SlotEvents() {
        EventDispatcher::instance().addListener(ElementSlot::kSlotEvent, this);
        EventDispatcher::instance().addListener(ElementSlot::kDraggedEvent, this);
    }
    ~SlotEvents() override { stopListening(); }
    bool onEvent(Event* event) override {
        // The text is looked at first; an event without text but with an object is noted as
        // "dragged".
        if (const char* text = event->cText())
            seen.push_back(text);
        else if (event->object())
            seen.push_back("dragged");
        return false;
    }
    std::vector<std::string> seen;
};

// The document dies when this returns, so the widget must take what it needs during loadXml. The
// text must hold a root element.
void load(Widget& widget, const std::string& xml) {
    TiXmlDocument document;
    document.Parse(xml.c_str());
    widget.loadXml("", document.RootElement());
}

class ElementSlotTest : public ::testing::Test {
protected:
    // The classes are registered before loading, so that the child tags can be turned into
    // widgets.
    void SetUp() override {
        registerAllClasses();
        load(slot,
             "<ElementSlot name='slot' event='fill_slot' x='100' y='100' width='120' height='140'>"
             "<Widget name='frame'/><Widget name='element' width='100' height='110'/>"
             "<Text name='caption' width='100' height='20'/>"
             "<Button name='clear' width='20' height='20'/><Button name='click' x='50' width='20' height='20'/>"
             "</ElementSlot>");
    }
    // Sends the message by the name in the slot's event attribute. The event lives on the stack
    // and the tests read the slot right afterwards, so the dispatch must be finished on return.
    void fill(const std::string& json) {
        JEvent event("fill_slot", nullptr, json);
        EventDispatcher::instance().dispatch(&event);
    }
    ElementSlot slot;
    SlotEvents events;
};

// "remove" is posted even when the slot is already empty. Two entries after two calls also show
// that loading the slot posts nothing by itself.
TEST_F(ElementSlotTest, PreparingEmptiesTheSlotAndPostsRemoveEveryTime) {
    slot.prepare();
    slot.prepare();
    EXPECT_EQ(events.seen, (std::vector<std::string>{"remove", "remove"}));
    EXPECT_TRUE(slot.findChild("frame", true)->isVisible());
    EXPECT_FALSE(slot.findChild("element", true)->isVisible());
    EXPECT_FALSE(slot.findChild("clear", true)->isVisible());
    EXPECT_TRUE(slot.findChild("click", true)->isVisible());
}

// Replacing a picture posts a single "add" with no "remove" before it, so a listener must take
// "add" as a replacement too. With slotSize the new picture takes the holder's 100 x 110.
TEST_F(ElementSlotTest, AFillWhileHoldingAPictureReplacesItAndPostsAddOnce) {
    slot.prepare();
    events.seen.clear();
    fill(R"({"element":{"name":"fire","frame":"final"},"text":{"id":"caption","msg":"Fire!"}})");
    ElementWidget* first = slot.getElement();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getFrameKind(), kFrameFinal);
    EXPECT_EQ(Widget::findLabel(&slot, "caption", true)->getText(), "Fire!");
    // The watch can tell that the picture is gone without touching the deleted object.
    const Watch firstAlive = first->watch();
    fill(R"({"element":{"name":"water","frame":"sparkly","size":{"slotSize":true}}})");
    ElementWidget* second = slot.getElement();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(firstAlive.alive()) << "the old picture is deleted";
    EXPECT_EQ(second->getElementName(), "water");
    EXPECT_EQ(second->getFrameKind(), 0) << "an unknown frame word gives no frame kind";
    EXPECT_EQ(second->getFrame().width, 100);
    EXPECT_EQ(second->getFrame().height, 110);
    EXPECT_EQ(second->getParent(), slot.findChild("element", true));
    EXPECT_EQ(events.seen, (std::vector<std::string>{"add", "add"}));
    EXPECT_FALSE(slot.findChild("frame", true)->isVisible());
    EXPECT_TRUE(slot.findChild("clear", true)->isVisible());

    fill("{}");
    EXPECT_EQ(slot.getElement(), second) << "a message without members changes nothing";
    slot.buttonClicked(dynamic_cast<JButton*>(slot.findChild("clear", true)));
    EXPECT_EQ(slot.getElement(), nullptr);
    // The slot has just been emptied, so this shows that "click" is posted without a picture as
    // well.
    slot.buttonClicked(dynamic_cast<JButton*>(slot.findChild("click", true)));
    EXPECT_EQ(events.seen, (std::vector<std::string>{"add", "add", "remove", "click"}));
}

// From (150, 150) the move to (153, 152) covers about 3.6 units and starts nothing, while (154,
// 154) is about 5.7 away and starts the drag. The further move to (170, 170) must not post a
// second one. A press at (90, 90) lies outside, and moving into the slot later does not arm it.
TEST_F(ElementSlotTest, OnlyAPressInsideTheSlotDragsAndOnlyOncePastFourUnits) {
    slot.prepare();
    fill(R"({"element":{"name":"fire","frame":"solid"}})");
    events.seen.clear();
    // points in the parent's space: the slot stands at (100, 100)
    slot.touchDown(ofPoint(90, 90));
    slot.touchMoved(ofPoint(140, 140));
    slot.touchUp(ofPoint(140, 140));
    EXPECT_TRUE(events.seen.empty()) << "pressed outside";

    slot.touchDown(ofPoint(150, 150));
    EXPECT_TRUE(slot.isArmed());
    slot.touchMoved(ofPoint(153, 152));
    EXPECT_TRUE(events.seen.empty()) << "within 4 units";
    slot.touchMoved(ofPoint(154, 154));
    slot.touchMoved(ofPoint(170, 170));
    slot.touchUp(ofPoint(170, 170));
    EXPECT_EQ(events.seen, std::vector<std::string>{"dragged"});
}

// setElement takes ownership even when it cannot place the picture: with no child named "element"
// it deletes it, and the slot still counts as empty. The caller must not use the pointer
// afterwards.
TEST(ElementSlot, APictureForASlotWithoutAHolderIsDeleted) {
    registerAllClasses();
    ElementSlot slot;
    load(slot, "<ElementSlot width='100' height='100'><Widget name='frame'/></ElementSlot>");
    ElementWidget* picture = new ElementWidget();
    const Watch alive = picture->watch();
    slot.setElement(picture);
    EXPECT_FALSE(alive.alive());
    EXPECT_EQ(slot.getElement(), nullptr);
    EXPECT_TRUE(slot.findChild("frame", true)->isVisible());
}

// Cells are 100 x 100 unless the attributes say otherwise. A horizontal grid of width 300 holds
// three in a row, so child 3 starts the next row at (0, 100). Without a grid_type the columns fill
// first: height 200 holds two, so child 2 goes to (100, 0). A part cell counts as a whole one: 200
// / 80 = 2.5 gives three rows, so child 2 stands at y 160 and child 3 opens the next column at x
// 50.
TEST(GridWidget, VisibleChildrenFillCellsRowByRowOrColumnByColumn) {
    registerAllClasses();
    const struct {
        const char* attrs;
        int children;
        int hidden;  // index of a hidden child, or -1
        int index;   // the child checked
        float x, y;
    } cases[] = {
        {"width='300' height='300' grid_type='horizontal'", 4, -1, 3, 0, 100},
        {"width='300' height='300' grid_type='horizontal'", 3, -1, 2, 200, 0},
        {"width='300' height='200'", 3, -1, 2, 100, 0},
        {"width='300' height='200'", 2, -1, 1, 0, 100},
        {"width='300' height='200' cell_width='50' cell_height='80'", 3, -1, 2, 0, 160},
        {"width='300' height='200' cell_width='50' cell_height='80'", 4, -1, 3, 50, 0},
        {"width='300' height='300' grid_type='h'", 5, 1, 4, 0, 100},  // the hidden one takes no cell
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attrs);
        GridWidget grid;
        std::string xml = std::string("<Grid ") + c.attrs + ">";
        for (int i = 0; i < c.children; ++i) xml += "<Widget name='c" + std::to_string(i) + "' width='10' height='10'/>";
        load(grid, xml + "</Grid>");
        // The lines below index into the children, so a wrong count has to stop the test here.
        ASSERT_EQ(grid.children().size(), static_cast<std::size_t>(c.children));
        // The child is hidden before prepare, which does the placing. With child 1 hidden, child 4
        // is the fourth visible one and lands at (0, 100).
        if (c.hidden >= 0) grid.children()[c.hidden]->setVisible(false);
        grid.prepare();
        const ofPoint at = grid.children()[c.index]->getPosition();
        EXPECT_FLOAT_EQ(at.x, c.x);
        EXPECT_FLOAT_EQ(at.y, c.y);
    }
}

}  // namespace
