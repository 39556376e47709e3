// The element grid: cells filled from a group's entries, the exact-name picture search, the
// drop target by largest overlap, the sketch's use count and the animations' end states.
#include "playfield/GroupLandscapeWidgetElements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LandscapeFixture.h"
#include "playfield/ElementImage.h"
#include "playfield/GroupImage.h"

using namespace landscapetest;

namespace {

class LandscapeElements : public LandscapeFixture {
protected:
    void SetUp() override {
        LandscapeFixture::SetUp();
        // a consumable found three times, so it takes three cells
        current()->openElement("coal", 0, true);
        current()->openElement("coal", 0, true);
        current()->openElement("coal", 0, true);
        current()->openElement("sun", 0, true);
        loadPage("groups_landscape.xml");
    }
};

TEST_F(LandscapeElements, EntriesFillTheCellsPlaceholdersFirstAndRepeatConsumables) {
    BaseGroupLandscapeWidgetElements* grid = elements(0);
    grid->setGroup("energy");
    // energy: coal x3 and sun found; energy, heat, light not yet
    EXPECT_EQ(pictureNames(grid), (std::vector<std::string>{"empty0", "empty1", "empty2", "coal3", "coal4",
                                                            "coal5", "sun6"}));
    EXPECT_EQ(grid->getLaidOutContent(), grid->getContent());
    // each picture sits in its cell, placeholders take the template's picture
    for (Widget* picture : grid->getPictures()) {
        ASSERT_NE(picture->getParent(), nullptr);
        EXPECT_EQ(picture->getPosition().x, 0);
        EXPECT_LE(picture->getFrame().width, picture->getParent()->getFrame().width);
    }
    EXPECT_EQ(grid->getPictures()[0]->getParent()->getName(), "0");
    EXPECT_EQ(grid->getSketchPath(), "groups/sketch/energy.png");
    EXPECT_EQ(demo.useCount("groups/sketch/energy.png"), 1);

    // the game's entries change: the next frame lays the grid out again
    current()->openElement("light", 0, true);
    frame();
    EXPECT_EQ(pictureNames(grid), (std::vector<std::string>{"empty0", "empty1", "coal2", "coal3", "coal4",
                                                            "light5", "sun6"}));
    // another group gives its sketch back
    grid->setGroup("basics");
    EXPECT_EQ(demo.useCount("groups/sketch/energy.png"), 0);
    EXPECT_EQ(demo.useCount("groups/sketch/basics.png"), 1);
}

TEST_F(LandscapeElements, FindPictureMatchesTheWholeElementName) {
    BaseGroupLandscapeWidgetElements* grid = elements(0);
    grid->setGroup("energy");
    BaseElementImage* coal = grid->findPicture("coal");
    ASSERT_NE(coal, nullptr);
    EXPECT_EQ(coal->getName(), "coal3");  // the first of three
    EXPECT_EQ(grid->findPicture("energy"), nullptr);  // a placeholder is no element picture
    EXPECT_EQ(grid->findPicture("coa"), nullptr);
    EXPECT_EQ(grid->findPicture(""), nullptr);

    // names that begin with another name followed by digits or letters are other elements
    grid->clearPictures();
    grid->addPicture(new ElementImage("Fire2", "Fire20"));
    grid->addPicture(new ElementImage("Firebird", "Firebird0"));
    grid->addPicture(new ElementImage("Fire", "Fire1"));
    ASSERT_NE(grid->findPicture("Fire"), nullptr);
    EXPECT_EQ(grid->findPicture("Fire")->getName(), "Fire1");
    EXPECT_EQ(grid->findPicture("Fire2")->getName(), "Fire20");
    EXPECT_EQ(grid->findPicture("Fir"), nullptr);
}

TEST_F(LandscapeElements, DropTargetIsTheLargestOverlapAmongVisibleElementPictures) {
    BaseGroupLandscapeWidgetElements* grid = elements(0);
    grid->setGroup("energy");
    Widget* cells = grid->findChild("elements_placeholder", true);
    ASSERT_NE(cells, nullptr);
    std::vector<Widget*> pictures = grid->getPictures();
    Widget* coal3 = pictures[3];
    Widget* coal4 = pictures[4];
    const ofRectangle a = coal3->getFrame();
    // a copy in the grid's parent space over the cell of coal3 and a little of coal4
    Widget copy("drag");
    const ofPoint origin = Widget::convertPoint(coal3->getPosition(), coal3->getParent(), grid->getParent());
    copy.setFrame(ofRectangle(origin.x + a.width * 0.5f, origin.y, a.width, a.height));
    grid->getParent()->addChild(&copy, 0, true);
    float overlap = 0;
    BaseElementImage* target = grid->findDropTarget(&copy, overlap);
    EXPECT_EQ(target, dynamic_cast<BaseElementImage*>(coal3));
    EXPECT_NEAR(overlap, 0.5f, 1e-4);
    // hidden pictures and placeholders are never targets
    coal3->setVisible(false);
    target = grid->findDropTarget(&copy, overlap);
    EXPECT_TRUE(target == nullptr || target == dynamic_cast<BaseElementImage*>(coal4));
    copy.setFrame(ofRectangle(-5000, -5000, 10, 10));
    EXPECT_EQ(grid->findDropTarget(&copy, overlap), nullptr);
    EXPECT_EQ(overlap, 0.0f);
    copy.detachFromParent();
    EXPECT_EQ(grid->findDropTarget(nullptr, overlap), nullptr);
}

TEST_F(LandscapeElements, AnimationsEndShownOrHiddenWithThePicturesWhole) {
    BaseGroupLandscapeWidgetElements* grid = elements(0);
    grid->setGroup("energy");
    const ofRectangle coal = grid->getPictures()[3]->getFrame();
    grid->playOpenAnimation("energy", 100);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_TRUE(grid->isAnimating());
    for (int i = 0; i < 8; ++i) frame();
    EXPECT_FALSE(grid->isAnimating());
    EXPECT_EQ(grid->getPictures()[3]->getFrame(), coal);
    EXPECT_FLOAT_EQ(grid->getPictures()[3]->getAlpha(), 1.0f);
    ASSERT_NE(grid->getGroupPicture(), nullptr);
    EXPECT_TRUE(static_cast<Widget*>(grid->getGroupPicture())->isVisible());

    grid->playCloseAnimation("energy", 100);
    for (int i = 0; i < 8; ++i) frame();
    EXPECT_FALSE(grid->isAnimating());
    EXPECT_FALSE(grid->isVisible());
    EXPECT_FLOAT_EQ(grid->getPictures()[3]->getAlpha(), 0.0f);

    // the group placeholder's rectangle is given in the grid's own coordinates
    const ofRectangle placeholder = grid->getPlaceholderRect();
    EXPECT_EQ(placeholder, ofRectangle(16, 16, 96, 96));
}

}  // namespace
