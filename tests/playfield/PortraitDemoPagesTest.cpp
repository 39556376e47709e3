// The demo pages of the portrait window (data/aspect/768x1366): every listed page is made by
// its class and its layout file loads; the play page arranges the demo game's groups on its
// field with the toolbar following the state; the reaction pages present a reaction and the
// result page hands the groups' places to the play page.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <typeinfo>

#include "DemoImages.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Config.h"
#include "app/MessageLists.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameRegistry.h"
#include "title/TitleRegistry.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "gui/Layout.h"
#include "gui/LayoutManager.h"
#include "desktop/SteamDevice.h"
#include "playfield/GroupImage.h"
#include "playfield/GroupImagesManager.h"
#include "playfield/LayoutGroups.h"
#include "screens/LayoutHint1.h"
#include "playfield/LayoutReaction.h"
#include "playfield/LayoutReactionResult.h"
#include "game/GameModule.h"
#include "playfield/PlayfieldModule.h"

namespace {

// Each test gets its own application with the portrait folder selected, the demo game loaded and
// an empty folder for saves, so nothing a page stores reaches another test.
class PortraitDemoPages : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration comes first because createLayout finds pages by class name, and the game
        // and layout files loaded later name their classes in the same way.
        registerAllClasses();
        registerGameClasses();
        registerConditionClasses();
        registerCommodityClasses();
        demo.app.setAspectFolder("768x1366");
        // The portrait folder is the first variant and the landscape one the second, both at scale
        // 1, so picture sizes are not changed by the choice of folder.
        demo.images->setVariant(0, {"768x1366", 1.0f});
        demo.images->setVariant(1, {"1366x768", 1.0f});
        demo.app.setConfig(std::unique_ptr<Config>(new Config()));
        demo.app.setDocumentRoot(saves.path());
        PlayfieldModule::of(demo.app).loadGroupImages();
        PlayfieldModule::of(demo.app).loadElementImages();
        // The instance is a plain pointer to the fixture's own member, so TearDown has to clear it
        // before the member is destroyed.
        Device::setInstance(&device);
        GameFlow& flow = GameModule::of(demo.app).getGameFlow();
        flow.init(demo.app.resourcePath("tessel_zorvan.xml"));
        flow.setCurrentGame("main_game_1");
        game = flow.getCurrentGame();
    }
    void TearDown() override { Device::setInstance(nullptr); }
    static void step(Layout& page, double ms) {
        // update gets a local variable, so whatever it leaves there cannot change the time of the
        // next step.
        double e = ms;
        page.update(e);
    }
    static ofPoint centre(const ofRectangle& r) { return ofPoint(r.x + r.width * 0.5f, r.y + r.height * 0.5f); }

    ScopedScreen screen{768, 1366};
    DemoImages demo;
    TempDir saves;
    SteamDevice device;
    Game* game = nullptr;
};

TEST_F(PortraitDemoPages, EveryListedPageIsMadeByItsClassAndLoadsItsFile) {
    LayoutManager layouts;
    layouts.loadLayouts("layouts.xml");
    EXPECT_FALSE(layouts.isLandscape());
    // Only these four pages have their exact class checked; other listed pages just have to be
    // created and load their file.
    const std::map<std::string, const std::type_info*> classes = {
        {"Groups", &typeid(LayoutGroups)},
        {"Reaction", &typeid(LayoutReaction)},
        {"ReactionResult", &typeid(LayoutReactionResultPortrait)},
        {"Hint1", &typeid(LayoutHint1)},
    };
    for (const char* name : {"WinSplash", "MainMenu", "Groups", "Reaction", "ReactionResult", "Hint1"})
        EXPECT_EQ(layouts.getLayoutInfos().count(name), 1u) << name;
    for (const auto& entry : layouts.getLayoutInfos()) {
        if (entry.first == "WinSplash") continue;  // the splash page lives with the platform layer
        std::unique_ptr<Layout> page(createLayout(entry.second.className));
        // A class name that is not registered must stop the test here, before the page is used.
        ASSERT_NE(page, nullptr) << entry.first;
        auto expected = classes.find(entry.first);
        if (expected != classes.end()) {
            // typeid gives the class of the created object only when applied to a reference to it;
            // applied to the pointer it would name the pointer type.
            const Layout& made = *page;
            EXPECT_EQ(typeid(made), *expected->second) << entry.first;
        }
        page->loadXmlFile(entry.second.xmlFile);
        EXPECT_TRUE(page->isXmlLoaded()) << entry.first << ": " << entry.second.xmlFile;
    }
}

