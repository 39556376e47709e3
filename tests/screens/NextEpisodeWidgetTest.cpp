// The next-episode control: where "next" leads from each kind of game, the two parts that
// swap when the game is completed, and the landscape play page and the control acting on one
// "e_next_episode".
#include "screens/NextEpisodeWidget.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "MenuWorld.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "playfield/LayoutGroupsLandscape.h"

namespace {

using menutest::Journal;

// Uses the part names the control looks for when no properties are given, "hints" and
// "next_episode".
const char* const kNextEpisodeXml =
    "<NextEpisodeWidget name='next_control' width='300' height='60'>"
    "<Widget name='hints' width='100' height='60'/><Widget name='next_episode' width='100' height='60'/>"
    "</NextEpisodeWidget>";

// Two recorders tell apart where a command went: commands takes what is sent to the app, page what
// is sent to the current layout.
class NextEpisodeWidgetTest : public menutest::MenuWorldTest {
protected:
    void SetUp() override {
        setUpMenus();
        startFlow();
        // Registered by address, so TearDown has to remove the same object before the fixture is
        // destroyed.
        CommandHandler::registerHandler("cur_layout", &page);
    }
    void TearDown() override {
        CommandHandler::unregister("cur_layout", &page);
        // The controls are shut down and removed while the menu world still exists, because they
        // unregister their handler and listener on unload.
        parent.deactivate();
        parent.unload();
        parent.removeAllChildren();
        tearDownMenus();
    }
    static void fill(Widget& widget, const char* xml) {
        TiXmlDocument document;
        document.Parse(xml);
        widget.loadXml("", document.RootElement());
    }
    NextEpisodeWidget* load() {
        NextEpisodeWidget* widget = new NextEpisodeWidget;
        fill(*widget, kNextEpisodeXml);
        // The parent takes over the new widget, so tests keep a plain pointer and must not delete
        // it. The XML is loaded before prepare() because that call picks which part to show.
        widget->setOwned(true);
        parent.addChild(widget, 0, true);
        widget->prepare();
        return widget;
    }
    // The part must exist, as the lookup result is used without a check.
    static bool shown(Widget* widget, const char* part) { return !widget->findChild(part, true)->isHidden(); }

    menutest::CommandRecorder page;  // the current page, handler "cur_layout"
    Widget parent;
};

TEST_F(NextEpisodeWidgetTest, NextLeadsToTheNextGameToGameOverAfterTheMainChainOrBack) {
    struct Case {
        const char* game;
        Journal app;
        Journal page;
    };
    // Games of the main chain lead on through the app, and the last one opens GameOver. The quest
    // and the puzzle send only "back" to the page. The trailing spaces belong to the recorded text
    // and must stay.
    const Case cases[] = {
        {"main_game_1", {"play_episode main_game_2 crossfade 1"}, {}},
        {"main_game_2", {"play_episode main_game_3 crossfade 1"}, {}},
        {"main_game_3", {"layout GameOver "}, {}},
        {"quest_a", {}, {"back "}},
        {"puzzle_p", {}, {"back "}},
    };
    NextEpisodeWidget* widget = load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        flow->setCurrentGame(c.game);
        EXPECT_TRUE(CommandHandler::dispatch(Command("next", {}, "next_episode")));
        // take() also empties the recorder, so each case sees only its own commands.
        EXPECT_EQ(commands.take(), c.app);
        EXPECT_EQ(page.take(), c.page);
    }
    // A command the control does not know is reported as unhandled.
    EXPECT_FALSE(widget->handleCommand("previous", {}));

    widget->unload();
    EXPECT_FALSE(CommandHandler::dispatch(Command("next", {}, "next_episode"))) << "unregistered on unload";
    EventDispatcher::instance().post("e_next_episode", nullptr);
    EXPECT_TRUE(commands.take().empty()) << "and no longer listening";
}

TEST_F(NextEpisodeWidgetTest, TheHintsAndNextPartsSwapWhenTheGameCompletes) {
    flow->setCurrentGame("main_game_1");
    NextEpisodeWidget* widget = load();
    EXPECT_TRUE(shown(widget, "hints"));
    EXPECT_FALSE(shown(widget, "next_episode"));
    game("main_game_1")->setComplete(true);
    // The swap is asked for explicitly after the game's state has changed.
    widget->refresh();
    EXPECT_FALSE(shown(widget, "hints"));
    EXPECT_TRUE(shown(widget, "next_episode"));

    // parts named by the properties "base" and "next"
    NextEpisodeWidget* named = new NextEpisodeWidget;
    fill(*named, "<NextEpisodeWidget><Properties><Property key='base'>tips</Property>"
                 "<Property key='next'>onward</Property></Properties>"
                 "<Widget name='tips'/><Widget name='onward'/></NextEpisodeWidget>");
    named->setOwned(true);
    parent.addChild(named, 0, true);
    // The game is already complete, so prepare() alone has to show the next part; no refresh()
    // follows.
    named->prepare();
    EXPECT_FALSE(shown(named, "tips"));
    EXPECT_TRUE(shown(named, "onward"));
}

// The landscape play page consumes "e_next_episode"; the control on it subscribes first (as a
// child it is prepared before the page subscribes), so both act on the one event.
TEST_F(NextEpisodeWidgetTest, OnTheLandscapePlayPageBothThePageAndTheControlActOnOneEvent) {
    flow->setCurrentGame("main_game_1");
    game("main_game_1")->setComplete(true);
    // A local page outside the fixture's parent, so the test has to unload it itself at the end.
    LayoutGroupsLandscape playPage;
    fill(playPage, "<Layout><Widget name='toolbar'>" /* the page's own toolbar */ "</Widget>"
                   "<NextEpisodeWidget name='next_control'><Widget name='hints'/>"
                   "<Widget name='next_episode'/></NextEpisodeWidget></Layout>");
    playPage.prepare();
    // Throws away whatever was sent while the page was being prepared, so that only the event's
    // effects are compared.
    commands.take();
    // Created after prepare(), so the page's first appearance is not counted and the renewal
    // counts as 1.
    gametest::EventCounter events({"e_layout_groups_will_appear", "e_next_episode_after"});

    EXPECT_TRUE(EventDispatcher::instance().post("e_next_episode", nullptr)) << "the page consumes it";
    EXPECT_EQ(commands.take(), (Journal{"play_episode main_game_2 crossfade 1"})) << "the control led on";
    EXPECT_EQ(events.counts["e_layout_groups_will_appear"], 1) << "the page renewed itself";
    EXPECT_EQ(events.counts["e_next_episode_after"], 1);
    // The control's own follow-up event has to be seen before the page's renewal event, which
    // proves the order of the two listeners.
    EXPECT_EQ(events.seen.front(), "e_next_episode_after") << "the control acts before the page";

    // still in that order after the page's renewal
    EXPECT_TRUE(EventDispatcher::instance().post("e_next_episode", nullptr));
    // Exactly one command shows that the renewal neither dropped the control's subscription nor
    // added a second one.
    EXPECT_EQ(commands.take().size(), 1u);
    EXPECT_EQ(events.counts["e_layout_groups_will_appear"], 2);
    playPage.unload();
}

}  // namespace
