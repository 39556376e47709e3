/*
 * Builds element widgets from layout snippets, through the class factory where a layout is read,
 * and checks what preparing and unloading do to their state and their pictures. The fixture loads
 * the group and element images first, so a prepared widget can be compared with the cell the image
 * manager holds for the same name. Queue messages and game properties are read at prepare, so the
 * tests set them beforehand. Use counts of shared pictures are compared with a starting value
 * taken inside the test, since loading may already hold some.
 */
#include "playfield/ElementWidget.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>

#include "DemoImages.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/MessageLists.h"
#include "game/GameFlow.h"
#include "online/DynamicImage.h"
#include "game/GameModule.h"
#include "playfield/PlayfieldModule.h"

namespace {

// The members are destroyed in reverse order, so the demo application goes before the screen and
// the temporary folder it uses.
class ElementWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        demo.app.setDocumentRoot(dir.path());
        PlayfieldModule::of(demo.app).loadGroupImages();
        PlayfieldModule::of(demo.app).loadElementImages();
    }
    // The snippet must parse to a root element, because its tag picks the class to create. The
    // result is null when the factory makes nothing. The document dies on return, so a widget can
    // keep no pointer into it.
    std::unique_ptr<Widget> fromXml(const std::string& xml) {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        std::unique_ptr<Widget> widget(createWidget(document.RootElement()->Value()));
        if (widget) widget->loadXml("", document.RootElement());
        return widget;
    }

    TempDir dir;
    ScopedScreen screen{1366, 768};
    DemoImages demo;
};

TEST_F(ElementWidgetTest, FrameWordsAreExactAndAbsentKeepsSolid) {
    // The attribute text starts with a space because it is pasted straight after element='fire'. A
    // missing attribute gives kFrameSolid, while an unknown word gives 0: 'Solid' and 'nopair'
    // differ from known words only in case, and both end at 0.
    const struct {
        const char* attribute;
        int kind;
    } cases[] = {{"", kFrameSolid},           {" frame='solid'", kFrameSolid}, {" frame='noPair'", kFrameNoPair},
                 {" frame='final'", kFrameFinal}, {" frame='ghost'", kFrameGhost}, {" frame='transparency'", kFrameTransparency},
                 {" frame='Solid'", 0},         {" frame='nopair'", 0}};
    for (const auto& c : cases) {
        std::unique_ptr<Widget> widget = fromXml(std::string("<ElementWidget element='fire'") + c.attribute + "/>");
        ElementWidget* element = dynamic_cast<ElementWidget*>(widget.get());
        ASSERT_NE(element, nullptr) << "registered as ElementWidget";
        EXPECT_EQ(element->getFrameKind(), c.kind) << c.attribute;
        EXPECT_EQ(element->getElementName(), "fire");
    }
}

TEST_F(ElementWidgetTest, AQueueKeyHandsOverOneElementPerPrepare) {
    std::unique_ptr<Widget> widget = fromXml("<ElementWidget element='fire' queue_key='K' show_name='0'/>");
    ElementWidget* element = dynamic_cast<ElementWidget*>(widget.get());
    ASSERT_NE(element, nullptr);
    EXPECT_FALSE(element->isShowName());
    EXPECT_EQ(element->getFrame(), ofRectangle(0, 0, 100, 120)) << "no size in the layout: the frame's own";
    MessageLists& lists = demo.app.getMessageLists();
    // Two messages wait under one key; each prepare takes the oldest, so water comes first and
    // steam after the next unload and prepare.
    lists.add("K", "water");
    lists.add("K", "steam");
    element->prepare();
    EXPECT_EQ(element->getElementName(), "water");
    // Comparing the layer's cell, not just the name, shows that the picture was rebuilt for the
    // element taken from the queue.
    EXPECT_EQ(element->getLayer(ElementImage::LayerPicture).rect,
              PlayfieldModule::of(demo.app).getElementImagesManager()->getElementImage("water").rect);
    element->unload();
    element->prepare();
    EXPECT_EQ(element->getElementName(), "steam");
    element->unload();
    lists.add("K", "");
    element->prepare();
    EXPECT_EQ(element->getElementName(), "steam") << "an empty message keeps the element";
    EXPECT_FALSE(lists.hasMessages("K")) << "the empty message was taken too";
    // With the list now empty, prepare has nothing to take and steam stays.
    element->prepare();
    EXPECT_EQ(element->getElementName(), "steam");

    // setting the element keeps a bound record and rebuilds nothing
    Game::ElementInfo record;
    // Binding the record switches the picture from steam to fire. The later name "earth" leaves
    // both the record and the layers alone, so the cell is still fire's.
    record.name = "fire";
    element->setInfo(&record);
    element->assignElementName("earth");
    EXPECT_EQ(element->getInfo(), &record);
    EXPECT_EQ(element->getLayer(ElementImage::LayerPicture).rect,
              PlayfieldModule::of(demo.app).getElementImagesManager()->getElementImage("fire").rect);
    element->unload();
}

