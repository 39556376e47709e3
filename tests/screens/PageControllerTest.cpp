/*
 * Checks two kinds of menu controller on small widget trees parsed from XML. One keeps a named
 * child visible and switches to another when a posted event carries that child's name. The other
 * turns the point reported by a source widget into positions of target widgets whenever frames
 * run. The fixture parses the tree, posts the event and takes the tree down and up again; the
 * tests then read visibility and positions back from the widgets.
 */
#include "screens/PageController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreensTestSupport.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "screens/GalleryWidget.h"
#include "screens/ParallaxController.h"

namespace {

class ControllerTest : public ::testing::Test, public MenuWidgetFixture {
protected:
    // The attributes are pasted straight into the tag, so a non-empty text must start with a
    // space. The first child has no name, which shows that the start page is picked among the
    // named ones.
    PageController* pages(const std::string& attributes) {
        open("<Widget><PageController name='pages' event='switch_page'" + attributes +
             "><Widget width='5' height='5'/><Widget name='b'/><Widget name='c'/></PageController></Widget>");
        return find<PageController>("pages");
    }
    // The event carries a pointer to the caller's list, here a temporary that dies after the call,
    // so the controller has to read it during the post.
    void post(const std::vector<std::string>& data) { EventDispatcher::instance().post("switch_page", this, &data); }
    bool shown(const std::string& name) { return find<Widget>(name)->isVisible(); }
    void showAgain() {
        root->deactivate();
        root->unload();
        root->prepare();
        root->activate();
    }
};

TEST_F(ControllerTest, WithoutAStartThePageControllerShowsTheFirstNamedChild) {
    PageController* controller = pages("");
    EXPECT_EQ(controller->getCurrentPage(), "b");
    EXPECT_TRUE(shown("b"));
    EXPECT_FALSE(shown("c"));
    EXPECT_FALSE(controller->children()[0]->isVisible()) << "the unnamed child";
    post({"c"});
    EXPECT_TRUE(shown("c"));
    EXPECT_FALSE(shown("b"));
    // a name that is no child, or no data, changes nothing
    post({"nothing"});
    // An empty list and an event with no list at all are separate cases; both must leave the page
    // as it is.
    post({});
    EventDispatcher::instance().post("switch_page", this);
    EXPECT_TRUE(shown("c"));
}

TEST_F(ControllerTest, AGivenStartShowsNothingUntilAnEventAndResetBringsTheStartPageBack) {
    PageController* controller = pages(" start='c'");
    EXPECT_FALSE(shown("b"));
    EXPECT_FALSE(shown("c")) << "a start page without reset waits for an event";
    post({"b"});
    EXPECT_TRUE(shown("b"));
    showAgain();
    EXPECT_TRUE(shown("b")) << "without reset the chosen page stays";
    EXPECT_EQ(controller->getCurrentPage(), "b");

    // With reset but no start attribute, the page to come back to is the first named child, b.
    pages(" reset='1'");
    post({"c"});
    EXPECT_TRUE(shown("c"));
    showAgain();
    EXPECT_TRUE(shown("b")) << "reset: the start page again";
    EXPECT_FALSE(shown("c"));
    // deactivated, it no longer listens
    root->deactivate();
    post({"c"});
    EXPECT_FALSE(shown("c"));
}

// A parallax source at a progress the test sets.
class FixedSource : public Widget, public IParallaxSource {
public:
    ofPoint getParallaxPoint() override { return point; }
    ofPoint point{0.25f, 0.5f, 0};
};

TEST_F(ControllerTest, ParallaxItemsFollowTheSourceOnTheirAxesOnly) {
    // The class must be registered before open, because the markup names it as a tag.
    IM_REGISTER_CLASS("TestFixedParallaxSource", FixedSource);
    open("<Widget><TestFixedParallaxSource name='source'/><Widget name='plain'/>"
         "<Widget name='x_only' x='7' y='40'/><Widget name='both' x='1' y='1'/>"
         "<ParallaxController name='follow'><Source path='../plain'/><Source path='../source'/><Source path=''/>"
         "<Item path='../x_only' from_x='0' to_x='100' from_y='500' to_y='600' mode='x'/>"
         "<Item path='../both' from_x='0' to_x='100' from_y='0' to_y='10'/>"
         "<Item path='../missing' to_x='100'/><Item to_x='100'/></ParallaxController>"
         "<ParallaxController name='wrong_source'><Source path='../plain'/>"
         "<Item path='../plain' from_x='50' to_x='100'/></ParallaxController></Widget>");
    run(16);
    // The source stands at (0.25, 0.5). On x both items get 0 + 0.25 * 100 = 25. Mode x leaves the
    // y of x_only at 40 in spite of its 500 to 600 range, while both gets 0 + 0.5 * 10 = 5.
    EXPECT_EQ(find<Widget>("x_only")->getPosition(), ofPoint(25, 40, 0));
    EXPECT_EQ(find<Widget>("both")->getPosition(), ofPoint(25, 5, 0));
    // The three are x_only, both and missing: an item whose path finds no widget is still kept,
    // and must do no harm when frames run.
    EXPECT_EQ(find<ParallaxController>("follow")->getItems().size(), 3u) << "an Item without a path is ignored";
    EXPECT_EQ(find<ParallaxController>("wrong_source")->getSource(), nullptr);
    EXPECT_EQ(find<Widget>("plain")->getPosition(), ofPoint(0, 0, 0)) << "a source that is no parallax source";

    // a target deleted while the controller lives is skipped
    Widget::destroy(find<Widget>("x_only"));
    find<FixedSource>("source")->point = ofPoint(1, 1, 0);
    run(16);
    EXPECT_EQ(find<Widget>("both")->getPosition(), ofPoint(100, 10, 0));
    // and so is a deleted source
    Widget::destroy(find<Widget>("source"));
    run(16);
    EXPECT_EQ(find<Widget>("both")->getPosition(), ofPoint(100, 10, 0));
}

TEST_F(ControllerTest, AOneItemGalleryDrivesTheParallaxWithoutNaN) {
    open("<Widget><GalleryWidget name='gallery' width='600' height='300'><Widget name='only' width='10' "
         "height='10'/></GalleryWidget><Widget name='moon' x='3' y='4'/><ParallaxController><Source "
         "path='../gallery'/><Item path='../moon' from_x='10' to_x='90' mode='xy' from_y='20' to_y='40'/>"
         "</ParallaxController></Widget>");
    GalleryWidget* gallery = find<GalleryWidget>("gallery");
    gallery->touchDown(ofPoint(300, 150));
    gallery->touchMoved(ofPoint(100, 150));
    run(16);
    // A single item leaves no range to scroll through, a division by zero in the making. The
    // expected point means progress 0 on x, giving 10, and 0.5 on y, giving 20 + 0.5 * 20 = 30.
    EXPECT_EQ(find<Widget>("moon")->getPosition(), ofPoint(10, 30, 0));
}

}  // namespace
