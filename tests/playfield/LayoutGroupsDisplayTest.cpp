// The portrait play screen drawn into a real window after a script of taps: two groups are
// opened one after the other and both panel pictures end fully shown at the field's edges.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DemoGameDisplayFixture.h"
#include "playfield/GroupImage.h"
#include "playfield/LayoutGroups.h"
#include "playfield/PlayfieldModule.h"

namespace {

using namespace demotest;

// the demo group pictures' colours (groups/groups.xml)
const Rgb kBasics{220, 80, 60};
const Rgb kWeather{240, 140, 60};

class LayoutGroupsDisplay : public DemoGameDisplay {
protected:
    static void SetUpTestSuite() { gltest::openWindow("LayoutGroupsDisplayTest", kW, kH); }

    void TearDown() override {
        if (screen_) {
            screen_->unload();
            screen_.reset();
        }
        DemoGameDisplay::TearDown();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            double elapsed = 16;
            screen_->update(elapsed);
        }
    }
    void tapGroup(const std::string& group) {
        GroupImage* picture = screen_->findGroupPicture(group);
        ASSERT_NE(picture, nullptr) << group;
        const ofRectangle r = picture->getFrame();
        const ofPoint p(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
        screen_->touchDown(p);
        screen_->touchUp(p);
    }
    void draw() { drawAlone(screen_.get()); }
    int count(const ofRectangle& r, const Rgb& colour) const {
        return gltest::countPixels(pixels, kW, kH, r.x, r.y, r.x + r.width, r.y + r.height,
                                   [&colour](const Rgb& got) { return nearColour(got, colour, 16); });
    }

    std::unique_ptr<LayoutGroups> screen_;
};

TEST_F(LayoutGroupsDisplay, TapsOpenTwoGroupsAndBothPanelPicturesAreShown) {
    screen_.reset(new LayoutGroups());
    screen_->prepare();
    screen_->activate();
    frames(20);
    ASSERT_EQ(screen_->getState(), LayoutGroups::StateField);
    ASSERT_NE(screen_->findGroupPicture("basics"), nullptr);
    ASSERT_NE(screen_->findGroupPicture("weather"), nullptr);
    draw();
    EXPECT_GT(count(screen_->findGroupPicture("basics")->getFrame(), kBasics), 100);

    // one column centred on the field: its centre is not in the left half, so the panel opens
    // on the right; the second tap opens the other group on the left
    tapGroup("basics");
    frames(20);
    ASSERT_EQ(screen_->getState(), LayoutGroups::StateRight);
    tapGroup("weather");
    frames(20);
    ASSERT_EQ(screen_->getState(), LayoutGroups::StateBoth);
    EXPECT_EQ(screen_->getRightPanel().picture()->getGroup(), "basics");
    EXPECT_EQ(screen_->getLeftPanel().picture()->getGroup(), "weather");
    EXPECT_FLOAT_EQ(screen_->getLeftPanel().picture()->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(screen_->getRightPanel().picture()->getAlpha(), 1.0f);

    draw();
    // each panel picture stands half outside the field; its inner half is drawn in its colour
    const ofRectangle left = screen_->getLeftPanel().picture()->getFrame();
    const ofRectangle right = screen_->getRightPanel().picture()->getFrame();
    EXPECT_GT(count(left, kWeather), 100);
    EXPECT_GT(count(right, kBasics), 100);
    EXPECT_EQ(count(left, kBasics), 0);
}

TEST_F(LayoutGroupsDisplay, PicturesOfAnInsetFieldAreDrawnWhereTheirTouchesHitThem) {
    // the drawer stands at the field's place; the pictures keep the screen's coordinates
    screen_.reset(new LayoutGroups());
    auto* field = new Widget("field");
    field->setOwned(true);
    field->setFrame(ofRectangle(300, 100, 766, 568));
    screen_->addChild(field, 1, true);
    screen_->prepare();
    screen_->activate();
    frames(20);
    ASSERT_EQ(screen_->getState(), LayoutGroups::StateField);
    Widget* drawer = screen_->findChild("groupsdrawer", false);
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->getFrame().x, 300);
    const ofRectangle basics = screen_->findGroupPicture("basics")->getFrame();
    EXPECT_GE(basics.x, 300);
    draw();
    EXPECT_GT(count(basics, kBasics), 100);
    // nothing of it at the place a second offset would put it
    EXPECT_EQ(count(ofRectangle(basics.x + 300, basics.y + 100, basics.width, basics.height), kBasics), 0);
}

}  // namespace

namespace {

TEST_F(LayoutGroupsDisplay, TheDragCopyFollowsTheTouchAndIsGoneAfterTheRelease) {
    screen_.reset(new LayoutGroups());
    screen_->prepare();
    screen_->activate();
    frames(20);
    tapGroup("basics");
    frames(20);
    ASSERT_EQ(screen_->getState(), LayoutGroups::StateRight);
    ElementImage* fire = screen_->getRightPanel().findPicture("fire");
    ASSERT_NE(fire, nullptr);
    const ofRectangle own = fire->getFrame();
    auto lit = [this](const ofRectangle& r) {
        return gltest::countPixels(pixels, kW, kH, r.x, r.y, r.x + r.width, r.y + r.height,
                                   [](const Rgb& got) { return got.r + got.g + got.b > 60; });
    };
    // the middle of the field is empty while only one panel is open
    const ofRectangle middle(kW / 2 - own.width / 2, kH / 2 - own.height / 2, own.width, own.height);
    draw();
    ASSERT_EQ(lit(middle), 0);
    ASSERT_GT(lit(own), 100);

    // pressed and moved: the copy is drawn where the touch took it
    const ofPoint grab(own.x + own.width / 2, own.y + own.height / 2);
    screen_->touchDown(grab);
    ASSERT_NE(screen_->getDragCopy(), nullptr);
    screen_->touchMoved(ofPoint(kW / 2, kH / 2));
    draw();
    EXPECT_GT(lit(middle), 100);
    // far from its copy the source is drawn whole
    EXPECT_GT(lit(own), 100);

    // released over nothing: the copy is kept but not drawn
    screen_->touchUp(ofPoint(kW / 2, kH / 2));
    EXPECT_NE(screen_->getDragCopy(), nullptr);
    draw();
    EXPECT_EQ(lit(middle), 0);
}

}  // namespace
