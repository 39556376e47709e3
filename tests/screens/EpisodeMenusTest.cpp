// The episode menus: the questions they ask (read from the application's box queue and
// answered as the player would), what a yes starts or resets, and what they refuse.
#include "screens/EpisodeMenus.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MenuWorld.h"
#include "core/Event.h"
#include "game/Game.h"
#include "gui/DialogManager.h"
#include "gui/JMessageBox.h"
#include "screens/ResetBtnAnimator.h"
#include "tinyxml.h"

namespace {

using menutest::Journal;

// What a test needs in order to read a question and answer it. The defaults, with no text, tag -1
// and a null box, stand for an empty queue.
struct Question {
    std::string text;
    int tag = -1;
    JMessageBox* box = nullptr;
    DialogDelegate* delegate = nullptr;
};

// No dialog is put on the screen here: a test takes the question from the queue, checks it and
// gives the answer straight to the question's delegate.
class EpisodeMenusTest : public menutest::MenuWorldTest {
protected:
    void SetUp() override {
        setUpMenus();
        startFlow();
    }
    void TearDown() override { tearDownMenus(); }

    // The next question the application queued; an empty text when there is none.
    Question nextQuestion() {
        // Taking an entry removes it, so each call gives the next question and a second call after
        // a single question gives the empty one.
        Question q;
        std::unique_ptr<DialogEntry> entry(app.getDialogManager().takeNext());
        if (!entry) return q;
        // A dialog of another kind leaves the box null and the text empty, although its tag and
        // delegate are still passed on.
        q.box = dynamic_cast<JMessageBox*>(entry->dialog.get());
        q.tag = entry->tag;
        q.delegate = entry->delegate;
        // Text number 0 is looked for before it is read, because at() would throw for a box
        // without it.
        if (q.box && q.box->getTexts().count(0)) q.text = q.box->getTexts().at(0);
        return q;
    }
    // The player's answer: the left button (yes) or the right one (no).
    static void answer(const Question& q, bool yes) {
        // A failed assertion leaves only this helper, so the calling test goes on with its own
        // checks.
        ASSERT_NE(q.box, nullptr);
        // The result is written first, because dialogClosed() is handed the box and tells yes from
        // no by it. The tag goes back unchanged, so the page knows which of its questions was
        // answered.
        q.box->result = yes ? JMessageBox::ResultLeft : JMessageBox::ResultRight;
        q.delegate->dialogClosed(q.box, q.tag);
    }
    void complete(const std::string& name) { game(name)->setComplete(true); }
    static bool isOpened(Game* game, const std::string& element) { return game->getOpenedElements().count(element) != 0; }
};

TEST_F(EpisodeMenusTest, ACompletedPuzzleIsAskedAboutAndYesStartsItWithoutTransition) {
    PuzzlesMenu page;
    complete("puzzle_p");
    // The transition asked for here is dropped once a question comes between. The journal then
    // shows "play_episode puzzle_p  1", where the two spaces enclose an empty transition.
    EXPECT_TRUE(page.handleCommand("play_episode", {"puzzle_p", "crossfade"}));
    Question q = nextQuestion();
    EXPECT_EQ(q.text, "PUZZLE_GAME_CLICKED_COMPLETED_EPISODE");
    EXPECT_EQ(q.tag, 2);
    EXPECT_EQ(q.delegate, &page);
    EXPECT_TRUE(commands.take().empty()) << "nothing starts before the answer";

    // The same question is answered twice, first no and then yes. This works because a no leaves
    // the page's pending game in place.
    answer(q, false);
    EXPECT_TRUE(commands.take().empty()) << "no leaves the page as it was";
    EXPECT_NE(flow->getCurrentGameName(), "puzzle_p");

    answer(q, true);
    EXPECT_EQ(commands.take(), (Journal{"play_episode puzzle_p  1"}));
    EXPECT_EQ(flow->getCurrentGameName(), "puzzle_p") << "made current first";

    // an unfinished puzzle starts at once, with the transition asked for
    game("puzzle_p")->setComplete(false);
    EXPECT_TRUE(page.handleCommand("play_episode", {"puzzle_p", "crossfade"}));
    EXPECT_EQ(commands.take(), (Journal{"play_episode puzzle_p crossfade 1"}));
    // The queue is looked at as well, so a start that also asked a question would fail here.
    EXPECT_EQ(nextQuestion().box, nullptr);
}

TEST_F(EpisodeMenusTest, YesToPlayASolvedPuzzleAgainStartsItAfresh) {
    // from either menu that lists it: the start elements back, the result gone, not solved
    struct Case {
        const char* menu;
        bool puzzles;
    };
    // The second round goes on with the game the first one left. Its yes has brought "a" and "b"
    // back, so the same reaction can be applied again.
    for (const Case c : {Case{"puzzles", true}, Case{"quests", false}}) {
        SCOPED_TRACE(c.menu);
        flow->setCurrentGame("puzzle_p");
        Game* puzzle = game("puzzle_p");
        ReactionSource ab;
        ab.add("a");
        ab.add("b");
        // Combining "a" and "b" opens "c" and uses both up, which gives a state clearly different
        // from a fresh start. The two assertions below make sure of that before the menu is tried.
        puzzle->applyReaction(ab);
        puzzle->setComplete(true);
        ASSERT_TRUE(isOpened(puzzle, "c"));
        ASSERT_FALSE(isOpened(puzzle, "a")) << "the start elements are spent";
        PuzzlesMenu puzzles;
        QuestsMenu quests;
        // Both menus are built and one is picked through the base class. The cast gives the
        // conditional a common type, which two unrelated menu classes would not have.
        EpisodeMenu& page = c.puzzles ? static_cast<EpisodeMenu&>(puzzles) : quests;
        page.handleCommand("play_episode", {"puzzle_p"});
        const Question q = nextQuestion();
        ASSERT_EQ(q.text, "PUZZLE_GAME_CLICKED_COMPLETED_EPISODE");
        answer(q, true);
        EXPECT_EQ(commands.take(), (Journal{"play_episode puzzle_p  1"}));
        EXPECT_FALSE(puzzle->isCompleted());
        EXPECT_TRUE(isOpened(puzzle, "a"));
        EXPECT_TRUE(isOpened(puzzle, "b"));
        EXPECT_FALSE(isOpened(puzzle, "c"));
    }
}

TEST_F(EpisodeMenusTest, TheQuestMenuAsksWithTheTextOfTheGamesKind) {
    QuestsMenu page;
    complete("quest_a");
    complete("puzzle_p");
    struct Case {
        std::vector<std::string> params;
        std::string text;
        int tag;
    };
    // One menu lists both kinds, so the text has to follow the game and not the page. The tag is 2
    // in both rows, and a yes is handled the same way.
    const Case cases[] = {
        {{"quest_a"}, "QUEST_GAME_CLICKED_COMPLETED_EPISODE", 2},
        {{"puzzle_p"}, "PUZZLE_GAME_CLICKED_COMPLETED_EPISODE", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params[0]);
        // The return value tells nothing about whether a question was asked, so the queue and the
        // journal are what the test goes by.
        EXPECT_FALSE(page.handleCommand("play_episode", c.params)) << "answers false either way";
        const Question q = nextQuestion();
        EXPECT_EQ(q.text, c.text);
        EXPECT_EQ(q.tag, c.tag);
        answer(q, true);
        EXPECT_EQ(commands.take(), (Journal{"play_episode " + c.params[0] + "  1"}));
    }
    // an unfinished quest starts at once
    EXPECT_FALSE(page.handleCommand("play_episode", {"quest_b", "crossfade"}));
    EXPECT_EQ(commands.take(), (Journal{"play_episode quest_b crossfade 1"}));
}

TEST_F(EpisodeMenusTest, ResetAsksWithTheGivenKeyAndYesResetsAndStarts) {
    QuestsMenu quests;
    // The optional second parameter replaces the page's own question text. The quest_b call below
    // leaves it out and gets the default.
    EXPECT_TRUE(quests.handleCommand("reset", {"quest_a", "MY_OWN_QUESTION"}));
    Question q = nextQuestion();
    EXPECT_EQ(q.text, "MY_OWN_QUESTION");
    EXPECT_EQ(q.tag, 0);
    // Asked while the quest_a question is still unanswered. A page keeps a single pending game, so
    // the later request takes its place.
    EXPECT_TRUE(quests.handleCommand("reset", {"quest_b"}));
    q = nextQuestion();
    EXPECT_EQ(q.text, "MESSAGEBOX_RESET_CONFIRM_QUEST");
    EXPECT_EQ(quests.getPendingGame(), "quest_b") << "the last question's game";

    // Created after the questions and before the answer, so it counts only what the yes sets off.
    gametest::EventCounter resets({"event_game_reset"});
    // Completed only now, so that the cleared flag below shows that the yes really reset the game.
    complete("quest_b");
    answer(q, true);
    EXPECT_GE(resets.counts["event_game_reset"], 1);
    EXPECT_FALSE(game("quest_b")->isCompleted());
    EXPECT_EQ(commands.take(), (Journal{"play_episode quest_b  1"}));

    PuzzlesMenu puzzles;
    EXPECT_TRUE(puzzles.handleCommand("reset", {"puzzle_p"}));
    q = nextQuestion();
    EXPECT_EQ(q.text, "PUZ_MSG_RESET_CONFIRM");
    // The puzzle menu marks its reset question with tag 1, where the quest menu uses 0. An answer
    // therefore has to go back to the page that asked.
    EXPECT_EQ(q.tag, 1);
    answer(q, false);
    EXPECT_TRUE(commands.take().empty());
}

TEST_F(EpisodeMenusTest, CommandsWithoutTheirGameOrWithAnUnknownOneStartNothing) {
    PuzzlesMenu puzzles;
    QuestsMenu quests;
    TreeMainGame tree;
    // The menus differ in what they return for a refused command: the puzzle menu gives true for
    // play_episode, the other two false, and the tree gives true for a reset without a game. The
    // empty journal and queue below are what shows the refusal.
    EXPECT_TRUE(puzzles.handleCommand("play_episode", {}));
    EXPECT_TRUE(puzzles.handleCommand("play_episode", {"no_such_game"}));
    EXPECT_FALSE(puzzles.handleCommand("reset", {}));
    EXPECT_FALSE(quests.handleCommand("play_episode", {}));
    EXPECT_FALSE(quests.handleCommand("play_episode", {"no_such_game"}));
    EXPECT_FALSE(quests.handleCommand("reset", {}));
    EXPECT_FALSE(tree.handleCommand("play_episode", {}));
    EXPECT_FALSE(tree.handleCommand("play_episode", {"no_such_game"}));
    EXPECT_TRUE(tree.handleCommand("reset", {}));
    EXPECT_FALSE(tree.handleCommand("other", {}));
    EXPECT_TRUE(commands.take().empty());
    EXPECT_EQ(nextQuestion().box, nullptr);

    // a yes for a game that has gone starts nothing either
    EXPECT_TRUE(quests.handleCommand("reset", {"ghost_game"}));
    answer(nextQuestion(), true);
    EXPECT_TRUE(commands.take().empty());
}

TEST_F(EpisodeMenusTest, TheTreeContinuesTheMainGameOnlyWhenThatGameIsUnlocked) {
    TreeMainGame page;
    complete("main_game_1");
    // "main_game" names no single episode but the one to continue. With episode 1 completed that
    // is main_game_2, which is still locked at this point.
    ASSERT_EQ(flow->getGameToContinue(), "main_game_2");
    EXPECT_FALSE(page.handleCommand("play_episode", {"main_game", "crossfade"}));
    EXPECT_TRUE(commands.take().empty()) << "main_game_2 is not unlocked";

    game("main_game_2")->unlock();
    EXPECT_FALSE(page.handleCommand("play_episode", {"main_game", "crossfade"}));
    EXPECT_EQ(commands.take(), (Journal{"play_episode main_game_2 crossfade 1"}));

    // a completed episode is asked about first
    EXPECT_FALSE(page.handleCommand("play_episode", {"main_game_1"}));
    const Question q = nextQuestion();
    EXPECT_EQ(q.text, "TREE_MAIN_GAME_CLICKED_COMPLETED_EPISODE");
    EXPECT_EQ(q.tag, 2);
    answer(q, true);
    EXPECT_EQ(commands.take(), (Journal{"play_episode main_game_1  1"}));
}

TEST_F(EpisodeMenusTest, YesToTheMainGamesResetResetsEveryMainGameAndStartsTheFirst) {
    TreeMainGame page;
    complete("main_game_1");
    complete("main_game_2");
    // A completed quest beside the main games, to show how far the reset reaches.
    complete("quest_a");
    EXPECT_TRUE(page.handleCommand("reset", {"main_game"}));
    const Question q = nextQuestion();
    EXPECT_EQ(q.text, "MESSAGEBOX_RESET_CONFIRM");
    EXPECT_EQ(q.tag, 1);

    gametest::EventCounter resets({"event_game_reset"});
    answer(q, true);
    EXPECT_FALSE(game("main_game_1")->isCompleted());
    EXPECT_FALSE(game("main_game_2")->isCompleted());
    EXPECT_TRUE(game("quest_a")->isCompleted()) << "only the main games";
    EXPECT_EQ(flow->getCurrentGameName(), "main_game_1");
    // The question was asked for "main_game". The yes replaces that with a real episode, which is
    // then reset once more and started.
    EXPECT_EQ(page.getPendingGame(), "main_game_1");
    EXPECT_EQ(commands.take(), (Journal{"play_episode main_game_1  1"}));
    // The counter was created just before the answer, so 3 + 1 events all belong to the yes.
    EXPECT_EQ(resets.counts["event_game_reset"], 4) << "three main games, then main_game_1 again";
}

TEST_F(EpisodeMenusTest, YesInTheNoManaBoxOpensTheManaShop) {
    TreeMainGame page;
    JMessageBox box;
    // The page tells this box from its own questions by the dialog id. The box is handed over
    // directly with tag 0, without passing through the queue.
    box.setDialogId("no_mana");
    box.result = JMessageBox::ResultLeft;
    page.dialogClosed(&box, 0);
    // The trailing space is the empty parameter after the layout's name.
    EXPECT_EQ(commands.take(), (Journal{"layout ShopMoney "}));
    box.result = JMessageBox::ResultRight;
    page.dialogClosed(&box, 0);
    EXPECT_TRUE(commands.take().empty());
}

TEST_F(EpisodeMenusTest, PreparingClearsTheNewMarksOfItsKind) {
    game("quest_a")->set("new", "1");
    game("puzzle_p")->set("new", "1");
    // Created before the first page is prepared, so the single event expected below is the total
    // for the three menus.
    gametest::EventCounter appear({"event_maingamemenu_willappear"});
    QuestsMenu quests;
    quests.prepare();
    EXPECT_EQ(game("quest_a")->getOr("new", ""), "0");
    // The puzzle's mark survives the quest menu, so each page clears only its own kind. The empty
    // default would also show a mark that had been removed instead of set to "0".
    EXPECT_EQ(game("puzzle_p")->getOr("new", ""), "1");
    PuzzlesMenu puzzles;
    puzzles.prepare();
    EXPECT_EQ(game("puzzle_p")->getOr("new", ""), "0");
    TreeMainGame tree;
    tree.prepare();
    EXPECT_EQ(appear.counts["event_maingamemenu_willappear"], 1);
    quests.unload();
    puzzles.unload();
    tree.unload();
}

TEST_F(EpisodeMenusTest, ResetsWithNoGameOpenSayThereIsNothingToResetInABox) {
    struct Case {
        const char* episode;
        bool box;
    };
    // quest_a is locked in the world; main_game_1 is open
    for (const Case c : {Case{"quest_a", true}, Case{"main_game_1", false}}) {
        SCOPED_TRACE(c.episode);
        QuestsMenu page;
        // The page finds out whether anything can be reset through this animator, whose one entry
        // names the episode of the row.
        auto* slider = new ResetBtnAnimator();
        TiXmlDocument document;
        document.Parse(("<ResetBtnAnim handler='reset'><Victim name='slot' name_episode='" + std::string(c.episode) +
                        "'/></ResetBtnAnim>")
                           .c_str());
        slider->loadXml("", document.RootElement());
        // Marked as owned before it is handed over to the page, which is a new one in each round.
        slider->setOwned(true);
        page.addChild(slider, 1, true);
        EXPECT_TRUE(page.handleCommand("show_reset", {}));
        const Question q = nextQuestion();
        if (c.box) {
            EXPECT_EQ(q.text, "PLAY_MENU_NOTHING_TO_RESET");
            ASSERT_NE(q.box, nullptr);
        } else {
            // With an open episode there is something to reset, so no question may be queued; its
            // text is printed if one is.
            EXPECT_EQ(q.box, nullptr) << q.text;
        }
    }
}

}  // namespace
