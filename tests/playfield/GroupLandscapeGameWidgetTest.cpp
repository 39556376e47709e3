// The landscape play widget on the demo game's play page: opening groups on either side, the
// request queue, the idle notice, the panes and the search buttons, the hint demonstration,
// a page without its right pane, and "e_open_group".
#include "playfield/GroupLandscapeGameWidget.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "LandscapeFixture.h"
#include "playfield/ElementImage.h"
#include "playfield/PaneControllerWidget.h"

using namespace landscapetest;

namespace {

class LandscapeGameWidget : public LandscapeFixture {
protected:
    void SetUp() override {
        LandscapeFixture::SetUp();
        // weather: steam found, cloud, lightning, rain, snow and storm not yet
        current()->openElement("steam", 0, true);
        loadPage("groups_landscape.xml");
    }
};

TEST_F(LandscapeGameWidget, BindsBothPanesWithTheirGridsAndShowsTheClosedGroups) {
    ASSERT_NE(game()->getPane(0), nullptr);
    ASSERT_NE(game()->getPane(1), nullptr);
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        ASSERT_NE(groups(side), nullptr);
        ASSERT_NE(elements(side), nullptr);
        EXPECT_EQ(groups(side)->getSide(), side);
        EXPECT_TRUE(groups(side)->isVisible());
        EXPECT_FALSE(elements(side)->isVisible());
        EXPECT_EQ(game()->getPane(side)->getCurrentPane(), "game");
        // the opened groups of the game, one picture each
        EXPECT_EQ(groups(side)->getNames(), (std::vector<std::string>{"basics", "weather"}));
        EXPECT_EQ(groups(side)->getPictures().size(), 2u);
    }
    EXPECT_TRUE(game()->isShowingClosedGroups());
    EXPECT_EQ(game()->sideName(0), "left");
    EXPECT_EQ(game()->sideName(1), "right");
    EXPECT_EQ(game()->sideName(2), "");
    EXPECT_EQ(game()->findSearchButton(2), nullptr);
}

TEST_F(LandscapeGameWidget, OpeningAGroupShowsPlaceholdersFirstThenFoundElementsAndEndsIdle) {
    EventLog events({"e_group", "event_group_layout_changed"});
    CommandLog commands;
    EXPECT_FALSE(game()->showGroupInSide(0, "weather", false));
    EXPECT_EQ(elements(0)->getGroup(), "weather");
    EXPECT_EQ(elements(0)->getSide(), 0);
    EXPECT_EQ(groups(0)->getOr("current_group", ""), "weather");
    EXPECT_EQ(pictureNames(elements(0)),
              (std::vector<std::string>{"empty0", "empty1", "empty2", "empty3", "empty4", "steam5"}));
    ASSERT_EQ(events.json.size(), 1u);
    EXPECT_EQ(events.json[0], "e_group { \"group_id\" : \"weather\", \"page_id\" : 0, \"action\" : \"open\" }");
    EXPECT_TRUE(game()->isBusy());

    // 200 ms of animation: busy through the frames, idle after them, the notice once
    int frames = 0;
    while (game()->isBusy() && frames < 100) {
        double elapsed = 16;
        root->update(elapsed);
        ++frames;
    }
    EXPECT_GE(frames, 12);
    EXPECT_LE(frames, 14);
    EXPECT_FALSE(game()->isBusy());
    EXPECT_TRUE(elements(0)->isVisible());
    EXPECT_FALSE(groups(0)->isVisible());
    EXPECT_EQ(events.counts["event_group_layout_changed"], 1);
    EXPECT_EQ(commands.counts["grp_layout_changed"], 1);
    // the group is in place: the same request is done at once and says so
    EXPECT_TRUE(game()->showGroupInSide(0, "weather", false));
    EXPECT_FALSE(game()->isShowingClosedGroups());
}
}  // namespace

