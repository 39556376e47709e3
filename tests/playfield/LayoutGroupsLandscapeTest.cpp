// The landscape play page on the demo game's page: its command table, the hint events, the
// toolbar and the log badge, and its registration between prepare and unload.
#include "playfield/LayoutGroupsLandscape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LandscapeFixture.h"
#include "app/MessageLists.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "gui/JButton.h"
#include "game/NotificationWidget.h"
#include "gui/JImage.h"
#include "playfield/ElementImage.h"
#include "screens/LayoutHint1.h"
#include "screens/TutorialPopup.h"

using namespace landscapetest;

namespace {

class LandscapePage : public LandscapeFixture {
protected:
    void SetUp() override {
        LandscapeFixture::SetUp();
        page = new LayoutGroupsLandscape;
        root.reset(page);
        root->setXmlFile("groups_landscape.xml");
        root->prepare();
        root->activate();
        game_ = dynamic_cast<GroupLandscapeGameWidget*>(page->getGameWidget());
        ASSERT_NE(game_, nullptr);
        runUntilIdle();
    }
    bool command(const std::string& name, const std::vector<std::string>& params) {
        return CommandHandler::dispatch(Command(name, params, "layout_groups"));
    }
    Widget* tool(const std::string& name) { return page->findChild("toolbar", true)->findChild(name, true); }
    LayoutGroupsLandscape* page = nullptr;
};

TEST_F(LandscapePage, CloseGroupPicksTheSideFromItsParameter) {
    struct Case {
        std::vector<std::string> params;
        int side;  // -1: nothing queued
    };
    for (const Case& c : {Case{{"right"}, 1}, Case{{"1"}, 1}, Case{{"left"}, 0}, Case{{"0"}, 0},
                          Case{{"other"}, 0}, Case{{""}, 0}, Case{{}, -1}}) {
        SCOPED_TRACE(c.params.empty() ? "<none>" : c.params[0]);
        game()->requests().clear();
        EXPECT_FALSE(command("close_group", c.params));
        if (c.side < 0) {
            EXPECT_TRUE(game()->requests().empty());
            continue;
        }
        ASSERT_EQ(game()->requests().size(), 1u);
        EXPECT_EQ(game()->requests().front().openLeft, c.side == 0);
        EXPECT_EQ(game()->requests().front().openRight, c.side == 1);
    }
    game()->requests().clear();
    command("close_groups", {});
    ASSERT_EQ(game()->requests().size(), 1u);
    EXPECT_TRUE(game()->requests().front().openLeft && game()->requests().front().openRight);
}

TEST_F(LandscapePage, PaneCommandsSwitchTheirSideAndUnloadEndsTheRegistration) {
    command("right_pane", {"log_panel"});
    runUntilIdle();
    EXPECT_EQ(game()->getPane(1)->getCurrentPane(), "log_panel");
    command("left_pane", {"search_panel", "crossfade2"});
    runUntilIdle();
    EXPECT_EQ(game()->getPane(0)->getCurrentPane(), "search_panel");
    root->deactivate();
    root->unload();
    command("left_pane", {"game"});
    runUntilIdle();
    EXPECT_EQ(game()->getPane(0)->getCurrentPane(), "search_panel");
    root->prepare();
    root->activate();
}

// The toolbar's Log opens the log on the right pane and closes it again, back to the panel it
// covered (with the search button's state); a log left open is gone when the page comes back
// after a visit elsewhere and when the page changes to another game.
TEST_F(LandscapePage, TheLogButtonTogglesTheLogAndTheLogDoesNotOutliveTheVisit) {
    JButton* log = dynamic_cast<JButton*>(tool("log"));
    ASSERT_NE(log, nullptr);
    JButton* search = game()->findSearchButton(1);
    ASSERT_NE(search, nullptr);
    const auto right = [this] { return game()->getPane(1)->getCurrentPane(); };
    const auto press = [this, log] {
        log->press();
        runUntilIdle();
    };

    struct Case {
        const char* under;  // the panel the log covers
        const char* state;  // the search button's state with that panel
    };
    for (const Case& c : {Case{"game", ""}, Case{"search_panel", "close"}}) {
        SCOPED_TRACE(c.under);
        if (std::string(c.under) == "search_panel") {
            game()->buttonClicked(search);
            runUntilIdle();
        }
        ASSERT_EQ(right(), c.under);
        press();
        ASSERT_EQ(right(), "log_panel");
        press();
        EXPECT_EQ(right(), c.under) << "the log button does not close the log";
        EXPECT_EQ(search->getState(), c.state);
        press();
        EXPECT_EQ(right(), "log_panel") << "the log button does not open the log again";
        press();
        EXPECT_EQ(right(), c.under);
    }
    game()->buttonClicked(search);
    runUntilIdle();
    ASSERT_EQ(right(), "game");

    // left open, the player goes elsewhere and comes back
    press();
    ASSERT_EQ(right(), "log_panel");
    root->deactivate();
    root->unload();
    root->prepare();
    root->activate();
    runUntilIdle();
    EXPECT_EQ(right(), "game") << "the log left open is there again";

    // left open, the page moves on to another game
    press();
    ASSERT_EQ(right(), "log_panel");
    flow->setCurrentGame("main_game_2");
    EventDispatcher::instance().post("e_next_episode", nullptr);
    runUntilIdle();
    EXPECT_EQ(right(), "game") << "the other game opens on the log";
}

// The next game builds the page again: a page on screen comes back as a page switch leaves it,
// active, so a notification reaches its pop-up; a page already leaving is not made active.
TEST_F(LandscapePage, TheNextGameLeavesThePageAsANormalEntryDoes) {
    auto* popup = dynamic_cast<NotificationWidget*>(page->findChild("notification", true));
    ASSERT_NE(popup, nullptr);
    struct Case {
        bool onScreen;
        bool activeAfter;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.onScreen ? "page on screen" : "page leaving");
        if (!c.onScreen) root->deactivate();
        EventDispatcher::instance().post("e_next_episode", nullptr);
        EXPECT_EQ(page->isActive(), c.activeAfter);
        EXPECT_EQ(popup->isActive(), c.activeAfter);
        if (!c.onScreen) continue;
        notifications.add(new NotificationInfo("NEXT_GAME_NOTE", "", "", ""));
        // the page allows pop-ups half a second after it is prepared
        int frames = 0;
        while (!popup->getCurrent() && frames < 200) {
            frame();
            ++frames;
        }
        EXPECT_NE(popup->getCurrent(), nullptr) << "no pop-up after " << frames << " frames of 16 ms; pop-ups "
                                                << (popup->canShowPopups() ? "allowed" : "not allowed")
                                                << ", widget " << (popup->isActive() ? "active" : "inactive");
    }
    root->activate();
}

