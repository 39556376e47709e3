#include "playfield/GroupPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "DemoImages.h"
#include "ScopedScreen.h"
#include "app/Config.h"
#include "title/TitleRegistry.h"
#include "playfield/GroupWobble.h"
#include "playfield/GroupsDrawer.h"
#include "playfield/PlayfieldModule.h"

namespace {

class GroupPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllClasses();
        demo.app.setConfig(std::unique_ptr<Config>(new Config()));
        PlayfieldModule::of(demo.app).loadGroupImages();
        PlayfieldModule::of(demo.app).loadElementImages();
    }
    // Returns a raw pointer that each test hands straight to append; from then on the picture is
    // reached only through the panel.
    static ElementImage* element(const std::string& name, const ofRectangle& rect) {
        auto* picture = new ElementImage(name, std::string());
        picture->setFrame(rect);
        return picture;
    }

    // Declared before the demo images, so the screen is constructed first and destroyed last.
    ScopedScreen screen{1366, 768};
    DemoImages demo;
};

TEST_F(GroupPanelTest, LookupsAndHitTestTakeTheFirstEntryAndMissEdges) {
    GroupPanel panel;
    EXPECT_FALSE(panel.showsGroup());
    EXPECT_EQ(panel.hitTest(ofPoint(5, 5)), -1);
    panel.append("fire", element("fire", ofRectangle(10, 10, 100, 100)));
    panel.append("water", element("water", ofRectangle(10, 110, 100, 100)));
    panel.append("fire", element("fire", ofRectangle(200, 10, 100, 100)));

    EXPECT_EQ(panel.indexOf("fire"), 0);
    EXPECT_EQ(panel.findPicture("fire"), panel.pictureAt(0));
    EXPECT_EQ(panel.indexOf("steam"), -1);
    EXPECT_EQ(panel.findPicture("steam"), nullptr);
    EXPECT_EQ(panel.pictureAt(3), nullptr);
    EXPECT_EQ(panel.pictureAt(-1), nullptr);
    EXPECT_EQ(panel.nameAt(1), "water");
    EXPECT_EQ(panel.nameAt(3), "");

    struct Hit {
        ofPoint p;
        int index;
    };
    // Borders are exclusive on all sides. Entry 0 spans x 10 to 110 and y 10 to 110, and entry 1
    // starts at y 110, so (50,110) lies on both borders and hits neither, while (50,111) is inside
    // entry 1. x 150 falls in the gap between 110 and 200.
    for (const Hit& h : std::vector<Hit>{{ofPoint(50, 50), 0},
                                         {ofPoint(10, 50), -1},    // left edge
                                         {ofPoint(110, 50), -1},   // right edge
                                         {ofPoint(50, 110), -1},   // shared edge of 0 and 1
                                         {ofPoint(50, 111), 1},
                                         {ofPoint(250, 60), 2},
                                         {ofPoint(150, 60), -1}}) {
        EXPECT_EQ(panel.hitTest(h.p), h.index) << h.p.x << "," << h.p.y;
    }
    panel.clearPictures();
    EXPECT_EQ(panel.size(), 0u);
}

TEST_F(GroupPanelTest, ResetReloadsOnlyAPanelThatShowsAGroup) {
    GroupPanel panel;
    panel.picture()->prepare();
    panel.append("fire", element("fire", ofRectangle(0, 0, 10, 10)));
    // Kept as a reference: without a group, reset must leave this very pointer in place although
    // it still empties the element list.
    ScalingImage* empty = panel.picture()->getImage();
    panel.reset();  // no group: the picture is left as it is
    EXPECT_EQ(panel.size(), 0u);
    EXPECT_EQ(panel.picture()->getImage(), empty);

    panel.picture()->setGroup("weather");
    panel.picture()->prepare();
    EXPECT_TRUE(panel.showsGroup());
    EXPECT_NE(panel.picture()->getImage(), nullptr);
    panel.append("water", element("water", ofRectangle(0, 0, 10, 10)));
    panel.reset();
    EXPECT_FALSE(panel.showsGroup());
    EXPECT_EQ(panel.picture()->getImage(), nullptr);
    EXPECT_EQ(panel.size(), 0u);
}

