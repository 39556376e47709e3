// The scroll view without a drawing context: attributes, automatic layout, dragging with the
// click-versus-drag rule, flings and their inertia, overscroll easing, the wheel, the border
// rule and scroll requests through the application's message lists.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MessageLists.h"
#include "title/TitleRegistry.h"
#include "core/EventDispatcher.h"
#include "gui/ScrollView.h"
#include "gui/Widget.h"

namespace {

// An item that accepts every touch inside it and records what reaches it.
class TapItem : public Widget {
public:
    explicit TapItem(const std::string& name) : Widget(name) {}
    // The hit test uses the item's own coordinates, so it still holds once the content has been
    // scrolled. A refused touch leaves downs unchanged.
    bool touchDown(const ofPoint& point) override {
        ofPoint local = toLocal(point);
        if (!isInside(local)) return false;
        ++downs;
        return true;
    }
    void touchMoved(const ofPoint& point) override { moves.push_back(toLocal(point)); }
    // Every release is recorded, but only one inside the item counts as a click. A view can
    // therefore call a click off by sending a release far outside: ups grows and clicks does not.
    void touchUp(const ofPoint& point) override {
        ofPoint local = toLocal(point);
        ups.push_back(local);
        if (isInside(local)) ++clicks;
    }
    int downs = 0, clicks = 0;
    std::vector<ofPoint> moves, ups;
};

// The path handed to loadXml is the base for relative pictures, so "bar.png" comes out as
// "menu/bar.png". On broken XML the ASSERT leaves only this function; the calling test runs on
// with a widget that was not loaded.
void load(Widget& w, const std::string& text) {
    TiXmlDocument doc;
    doc.Parse(text.c_str());
    ASSERT_TRUE(doc.RootElement()) << text;
    w.loadXml("menu/page.xml", doc.RootElement());
}

// A vertical view of 200 x 300 with `count` items of 200 x 50 named item0, item1, ...
struct List {
    // Items all start at y 0 and get their places from prepare(), so they have to be added before
    // it: item2 stands at 100 when the constructor ends. prepare() also takes a waiting scroll
    // request, so a test must post its requests before it makes a List.
    explicit List(int count, const std::string& xml = "<ScrollView width=\"200\" height=\"300\"/>") {
        load(view, xml);
        for (int i = 0; i < count; ++i) {
            TapItem* item = new TapItem("item" + std::to_string(i));
            item->setFrame(ofRectangle(0, 0, 200, 50));
            // List has no delete of its own for the items. They are marked as owned, and the items
            // vector holds bare pointers, not to be followed once the view has removed or unloaded
            // them.
            item->setOwned(true);
            view.addChild(item, 0, true);
            items.push_back(item);
        }
        view.prepare();
        view.activate();
    }
    ~List() {
        view.deactivate();
        view.unload();
    }
    // Zero at the start of the list, negative when scrolled towards the end, positive when pulled
    // past the top. With 20 items, 1000 units in a view of 300, the end is at -700.
    float contentY() { return view.getContent()->getPosition().y; }
    void frames(int n, double ms = 16) {
        for (int i = 0; i < n; ++i) {
            // Set anew on each pass, so every update starts from the full ms even if the call
            // before changed its argument.
            double elapsed = ms;
            view.update(elapsed);
        }
    }
    // a drag from (100, y0) to (100, y1) in steps of `step` units, one 16 ms frame apart
    void drag(float y0, float y1, float step) {
        view.touchDown(ofPoint(100, y0));
        float y = y0;
        // The last step is shortened to land on y1, and the tolerance keeps a float remainder from
        // causing further tiny moves. With y0 equal to y1 there is no move at all, just a tap.
        while (std::fabs(y1 - y) > 1e-3f) {
            frames(1);
            y += (y1 > y ? 1 : -1) * std::min(step, std::fabs(y1 - y));
            view.touchMoved(ofPoint(100, y));
        }
        // No frame runs between the last move and the release, so contentY() read after drag() is
        // where the finger left the content, before any inertia; the fling's speed is already set.
        view.touchUp(ofPoint(100, y1));
    }