TEST_F(PortraitDemoPages, ThePlayPageArrangesTheGroupsOnItsFieldAndItsToolbarFollowsTheState) {
    ASSERT_NE(game, nullptr);
    // The element is opened before the page exists, so that prepare already finds the groups it
    // has to arrange.
    game->openElement("steam", 0, true);
    LayoutGroups page;
    page.loadXmlFile("groups_portrait.xml");
    ASSERT_TRUE(page.isXmlLoaded());
    page.prepare();
    EXPECT_EQ(page.getFieldRect(), ofRectangle(134, 150, 500, 1040));
    EXPECT_EQ(page.getBackground(), "portrait/play_background.png");
    EXPECT_EQ(page.getReactionBackground(), "portrait/reaction_play_background.png");
    EXPECT_EQ(game->get("reaction_game_background"), "portrait/reaction_play_background.png");
    // The first step passes no time and the second 250 ms. The frames compared below are the
    // resting ones, so the state is asserted before they are read.
    step(page, 0);
    step(page, 250);
    ASSERT_EQ(page.getState(), LayoutGroups::StateField);
    // two groups in one centred column of 84-unit cells
    ASSERT_NE(page.findGroupPicture("basics"), nullptr);
    ASSERT_NE(page.findGroupPicture("weather"), nullptr);
    // The field's centre is (384, 670), from 134 + 250 and 150 + 520. Two cells of 84 make a
    // column 168 high that starts at 670 - 84 = 586.
    EXPECT_EQ(page.findGroupPicture("basics")->getFrame(), ofRectangle(342, 586, 84, 84));
    EXPECT_EQ(page.findGroupPicture("weather")->getFrame(), ofRectangle(342, 670, 84, 84));
    Widget* pause = page.findChild("pause", true);
    Widget* back = page.findChild("back", true);
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(pause->isVisible());
    EXPECT_FALSE(back->isVisible());

    // two taps: "basics" opens on the right, "weather" on the left; both panel pictures stand
    // wholly on the screen, half outside the field
    const ofPoint basics = centre(page.findGroupPicture("basics")->getFrame());
    // A tap is a press and a release at the same point; the step after it gives the panel time to
    // open.
    page.touchDown(basics);
    page.touchUp(basics);
    step(page, 250);
    ASSERT_EQ(page.getState(), LayoutGroups::StateRight);
    EXPECT_FALSE(pause->isVisible());
    EXPECT_TRUE(back->isVisible());
    // The frame is read again at this moment because opening the first panel may have moved the
    // remaining picture; a place remembered from StateField could miss it.
    const ofPoint weather = centre(page.findGroupPicture("weather")->getFrame());
    page.touchDown(weather);
    page.touchUp(weather);
    step(page, 250);
    ASSERT_EQ(page.getState(), LayoutGroups::StateBoth);
    // Each picture is centred on an edge of the field: 134 - 100 = 34 on the left and 634 - 100 =
    // 534 on the right, which leaves 34 units to the screen edge on both sides.
    EXPECT_EQ(page.getLeftPanel().picture()->getFrame(), ofRectangle(34, 550, 200, 240));
    EXPECT_EQ(page.getRightPanel().picture()->getFrame(), ofRectangle(534, 550, 200, 240));
    // and so do their halos, which reach beyond the pictures by the halo's share of a cell
    const ofPoint cell = PlayfieldModule::of(demo.app).getGroupImagesManager()->maxGroupSize;
    ScalingImage* halo = demo.app.getImageManager()->getImage(GroupImage::kHaloPicture);
    ASSERT_NE(halo, nullptr);
    for (GroupImage* picture : {page.getLeftPanel().picture(), page.getRightPanel().picture()}) {
        const ofRectangle r = picture->getFrame();
        // The halo is scaled like the picture it surrounds, by frame width over cell width. With
        // 34 units free on each side of a 200 wide picture it may be 268 wide at most, so a halo
        // image up to 1.34 cells wide passes.
        const float haloWidth = halo->getWidth() * r.width / cell.x;
        EXPECT_GE(r.x + (r.width - haloWidth) / 2, 0.0f) << picture->getGroup();
        EXPECT_LE(r.x + (r.width + haloWidth) / 2, 768.0f) << picture->getGroup();
    }
    // Gives back the halo taken above just for its width, under the same name, so the test leaves
    // no extra use of it in the image manager.
    demo.app.getImageManager()->releaseImage(GroupImage::kHaloPicture);
    // The sizes also tell which group went where: "basics", tapped first, fills the right panel,
    // and "weather" the left.
    EXPECT_EQ(page.getRightPanel().size(), 4u);
    EXPECT_EQ(page.getLeftPanel().size(), 1u);

    // the toolbar's back closes both panels
    EXPECT_TRUE(page.handleCommand("2groups", {}));
    step(page, 250);
    EXPECT_EQ(page.getState(), LayoutGroups::StateField);
    page.unload();
}

