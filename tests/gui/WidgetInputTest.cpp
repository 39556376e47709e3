// Pointer and key routing through the widget tree.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "gui/Widget.h"

namespace {

// A widget that takes touches (as buttons do) and records what reaches it, in its parent's
// space (the space the operations receive).
class Catcher : public Widget {
public:
    // The accepts flag is what the handlers return after logging, so a declining catcher still
    // shows in the log that it was asked.
    Catcher(const std::string& name, std::vector<std::string>* log, bool accepts = true)
        : Widget(name), log(log), accepts(accepts) {}

    bool touchDown(const ofPoint& p) override {
        // Stored before the hit test, so a press that misses also changes last.
        last = p;
        ofPoint local = toLocal(p);
        if (!isInside(local)) return false;
        log->push_back(getName() + ":down");
        return accepts;
    }
    void touchMoved(const ofPoint& p) override {
        last = p;
        log->push_back(getName() + ":moved");
    }
    void touchUp(const ofPoint& p) override {
        last = p;
        log->push_back(getName() + ":up");
    }
    void touchCancelled(const ofPoint& p) override { log->push_back(getName() + ":cancelled"); }
    void cancelTouches() override {
        // Logged before the base call, so a widget's own entry comes ahead of anything its
        // children write.
        log->push_back(getName() + ":cancelTouches");
        Widget::cancelTouches();
    }
    bool mouseMoved(const ofPoint& p) override {
        if (!isInside(toLocal(p))) return false;
        log->push_back(getName() + ":hover");
        return accepts;
    }
    bool mouseScrolled(const ofPoint& amounts) override {
        // A scroll event carries amounts but no position. The pointer therefore comes from the
        // application in screen space and goes back through the inverse of the global transform,
        // which means a test must set an Application instance before it scrolls.
        ofPoint pointer = Application::instance()->getLastTouch();
        ofPoint local = WidgetTransform::apply(WidgetTransform::inverse(globalTransform(this)), pointer);
        if (!isInside(local)) return false;
        log->push_back(getName() + ":wheel");
        return accepts;
    }
    bool touchesBegan(const TouchMap& touches) override {
        // One touch outside refuses the whole set and leaves no log entry. The number in the entry
        // is the size of the set, so two touches give "began2".
        for (const auto& t : touches) {
            if (!isInside(toLocal(t.second))) return false;
        }
        log->push_back(getName() + ":began" + std::to_string(touches.size()));
        return accepts;
    }
    void touchesEnded(const TouchMap& touches) override { log->push_back(getName() + ":ended"); }
    void keyPressed(int key) override { log->push_back(getName() + ":key" + std::to_string(key)); }

    ofPoint localOf(const ofPoint& p) { return toLocal(p); }

    std::vector<std::string>* log;
    bool accepts;
    ofPoint last;
};

class WidgetInput : public ::testing::Test {
protected:
    WidgetInput() : page("page") {
        page.setFrame(ofRectangle(0, 0, 800, 600));
    }

    // a child of the page at (x, y) sized (w, h)
    Catcher* add(const std::string& name, float x, float y, float w, float h, int z = 0, bool accepts = true) {
        Catcher* c = new Catcher(name, &log, accepts);
        c->setFrame(ofRectangle(x, y, w, h));
        // Owned, so the page deletes the catcher; the pointer returned to the test dies with the
        // page or with removeChild.
        c->setOwned(true);
        page.addChild(c, z, true);
        return c;
    }

    // Declared before page and so destroyed after it, because the catchers that page owns keep a
    // pointer to this log.
    std::vector<std::string> log;
    Widget page;
};

}  // namespace

TEST_F(WidgetInput, BordersAreOutside) {
    add("box", 100, 100, 50, 40);
    // The box covers x 100 to 150 and y 100 to 140. A point exactly on each of the four edges
    // misses, while half a unit inside two opposite corners hits.
    struct Case {
        float x, y;
        bool inside;
    } cases[] = {{100, 120, false}, {120, 100, false}, {150, 120, false}, {120, 140, false},
                 {100.5f, 100.5f, true}, {149.5f, 139.5f, true}};
    for (const Case& c : cases) {
        log.clear();
        EXPECT_EQ(page.touchDown(ofPoint(c.x, c.y)), c.inside) << c.x << "," << c.y;
        // Gives up the capture, so that the next case starts with a fresh hit test.
        page.touchUp(ofPoint(c.x, c.y));
    }
    // the page's own border as well: (0, y) is outside the page
    EXPECT_FALSE(page.touchDown(ofPoint(0, 300)));
}