namespace {

// Frames until the queue is empty and nothing animates (at most `limit`).
void drain(LandscapeFixture* fixture, GroupLandscapeGameWidget* widget, Widget* root, int limit = 400) {
    for (int i = 0; i < limit && (widget->isBusy() || !widget->requests().empty()); ++i) {
        double elapsed = 16;
        root->update(elapsed);
    }
}

TEST_F(LandscapeGameWidget, ARequestWithTheLeftSideReadyAndTheRightNotStaysAtTheFront) {
    game()->showPanel(1, "search_panel", "");
    runUntilIdle();
    ASSERT_EQ(game()->getPane(1)->getCurrentPane(), "search_panel");

    // left: no group is shown, so the empty group is in place; right: its pane must come back
    game()->queueGroupRequest(true, "", true, "weather");
    EXPECT_FALSE(game()->processNextRequest());
    ASSERT_EQ(game()->requests().size(), 1u);
    EXPECT_TRUE(game()->requests().front().openRight);
    EXPECT_TRUE(game()->getPane(1)->isBusy());
    EXPECT_FALSE(game()->processNextRequest());
    EXPECT_EQ(game()->requests().size(), 1u);

    drain(this, game(), root.get());
    EXPECT_TRUE(game()->requests().empty());
    EXPECT_EQ(game()->getPane(1)->getCurrentPane(), "game");
    EXPECT_EQ(elements(1)->getGroup(), "weather");
    EXPECT_TRUE(elements(1)->isVisible());
    EXPECT_FALSE(elements(0)->isVisible());
}

TEST_F(LandscapeGameWidget, SwitchingGroupsClosesTheFirstNamingTheSecondThenOpensIt) {
    // nothing shown: a request for the empty group is done at once
    game()->queueCloseGroups();
    EXPECT_TRUE(game()->processNextRequest());
    EXPECT_TRUE(game()->requests().empty());

    game()->queueGroupRequest(true, "basics", false, "");
    drain(this, game(), root.get());
    ASSERT_EQ(elements(0)->getGroup(), "basics");

    EventLog events({"e_group"});
    game()->queueGroupRequest(true, "weather", false, "");
    frame();
    ASSERT_EQ(events.json.size(), 1u);
    EXPECT_EQ(events.json[0], "e_group { \"group_id\" : \"weather\", \"page_id\" : 0, \"action\" : \"close\" }");
    EXPECT_EQ(game()->requests().size(), 1u);
    drain(this, game(), root.get());
    ASSERT_EQ(events.json.size(), 2u);
    EXPECT_EQ(events.json[1], "e_group { \"group_id\" : \"weather\", \"page_id\" : 0, \"action\" : \"open\" }");
    EXPECT_EQ(elements(0)->getGroup(), "weather");
    EXPECT_TRUE(elements(0)->isVisible());

    // closing both sides brings the closed groups back
    game()->queueCloseGroups();
    drain(this, game(), root.get());
    EXPECT_TRUE(game()->isShowingClosedGroups());
    EXPECT_TRUE(groups(0)->isVisible());
    EXPECT_EQ(groups(0)->getOr("current_group", "?"), "");
}

TEST_F(LandscapeGameWidget, ThePageComingBackKeepsAnOpenGroupOverTheClosedGroups) {
    // as after a reaction: the page is unloaded and prepared again with the left group open
    game()->queueGroupRequest(true, "basics", false, "");
    drain(this, game(), root.get());
    ASSERT_TRUE(elements(0)->isVisible());
    root->deactivate();
    root->unload();
    root->prepare();
    root->activate();
    runUntilIdle();
    EXPECT_TRUE(elements(0)->isVisible());
    EXPECT_EQ(elements(0)->getGroup(), "basics");
    EXPECT_FALSE(groups(0)->isVisible()) << "closed groups drawn over the open group";
    // the side without a group still shows its closed groups
    EXPECT_TRUE(groups(1)->isVisible());
    EXPECT_FALSE(elements(1)->isVisible());
}

TEST_F(LandscapeGameWidget, ThePageRenewedForAnotherGameClosesTheGroupsThatGameHasNot) {
    // the quest entered from the play page (its promotion): the page is renewed for it with
    // "basics" open on the left and the main game's "weather" on the right
    game()->queueGroupRequest(true, "basics", true, "weather");
    drain(this, game(), root.get());
    ASSERT_EQ(elements(1)->getGroup(), "weather");
    ASSERT_TRUE(elements(1)->isVisible());
    flow->unlockGame("quest_lost", true);
    flow->setCurrentGame("quest_lost");
    root->deactivate();
    root->unload();
    root->prepare();
    root->activate();
    runUntilIdle();
    // the quest has no weather: that side shows the quest's closed groups, not an empty grid
    EXPECT_FALSE(elements(1)->isVisible());
    EXPECT_TRUE(groups(1)->isVisible());
    EXPECT_EQ(groups(1)->getNames(), (std::vector<std::string>{"basics"}));
    // the quest has basics: that side stays open, with the quest's elements
    EXPECT_TRUE(elements(0)->isVisible());
    EXPECT_EQ(elements(0)->getGroup(), "basics");
    EXPECT_FALSE(groups(0)->isVisible());
    EXPECT_FALSE(game()->isShowingClosedGroups());
}

TEST_F(LandscapeGameWidget, ThePaneFrameGrowsBackToItsDesignScaleAfterAClose) {
    Widget* frameOf0 = elements(0)->findChild("group_frame", false);
    ASSERT_NE(frameOf0, nullptr);
    const ofPoint design = frameOf0->getXmlScale();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        game()->queueGroupRequest(true, "basics", false, "");
        drain(this, game(), root.get());
        EXPECT_FLOAT_EQ(frameOf0->transform().getScale().x, design.x);
        EXPECT_FLOAT_EQ(frameOf0->transform().getScale().y, design.y);
        EXPECT_FLOAT_EQ(frameOf0->getAlpha(), 1.0f);
        game()->queueCloseGroups();
        drain(this, game(), root.get());
    }
    // a hint reveal after a close shows the frame at its size too
    game()->revealElementInGroup(0, "basics", "fire");
    EXPECT_FLOAT_EQ(frameOf0->transform().getScale().x, design.x);
}

