/*
 * Drives galleries built from inline XML with made-up touches, wheel turns and timed updates, and
 * compares offset, speed, item places and saved settings with values worked out by hand. Offset 0
 * puts the first item in the centre, and later items lie at negative offsets, one spacing apart. A
 * page is opened first, run() then advances it step by step, and what is read back is the state
 * after the last step. Settings outlive a page within a test, so tests that reopen one write the
 * keys they depend on beforehand. The later tests cover the dots and arrows that follow a gallery,
 * and the main menu's star field.
 */
#include "screens/GalleryWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ScreensTestSupport.h"
#include "screens/GalleryControl.h"
#include "screens/MainMenuGallery.h"
#include "base/Random.h"

namespace {

// A gallery 600 x 300 at the origin (centre 300, 150) with three 100 x 100 button items 200
// apart: item k stands at the centre when the offset is -200 k.
std::string galleryXml(const std::string& attributes = "", const std::string& tag = "GalleryWidget",
                       int items = 3) {
    // The attributes are joined on directly after base_dist, so a caller has to begin them with a
    // space, as in " def_element='1'".
    std::string xml = "<Widget name='page' width='1366' height='768'><" + tag +
                      " name='gallery' width='600' height='300' base_dist='200'" + attributes + ">";
    for (int i = 0; i < items; ++i)
        xml += "<Button name='item" + std::to_string(i) + "' width='100' height='100'/>";
    return xml + "</" + tag + "></Widget>";
}

class GalleryTest : public ::testing::Test, public MenuWidgetFixture {
protected:
    // Can be called again within a test. It then opens a new page and points the member at the new
    // gallery, so pointers from the earlier page must not be used any more.
    GalleryWidget* build(const std::string& attributes = "", int items = 3) {
        open(galleryXml(attributes, "GalleryWidget", items));
        gallery = find<GalleryWidget>("gallery");
        run(16);  // the first update places the items
        return gallery;
    }
    // The gallery stands at the origin, so an item's frame inside it can be compared directly with
    // touch positions and with the centre at 300.
    float centreX(const std::string& item) {
        const ofRectangle f = root->findChild(item, true)->getFrame();
        return f.x + f.width / 2;
    }
    GalleryWidget* gallery = nullptr;
};

TEST_F(GalleryTest, PastEitherEndItSpringsBackWithGainTwoAndDrawsTheOvershootCompressed) {
    build();
    ASSERT_NE(gallery, nullptr);
    // Three items have two gaps of 200 between them, so the valid offsets run from 0 down to -400.
    ASSERT_FLOAT_EQ(gallery->getExtent(), 400);
    struct Case {
        float offset, goal;
        // An overshoot of 50 is drawn as 50 to the power 0.7, about 15.5. Item 0 therefore stands
        // at about 315.5 in the first row and at about -115.5 in the second.
        float firstItemX;  // where item 0 is drawn
    } cases[] = {
        {50, 0, 300 + std::pow(50.0f, 0.7f)},
        {-450, -400, 300 - (400 + std::pow(50.0f, 0.7f))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        gallery->setOffset(c.offset);
        // Places the items without an update, so the drawing is checked before the spring starts
        // to move the offset.
        gallery->placeItems();
        EXPECT_NEAR(centreX("item0"), c.firstItemX, 1e-3);
        run(16);
        // One step covers 2/12 of the way back: from 50 to about 41.7, and from -450 to about
        // -441.7.
        EXPECT_NEAR(gallery->getOffset(), c.offset + 2 * (c.goal - c.offset) / 12, 1e-3);
        run(3000);
        EXPECT_NEAR(gallery->getOffset(), c.goal, 1.0f);
    }
}

TEST_F(GalleryTest, ASlowReleaseSettlesOnTheNearerItemAFastOneGlidesDampedEachFrame) {
    build();
    // slow: 120 units left, the last move 2 units
    gallery->touchDown(ofPoint(300, 150));
    gallery->touchMoved(ofPoint(182, 150));
    // The total way decides the offset, -120, but only this last move of 2 counts as the release
    // speed. It is slow enough for the gallery to settle: item 1 at -200 is 80 away, item 0 is 120
    // away.
    gallery->touchMoved(ofPoint(180, 150));
    gallery->touchUp(ofPoint(180, 150));
    EXPECT_FLOAT_EQ(gallery->getOffset(), -120);
    run(4000);
    EXPECT_NEAR(gallery->getOffset(), -200, 1.0f) << "item 1 is nearer than item 0";
    EXPECT_EQ(gallery->currentIndex(), 1);

    // fast: the last move 50 units; no snapping while the speed lasts
    gallery->touchDown(ofPoint(300, 150));
    gallery->touchMoved(ofPoint(250, 150));
    gallery->touchMoved(ofPoint(200, 150));
    gallery->touchUp(ofPoint(200, 150));
    // Read back instead of assumed, because the settling above ends only within one unit of -200.
    // The glide is then measured from the real starting point.
    const float released = gallery->getOffset();
    EXPECT_NEAR(released, -300, 1.0f);
    run(16);
    // A step of 16 divides the speed by 1.16, which takes -50 to about -43.1. The move uses the
    // damped speed: 43.1 x 16 x 0.05 is about 34.5 further left.
    const float k = 1 / (1 + 16 * 0.01f);
    EXPECT_NEAR(gallery->getVelocity().x, -50 * k, 1e-3);
    EXPECT_NEAR(gallery->getOffset(), released - 50 * k * 16 * 0.05f, 1e-2);
    // The damping is applied again to the damped speed, giving about -37.2, and not to the speed
    // at release.
    run(16);
    EXPECT_NEAR(gallery->getVelocity().x, -50 * k * k, 1e-3);
}

TEST_F(GalleryTest, ATapClicksTheCentreItemGlidesASideItemAndADragCancelsThePress) {
    build();
    ClickRecorder clicks;
    // The buttons share one recorder, so a click on a wrong item would show up too.
    for (int i = 0; i < 3; ++i) find<JButton>("item" + std::to_string(i))->setDelegate(&clicks);

    gallery->touchDown(ofPoint(300, 150));
    // The finger lifts 5 units from where it went down, which still counts as a tap.
    gallery->touchUp(ofPoint(305, 150));
    EXPECT_EQ(clicks.clicked, std::vector<std::string>{"item0"});
    EXPECT_FALSE(gallery->isTargetSet());

    // With item 0 in the centre, item 1 stands at 300 + 200. The tap there sets item 1's offset as
    // the goal, and the item has to arrive before it could be clicked.
    gallery->touchDown(ofPoint(500, 150));
    gallery->touchUp(ofPoint(500, 150));
    EXPECT_EQ(clicks.clicked.size(), 1u) << "a side item is not clicked";
    EXPECT_TRUE(gallery->isTargetSet());
    EXPECT_FLOAT_EQ(gallery->getTargetOffset(), -200);
    run(3000);
    EXPECT_EQ(gallery->currentIndex(), 1);

    // a drag of 10 or more over the centre item cancels its press
    gallery->touchDown(ofPoint(300, 150));
    gallery->touchMoved(ofPoint(290, 150));
    gallery->touchUp(ofPoint(290, 150));
    // The count is still 1 from the first tap. The drag moved the gallery by 10, so its release no
    // longer counts as a click on the item underneath.
    EXPECT_EQ(clicks.clicked.size(), 1u);
    EXPECT_NEAR(gallery->getOffset(), -210, 1.0f);
}

TEST_F(GalleryTest, TheWheelSetsItsImpulseOnlyTowardTheRange) {
    build();
    // A wheel amount of 1 gives an impulse of -0.75, toward later items, and -1 gives the
    // opposite. An impulse is refused where it would lead out of the range, or further out of it.
    struct Case {
        float offset;
        float wheel;     // the wheel amount
        float impulse;   // 0: unchanged
    } cases[] = {
        {0, -1, 0},          // at the first item, toward the first: unchanged
        {-400, 1, 0},        // at the last item, toward the last: unchanged
        {60, 1, -0.75f},     // beyond the first, back toward the range
        {-460, -1, 0.75f},   // beyond the last, back toward the range
        {-200, 1, -0.75f},   // inside the range, either way
        {-200, 0, 0},        // no turn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // Without this tap an impulse from the row before would remain, and the rows that expect
        // no change would not find 0. The offset is set afterwards, so nothing the tap does to it
        // matters.
        gallery->touchDown(ofPoint(300, 150));  // clears the impulse
        gallery->touchUp(ofPoint(300, 150));
        gallery->setOffset(c.offset);
        // The wheel is taken even when the impulse stays unchanged, so the return value does not
        // show whether the gallery will move.
        EXPECT_TRUE(gallery->mouseScrolled(ofPoint(0, c.wheel, 0)));
        EXPECT_FLOAT_EQ(gallery->getWheelImpulse(), c.impulse);
    }
    // the impulse moves the gallery and fades
    gallery->setOffset(-200);
    gallery->mouseScrolled(ofPoint(0, 1, 0));
    run(16);
    // The impulse fades before it moves the gallery: -0.75 / 1.16 is about -0.647, and times 16 x
    // 0.05 that shifts the offset to about -200.52.
    const float impulse = -0.75f / (1 + 0.16f);
    EXPECT_NEAR(gallery->getWheelImpulse(), impulse, 1e-5);
    EXPECT_NEAR(gallery->getOffset(), -200 + impulse * 16 * 0.05f, 1e-4);
}

TEST_F(GalleryTest, StepsStopAtTheEnds) {
    build();
    // a touch outside the gallery does not hold it
    EXPECT_FALSE(gallery->touchDown(ofPoint(300, 500)));
    EXPECT_FALSE(gallery->isDragging());
    // At an end the step is dropped without setting a goal. It does not wrap round to the other
    // side.
    gallery->showPrevious();
    EXPECT_FALSE(gallery->isTargetSet()) << "previous at the first item";
    gallery->setOffset(-400);
    gallery->showNext();
    EXPECT_FALSE(gallery->isTargetSet()) << "next at the last item";
    gallery->showPrevious();
    EXPECT_TRUE(gallery->isTargetSet());
    // One spacing back from the last item: -400 + 200.
    EXPECT_FLOAT_EQ(gallery->getTargetOffset(), -200);
    run(3000);
    EXPECT_EQ(gallery->currentIndex(), 1);
}

TEST_F(GalleryTest, TheShownItemComesBackUnlessADefaultIsGivenAndAVersionChangeGlidesToTheFirstOnce) {
    build();
    // The key is made of the widget names on the way down to the gallery, so renaming the page or
    // the gallery would lose the saved place.
    const std::string key = gallery->selectedKey();
    EXPECT_EQ(key, "page.gallery.selectedElement");
    gallery->setOffset(-400);
    close();
    // The index is saved, not the offset: -400 with a spacing of 200 is item 2.
    EXPECT_EQ(config().getInt(key), 2) << "stored when unloaded";

    // same program version: the saved item, no glide
    config().setString("config_gallery_version", "");
    build();
    EXPECT_FLOAT_EQ(gallery->getOffset(), -400);
    EXPECT_FALSE(gallery->isTargetSet());

    // another version seen last: starts at the saved item and glides to the first, once
    config().setString("config_gallery_version", "0.9");
    build();
    EXPECT_TRUE(gallery->isTargetSet());
    EXPECT_FLOAT_EQ(gallery->getTargetOffset(), 0);
    // Opening the gallery empties the entry, and that is what keeps the glide from coming again at
    // the next build.
    EXPECT_EQ(config().getString("config_gallery_version"), "");
    run(4000);
    EXPECT_EQ(gallery->currentIndex(), 0);
    config().setInt(key, 2);
    build();
    EXPECT_FALSE(gallery->isTargetSet());

    // def_element: the saved item is not used
    build(" def_element='1'");
    // build() has already run one update toward the goal, so the offset is checked against a limit
    // and not an exact value. The saved item 2 would have stood at -400.
    EXPECT_GT(gallery->getOffset(), -200) << "not restored to the saved item";
    EXPECT_TRUE(gallery->isTargetSet());
    EXPECT_FLOAT_EQ(gallery->getTargetOffset(), -200);
}

TEST_F(GalleryTest, AReplaceableItemIsNeverFirstAndInTheMainMenuNeverLastOnceTwoItemsExist) {
    // The replaceable item is written second of four. It may end up at index 1, 2 or 3 in the
    // plain gallery, but only at 1 or 2 in the main menu's.
    const std::string items = "<Widget name='a' width='10' height='10'/><Widget name='r' replaceable='1' "
                              "width='10' height='10'/><Widget name='b' width='10' height='10'/>"
                              "<Widget name='c' width='10' height='10'/>";
    bool sawLastPlain = false;
    // One draw could keep the rule by chance, so it is checked over many seeds. Seeding makes a
    // failure repeatable.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        qzSrand(seed);
        // a fresh draw each time: no kept place
        config().setString(".plain.r.place", "");
        config().setString(".menu.r.place", "");
        open("<Widget><GalleryWidget name='plain' width='600' height='300'>" + items +
             "</GalleryWidget><MainMenuGallery name='menu' width='600' height='300'>" + items +
             "</MainMenuGallery></Widget>");
        const std::vector<Widget*>& plain = find<GalleryWidget>("plain")->getItems();
        const std::vector<Widget*>& menu = find<GalleryWidget>("menu")->getItems();
        ASSERT_EQ(plain.size(), 4u);
        ASSERT_EQ(menu.size(), 4u);
        EXPECT_NE(plain.front()->getName(), "r");
        EXPECT_NE(menu.front()->getName(), "r");
        EXPECT_NE(menu.back()->getName(), "r");
        // Remembers whether the last place came up at least once, which shows that the stricter
        // rule belongs to the main menu alone.
        sawLastPlain = sawLastPlain || plain.back()->getName() == "r";
    }
    EXPECT_TRUE(sawLastPlain) << "the plain gallery may put it last";
}

// The place drawn for a replaceable item is kept: another start (another seed) shows the
// same order, so the stored index brings back the same card.
TEST_F(GalleryTest, AReplaceableItemKeepsItsPlaceBetweenStarts) {
    const std::string items = "<Widget name='a' width='10' height='10'/><Widget name='r' replaceable='1' "
                              "width='10' height='10'/><Widget name='b' width='10' height='10'/>"
                              "<Widget name='c' width='10' height='10'/>";
    // Stands for one start of the program: seeds, opens the gallery again and joins the item names
    // in their order, such as "arbc".
    auto order = [&](unsigned seed) {
        qzSrand(seed);
        open("<Widget><MainMenuGallery name='menu' width='600' height='300'>" + items + "</MainMenuGallery></Widget>");
        std::string names;
        for (Widget* item : find<GalleryWidget>("menu")->getItems()) names += item->getName();
        return names;
    };
    const std::string first = order(1);
    // Put together from the gallery's path and the item's name, so the place is kept for each item
    // in each gallery.
    const std::string key = Widget::fullPath(find<GalleryWidget>("menu")) + "r.place";
    EXPECT_EQ(key, ".menu.r.place");
    EXPECT_FALSE(config().getString(key).empty()) << "the place is kept in the settings";
    for (unsigned seed = 2; seed <= 12; ++seed) EXPECT_EQ(order(seed), first) << seed;
    // a kept place that no longer fits the items is drawn again
    config().setString(key, "9");
    const std::string redrawn = order(5);
    EXPECT_EQ(redrawn.size(), 4u);
    EXPECT_NE(config().getString(key), "9");
}

TEST_F(GalleryTest, WithoutSpacingOrWithOneItemTheParallaxIsZeroAndNothingIsNaN) {
    struct Case {
        const char* name;
        std::string xml;
    } cases[] = {
        {"one item", galleryXml("", "GalleryWidget", 1)},
        {"no spacing", "<Widget><GalleryWidget name='gallery' width='600' height='300' base_dist='0'>"
                       "<Widget name='item0' width='100' height='100'/><Widget name='item1' width='100' "
                       "height='100'/></GalleryWidget></Widget>"},
        {"no width", "<Widget><GalleryWidget name='gallery' width='0' height='300'>"
                     "<Widget name='item0' width='100' height='100'/><Widget name='item1' width='100' "
                     "height='100'/></GalleryWidget></Widget>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.xml);
        gallery = find<GalleryWidget>("gallery");
        // The offset is moved off zero first, so the formulas have something to work on and do not
        // give 0 merely because their input is 0.
        gallery->setOffset(-37);
        gallery->touchDown(ofPoint(0, 150));
        gallery->touchMoved(ofPoint(-40, 150));
        run(48);
        // Checked while the touch is still held and the gallery dragged away, not only after it
        // has come to rest.
        EXPECT_EQ(gallery->getParallaxPoint().x, 0.0f);
        gallery->touchUp(ofPoint(-40, 150));
        gallery->mouseScrolled(ofPoint(0, 2, 0));
        run(500);
        EXPECT_EQ(gallery->currentIndex(), 0);
        // NaN makes a comparison false without any error and then spreads from frame to frame, so
        // the values are tested for being finite one by one.
        EXPECT_TRUE(std::isfinite(gallery->getOffset()));
        EXPECT_TRUE(std::isfinite(gallery->getParallaxPoint().x));
        for (Widget* item : gallery->getItems()) {
            EXPECT_TRUE(std::isfinite(item->getFrame().x));
            EXPECT_TRUE(std::isfinite(item->transform().getScale().x));
            EXPECT_TRUE(std::isfinite(item->getAlpha()));
        }
    }
}

TEST_F(GalleryTest, ItemsShrinkAndFadeWithDistanceAndTheCentreOneIsDrawnLast) {
    open("<Widget><GalleryWidget name='gallery' width='600' height='300' base_dist='200'>"
         "<Widget name='item0' width='100' height='100' scale='2'/>"
         "<Widget name='item1' width='100' height='100'><Widget name='rays'/><Widget name='other'/></Widget>"
         "<Widget name='item2' width='100' height='100'/></GalleryWidget></Widget>");
    gallery = find<GalleryWidget>("gallery");
    // Item 0 now stands at 200 and item 1 at 400, both 100 from the centre, so the same factor
    // holds for the two of them.
    gallery->setOffset(-100);  // halfway between item 0 and item 1
    gallery->placeItems();
    // cos(100/600) to the 6th power is about 0.92. Item 0 has scale='2' in the XML and comes out
    // at about 1.84. Alpha is compared within 1/255 to leave room for rounding.
    const float s = std::pow(std::cos(100.0f / 600), 6.0f);
    EXPECT_NEAR(find<Widget>("item0")->transform().getScale().x, 2 * s, 1e-5) << "times its own scale";
    EXPECT_NEAR(find<Widget>("item1")->getAlpha(), s, 1.0f / 255);
    // A child named "rays" fades by a steeper curve of its own: the squared cosine of 30 degrees
    // is 0.75. Its sibling "other" keeps its full alpha.
    const float rays = std::pow(std::cos(3.14159265f * 100 / 600), 2.0f);
    EXPECT_NEAR(find<Widget>("rays")->getAlpha(), rays, 1.0f / 255);
    EXPECT_FLOAT_EQ(find<Widget>("other")->getAlpha(), 1.0f);
    // item 2 (x 300 + 300) is still inside the drawn band (600 + 100 wide); the nearer ones last
    const auto& list = gallery->getDrawList();
    ASSERT_EQ(list.size(), 3u);
    // The list is drawn from front to back, so its first entry lies underneath the others. Item 2
    // is 300 from the centre, the other two 100.
    EXPECT_EQ(list.front().first->getName(), "item2");
}

// Gives the tests of the dots and arrows a group name of their own; the helpers are those of the
// gallery tests.
class GalleryControlTest : public GalleryTest {};

TEST_F(GalleryControlTest, DotsFollowTheGalleryAndTheArrowsStepIt) {
    open("<Widget name='page' width='1366' height='768'><GalleryWidget name='gallery' width='600' height='300' "
         "base_dist='200'><Widget name='a' width='10' height='10'/><Widget name='b' width='10' height='10'/>"
         "<Widget name='c' width='10' height='10'/></GalleryWidget><GalleryControl name='dots' y='400' "
         "scroll='../gallery' dot='main_menu/dot.xml' prev='main_menu/prev.xml' next='main_menu/next.xml' "
         "offset='10'/></Widget>");
    GalleryControl* control = find<GalleryControl>("dots");
    gallery = find<GalleryWidget>("gallery");
    ASSERT_NE(control, nullptr);
    // The scroll path starts at the control itself, so "../gallery" goes up to the page and down
    // to its sibling.
    ASSERT_EQ(control->getGallery(), gallery);
    ASSERT_EQ(control->getDots().size(), 3u);
    // A dot has an "on" and an "off" picture, and being lit is read from the first. The check on
    // "off" below makes sure that the two are not shown together.
    auto lit = [&](int i) { return control->getDots()[static_cast<size_t>(i)]->findChild("on", false)->isVisible(); };
    EXPECT_TRUE(lit(0));
    EXPECT_FALSE(lit(1));
    EXPECT_FALSE(control->getDots()[0]->findChild("off", false)->isVisible());
    // 44 + 10 + 3 x (22 + 10) + 44 wide, centred in the page
    EXPECT_FLOAT_EQ(control->getFrame().width, 44 + 10 + 3 * 32 + 44);
    EXPECT_FLOAT_EQ(control->getPosition().x, (1366 - control->getFrame().width) / 2);

    // The click is passed to the control directly. The arrow only sets the gallery's goal, so time
    // has to run before the index and the dots change.
    control->buttonClicked(find<JButton>("next"));
    run(3000);
    EXPECT_EQ(gallery->currentIndex(), 1);
    EXPECT_TRUE(lit(1));
    EXPECT_FALSE(lit(0));
    control->buttonClicked(find<JButton>("prev"));
    run(3000);
    EXPECT_TRUE(lit(0));
}

TEST_F(GalleryControlTest, AControlWhosePathFindsNoGalleryHidesItself) {
    // The first path leads nowhere; the second finds a widget that is no gallery. Both have to end
    // in the same hidden state.
    for (const char* path : {"../nothing", "../plain"}) {
        SCOPED_TRACE(path);
        open(std::string("<Widget><Widget name='plain'/><GalleryControl name='dots' scroll='") + path +
             "' dot='main_menu/dot.xml' prev='main_menu/prev.xml' next='main_menu/next.xml'/></Widget>");
        GalleryControl* control = find<GalleryControl>("dots");
        EXPECT_FALSE(control->isVisible());
        EXPECT_EQ(control->getGallery(), nullptr);
        // A hidden control may still receive clicks and updates, so both have to pass without a
        // gallery and even without a button.
        control->buttonClicked(nullptr);
        run(32);
    }
}

TEST_F(GalleryTest, TheStarFieldIsMadeOnPrepareAndItsPicturesAreGivenBack) {
    const char* star = MainMenuGallery::starImageName(0);
    // A negative count is taken as 0, so the sums below work whether or not the picture was in use
    // before.
    const int before = std::max(demo.useCount(star), 0);
    open("<Widget><MainMenuGallery name='menu' width='600' height='300' base_dist='200' stars='40'>"
         "<Widget name='a' width='10' height='10'/><Widget name='b' width='10' height='10'/>"
         "</MainMenuGallery><MainMenuGallery name='flat' width='600' height='0' stars='40'/>"
         "<MainMenuGallery name='none' width='600' height='300'/></Widget>");
    MainMenuGallery* menu = find<MainMenuGallery>("menu");
    ASSERT_EQ(menu->getStars().size(), 40u);
    // The two galleries that end up without stars hold the picture as well, so use of the picture
    // does not depend on stars being made.
    EXPECT_EQ(demo.useCount(star), before + 3) << "each of the three galleries holds it";
    for (const MainMenuGallery::Star& s : menu->getStars()) {
        EXPECT_GE(s.x, 0);
        // The field is wider than the gallery itself: 2 x 600 + 200 gives 1400 units, while its
        // height stays within the 300 of the gallery.
        EXPECT_LT(s.x, 2 * 600 + 200);
        EXPECT_LT(s.y, 300);
        EXPECT_GE(s.depth, 0);
        EXPECT_LE(s.depth, 8);
        EXPECT_GE(s.size, 10);
        EXPECT_LE(s.size, 19);
    }
    EXPECT_TRUE(find<MainMenuGallery>("flat")->getStars().empty()) << "a field under one unit high";
    EXPECT_TRUE(find<MainMenuGallery>("none")->getStars().empty()) << "no stars attribute";
    const float phase = menu->getStars()[0].phaseA;
    // The phase moves with the time passed, here by 0.5 for 1000, and is compared with the value
    // read just before.
    run(1000, 1000);
    EXPECT_NEAR(menu->getStars()[0].phaseA, phase + 0.5f, 1e-4);
    close();
    // Closing the page has to return each of the three holds. One left over would show as before +
    // 1.
    EXPECT_EQ(demo.useCount(star), before);
}

// A card's caption shows only while the whole of it stands inside the gallery's box: the card in
// the middle shows its caption, a card half out at the side its picture only.
TEST_F(GalleryTest, ACaptionShowsOnlyWhileItsWholeCardStandsInside) {
    // The cards are 200 wide and 260 apart. Item 0 fills 200 to 400, while item 1 is centred at
    // 560, and at full width its right edge would be at 660, past the gallery's 600.
    std::string xml = "<Widget name='page' width='1366' height='768'><GalleryWidget name='gallery' "
                      "width='600' height='300' base_dist='260'>";
    for (int i = 0; i < 3; ++i)
        xml += "<Button name='item" + std::to_string(i) + "' width='200' height='100'><Text name='caption' "
               "x='0' y='70' width='200' height='30' text='Card'/></Button>";
    open(xml + "</GalleryWidget></Widget>");
    gallery = find<GalleryWidget>("gallery");
    run(16);
    // Looks for the caption inside the given card, since the three cards use the same name for it.
    auto captionShown = [this](const std::string& item) {
        return root->findChild(item, true)->findChild("caption", true)->isVisible();
    };
    EXPECT_TRUE(captionShown("item0"));   // in the middle
    EXPECT_FALSE(captionShown("item1"));  // its right half past the gallery's right side
    // After the step the cards change roles: item 1 stands in the middle, and item 0 is centred at
    // 40 and reaches past the left side.
    gallery->showNext();
    run(2000);
    EXPECT_TRUE(captionShown("item1"));
    EXPECT_FALSE(captionShown("item0"));
}

}  // namespace