TEST_F(LandscapePage, HintEventsAreConsumedAndOnlyNamedHintsAct) {
    EventLog used({"use_hint_1"});
    EventDispatcher::instance().post("event_artifact_use_hint", nullptr, "hint9");
    EXPECT_EQ(used.counts["use_hint_1"], 0);
    EXPECT_FALSE(demo.app.getMessageLists().hasMessages("HINT_ELEMENT"));
    EXPECT_TRUE(EventDispatcher::instance().post("event_artifact_use_hint", nullptr, "hint1"));
    EXPECT_EQ(used.counts["use_hint_1"], 1);
    ASSERT_TRUE(demo.app.getMessageLists().hasMessages("HINT_ELEMENT"));
    const std::string element = demo.app.getMessageLists().pop("HINT_ELEMENT");
    EXPECT_FALSE(element.empty());
    runUntilIdle();
    EXPECT_EQ(game()->getPane(1)->getCurrentPane(), "hint1");
}

// The toolbar's "Hint" opens the hint dialog (as on the portrait page): no reaction is played
// for free. A kind chosen in it is used and spent once; a second press closes the dialog.
TEST_F(LandscapePage, TheToolbarsHintOpensTheHintDialogAndAChosenKindIsSpent) {
    registry.loadText("<Commodities><Commodity name='mana'/><Commodity name='hint2'/></Commodities>", "test");
    Commodity* hints = registry.get("hint2");
    ASSERT_NE(hints, nullptr);
    hints->add(3, false);
    EventLog used({"use_hint_2", "use_hint_3"});
    const std::size_t opened = current()->getOpenedElements().size();
    auto* hint = dynamic_cast<JButton*>(tool("hint"));
    ASSERT_NE(hint, nullptr);
    hint->press();
    runUntilIdle();
    EXPECT_TRUE(page->isHintDialogShown());
    ASSERT_NE(page->getHintDialog(), nullptr);
    EXPECT_GT(page->getHintDialog()->getZ(), TutorialPopup::kArrowZ) << "the tutorial's arrows draw below the box";
    EXPECT_TRUE(game()->isShowingClosedGroups()) << "nothing is played by the press";
    EXPECT_EQ(current()->getOpenedElements().size(), opened);
    EXPECT_EQ(used.counts["use_hint_3"], 0);
    command("show_hints", {});
    EXPECT_FALSE(page->isHintDialogShown()) << "a second press closes it";

    command("show_hints", {});
    ASSERT_TRUE(page->isHintDialogShown());
    page->onHintChosen(2);
    EXPECT_FALSE(page->isHintDialogShown());
    EXPECT_EQ(used.counts["use_hint_2"], 1);
    EXPECT_EQ(hints->getAmount(), 2u);
}