TEST_F(LandscapeGameWidget, SearchButtonsToggleTheSearchPanelAndThePaneReportsItsPage) {
    EventLog events({"e_search_panel_open", "e_search_panel_close", "e_change_landscape_page"});
    JButton* left = game()->findSearchButton(0);
    ASSERT_NE(left, nullptr);
    game()->buttonClicked(left);
    EXPECT_EQ(events.counts["e_search_panel_open"], 1);
    EXPECT_EQ(left->getState(), "close");
    EXPECT_EQ(game()->getRememberedPanel(), "search_panel");
    // a second click while the pane switches is ignored
    game()->buttonClicked(left);
    EXPECT_EQ(events.counts["e_search_panel_close"], 0);
    runUntilIdle();
    EXPECT_EQ(game()->getPane(0)->getCurrentPane(), "search_panel");
    ASSERT_FALSE(events.json.empty());
    EXPECT_EQ(events.json.back(),
              "e_change_landscape_page { \"page\" : 0, \"name\" : \"search_panel\", \"element\" : \"\" }");

    game()->buttonClicked(left);
    EXPECT_EQ(events.counts["e_search_panel_close"], 1);
    EXPECT_EQ(left->getState(), "");
    runUntilIdle();
    EXPECT_EQ(game()->getPane(0)->getCurrentPane(), "game");
}

