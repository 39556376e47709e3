// The closed-groups grid: pictures placed by the demo template, a pattern without a cell or
// more names than pictures left out safely, clicks while animating ignored, and the open and
// close animations' end states.
#include "playfield/GroupLandscapeWidgetGroups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LandscapeFixture.h"
#include "playfield/GroupImage.h"

using namespace landscapetest;

namespace {

class LandscapeGroups : public LandscapeFixture {
protected:
    void SetUp() override {
        LandscapeFixture::SetUp();
        current()->openElement("steam", 0, true);  // weather
        current()->openElement("mud", 0, true);    // land
        loadPage("groups_landscape.xml");
    }
};

TEST_F(LandscapeGroups, PicturesFollowTheTemplatesPatternCentredInTheGrid) {
    GroupLandscapeWidgetGroups* grid = groups(0);
    ASSERT_EQ(grid->getNames(), (std::vector<std::string>{"basics", "land", "weather"}));
    ASSERT_EQ(grid->getPictures().size(), 3u);
    // pattern "3": (0,0) (1,0) (0,1); group pictures of 120 fit the 613 x 560 grid unshrunk
    EXPECT_FLOAT_EQ(grid->getCellWidth(), 120);
    EXPECT_FLOAT_EQ(grid->getCellHeight(), 120);
    const float x0 = (613 - 240) * 0.5f, y0 = (560 - 240) * 0.5f;
    EXPECT_EQ(grid->getPictures()[0]->getFrame(), ofRectangle(x0, y0, 120, 120));
    EXPECT_EQ(grid->getPictures()[1]->getFrame(), ofRectangle(x0 + 120, y0, 120, 120));
    EXPECT_EQ(grid->getPictures()[2]->getFrame(), ofRectangle(x0, y0 + 120, 120, 120));
    EXPECT_EQ(grid->getPictures()[2]->getGroup(), "weather");
}

TEST_F(LandscapeGroups, APatternWithoutACellOrANameWithoutAPictureIsLeftOut) {
    GroupLandscapeWidgetGroups* grid = groups(0);
    // the pattern for three groups loses its third cell
    Widget* pattern = grid->getTemplate().findChild("3", false);
    ASSERT_NE(pattern, nullptr);
    pattern->removeChild(pattern->findChild("2", false));
    grid->layoutChildren();
    EXPECT_TRUE(grid->getPictures()[0]->isVisible());
    EXPECT_FALSE(grid->getPictures()[2]->isVisible());

    // four names, three pictures (a group opened while the grid is shown)
    grid->setNames({"basics", "land", "weather", "energy"});
    grid->layoutChildren();
    grid->playOpenAnimation("energy", ofRectangle(0, 0, 96, 96), 100, 0);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_FALSE(grid->isAnimating());
    grid->playCloseAnimation("energy", ofRectangle(0, 0, 96, 96), 100);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_FALSE(grid->isAnimating());
    EXPECT_TRUE(grid->isVisible());
    // a count without any pattern leaves the pictures where they are
    const ofRectangle before = grid->getPictures()[0]->getFrame();
    grid->setNames(std::vector<std::string>(40, "basics"));
    grid->layoutChildren();
    EXPECT_EQ(grid->getPictures()[0]->getFrame(), before);
}

TEST_F(LandscapeGroups, AClickOpensTheGroupAndClicksWhileAnimatingAreIgnored) {
    GroupLandscapeWidgetGroups* grid = groups(0);
    GroupImage* land = grid->getPictures()[1];
    const ofRectangle home = land->getFrame();
    grid->buttonClicked(land);
    EXPECT_EQ(elements(0)->getGroup(), "land");
    EXPECT_TRUE(grid->isAnimating());
    grid->buttonClicked(grid->getPictures()[2]);
    EXPECT_EQ(elements(0)->getGroup(), "land");
    runUntilIdle();
    EXPECT_FALSE(grid->isVisible());
    EXPECT_FLOAT_EQ(grid->getAlpha(), 1.0f);
    // the picture flew onto the element grid's group picture
    const ofRectangle target = elements(0)->getPlaceholderRect();
    const ofPoint p = Widget::convertPoint(ofPoint(target.x, target.y, 0), elements(0), grid);
    EXPECT_EQ(land->getFrame(), ofRectangle(p.x, p.y, target.width, target.height));

    // closing brings it home and the others back
    game()->closeGroup(elements(0), "land", false);
    EXPECT_TRUE(grid->isVisible());
    runUntilIdle();
    EXPECT_EQ(land->getFrame(), home);
    EXPECT_FLOAT_EQ(grid->getPictures()[0]->getAlpha(), 1.0f);
    EXPECT_FALSE(elements(0)->isVisible());
}

}  // namespace