TEST_F(PortraitDemoPages, TheReactionPagesPresentAReactionAndHandTheGroupsToThePlayPage) {
    // Two reacting elements with their places on the screen and one new result, in the form the
    // play page would hand over.
    const std::string description =
        R"({"game":"main_game_1","elements":[{"name":"water","rect":"100,600,80,80"},)"
        R"({"name":"fire","rect":"500,600,80,80"}],"results":[{"name":"steam","new":true}],)"
        R"("properties":[{"name":"heat","value":"5"}],"sources":["water","fire"],"cost":1})";
    LayoutReaction reaction;
    reaction.loadXmlFile("reaction.xml");
    // The message has to be in the list before prepare, since the page receives no other
    // description of its reaction.
    demo.app.getMessageLists().add("REACTION_ELEMENTS", description);
    reaction.prepare();
    EXPECT_EQ(reaction.getPictures().size(), 3u);
    // Has to come before the result page is prepared: the two pages share no object in this test
    // except the application, and the title "steam" must travel through it.
    reaction.storeResultAndLeave();
    reaction.unload();

    LayoutReactionResultPortrait result;
    result.loadXmlFile("reaction_result.xml");
    result.prepare();
    EXPECT_EQ(result.getTitle(), "steam");
    ASSERT_EQ(result.getRecords().size(), 1u);
    // the result's group picture ends in the middle of the portrait screen, above the
    // element picture, which it must not cover
    for (int i = 0; i < 20; ++i) step(result, 20);
    const ofRectangle group = result.getRecords()[0].group->getFrame();
    const ofRectangle element = result.getRecords()[0].element->getFrame();
    // 384 is the middle of the 768 wide screen; one unit of tolerance allows for rounded sizes.
    // The 20 steps before this make 400 ms, enough for the picture to arrive.
    EXPECT_NEAR(group.x + group.width * 0.5f, 384.0f, 1.0f);
    EXPECT_NEAR(element.x + element.width * 0.5f, 384.0f, 1.0f);
    EXPECT_LE(group.y + group.height, element.y);
    EXPECT_NE(result.findChild("back", true), nullptr);
    result.handleCommand("back", {});
    EXPECT_TRUE(result.isBackPressed());
    const std::string initial = demo.app.getMessageLists().pop("GROUPS_INITIAL");
    // rfind with position 0 can match only at the start, so this tests that "weather", the group
    // of the result, comes first; what follows the comma is left open.
    EXPECT_EQ(initial.rfind("weather,", 0), 0u) << initial;
    result.unload();
}

}  // namespace
