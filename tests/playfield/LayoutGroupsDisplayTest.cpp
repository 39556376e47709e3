// The portrait play screen drawn into a real window after a script of taps: two groups are
// opened one after the other and both panel pictures end fully shown at the field's edges.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DemoGameDisplayFixture.h"
#include "playfield/GroupImage.h"
#include "playfield/LayoutGroups.h"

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

}  // namespace