    ScrollView view;
    std::vector<TapItem*> items;
};

TEST(ScrollView, ReadsItsAttributes) {
    struct Case {
        const char* xml;
        bool vertical, horizontal;
    } axes[] = {
        {"<ScrollView/>", true, false},
        {"<ScrollView scroll=\"vertical\"/>", true, false},
        {"<ScrollView scroll=\"horizontal\"/>", false, true},
        {"<ScrollView scroll=\"hor ver\"/>", false, true},
        {"<ScrollView scroll=\"none\"/>", false, false},
        {"<ScrollView scroll=\"both\"/>", true, true},
    };
    // A view without the attribute scrolls vertically. "hor ver" gives the horizontal axis alone,
    // so the words are not combined; only "both" turns on the two axes.
    for (const Case& c : axes) {
        ScrollView view;
        load(view, c.xml);
        EXPECT_EQ(view.scrollsVertically(), c.vertical) << c.xml;
        EXPECT_EQ(view.scrollsHorizontally(), c.horizontal) << c.xml;
    }

    // The flags do not read text alike. force_border takes "true" and "1" but not "yes"; clip
    // takes "1" but not "2"; arrow_vertical_show is on by default, yet "yes" switches it off.
    struct Flags {
        const char* xml;
        bool forceBorder, autoLayout, showHint, clip;
    } flags[] = {
        {"<ScrollView/>", false, true, true, false},
        {"<ScrollView force_border=\"true\" auto_layout=\"0\"/>", true, false, true, false},
        {"<ScrollView force_border=\"1\" auto_layout=\"1\" arrow_vertical_show=\"yes\"/>", true, true, false, false},
        {"<ScrollView force_border=\"yes\" arrow_vertical_show=\"1\" clip=\"1\"/>", false, true, true, true},
        {"<ScrollView clip=\"2\"/>", false, true, true, false},
    };
    for (const Flags& c : flags) {
        ScrollView view;
        load(view, c.xml);
        EXPECT_EQ(view.isForceBorder(), c.forceBorder) << c.xml;
        EXPECT_EQ(view.isAutoLayout(), c.autoLayout) << c.xml;
        EXPECT_EQ(view.isShowHint(), c.showHint) << c.xml;
        EXPECT_EQ(view.isClip(), c.clip) << c.xml;
    }

    ScrollView view;
    load(view, "<ScrollView width=\"120\" slider_mode=\"always\"/>");
    EXPECT_EQ(view.getSliderImagePath(), "/interface/scroller.png");
    EXPECT_EQ(view.getArrowDownPath(), "/interface/arrow_shop_down.png");
    EXPECT_EQ(view.getVerticalSlider().position.x, 120);  // the width at that moment
    EXPECT_EQ(view.getSliderMode(), ScrollView::SliderAlways);
    // The same view is loaded again, so an unknown slider_mode has to replace SliderAlways from
    // the load before with SliderAuto. A leading slash means the resource root, so "/ui/down.png"
    // does not get the "menu/" folder.
    load(view, "<ScrollView slider=\"bar.png\" arrow_image_down=\"/ui/down.png\" sliderx=\"7\" slider_mode=\"odd\"/>");
    EXPECT_EQ(view.getSliderImagePath(), "menu/bar.png");
    EXPECT_EQ(view.getArrowDownPath(), "ui/down.png");
    EXPECT_EQ(view.getVerticalSlider().position.x, 7);
    EXPECT_EQ(view.getSliderMode(), ScrollView::SliderAuto);
    load(view, "<ScrollView slider=\"../../../etc/x.png\" arrow_image_up=\"../../b.png\"/>");
    EXPECT_EQ(view.getSliderImagePath(), "") << "pictures stay inside the resource folder";
    EXPECT_EQ(view.getArrowUpPath(), "");
    // Backslashes count as separators too. Starting in "menu", "a/../../../b.png" climbs one level
    // above the root and yields an empty path, while "a/../c.png" stays within it and becomes
    // "menu/c.png".
    load(view, "<ScrollView slider=\"..\\..\\x.png\" arrow_image_up=\"a/../../../b.png\" arrow_image_down=\"a/../c.png\"/>");
    EXPECT_EQ(view.getSliderImagePath(), "");
    EXPECT_EQ(view.getArrowUpPath(), "");
    EXPECT_EQ(view.getArrowDownPath(), "menu/c.png");
}

TEST(ScrollView, XmlChildrenBecomeItemsOfTheContent) {
    registerAllClasses();
    ScrollView view;
    load(view,
         "<ScrollView width=\"100\" height=\"100\" y_offset=\"20\">"
         "<Widget name=\"a\" width=\"100\" height=\"30\"/><Widget name=\"b\" width=\"100\" height=\"40\"/>"
         "</ScrollView>");
    view.prepare();
    Widget* content = view.getContent();
    ASSERT_EQ(content->children().size(), 2u);
    // The view hands out the content's own list, not a copy, and the items' parent is the content.
    // Their positions are therefore relative to the content and stay the same while it scrolls.
    EXPECT_EQ(&view.children(), &content->children());
    EXPECT_EQ(view.findChild("b", false), content->children()[1]);
    EXPECT_EQ(content->children()[0]->getParent(), content);
    // a column from y_offset down, touching, and y_offset more room below
    EXPECT_EQ(content->children()[0]->getPosition().y, 20);
    EXPECT_EQ(content->children()[1]->getPosition().y, 50);
    EXPECT_EQ(content->getFrame().height, 20 + 30 + 40 + 20);
    // items pivot on their top-left corner, so the squeeze scales them from there
    EXPECT_EQ(content->children()[0]->transform().getPivot(), ofPoint(0, 0, 0));
    view.unload();
}

TEST(ScrollView, AHiddenItemLeavesNoGapUntilTheContentChangedEventRelaysOut) {
    List list(3);
    EXPECT_EQ(list.items[2]->getPosition().y, 100);
    list.items[1]->setVisible(false);
    list.frames(1);
    EXPECT_EQ(list.items[2]->getPosition().y, 100);  // no re-layout every frame
    // Posting only raises the flag, at once; the layout itself waits for the next update, which
    // closes the gap of 50 left by item1 and lowers the flag again.
    EventDispatcher::instance().post(ScrollView::kContentChangedEvent, nullptr, nullptr);
    EXPECT_TRUE(list.view.isContentChanged());
    list.frames(1);
    EXPECT_EQ(list.items[2]->getPosition().y, 50);
    EXPECT_FALSE(list.view.isContentChanged());
}

TEST(ScrollView, AnEmptyContentIsWidenedToTheView) {
    List list(0);
    list.frames(1);
    EXPECT_EQ(list.view.getContent()->getFrame().width, 200);
    EXPECT_EQ(list.view.getContent()->getFrame().height, 300);
}

TEST(ScrollView, ATouchOutsideIsRefusedAndADragFollowsThePointer) {
    List list(20);
    EXPECT_FALSE(list.view.touchDown(ofPoint(250, 10)));
    EXPECT_FALSE(list.view.touchDown(ofPoint(0, 10)));  // the border is outside
    EXPECT_TRUE(list.view.touchDown(ofPoint(100, 200)));
    // No frame runs in this test: touchMoved itself shifts the content. The offset follows the
    // finger from the touch down at 200, so 180 gives -20 and 150 gives -50.
    list.view.touchMoved(ofPoint(100, 180));
    EXPECT_TRUE(list.view.isDragging());
    EXPECT_EQ(list.contentY(), -20);
    list.view.touchMoved(ofPoint(130, 150));  // horizontal movement does not move a column
    EXPECT_EQ(list.contentY(), -50);
    EXPECT_EQ(list.view.getContent()->getPosition().x, 0);
    EXPECT_TRUE(list.view.isDraggedVertically());
}

TEST(ScrollView, ASmallMoveStillClicksTheItemAndALargerOneCancelsIt) {
    struct Case {
        float moveBy;
        int clicks;
        bool cancelled;
    } cases[] = {
        {0, 1, false},   // a plain tap
        {4, 1, false},   // scrolls from the first movement, still clicks
        {10, 1, false},  // a sum of exactly 10 still clicks
        {11, 0, true},   // beyond 10: released far outside everything
        {60, 0, true},
    };
    for (const Case& c : cases) {
        List list(20);
        // The content moves with the finger, so the release always lies over this item: after 60
        // units the finger is at 115 and the item spans 90 to 140. Only a release sent far outside
        // can keep the click from counting.
        TapItem* item = list.items[3];  // y 150 to 200
        ASSERT_TRUE(list.view.touchDown(ofPoint(100, 175)));
        EXPECT_EQ(item->downs, 1);
        if (c.moveBy > 0) {
            list.frames(1);
            list.view.touchMoved(ofPoint(100, 175 - c.moveBy));
            EXPECT_EQ(list.contentY(), -c.moveBy) << c.moveBy;
        }
        list.view.touchUp(ofPoint(100, 175 - c.moveBy));
        EXPECT_EQ(item->clicks, c.clicks) << c.moveBy;
        bool cancelled = false;
        // Real releases here have a local y between 0 and 50, so anything below -1000 can only be
        // the cancelling one.
        for (const ofPoint& up : item->ups) cancelled |= up.y < -1000;
        EXPECT_EQ(cancelled, c.cancelled) << c.moveBy;
        for (const ofPoint& move : item->moves) EXPECT_LT(move.y, -1000) << "moves reaching the item cancel it";
    }
}

TEST(ScrollView, AFlingCarriesOnAndATouchDownStopsIt) {
    List list(40);  // 2000 tall
    // Five steps of 20 bring the content to -100. The speed comes from a step and its frame: 20
    // units in 16 ms are 1250 units a second, negative because the content moves towards the end.
    list.drag(250, 150, 20);
    const float released = list.contentY();
    EXPECT_EQ(released, -100);
    EXPECT_NEAR(list.view.getVelocityY(), -20 * 1000.0f / 16.0f, 0.01f);
    list.frames(5);
    const float flying = list.contentY();
    EXPECT_LT(flying, released);
    EXPECT_LT(std::fabs(list.view.getVelocityY()), 1250);  // decays

    // The touch has to clear the speed at once, not at the next frame; the ten frames under the
    // finger then show that no inertia is left over.
    ASSERT_TRUE(list.view.touchDown(ofPoint(100, 100)));
    EXPECT_EQ(list.view.getVelocityY(), 0);
    EXPECT_EQ(list.view.getVelocityX(), 0);
    list.frames(10);
    EXPECT_EQ(list.contentY(), flying);
    list.view.touchUp(ofPoint(100, 100));
    list.frames(10);
    EXPECT_EQ(list.contentY(), flying);  // a touch without movement throws nothing
}

TEST(ScrollView, InertiaTravelsTheExactDecayDistance) {
    List list(40);
    list.view.scrollToWidget(list.items[10]);  // y 500
    // kDecay is negative, as is any speed towards the end. A speed v that dies away at this rate
    // covers v divided by kDecay in total, so kDecay * 500 carries the content to -500. The 300
    // frames are 4.8 seconds, and the tolerance covers the little that is still to go.
    EXPECT_FLOAT_EQ(list.view.getVelocityY(), ScrollView::kDecay * 500);
    list.frames(300);
    EXPECT_NEAR(list.contentY(), -500, 0.3f);
}

TEST(ScrollView, OverscrollHalvesEveryFrame) {
    List list(20);
    list.drag(100, 180, 80);  // pulled 80 past the top in one step
    // The one-step drag leaves a large speed behind. Touching down clears it, and releasing
    // without a move adds none, so the frames below show the easing alone.
    list.view.touchDown(ofPoint(100, 100));  // no fling: only the easing
    list.view.touchUp(ofPoint(100, 100));
    ASSERT_EQ(list.contentY(), 80);
    const float expected[] = {40, 20, 10, 5};
    for (float want : expected) {
        list.frames(1);
        EXPECT_FLOAT_EQ(list.contentY(), want);
    }

    // past the end: the gap closes by half each frame
    List end(10);  // 500 tall in a view of 300: the end is at -200
    // The content lies 40 beyond its end at -200. Half of that gap remains after one frame, giving
    // -220, and a quarter after two, giving -210.
    end.drag(250, 10, 240);
    end.view.touchDown(ofPoint(100, 100));
    end.view.touchUp(ofPoint(100, 100));
    ASSERT_EQ(end.contentY(), -240);
    end.frames(1);
    EXPECT_FLOAT_EQ(end.contentY(), -220);
    end.frames(1);
    EXPECT_FLOAT_EQ(end.contentY(), -210);
}

TEST(ScrollView, TheWheelDoesNothingPastEitherEnd) {
    List list(20);  // 1000 tall, end at -700
    // The wheel event is accepted even when it cannot scroll. A positive amount goes towards the
    // end, so -64 at the top must leave the speed at zero.
    EXPECT_TRUE(list.view.mouseScrolled(ofPoint(0, -64)));
    EXPECT_EQ(list.view.getVelocityY(), 0) << "towards the start at the top";
    EXPECT_TRUE(list.view.mouseScrolled(ofPoint(0, 64)));
    EXPECT_FLOAT_EQ(list.view.getVelocityY(), 64 * ScrollView::kDecay);
    list.frames(200);
    EXPECT_NEAR(list.contentY(), -64, 0.3f);  // one turn scrolls its amount

    List end(20);
    // A single drag is limited by the view's height, so the end is reached in three: 280 + 280 +
    // 140 = 700. Each new touch down stops the fling of the drag before it, which keeps the sum
    // exact.
    end.drag(290, 10, 280);
    end.drag(290, 10, 280);
    end.drag(290, 150, 140);
    end.view.touchDown(ofPoint(100, 100));
    end.view.touchUp(ofPoint(100, 100));
    ASSERT_EQ(end.contentY(), -700);
    end.view.mouseScrolled(ofPoint(0, 64));
    EXPECT_EQ(end.view.getVelocityY(), 0) << "towards the end at the end";
    end.view.mouseScrolled(ofPoint(0, -64));
    // The view accepts the wheel back towards the start, and since kDecay is negative the speed is
    // positive here.
    EXPECT_LT(0, end.view.getVelocityY());
}

TEST(ScrollView, TheWheelGoesOnlyToTheViewUnderThePointer) {
    Application app;
    Application::setInstance(&app);
    List list(20);
    list.view.setPosition(100, 100);
    // The wheel event carries no position, so the view checks the application's last touch. At
    // (100, 100) with a size of 200 x 300 it does not contain (50, 50), but it does contain (150,
    // 150).
    app.setLastTouch(ofPoint(50, 50));
    EXPECT_FALSE(list.view.mouseScrolled(ofPoint(0, 64)));
    EXPECT_EQ(list.view.getVelocityY(), 0);
    app.setLastTouch(ofPoint(150, 150));
    EXPECT_TRUE(list.view.mouseScrolled(ofPoint(0, 64)));
    EXPECT_NE(list.view.getVelocityY(), 0);
    // The instance is global while app is a local, so it is cleared before app goes out of scope;
    // otherwise later tests would find a dangling pointer. The list is destroyed after this line,
    // with no application set.
    Application::setInstance(nullptr);
}

TEST(ScrollView, TheBorderRuleKeepsTheViewCovered) {
    // a content exactly as tall as the view cannot be dragged
    List exact(6, "<ScrollView width=\"200\" height=\"300\" force_border=\"1\"/>");
    exact.drag(200, 100, 10);
    EXPECT_EQ(exact.contentY(), 0);
    exact.drag(100, 200, 10);
    EXPECT_EQ(exact.contentY(), 0);

    List longer(8, "<ScrollView width=\"200\" height=\"300\" force_border=\"1\"/>");  // end at -100
    longer.drag(100, 150, 10);
    EXPECT_EQ(longer.contentY(), 0) << "never past the top";
    // A step that would reach the end is refused whole, not shortened. Nine steps of 10 lead to
    // -90; the tenth would give -100, and so would each one after it. The same strict limit holds
    // the content of exactly 300 still.
    longer.drag(250, 100, 10);
    EXPECT_EQ(longer.contentY(), -90) << "stops short of uncovering the bottom";
}

TEST(ScrollView, EachViewTakesItsOwnScrollRequest) {
    Application app;
    Application::setInstance(&app);
    MessageLists& lists = app.getMessageLists();
    // Requests wait in the list until a view is prepared, and each preparation takes the first one
    // that fits: its own name or no name at all. "mine" has to pass over the request for "other"
    // and leave it in place.
    lists.add(ScrollView::kScrollRequestList, "{\"scrollID\":\"other\",\"itemID\":\"item3\"}");
    lists.add(ScrollView::kScrollRequestList, "{\"scrollID\":\"mine\",\"itemID\":\"item8\"}");
    lists.add(ScrollView::kScrollRequestList, "{\"itemID\":\"item2\"}");
    {
        List mine(20, "<ScrollView name=\"mine\" width=\"200\" height=\"300\" y_offset=\"20\"/>");
        // With a y_offset of 20, item8 lies at 8 * 50 + 20 = 420. The offset is subtracted again
        // from the target, so the content goes to -400 and the item rests at 20.
        EXPECT_FLOAT_EQ(mine.view.getVelocityY(), ScrollView::kDecay * (8 * 50 + 20 - 20));
        mine.frames(300);
        EXPECT_NEAR(mine.contentY() + mine.items[8]->getPosition().y, 20, 0.3f) << "rests y_offset below the top";
    }
    {
        List other(20, "<ScrollView name=\"other\" width=\"200\" height=\"300\"/>");
        EXPECT_FLOAT_EQ(other.view.getVelocityY(), ScrollView::kDecay * 150);
    }
    {
        List anyView(20, "<ScrollView name=\"third\" width=\"200\" height=\"300\"/>");
        // The 300 frames run by "mine" took no further request, so the unnamed one is still here.
        // It asks for item2, which lies at 100.
        EXPECT_FLOAT_EQ(anyView.view.getVelocityY(), ScrollView::kDecay * 100) << "a request naming no view";
    }
    EXPECT_FALSE(lists.hasMessages(ScrollView::kScrollRequestList));

    // garbage is taken and dropped; an unknown item does nothing
    lists.add(ScrollView::kScrollRequestList, "{not json");
    lists.add(ScrollView::kScrollRequestList, "{\"scrollID\":\"x\",\"itemID\":\"nothing\"}");
    {
        List x(5, "<ScrollView name=\"x\" width=\"200\" height=\"300\"/>");
        EXPECT_EQ(x.view.getVelocityY(), 0);
        // One preparation takes one message. The first took the unreadable text, so the request
        // for "x" is still waiting, and the second preparation below empties the list.
        EXPECT_TRUE(lists.hasMessages(ScrollView::kScrollRequestList));
        x.view.unload();
        x.view.prepare();
        EXPECT_EQ(x.view.getVelocityY(), 0);
        EXPECT_FALSE(lists.hasMessages(ScrollView::kScrollRequestList));
    }
    Application::setInstance(nullptr);
}

TEST(ScrollView, ScrollingToAWidgetNeedsADirectItemAndNoDrag) {
    List list(20);
    Widget stranger("stranger");
    // Only items of the content can be targets. A widget that was not added and a null pointer are
    // both ignored, leaving the speed at zero.
    list.view.scrollToWidget(&stranger);
    list.view.scrollToWidget(nullptr);
    EXPECT_EQ(list.view.getVelocityY(), 0);
    list.view.touchDown(ofPoint(100, 100));
    list.view.touchMoved(ofPoint(100, 90));
    // item5 is a valid target, but the finger is still down, so the request is dropped; otherwise
    // the inertia would work against the drag.
    list.view.scrollToWidget(list.items[5]);
    EXPECT_EQ(list.view.getVelocityY(), 0);
    list.view.touchUp(ofPoint(100, 90));
}

TEST(ScrollView, RemovingItemsForgetsThem) {
    List list(3);
    // Removal goes through to the content, whose list the view shows. After it, the test uses only
    // the view, not the pointers in list.items.
    list.view.removeChild(list.items[1]);
    EXPECT_EQ(list.view.children().size(), 2u);
    list.view.removeAllItems();
    EXPECT_TRUE(list.view.children().empty());
    EXPECT_EQ(list.view.getLastItem(), nullptr);
}

TEST(ScrollView, NonFiniteInputKeepsTheContentFinite) {
    List list(20);
    list.view.mouseScrolled(ofPoint(NAN, NAN));
    EXPECT_EQ(list.view.getVelocityY(), 0);
    list.view.touchDown(ofPoint(100, 100));
    // A frame passes before the move, as in a real drag, so the infinite distance could turn into
    // a speed. The release must still leave zero.
    list.frames(1);
    list.view.touchMoved(ofPoint(100, INFINITY));
    list.view.touchUp(ofPoint(100, INFINITY));
    EXPECT_EQ(list.view.getVelocityY(), 0);
    // A real speed is set first, so that the NaN frame has motion to spoil. The ordinary frames
    // after it would carry a bad position or speed onwards and reveal it.
    list.view.scrollToWidget(list.items[5]);
    double nan = NAN;
    list.view.update(nan);
    list.frames(3);
    EXPECT_TRUE(std::isfinite(list.contentY()));
    EXPECT_TRUE(std::isfinite(list.view.getVelocityY()));
}

}  // namespace