TEST_F(LandscapeGameWidget, OpenGroupEventIsIgnoredWhileAnElementIsSelected) {
    game()->queueGroupRequest(true, "basics", false, "");
    drain(this, game(), root.get());
    BaseElementImage* fire = game()->selectElementByName(elements(0), "fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_TRUE(fire->isSelected());
    EXPECT_EQ(game()->getSelectionSide(), 0);

    const std::vector<std::string> data{"weather", "right"};
    // the selection wobble never ends by itself: the event is not taken
    EXPECT_FALSE(EventDispatcher::instance().post("e_open_group", nullptr, &data));
    frame();
    EXPECT_FALSE(elements(1)->isVisible());

    game()->clearSelection();
    EXPECT_FALSE(fire->isSelected());
    EXPECT_TRUE(EventDispatcher::instance().post("e_open_group", nullptr, &data));
    drain(this, game(), root.get());
    EXPECT_EQ(elements(1)->getGroup(), "weather");
    EXPECT_TRUE(elements(1)->isVisible());
    // a list without the side is not taken
    const std::vector<std::string> shortList{"weather"};
    EXPECT_FALSE(EventDispatcher::instance().post("e_open_group", nullptr, &shortList));
}

TEST_F(LandscapeGameWidget, ShowReactionRevealsBothElementsThenQueuesTheirReaction) {
    game()->showReaction("water", "basics", "steam", "weather");
    ASSERT_EQ(game()->requests().size(), 1u);
    EXPECT_TRUE(game()->requests().front().react);
    EXPECT_EQ(elements(0)->getGroup(), "basics");
    EXPECT_EQ(elements(1)->getGroup(), "weather");
    drain(this, game(), root.get());
    EXPECT_TRUE(game()->requests().empty());
    // only the two elements of the hint are left visible
    for (int side : {0, 1}) {
        for (Widget* picture : elements(side)->getPictures()) {
            auto* image = dynamic_cast<BaseElementImage*>(picture);
            const bool shown = image && (image->getElementName() == "water" || image->getElementName() == "steam");
            EXPECT_FLOAT_EQ(picture->getAlpha(), shown ? 1.0f : 0.0f) << picture->getName();
        }
    }
}

TEST_F(LandscapeGameWidget, OpenGroupNowShowsTheGridAtOnce) {
    game()->openGroupNow(1, "weather");
    EXPECT_FALSE(groups(1)->isVisible());
    EXPECT_TRUE(elements(1)->isVisible());
    EXPECT_EQ(elements(1)->getSide(), 1);
    EXPECT_FALSE(game()->isBusy());
    EXPECT_EQ(pictureNames(elements(1)).size(), 6u);
}

// A page with the left pane alone: the widget logs the missing side and works with the other.
class LandscapeOnePane : public LandscapeFixture {};

TEST_F(LandscapeOnePane, AMissingPaneIsLeftOutAndRequestsForItDoNotStall) {
    root.reset(new Widget("page"));
    TiXmlDocument document;
    document.Parse(R"(<Widget>
        <GroupLandscapeGameWidget name="game" width="1366" height="768">
            <PaneController name="left" width="653" height="600">
                <Widget name="game" width="653" height="600">
                    <GroupLandscapeWidgetGroups name="groups" width="613" height="560"/>
                    <GroupLandscapeWidgetElements name="elements" xml="interface/landscape_elements.xml" visible="0"/>
                </Widget>
            </PaneController>
        </GroupLandscapeGameWidget>
    </Widget>)");
    ASSERT_NE(document.RootElement(), nullptr);
    root->loadXml("", document.RootElement());
    root->prepare();
    root->activate();
    game_ = dynamic_cast<GroupLandscapeGameWidget*>(root->findChild("game", true));
    ASSERT_NE(game_, nullptr);
    runUntilIdle();
    EXPECT_NE(game()->getPane(0), nullptr);
    EXPECT_EQ(game()->getPane(1), nullptr);
    EXPECT_EQ(game()->getGrids().count(1), 0u);

    game()->queueGroupRequest(true, "basics", true, "weather");
    drain(this, game(), root.get());
    EXPECT_TRUE(game()->requests().empty());
    EXPECT_EQ(elements(0)->getGroup(), "basics");
    game()->showPanel(1, "search_panel", "");
    game()->showGroups("weather", "weather", true);
    game()->revealElementInGroup(1, "weather", "steam");
    drain(this, game(), root.get());
    EXPECT_EQ(elements(0)->getGroup(), "weather");
    game()->queueCloseGroups();
    drain(this, game(), root.get());
    EXPECT_TRUE(game()->requests().empty());
    EXPECT_TRUE(game()->isShowingClosedGroups());
}

}  // namespace