TEST_F(WidgetInput, TopmostVisibleChildIsAskedFirst) {
    add("low", 0, 0, 100, 100, 1);
    add("high", 0, 0, 100, 100, 2, false);  // declines: the one below is asked next
    Catcher* hidden = add("hidden", 0, 0, 100, 100, 3);
    hidden->setVisible(false);
    EXPECT_TRUE(page.touchDown(ofPoint(50, 50)));
    // The hidden catcher has the highest z but leaves no entry: it is skipped before its touchDown
    // is called.
    EXPECT_EQ(log, (std::vector<std::string>{"high:down", "low:down"}));
    EXPECT_EQ(page.getCaptured()->getName(), "low");
}

TEST_F(WidgetInput, NothingAcceptsMeansFalseEvenInside) {
    add("decliner", 0, 0, 100, 100, 0, false);
    EXPECT_FALSE(page.touchDown(ofPoint(50, 50)));
    EXPECT_EQ(page.getCaptured(), nullptr);
}

TEST_F(WidgetInput, CaptureHoldsUntilTouchUp) {
    Catcher* box = add("box", 100, 100, 50, 50);
    ASSERT_TRUE(page.touchDown(ofPoint(120, 120)));
    page.touchMoved(ofPoint(700, 500));  // far outside: still delivered
    EXPECT_EQ(box->last, ofPoint(700, 500, 0));
    page.touchUp(ofPoint(701, 501));
    EXPECT_TRUE(page.isTouchUpHandled());
    EXPECT_EQ(page.getCaptured(), nullptr);
    // The first release already cleared the capture, so the handled flag has to drop back to false
    // here instead of keeping its earlier value.
    page.touchUp(ofPoint(701, 501));  // a second release reaches nobody
    EXPECT_FALSE(page.isTouchUpHandled());
    EXPECT_EQ(log, (std::vector<std::string>{"box:down", "box:moved", "box:up"}));
}

TEST_F(WidgetInput, CancelClearsTheCaptureAndRemovingTheCapturedChildToo) {
    Catcher* box = add("box", 0, 0, 50, 50);
    ASSERT_TRUE(page.touchDown(ofPoint(10, 10)));
    page.touchCancelled(ofPoint(10, 10));
    EXPECT_EQ(page.getCaptured(), nullptr);
    ASSERT_TRUE(page.touchDown(ofPoint(10, 10)));
    // The page must forget its captured pointer here, or the release below would call into a
    // deleted widget.
    page.removeChild(box);  // owned: deleted
    EXPECT_EQ(page.getCaptured(), nullptr);
    page.touchUp(ofPoint(10, 10));
    EXPECT_FALSE(page.isTouchUpHandled());
}

TEST_F(WidgetInput, RotatedAndNestedWidgetsReceiveLocalPoints) {
    // a panel at (200, 100), 100 x 50, rotated 90 degrees about its centre (250, 125)
    Widget* panel = new Widget("panel");
    panel->setFrame(ofRectangle(200, 100, 100, 50));
    panel->setRotation(90);
    panel->setOwned(true);
    page.addChild(panel, 0, true);
    Catcher* inner = new Catcher("inner", &log);
    inner->setFrame(ofRectangle(10, 5, 20, 10));
    inner->setOwned(true);
    panel->addChild(inner, 0, true);

    // local (20, 10) of the panel: 30 left and 15 up of the centre; turned clockwise on screen
    // it lies 15 right and 30 up... (x, y) -> centre + (-(y - 25), x - 50)
    ofPoint screen(250 - (10 - 25), 125 + (20 - 50));
    // The screen point works out as (265, 95), above the panel's unrotated frame, which starts at
    // y 100. The catcher still sees (20, 10), because last is in the space of its parent, the
    // panel.
    ASSERT_TRUE(page.touchDown(screen));
    EXPECT_NEAR(inner->last.x, 20, 1e-3);
    EXPECT_NEAR(inner->last.y, 10, 1e-3);
    EXPECT_EQ(log, (std::vector<std::string>{"inner:down"}));

    // the unrotated spot of the same local point misses
    page.touchUp(screen);
    log.clear();
    // The point (220, 110) maps back to (35, 55) in the panel, past its height of 50, so the panel
    // itself is missed.
    EXPECT_FALSE(page.touchDown(ofPoint(200 + 20, 100 + 10)));
}

TEST_F(WidgetInput, ScaledToZeroReceivesNothing) {
    Catcher* flat = add("flat", 0, 0, 100, 100);
    // A y scale of 0 flattens the widget to a line. Such a transform has no inverse, so no pointer
    // position can be mapped into it and both presses and hovers must miss.
    flat->transform().setScale(ofPoint(1, 0, 0));
    EXPECT_FALSE(page.touchDown(ofPoint(50, 50)));
    EXPECT_FALSE(page.mouseMoved(ofPoint(50, 50)));
    EXPECT_TRUE(log.empty());
}