TEST_F(GroupPanelTest, CopiesKeepPlaceAlphaRotationButNotScale) {
    GroupImage source("land", "");
    source.setFrame(ofRectangle(30, 40, 96, 96));
    source.setAlpha(0.5f);
    source.setRotation(12);
    // A scale other than 1 proves the point: the copy must come out at scale 1 and yet report the
    // same frame, 30,40,96,96, so the frame has to be the unscaled rectangle in both pictures.
    source.setScale(0.25f);
    source.setShowHalo(true);
    source.setShowText(true);
    std::unique_ptr<GroupImage> copy(cloneGroupImage(&source));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getGroup(), "land");
    EXPECT_EQ(copy->getFrame(), source.getFrame());
    EXPECT_EQ(copy->getAlpha(), source.getAlpha());
    EXPECT_EQ(copy->transform().getRotation(), 12);
    EXPECT_EQ(copy->transform().getScale().x, 1);
    EXPECT_TRUE(copy->isShowHalo());
    EXPECT_TRUE(copy->isShowText());
    EXPECT_EQ(cloneGroupImage(nullptr), nullptr);

    GroupPanel from;
    from.append("fire", element("fire", ofRectangle(5, 6, 70, 80)));
    from.pictureAt(0)->setScale(3);
    from.append("water", element("water", ofRectangle(5, 86, 70, 80)));
    GroupPanel to;
    to.append("steam", element("steam", ofRectangle(0, 0, 1, 1)));
    // The entry already in the target is replaced, not kept in front: one old and two copied
    // entries leave a size of 2, with "fire" at index 0.
    to.copyPictures(from);
    ASSERT_EQ(to.size(), 2u);
    EXPECT_EQ(to.nameAt(0), "fire");
    EXPECT_EQ(to.pictureAt(0)->getElementName(), "fire");
    EXPECT_EQ(to.pictureAt(0)->getFrame(), ofRectangle(5, 6, 70, 80));
    EXPECT_EQ(to.pictureAt(0)->transform().getScale().x, 1);
    EXPECT_NE(to.pictureAt(0), from.pictureAt(0));
    // Source and target are the same list here, so clearing the target before reading the source
    // would lose both entries.
    to.copyPictures(to);  // onto itself: unchanged
    EXPECT_EQ(to.size(), 2u);

    GroupPictureMap a;
    a["land"] = new GroupImage("land", "");
    a["basics"] = new GroupImage("basics", "");
    GroupPictureMap b;
    b["trail"] = new GroupImage("trail", "");
    // The target map ends up with exactly the source's keys, which is why "trail" disappears, and
    // with pictures of its own under them.
    copyGroupPictures(b, a);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b.count("trail"), 0u);
    EXPECT_EQ(b["land"]->getGroup(), "land");
    EXPECT_NE(b["land"], a["land"]);
    // The two maps share no pictures after the copy, so each needs its own delete call; the call
    // also empties the map, leaving no dangling pointers behind.
    deleteGroupPictures(a);
    deleteGroupPictures(b);
    EXPECT_TRUE(a.empty());
}

// A screen stand-in holding group pictures for the drawer.
class FakeOwner : public GroupsDrawerOwner {
public:
    void drawGroups() override { ++draws; }
    // Any index outside the list, negative ones included, gives null, and the drawer's lookup
    // passes that null on for 1 and -1.
    GroupImage* groupPictureAt(int index) override {
        return index >= 0 && static_cast<size_t>(index) < pictures.size() ? pictures[static_cast<size_t>(index)].get()
                                                                            : nullptr;
    }
    std::vector<std::unique_ptr<GroupImage>> pictures;
    int draws = 0;
};

TEST_F(GroupPanelTest, TheDrawerAnswersForItsOwnersPictures) {
    FakeOwner owner;
    owner.pictures.emplace_back(new GroupImage("basics", ""));
    GroupsDrawer drawer(&owner);
    EXPECT_EQ(drawer.getName(), "groupsdrawer");
    drawer.drawSelf();
    EXPECT_EQ(owner.draws, 1);
    EXPECT_EQ(drawer.getGroupImage(0), owner.pictures[0].get());
    EXPECT_EQ(drawer.getGroupImage(1), nullptr);
    EXPECT_EQ(drawer.getGroupImage(-1), nullptr);
    EXPECT_EQ(drawer.groupNameAt(0), "basics");
    EXPECT_EQ(drawer.groupNameAt(4), "");
    // Without an owner, drawing does nothing and lookups give null, so the draw count stays at 1.
    drawer.setOwner(nullptr);
    drawer.drawSelf();
    EXPECT_EQ(owner.draws, 1);
    EXPECT_EQ(drawer.getGroupImage(0), nullptr);
}