// The puzzle's "Hint" ("show_way") shows the first reaction of the way: both source groups
// open with the first source selected; no reaction is made and nothing is spent.
TEST_F(LandscapePage, ShowWayOpensTheSourcesGroupsWithoutReacting) {
    EventLog used({"use_hint_1", "use_hint_2", "use_hint_3"});
    const std::size_t opened = current()->getOpenedElements().size();
    const std::size_t made = current()->getReactionsDone().size();
    command("show_way", {});
    runUntilIdle();
    EXPECT_FALSE(game()->isShowingClosedGroups());
    ASSERT_NE(game()->getSelectedElement(), nullptr) << "the first source is selected";
    EXPECT_EQ(current()->getOpenedElements().count(game()->getSelectedElement()->getElementName()), 1u);
    runUntilIdle();
    EXPECT_EQ(current()->getOpenedElements().size(), opened);
    EXPECT_EQ(current()->getReactionsDone().size(), made);
    EXPECT_EQ(used.counts["use_hint_1"] + used.counts["use_hint_2"] + used.counts["use_hint_3"], 0);
}

TEST_F(LandscapePage, ToolbarFollowsTheFieldAndTheGame) {
    EXPECT_TRUE(tool("pause")->isVisible());
    EXPECT_FALSE(tool("back")->isVisible());
    EXPECT_TRUE(tool("hint")->isVisible());
    EXPECT_TRUE(tool("hints")->isVisible());
    EXPECT_FALSE(tool("next_episode")->isVisible());
    game()->showGroups("basics", "weather", true);
    runUntilIdle();
    current()->setComplete(true);
    EventDispatcher::instance().post("event_update_buttons", nullptr);
    EXPECT_FALSE(tool("pause")->isVisible());
    EXPECT_TRUE(tool("back")->isVisible());
    EXPECT_FALSE(tool("hint")->isVisible());
    EXPECT_FALSE(tool("hints")->isVisible());
    EXPECT_TRUE(tool("next_episode")->isVisible());
}

TEST_F(LandscapePage, BadgeShowsTheNewLogCount) {
    auto* badge = dynamic_cast<JImage*>(tool("badge"));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(LayoutGroupsLandscape::badgeImageFor(5), "interface/new3.png");
    notifications.newInLogCount = 2;
    frame();
    EXPECT_EQ(page->getBadgeImage(), "interface/new2.png");
    EXPECT_NE(badge->getImage(), nullptr);
    notifications.newInLogCount = 0;
    frame();
    EXPECT_EQ(page->getBadgeImage(), "");
    EXPECT_EQ(badge->getImage(), nullptr);
}

TEST_F(LandscapePage, TheBadgePictureIsGivenBackAlsoWhenTheBadgeHasGone) {
    notifications.newInLogCount = 1;
    frame();
    ASSERT_EQ(page->getBadgeImage(), "interface/new1.png");
    EXPECT_EQ(demo.useCount("interface/new1.png"), 1);
    delete tool("badge");
    page->releaseTextures();
    EXPECT_EQ(demo.useCount("interface/new1.png"), 0);
    EXPECT_EQ(page->getBadgeImage(), "");
}

}  // namespace

TEST_F(LandscapePage, TheRightPanesHintPanelShowsTheElementTheHintChose) {
    EXPECT_TRUE(EventDispatcher::instance().post("event_artifact_use_hint", nullptr, "hint1"));
    runUntilIdle();
    ASSERT_EQ(game()->getPane(1)->getCurrentPane(), "hint1");
    auto* panel = dynamic_cast<LayoutHint1*>(game()->getPane(1)->getPane("hint1"));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(demo.app.getMessageLists().hasMessages("HINT_ELEMENT")) << "the panel took the element";
    const std::string element = panel->getElementName();
    EXPECT_FALSE(element.empty());
    EXPECT_EQ(current()->getOpenedElements().count(element), 0u) << element << " is still to be found";
    ElementImage* picture = panel->getElementPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getElementName(), element);
    EXPECT_EQ(picture->getParent(), Widget::findImage(panel, "result", true));
}