TEST_F(ElementWidgetTest, APageGivesBackEveryPictureItTookWhenReleased) {
    const std::string sheet = "elements/elements_0.png", mark = "elements/quest_mark.png";
    const int sheetUses = demo.useCount(sheet), markUses = demo.useCount(mark);
    {
        std::unique_ptr<Widget> page = fromXml(
            "<Widget name='page' width='500' height='500'>"
            "<ElementWidget name='a' element='fire' frame='ghost'/>"
            "<ElementWidget name='b' element='treasure'/>"
            "<DynamicImage name='d' image='elements/quest_mark.png'/>"
            "<BkgImage name='bkg' image='elements/quest_mark.png'/>"
            "</Widget>");
        ASSERT_NE(page, nullptr);
        page->prepare();
        // The dynamic image and the background each take the mark once, hence two more uses than
        // at the start.
        EXPECT_EQ(demo.useCount(mark), markUses + 2);
        page->unload();
        EXPECT_EQ(demo.useCount(mark), markUses);
        EXPECT_EQ(demo.useCount(sheet), sheetUses);
        // A second round, followed by the page's destruction at the closing brace, would show up
        // in the counts below if a picture were released twice or kept.
        page->prepare();
        page->unload();
    }
    EXPECT_EQ(demo.useCount(mark), markUses);
    EXPECT_EQ(demo.useCount(sheet), sheetUses);
}

TEST_F(ElementWidgetTest, ADynamicImageTakesASafeNameFromTheCurrentGameOrItsDefault) {
    GameFlow& flow = GameModule::of(demo.app).getGameFlow();
    flow.init(demo.app.resourcePath("tessel_zorvan.xml"));
    flow.setCurrentGame("main_game_1");
    // The game is borrowed from the flow, so the test changes its properties but does not delete
    // it.
    Game* game = flow.getCurrentGame();
    ASSERT_NE(game, nullptr);

    const int markUses = demo.useCount("elements/quest_mark.png");
    DynamicImage image("d");
    image.setDefaultImage("elements/substrate.png");
    image.setPropertyName("REACTION_BACKGROUND_FILENAME");
    // A name that climbs out of the resource folder falls back to the default: in
    // "elements/../../x.png" the first ".." cancels "elements" and the second leaves the root. A
    // "." step is harmless and is dropped from the path that is shown.
    const struct {
        const char* value;  // null: the game has no such property
        const char* shown;
    } cases[] = {
        {nullptr, "elements/substrate.png"},
        {"elements/quest_mark.png", "elements/quest_mark.png"},
        {"../../../etc/passwd", "elements/substrate.png"},
        {"elements/../../x.png", "elements/substrate.png"},
        {"elements/./quest_mark.png", "elements/quest_mark.png"},
    };
    for (const auto& c : cases) {
        // The property outlives each turn of the loop, so a null case has to remove it rather than
        // skip the set.
        if (c.value)
            game->set("REACTION_BACKGROUND_FILENAME", c.value);
        else
            game->remove("REACTION_BACKGROUND_FILENAME");
        image.prepare();
        EXPECT_EQ(image.getImagePath(), c.shown) << (c.value ? c.value : "(none)");
        // Unloading puts the default path back, so no case starts from the name of the one before.
        image.unload();
        EXPECT_EQ(image.getImagePath(), "elements/substrate.png");
    }
    EXPECT_EQ(demo.useCount("elements/quest_mark.png"), markUses);
}

}  // namespace
