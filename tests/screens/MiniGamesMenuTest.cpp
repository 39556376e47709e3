// The mini-games page: scores and marks from the games' state, the marks following an unlock
// while the page is shown, page switches, and the reset question with its two animators.
#include "screens/MiniGamesMenu.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "MenuWorld.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "gui/DialogManager.h"
#include "gui/JMessageBox.h"
#include "gui/Label.h"

namespace {

using menutest::Journal;

// The scores start as "?", so a "0" on the page proves that it was written by the page. The
// widgets of bejoined sit one level deeper than those of matchtrix, so finding them needs a search
// through nested children. The reset item carries its question and its game as properties.
const char* const kMiniGamesXml =
    "<Layout>"
    "<Text name='mt_score_value' text='?'/><Widget name='play_matchtrix'/><Widget name='locked_matchtrix'/>"
    "<Widget name='btn_reset_mt'/>"
    "<Widget name='box'><Text name='bej_score_value' text='?'/><Widget name='play_bejoined'/>"
    "<Widget name='locked_bejoined'/></Widget>"
    "<Widget name='reset_item_mt'><Properties><Property key='msg'>RESET_MT</Property>"
    "<Property key='game'>Matchtrix</Property></Properties></Widget>"
    "</Layout>";

std::string miniEpisode(const std::string& name, const std::string& properties = "") {
    return "<Episode version='2'><Layout></Layout><GameType>minigame</GameType><Elements>elements.xml</Elements>"
           "<Reactions type='csv'>reactions.csv</Reactions><Save>" + name +
           "_save.xml</Save><Start><Element>a</Element></Start><Actions/><Properties>" + properties +
           "</Properties></Episode>";
}

class MiniGamesMenuTest : public menutest::MenuWorldTest {
protected:
    // The flow is built by hand because startFlow writes a different package list. Both games
    // begin locked, and the files must be written before init reads them.
    void SetUp() override {
        setUpMenus();
        const std::string& d = dir.path();
        gametest::writeFile(d + "/elements.xml", "<Elements><Element group='g'>a</Element></Elements>");
        gametest::writeFile(d + "/reactions.csv", "");
        gametest::writeFile(d + "/list.xml", "<Game><Package name='matchtrix' file='mt.xml' unlocked='0'/>"
                                             "<Package name='bejoined' file='bj.xml' unlocked='0'/></Game>");
        gametest::writeFile(d + "/mt.xml", miniEpisode("matchtrix"));
        gametest::writeFile(d + "/bj.xml", miniEpisode("bejoined"));
        flow.reset(new GameFlow);
        GameFlow::setInstance(flow.get());
        flow->init(d + "/list.xml");
        // Each animator has a recorder under its own name, so commands for them do not mix with
        // those noted by the default recorder.
        CommandHandler::registerHandler("reset_anim", &resetAnim);
        CommandHandler::registerHandler("leader_anim", &leaderAnim);
    }
    // The page is left and unloaded before tearDownMenus destroys the flow, because it listens to
    // events and works with the flow's games.
    void TearDown() override {
        CommandHandler::unregister("reset_anim", &resetAnim);
        CommandHandler::unregister("leader_anim", &leaderAnim);
        page.deactivate();
        page.unload();
        tearDownMenus();
    }
    // A test that expects a stored score on the page from the start sets it before calling this.
    // The document lives only until the end of this method.
    void open() {
        TiXmlDocument document;
        document.Parse(kMiniGamesXml);
        page.loadXml("", document.RootElement());
        page.prepare();
    }
    // The name must be one from kMiniGamesXml, since the result of the search is used without a
    // check for null.
    bool shown(const char* name) { return !page.findChild(name, true)->isHidden(); }
    // A missing widget, or one that is not a Label, gives "(none)", so a comparison fails with a
    // readable text instead of a crash.
    std::string text(const char* name) {
        Label* label = dynamic_cast<Label*>(page.findChild(name, true));
        return label ? label->getText() : std::string("(none)");
    }
    // The question the page asked, answered as the player would.
    void answerQuestion(bool yes, const std::string& expectedText) {
        // The question is taken from the queue without being shown, and the entry is owned here
        // from now on. Setting the result and calling the delegate stands for the player's press:
        // left is yes, right is no.
        std::unique_ptr<DialogEntry> entry(app.getDialogManager().takeNext());
        ASSERT_TRUE(entry);
        JMessageBox* box = dynamic_cast<JMessageBox*>(entry->dialog.get());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getTexts().at(0), expectedText);
        // The cast compares addresses of the same base type, as the delegate is stored as a
        // DialogDelegate pointer.
        EXPECT_EQ(entry->delegate, static_cast<DialogDelegate*>(&page));
        box->result = yes ? JMessageBox::ResultLeft : JMessageBox::ResultRight;
        entry->delegate->dialogClosed(box, entry->tag);
    }