TEST(GroupWobbleAngle, SineOfFiveDegreesNineTimesASecond) {
    struct Case {
        double ms;
        float degrees;
    };
    // One swing lasts 1000/9 ms, about 111. A quarter of it, 1000/36 ms, is the peak of 5 degrees;
    // three quarters is -5, wrapped to 355. After whole swings, rounding can leave the sine a hair
    // below zero, and the result must still be near 0 and not just under 360. NaN and infinity
    // give 0.
    for (const Case& c : std::vector<Case>{{0, 0},
                                           {1000.0 / 36, 5},
                                           {3 * 1000.0 / 36, 355},
                                           {1000.0 / 9, 0},
                                           {5 * 1000.0 / 9, 0},
                                           {1000, 0},
                                           {std::nan(""), 0},
                                           {std::numeric_limits<double>::infinity(), 0}}) {
        const float a = groupWobbleAngle(c.ms);
        EXPECT_GE(a, 0.0f) << c.ms;
        EXPECT_LT(a, 360.0f) << c.ms;
        EXPECT_NEAR(a, c.degrees, 1e-3) << c.ms;
    }
}

TEST_F(GroupPanelTest, WobbleTurnsTheTargetAndPutsItUprightWhenStopped) {
    FakeOwner owner;
    owner.pictures.emplace_back(new GroupImage("basics", ""));
    owner.pictures.emplace_back(new GroupImage("land", ""));
    GroupsDrawer drawer(&owner);
    GroupImage* land = owner.pictures[1].get();
    // A leftover angle, to show that starting a wobble sets the picture upright first.
    land->setRotation(30);

    GroupWobble wobble;
    startGroupWobble(1, &drawer, wobble);
    EXPECT_EQ(wobble.groupName, "land");
    EXPECT_EQ(wobble.index, 1);
    EXPECT_EQ(land->transform().getRotation(), 0);

    // The time is absolute, not a step since the last update: passing 1000/36 twice stays at 5
    // degrees, where adding the two up would reach half a swing and 0.
    updateGroupWobble(wobble, 1000.0 / 36);
    EXPECT_FLOAT_EQ(land->transform().getRotation(), 5);
    (void)land->transform().getMatrix();
    updateGroupWobble(wobble, 1000.0 / 36);  // the same angle keeps the cached transform
    // The matrix was computed just before the repeated update, which cleared the dirty flag;
    // setting an equal rotation again would have raised it.
    EXPECT_FALSE(land->transform().isDirty());
    updateGroupWobble(wobble, 3 * 1000.0 / 36);
    EXPECT_FLOAT_EQ(land->transform().getRotation(), 355);
    EXPECT_EQ(owner.pictures[0]->transform().getRotation(), 0);

    // Stopping clears the drawer and the index but keeps the group name. The picture must be set
    // upright before those two are cleared, since they are the way to find it.
    stopGroupWobble(wobble);
    EXPECT_EQ(land->transform().getRotation(), 0);
    EXPECT_EQ(wobble.index, -1);
    EXPECT_EQ(wobble.drawer, nullptr);
    EXPECT_EQ(wobble.groupName, "land");
    updateGroupWobble(wobble, 1000.0 / 36);  // stopped: nothing turns
    EXPECT_EQ(land->transform().getRotation(), 0);

    // an index without a picture is kept; updates wait until one exists
    startGroupWobble(2, &drawer, wobble);
    EXPECT_EQ(wobble.index, 2);
    EXPECT_EQ(wobble.groupName, "");
    updateGroupWobble(wobble, 1000.0 / 36);
    owner.pictures.emplace_back(new GroupImage("trail", ""));
    // The same wobble now finds the new picture at index 2 without a restart, so the lookup has to
    // happen on each update and not just at the start.
    updateGroupWobble(wobble, 1000.0 / 36);
    EXPECT_FLOAT_EQ(owner.pictures[2]->transform().getRotation(), 5);

    GroupWobble none;
    // A null drawer must be accepted by start, update and stop alike.
    startGroupWobble(0, nullptr, none);
    EXPECT_EQ(none.groupName, "");
    updateGroupWobble(none, 10);
    stopGroupWobble(none);
    EXPECT_EQ(none.index, -1);
}

}  // namespace
