/*
 * Checks how the manager turns XML descriptions into element cells, additions, frames, colours and
 * captions. Most tests write a small description, load it into a fresh manager and compare its
 * answers, including those for names and kinds the file lacks. Loading adds up: a later file does
 * not replace an entry that is already there. Use counts show that the pictures taken are given
 * back when the manager dies. The last test needs no file and checks only how a record's frame
 * kind is chosen.
 */
#include "playfield/ElementImagesManager2.h"

#include <gtest/gtest.h>

#include "ImageManagersFixture.h"
#include "app/Config.h"
#include "game/Commodity.h"
#include "graphics/ScalingImage.h"
#include "graphics/ScreenScale.h"

namespace {

class ElementImagesManager2Test : public ::testing::Test, public ImageManagersFixture {};

// Each entry sets off one rule: a fractional column, a name found on two sheets, a path that
// climbs out of the resource folder, a kind with a colour only, and a colour that cannot be read.
// Layer paths resolve under "elements/", while the Layout images spell that folder out.
const char* const kTwoSheets =
    "<Background><Size width='80' height='80'/>"
    "<Layer name='fire' x='2.7' y='1' path='elements_0.png'/>"
    "<Layer name='both' x='3' y='0' path='elements_0.png'/>"
    "<Layer name='both' x='0' y='0' path='zz.png'/>"
    "<Layer name='lost' x='0' y='0' path='../../../outside.png'/>"
    "</Background>"
    "<Layout color='ff112233'>"
    "<Solid image='elements/border_solid.png'/>"
    "<NoPair color='ff00ff00'/>"
    "<Final color='nothex'/>"
    "</Layout>";

TEST_F(ElementImagesManager2Test, CellsAreColumnTimesWidthDividedByTheBaseFactorAndTheFirstSheetWins) {
    // The factor has to be in place before the file is loaded. It halves position and size alike:
    // column 3 of 80-wide cells gives 3 * 80 / 2 = 120, with a width of 40.
    ScreenScale::instance().baseFactor = 2.0f;
    write("elements/test.xml", kTwoSheets);
    ElementImagesManager2 manager;
    manager.loadFile("elements/test.xml");
    EXPECT_TRUE(manager.loaded);

    ImageRect fire = manager.getElementImage("fire");
    ASSERT_NE(fire.image, nullptr);
    // column 2 (2.7 truncated), row 1 of 80 x 80 cells, halved by the base factor
    EXPECT_EQ(fire.rect, ofRectangle(80, 40, 40, 40));
    // "elements_0.png" sorts before "zz.png": the cell at column 3 stays
    EXPECT_EQ(manager.getElementImage("both").rect, ofRectangle(120, 0, 40, 40));
    // a sheet outside the resource folder is refused: the cell stays, without a picture
    EXPECT_EQ(manager.getElementImage("lost").image, nullptr);
    EXPECT_EQ(manager.getElementImage("nobody").image, nullptr);
    EXPECT_EQ(manager.getElementImage("nobody").rect, ofRectangle());
}

// The Layout colour is handed down only to kinds that have a child in the Layout: Solid names no
// colour and Final an unreadable one, so both take 0xFF112233, while NoPair keeps its own. Ghost
// has no child at all and answers opaque black instead.
TEST_F(ElementImagesManager2Test, LayoutKindsTakeTheirColoursAndPicturesAndMissingKindsAnswerDefaults) {
    write("elements/test.xml", kTwoSheets);
    ElementImagesManager2 manager;
    manager.loadFile("elements/test.xml");

    ImageRect solid = manager.getFrame(kFrameSolid);
    ASSERT_NE(solid.image, nullptr);
    EXPECT_EQ(solid.rect, ofRectangle(0, 0, 100, 120));
    EXPECT_EQ(manager.getFrameColor(kFrameSolid), 0xFF112233u) << "the Layout colour";
    // a kind with a colour and no picture: no frame, no effect on the largest frame
    EXPECT_EQ(manager.getFrame(kFrameNoPair).image, nullptr);
    EXPECT_EQ(manager.getFrameColor(kFrameNoPair), 0xFF00FF00u);
    EXPECT_EQ(manager.getFrameColor(kFrameFinal), 0xFF112233u) << "a colour that is not hexadecimal";
    EXPECT_EQ(manager.maxFrameSize, ofPoint(100, 120, 0));
    // no Ghost child: no frame, black, and the caption is still the locked text
    EXPECT_EQ(manager.getFrame(kFrameGhost).image, nullptr);
    EXPECT_EQ(manager.getFrame(kFrameGhost).rect, ofRectangle());
    EXPECT_EQ(manager.getFrameColor(kFrameGhost), 0xFF000000u);

    // The caption depends on the kind number alone and not on a loaded frame, so kFrameGhost
    // answers "LOCKED" even though this Layout has no Ghost.
    struct {
        int kind;
        const char* caption;
    } captions[] = {{kFrameSolid, "fire"},  {kFrameNoPair, "fire"},      {kFrameFinal, "fire"},
                    {kFrameGhost, "LOCKED"}, {kFrameDublicate, "fire"},   {kFrameTransparency, "fire"},
                    {kFrameShadow, ""},      {kFrameSelectBorder, ""},    {kFrameSubstrate, "fire"},
                    {kFrameOverflow, ""},    {0, ""},                     {1, ""}};
    for (const auto& c : captions) EXPECT_EQ(manager.getCaption("fire", c.kind), c.caption) << c.kind;
}

TEST_F(ElementImagesManager2Test, WithoutALayoutEveryKindGetsItsDefaultPictureAndASecondLoadChangesNothing) {
    write("elements/test.xml", "<Background><Size width='80' height='80'/>"
                               "<Layer name='fire' x='1' y='0' path='elements_0.png'/></Background>");
    ElementImagesManager2 manager;
    manager.loadFile("elements/test.xml");
    EXPECT_NE(manager.getFrame(kFrameSolid).image, nullptr);
    EXPECT_NE(manager.getFrame(kFrameGhost).image, nullptr);
    EXPECT_NE(manager.getFrame(kFrameSubstrate).image, nullptr);
    // Transparency has no default picture, which is why the element widget falls back to the solid
    // frame for it.
    EXPECT_EQ(manager.getFrame(kFrameTransparency).image, nullptr);
    EXPECT_EQ(manager.getFrame(kFrameShadow).image, nullptr) << "not in the test folder";
    const ImageRect fire = manager.getElementImage("fire");
    const ofPoint size = manager.maxFrameSize;
    ScalingImage* solid = manager.getFrame(kFrameSolid).image;

    // This file differs from the first in cell size, column and solid picture, so an entry wrongly
    // replaced would show up in the rectangle or the image pointer.
    write("elements/other.xml", "<Background><Size width='40' height='40'/>"
                                "<Layer name='fire' x='0' y='0' path='elements_0.png'/></Background>"
                                "<Layout><Solid image='elements/border_orange.png'/></Layout>");
    manager.loadFile("elements/other.xml");
    manager.loadFile("elements/test.xml");
    EXPECT_EQ(manager.getElementImage("fire").rect, fire.rect);
    EXPECT_EQ(manager.getFrame(kFrameSolid).image, solid) << "the first layout of a kind stays";
    EXPECT_EQ(manager.maxFrameSize, size);

    // an unreadable file changes nothing either
    manager.loadFile("elements/missing.xml");
    EXPECT_EQ(manager.getElementImage("fire").rect, fire.rect);
}

// The second file repeats "map", so the addition picked up for the refused entry must be returned
// at once and the count stays 1. The solid frame is taken anew by each Layout although the first
// one stays in use, so its count reaches 2 and both uses have to be given back.
TEST_F(ElementImagesManager2Test, EveryPictureTakenIsGivenBackOnceAlsoAdditionsOfNamesAlreadyPresent) {
    write("elements/one.xml", "<Background><Size width='80' height='80'/>"
                              "<Layer name='map' x='0' y='0' path='elements_0.png' addition='quest_mark.png'/>"
                              "</Background><Layout><Solid image='elements/border_solid.png'/></Layout>");
    write("elements/two.xml", "<Background><Size width='80' height='80'/>"
                              "<Layer name='map' x='1' y='0' path='elements_0.png' addition='quest_mark.png'/>"
                              "</Background><Layout><Solid image='elements/border_solid.png'/></Layout>");
    {
        // The inner block ends the manager's life before the final counts are read.
        ElementImagesManager2 manager;
        manager.loadFile("elements/one.xml");
        EXPECT_EQ(useCount("elements/quest_mark.png"), 1);
        EXPECT_EQ(useCount("elements/elements_0.png"), 1);
        ImageRect addition = manager.getElementAddition("map");
        ASSERT_NE(addition.image, nullptr);
        EXPECT_EQ(addition.rect, ofRectangle(0, 0, 100, 120));
        EXPECT_EQ(manager.getElementAddition("fire").image, nullptr);

        manager.loadFile("elements/two.xml");
        // the second file's entry for "map" is not kept, nor its addition
        EXPECT_EQ(useCount("elements/quest_mark.png"), 1);
        EXPECT_EQ(useCount("elements/elements_0.png"), 1) << "one use per sheet path";
        EXPECT_EQ(useCount("elements/border_solid.png"), 2) << "one use per frame acquisition";
    }
    EXPECT_EQ(useCount("elements/quest_mark.png"), 0);
    EXPECT_EQ(useCount("elements/elements_0.png"), 0);
    EXPECT_EQ(useCount("elements/border_solid.png"), 0);
}

int64_t fixedNow() { return 1000; }

// A ghost time counts only above zero: -3 is passed over and the unpaired record becomes
// kFrameNoPair. Final with its mark off does not end the search but falls through to the pair
// check, so the third case gives no-pair and the sixth, which has a pair, gives solid.
TEST_F(ElementImagesManager2Test, FrameKindForFollowsGhostThenFinalThenNoPair) {
    app.setConfig(std::unique_ptr<Config>(new Config()));
    Commodity::setClock(&fixedNow);
    struct Case {
        int64_t ghost;
        bool isFinal, hasPair, finalMark, noPairMark;
        int want;
    } cases[] = {
        {5, true, false, true, true, kFrameGhost},
        {0, true, false, true, true, kFrameFinal},
        {0, true, false, false, true, kFrameNoPair},
        {0, false, false, false, false, kFrameSolid},
        {0, false, true, true, true, kFrameSolid},
        {0, true, true, false, true, kFrameSolid},
        {-3, false, false, false, true, kFrameNoPair},
    };
    for (const Case& c : cases) {
        app.getConfig()->setUInt("initgame_params_final", c.finalMark ? 2000 : 0);
        app.getConfig()->setUInt("initgame_params_nonpaired", c.noPairMark ? 2000 : 0);
        Game::ElementInfo record;
        record.ghostTime = c.ghost;
        record.isFinal = c.isFinal;
        record.hasPair = c.hasPair;
        EXPECT_EQ(ElementImagesManager2::frameKindFor(&record), c.want)
            << c.ghost << c.isFinal << c.hasPair << c.finalMark << c.noPairMark;
    }
    // This fixture has no TearDown to reset the shared clock. The loop uses EXPECT, not ASSERT, so
    // a failed case still gets here.
    Commodity::setClock(nullptr);
}

}  // namespace