    MiniGamesMenu page;
    menutest::CommandRecorder resetAnim, leaderAnim;
};

TEST_F(MiniGamesMenuTest, LockedGamesShowTheirLockedMarkAndTheStoredScore) {
    // The user data holds "key=value" pairs split by semicolons; the page must pick out the score,
    // 1200, and pass over the other pair.
    game("bejoined")->set("userData", "a=1;score=1200");
    open();
    EXPECT_FALSE(shown("play_matchtrix"));
    EXPECT_TRUE(shown("locked_matchtrix"));
    EXPECT_EQ(text("mt_score_value"), "0") << "no score stored";
    EXPECT_FALSE(shown("play_bejoined"));
    EXPECT_TRUE(shown("locked_bejoined"));
    EXPECT_EQ(text("bej_score_value"), "1200");
    EXPECT_FALSE(shown("btn_reset_mt")) << "hidden on every refresh";

    // unlocking one while the page is shown swaps its marks at once
    game("bejoined")->unlock();
    EXPECT_TRUE(shown("play_bejoined"));
    EXPECT_FALSE(shown("locked_bejoined"));
    EXPECT_FALSE(shown("play_matchtrix")) << "the other stays as it was";

    // after the page was left it no longer listens
    page.deactivate();
    game("matchtrix")->unlock();
    EXPECT_FALSE(shown("play_matchtrix"));
}

TEST_F(MiniGamesMenuTest, PageCommandsNeedTheirPage) {
    open();
    struct Case {
        const char* command;
        std::vector<std::string> params;
        bool handled;
        Journal app;
    };
    // A missing effect is sent on as an empty parameter, hence the space at the end of "layout
    // PlayMenu ". "play" becomes a layout change and drops the effect it was given, so "Matchtrix"
    // with "crossfade" gives "layout Matchtrix ". A reset naming an unknown item counts as handled
    // but sends nothing.
    const Case cases[] = {
        {"layout", {"PlayMenu", "crossfade"}, true, {"layout PlayMenu crossfade"}},
        {"layout", {"PlayMenu"}, true, {"layout PlayMenu "}},
        {"play", {"Matchtrix", "crossfade"}, true, {"layout Matchtrix "}},
        {"layout", {}, false, {}},
        {"play", {""}, false, {}},
        {"reset", {}, false, {}},
        {"reset", {"no_such_item"}, true, {}},
        {"other", {"x"}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(page.handleCommand(c.command, c.params), c.handled);
        // take() empties the journal, so each case is compared with its own commands alone.
        EXPECT_EQ(commands.take(), c.app);
    }
    EXPECT_EQ(app.getDialogManager().takeNext(), nullptr) << "no question for an item that is not there";
}

TEST_F(MiniGamesMenuTest, TheResetQuestionTellsTheAnimatorsAndYesResetsTheLowerCaseGame) {
    flow->unlockGame("matchtrix", true);
    game("matchtrix")->openElement("a", 0, true);
    game("matchtrix")->set("userData", "score=5");
    open();
    gametest::EventCounter resets({"event_game_reset"});
    // "No" comes first because the counter runs on through both rounds: it must still be 0 after
    // "no" and reach 1 after "yes".
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        EXPECT_TRUE(page.handleCommand("reset", {"reset_item_mt"}));
        // The name is held as the item writes it while the question is open, and is empty again
        // after either answer.
        EXPECT_EQ(page.getPendingGame(), "Matchtrix");
        answerQuestion(yes, "RESET_MT");
        // The recorder sees just "hide": the name that selects the handler is not part of what the
        // handler is given. Both answers lead to the same two animator commands.
        EXPECT_EQ(resetAnim.take(), (Journal{"hide"}));
        EXPECT_EQ(leaderAnim.take(), (Journal{"show"}));
        EXPECT_EQ(page.getPendingGame(), "");
        EXPECT_EQ(resets.counts["event_game_reset"], yes ? 1 : 0) << "\"matchtrix\" is reset, not \"Matchtrix\"";
        if (yes) {
            EXPECT_EQ(commands.take(), (Journal{"layout Matchtrix "})) << "the page named as written";
        } else {
            EXPECT_TRUE(commands.take().empty());
        }
    }
}