namespace {

// A view of 200 x 300 (clip or not) with four rows of 200 x 100: a background as wide as the row,
// a title, an icon and a button; the content dragged up by 50, so that the last row stands across
// the foot (from 250 to 350).
void loadRows(ScrollView& view, const char* clip) {
    std::string xml = std::string("<ScrollView width=\"200\" height=\"300\" clip=\"") + clip + "\">";
    for (int i = 0; i < 4; ++i)
        xml += "<Widget name=\"row" + std::to_string(i) + "\" width=\"200\" height=\"100\">"
               "<Image name=\"back\" width=\"200\" height=\"100\" image=\"/shop/row.png\"/>"
               "<Text name=\"title\" x=\"10\" y=\"10\" width=\"60\" height=\"80\"/>"
               "<Image name=\"icon\" x=\"80\" y=\"10\" width=\"40\" height=\"80\" image=\"/shop/mana.png\"/>"
               "<Button name=\"buy\" x=\"160\" y=\"10\" width=\"36\" height=\"80\"/>"
               "</Widget>";
    load(view, xml + "</ScrollView>");
    view.prepare();
    // Down, move and up follow without a frame, so the content lies at exactly -50 with no inertia
    // applied.
    view.touchDown(ofPoint(100, 250));
    view.touchMoved(ofPoint(100, 200));
    view.touchUp(ofPoint(100, 200));
}

// A view, whether it cuts its rows or squeezes them, keeps a strip at its foot free for the
// arrow while a row reaches past its foot: the rows are drawn above it and the arrow stands in
// it, whatever the rows show there; at the end of the list the strip is the rows' again.
TEST(ScrollView, AViewKeepsTheArrowsStripFreeOfItsRowsWhileRowsLieBelow) {
    registerAllClasses();
    for (const char* clip : {"1", "0"}) {
        SCOPED_TRACE(std::string("clip=") + clip);
        ScrollView view;
        loadRows(view, clip);
        ASSERT_EQ(view.getContent()->getPosition().y, -50);
        // The arrow's size is passed in by hand, so the geometry can be checked without loading
        // any picture.
        const ofPoint size(40, 24, 0);
        EXPECT_TRUE(view.hasMoreBelow());
        const ofRectangle area = view.itemsArea(size);
        EXPECT_EQ(area.y, 0);
        EXPECT_EQ(area.width, 200);
        // The strip is the arrow's height plus a gap above and one below it, which leaves the rows
        // 276 units less two gaps.
        EXPECT_EQ(area.height, 300 - 24 - 2 * ScrollView::kHintFootGap);
        const ofRectangle arrow = view.hintRect(size);
        EXPECT_GE(arrow.y, area.y + area.height) << "the arrow over the rows";
        EXPECT_LE(arrow.y + arrow.height, 300);
        // The arrow is centred across the view: (200 - 40) / 2 = 80.
        EXPECT_EQ(arrow.x, 80) << "at the middle of the strip";
        // scrolled to the end: nothing more below, no strip
        view.touchDown(ofPoint(100, 250));
        // Another 50 units bring the content of 400 to its end at -100, so no row reaches past the
        // foot and the rows get the full 300 back.
        view.touchMoved(ofPoint(100, 200));
        view.touchUp(ofPoint(100, 200));
        ASSERT_EQ(view.getContent()->getPosition().y, -100);
        EXPECT_FALSE(view.hasMoreBelow());
        EXPECT_EQ(view.itemsArea(size).height, 300);
        view.unload();
    }
}

}  // namespace