TEST_F(WidgetInput, HoverGoesToTheTopmostVisibleTakerWithoutCapture) {
    add("under", 0, 0, 100, 100, 1);
    Catcher* over = add("over", 0, 0, 100, 100, 2);
    over->setVisible(false);
    EXPECT_TRUE(page.mouseMoved(ofPoint(50, 50)));
    EXPECT_EQ(log, (std::vector<std::string>{"under:hover"}));
    EXPECT_EQ(page.getCaptured(), nullptr);
    // x 900 lies beyond the page's width of 800, so no child is asked.
    EXPECT_FALSE(page.mouseMoved(ofPoint(900, 50)));
}

TEST_F(WidgetInput, WheelUsesTheLastPointerPositionThroughTheGlobalTransform) {
    Application app;
    Application::setInstance(&app);
    Widget* panel = new Widget("panel");
    panel->setFrame(ofRectangle(100, 100, 200, 200));
    panel->setScale(0.5f);  // shows as (150, 150) to (250, 250)
    panel->setOwned(true);
    page.addChild(panel, 0, true);
    Catcher* wheel = new Catcher("wheel", &log);
    wheel->setFrame(ofRectangle(0, 0, 200, 200));
    wheel->setOwned(true);
    panel->addChild(wheel, 0, true);

    // Undoing the scale of 0.5 about the centre (200, 200) turns 160 into 120, which is 20 in the
    // panel's space and inside the catcher. The 120 used further down becomes 40, or -60 in the
    // panel, and misses.
    app.setLastTouch(ofPoint(160, 160));
    EXPECT_TRUE(page.mouseScrolled(ofPoint(0, -64)));
    app.setLastTouch(ofPoint(120, 120));  // inside the unscaled frame, outside the drawn one
    EXPECT_FALSE(page.mouseScrolled(ofPoint(0, -64)));
    EXPECT_EQ(log, (std::vector<std::string>{"wheel:wheel"}));
}

TEST_F(WidgetInput, TouchSetsNeedEveryTouchInside) {
    add("box", 0, 0, 100, 100);
    Widget::TouchMap both{{1, ofPoint(10, 10)}, {2, ofPoint(50, 50)}};
    Widget::TouchMap oneOutside{{1, ofPoint(10, 10)}, {2, ofPoint(900, 10)}};
    EXPECT_FALSE(page.touchesBegan(oneOutside));
    // No "began" entry appears, because the touch at x 900 is outside.
    EXPECT_EQ(log, (std::vector<std::string>{"box:cancelTouches"}));  // the root cancels first
    log.clear();
    EXPECT_TRUE(page.touchesBegan(both));
    page.touchesEnded(both);
    EXPECT_TRUE(page.isTouchUpHandled());
    EXPECT_EQ(log, (std::vector<std::string>{"box:cancelTouches", "box:began2", "box:ended"}));
    // The set was released by the first touchesEnded, so a repeat finds no taker and adds nothing
    // to the log.
    page.touchesEnded(both);
    EXPECT_FALSE(page.isTouchUpHandled());
}

TEST_F(WidgetInput, KeysReachEveryChildVisibleOrNot) {
    add("a", 0, 0, 10, 10, 1);
    Catcher* hidden = add("b", 0, 0, 10, 10, 2);
    hidden->setVisible(false);
    page.keyPressed(13);
    // Keys go through the children in ascending z, "a" at 1 before "b" at 2, whereas touches start
    // from the topmost child.
    EXPECT_EQ(log, (std::vector<std::string>{"a:key13", "b:key13"}));
}

TEST_F(WidgetInput, SelectionTapsTheCentre) {
    Catcher* box = add("box", 100, 100, 40, 20);
    Widget* holder = new Widget("holder");
    holder->setOwned(true);
    holder->setFrame(ofRectangle(0, 0, 10, 10));
    page.addChild(holder, 0, true);
    EXPECT_TRUE(box->isSelectable());
    // The holder is a sibling of the box, so hiding it changes nothing; hiding the page, an
    // ancestor, does.
    holder->setVisible(false);
    EXPECT_TRUE(box->isSelectable());
    page.setVisible(false);
    EXPECT_FALSE(box->isSelectable());
    // The call sends a press and a release even though the box is not selectable at this point.
    // The centre is (100 + 40 / 2, 100 + 20 / 2) = (120, 110).
    box->activateSelection();
    EXPECT_EQ(box->last, ofPoint(120, 110, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"box:down", "box:up"}));
}