TEST_F(MiniGamesMenuTest, AFinishedRoundAboveTheBestScoreBecomesTheBestAndIsSaved) {
    game("bejoined")->set("userData", "level=2;score=100");
    open();
    struct Round {
        const char* event;
        const char* data;
        const char* bejoinedBest;
        const char* matchtrixBest;
    };
    // The rows run in order on one page and build on each other. The stored 100 is beaten by 120,
    // then 90 and a second 120 change nothing, and the matchtrix round leaves the bejoined score
    // alone.
    const Round rounds[] = {
        {"e_bejoined_round", "{\"value\":[120]}", "120", "0"},
        {"e_bejoined_round", "{\"value\":[90]}", "120", "0"},      // lower: the best stays
        {"e_bejoined_round", "{\"value\":[120]}", "120", "0"},     // equal: the best stays
        {"e_bejoined_round", "{\"value\":\"x\"}", "120", "0"},     // no points
        {"e_bejoined_round", "{}", "120", "0"},
        {"e_matchtrix_round", "{\"value\":[300, 2]}", "120", "300"},  // the first number counts
        {"e_bejoined_score_play", "{\"value\":[999]}", "120", "300"},  // not a round
    };
    for (const Round& round : rounds) {
        SCOPED_TRACE(std::string(round.event) + " " + round.data);
        JEvent event(round.event, nullptr, round.data);
        EventDispatcher::instance().dispatch(&event);
        // The texts are read right after the dispatch, with no frame between, so the page has to
        // update its label while it handles the event.
        EXPECT_EQ(text("bej_score_value"), round.bejoinedBest);
        EXPECT_EQ(text("mt_score_value"), round.matchtrixBest);
        // The game's own score is compared with the same string as the label, so the two cannot
        // drift apart unnoticed.
        EXPECT_EQ(std::to_string(game("bejoined")->getScore()), round.bejoinedBest);
    }
    EXPECT_NE(game("bejoined")->getOr("userData", std::string()).find("level"), std::string::npos)
        << "the game's other values are kept";

    // the best score is in the games' saves: a new start reads it back
    page.deactivate();
    // A new flow over the same folder holds none of the old objects, so 120 and 300 can only come
    // from files. The page is left first because the old games are destroyed here.
    flow.reset(new GameFlow);
    GameFlow::setInstance(flow.get());
    flow->init(dir.path() + "/list.xml");
    EXPECT_EQ(game("bejoined")->getScore(), 120);
    EXPECT_EQ(game("matchtrix")->getScore(), 300);
}

}  // namespace

// The demo pages of the mini game "bejoined" in every window shape: the round's score sits
// under the best score, across the page's middle, and the round's button and the way back
// form one row centred on the page.
TEST(MiniGamesMenuLayouts, TheBejoinedPageIsCentredInEveryShape) {
    for (const char* shape : {"1366x768", "1024x768", "768x1366"}) {
        SCOPED_TRACE(shape);
        // stoi stops at the first character that is not a digit, so "1366x768" gives the width
        // 1366.
        const int pageWidth = std::stoi(shape);
        TiXmlDocument document(std::string(QZ_SOURCE_DIR) + "/data/aspect/" + shape + "/mini_game_bejoined.xml");
        ASSERT_TRUE(document.LoadFile());
        // The -1 marks a value that was not found: a missing element or attribute leaves it as it
        // is.
        struct Box {
            int x = -1, y = -1, width = -1, height = -1;
        };
        auto box = [&](const char* name) {
            Box b;
            // Only direct children of the root are looked at, so an element moved into a nested
            // widget would count as missing.
            for (TiXmlElement* e = document.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
                const char* n = e->Attribute("name");
                if (!n || std::string(n) != name) continue;
                e->QueryIntAttribute("x", &b.x);
                e->QueryIntAttribute("y", &b.y);
                e->QueryIntAttribute("width", &b.width);
                e->QueryIntAttribute("height", &b.height);
            }
            return b;
        };
        const Box best = box("bej_score_value"), score = box("round_score"), round = box("round"), back = box("back");
        // Without these stops a missing element would enter the sums below with -1 as its place
        // and size.
        ASSERT_GE(score.width, 0);
        ASSERT_GE(round.width, 0);
        ASSERT_GE(back.width, 0);
        // Dividing by 2.0 keeps half pixels, and the tolerance of one pixel allows for rounding in
        // the layout. On the 1366 page the middle is 683, so a score 300 wide fits at x 533.
        EXPECT_NEAR(score.x + score.width / 2.0, pageWidth / 2.0, 1.0) << "the round's score";
        EXPECT_GE(score.y, best.y + best.height) << "under the best score";
        // The two buttons are measured as one span, whichever stands on the left. On the 1024
        // page, buttons covering 200 to 400 and 624 to 824 give (200 + 824) / 2 = 512, the middle
        // of the page.
        const int left = std::min(round.x, back.x), right = std::max(round.x + round.width, back.x + back.width);
        EXPECT_NEAR((left + right) / 2.0, pageWidth / 2.0, 1.0) << "the buttons";
        // y grows downwards, so the higher of the two buttons is the one with the smaller y, and
        // it must begin at or below the lower edge of the score.
        EXPECT_GE(std::min(round.y, back.y), score.y + score.height) << "the buttons under the score";
    }
}
