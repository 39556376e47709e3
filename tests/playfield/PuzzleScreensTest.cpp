// The puzzle screens on the demo puzzle: the win box once per win, the promotion after it, the
// refusal boxes through the play fields' shared refusal, the left pane commands and the
// target handed to the next screen.
#include "playfield/PuzzleScreens.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LandscapeFixture.h"
#include "ReactionSources.h"
#include "app/Localization.h"
#include "app/MessageLists.h"
#include "game/PuzzleGame.h"
#include "gui/JMessageBox.h"
#include "online/FullscreenPromoOperator.h"
#include "playfield/PaneControllerWidget.h"
#include "playfield/PlayfieldReaction.h"
#include "utils/Utf8.h"

using namespace landscapetest;

namespace {

// Runs a landscape puzzle screen on the "puzzle_snow" game. The screen belongs to root, so page,
// puzzle and game_ are plain pointers that the tests must not delete.
class PuzzleScreensTest : public LandscapeFixture {
protected:
    void SetUp() override {
        LandscapeFixture::SetUp();
        flow->setCurrentGame("puzzle_snow");
        puzzle = dynamic_cast<PuzzleGame*>(flow->getCurrentGame());
        ASSERT_NE(puzzle, nullptr);
        page = new PuzzleLayout;
        // root takes ownership at once, so the screen is freed even when an assertion below ends
        // SetUp early.
        root.reset(page);
        root->setXmlFile("puzzle_landscape.xml");
        root->prepare();
        root->activate();
        game_ = dynamic_cast<GroupLandscapeGameWidget*>(page->getGameWidget());
        ASSERT_NE(game_, nullptr);
        runUntilIdle();
    }
    void TearDown() override {
        // A test that fails between registering and unregistering "cur_layout" would leave a
        // pointer to a dead screen there, so the name is cleared here too, whatever the outcome.
        CommandHandler::unregister("cur_layout", nullptr);
        LandscapeFixture::TearDown();
    }
    void solve() {
        // The order matters: the second reaction uses the cloud made by the first, and the third
        // the rain made by the second. Three is also the fewest reactions that reach snow.
        for (const auto& step : std::vector<std::vector<std::string>>{{"air", "water"}, {"cloud", "water"}, {"air", "rain"}})
            puzzle->applyReaction(reactionSourceOf(step));
        ASSERT_TRUE(puzzle->isCompleted());
    }
    // The screen looks at the win when it is activated, so the tests leave and enter it again
    // after changing the puzzle. Running until idle lets a pane change finish before the pane's
    // name is read.
    void reenter(Widget& screen) {
        screen.deactivate();
        screen.activate();
        runUntilIdle();
    }
    // Counts boxes waiting in the dialog manager. Nothing here closes them, so the tests compare
    // with an earlier count and not with a fixed number.
    std::size_t queued() { return demo.app.getDialogManager().waitingCount(); }
    std::string leftPane() { return game()->getPane(0)->getCurrentPane(); }

    PuzzleGame* puzzle = nullptr;
    PuzzleLayout* page = nullptr;
};

TEST_F(PuzzleScreensTest, TheWinBoxShowsOncePerWinAndTheLeftPaneFollowsTheWin) {
    const std::size_t before = queued();
    reenter(*page);
    EXPECT_EQ(queued(), before) << "no box before the win";
    EXPECT_EQ(leftPane(), "game");

    solve();
    reenter(*page);
    EXPECT_EQ(queued(), before + 1);
    JMessageBox* box = page->getWinBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getLayoutFile(), PuzzleCommon::kWinBoxFile);
    // The mark is kept in the puzzle and not in the screen; with "1" set, the next activation
    // queues no second box.
    EXPECT_EQ(puzzle->getOr("showWinDlg", ""), "1");
    EXPECT_EQ(leftPane(), "log_panel");
    reenter(*page);
    EXPECT_EQ(queued(), before + 1) << "the second activation finds the box shown";

    // an undo withdraws the win: the next win shows the same box again
    puzzle->undoLastReaction();
    // Entering while the win is undone shows that the pane goes back to "game" and that the old
    // win queues nothing more.
    reenter(*page);
    EXPECT_EQ(leftPane(), "game");
    EXPECT_EQ(queued(), before + 1);
    puzzle->applyReaction(reactionSourceOf({"air", "rain"}));
    reenter(*page);
    EXPECT_EQ(queued(), before + 2);
    EXPECT_EQ(page->getWinBox(), box) << "built once per screen";
}

TEST_F(PuzzleScreensTest, ClosingTheWinBoxOffersThePromotionAndTheRefusalsDoNot) {
    solve();
    reenter(*page);
    ASSERT_NE(page->getWinBox(), nullptr);
    PuzzlePortraitLayout portrait;
    // Both screens are called through the delegate interface, as the dialog manager would call
    // them. An offer needs both the win tag and a box: the refusal tag or a null box gives none.
    struct Case {
        DialogDelegate* screen;
        Dialog* box;
        int tag;
        uint32_t offers;
    } cases[] = {
        {page, page->getWinBox(), PuzzleCommon::kWinTag, 1},
        {page, page->getWinBox(), PuzzleCommon::kRefusalTag, 0},
        {page, nullptr, PuzzleCommon::kWinTag, 0},
        {&portrait, page->getWinBox(), PuzzleCommon::kWinTag, 1},
        {&portrait, page->getWinBox(), PuzzleCommon::kRefusalTag, 0},
    };
    for (const Case& c : cases) {
        // The pointer difference is the index of the row, which names the failing case in the
        // output.
        SCOPED_TRACE(&c - cases);
        // The operator is shared by the whole program, so the count starts from zero for each row.
        FullscreenPromoOperator::instance().resetOfferCount();
        c.screen->dialogClosed(c.box, c.tag);
        EXPECT_EQ(FullscreenPromoOperator::instance().offerCount(), c.offers);
    }
}

TEST_F(PuzzleScreensTest, TheWinBoxGetsTheEpisodesIcon) {
    solve();
    reenter(*page);
    JMessageBox* box = page->getWinBox();
    ASSERT_NE(box, nullptr);
    // The box has to be prepared before it is shown, because the picture is put into its "icon"
    // child.
    box->prepare();
    for (int shown = 0; shown < 2; ++shown) page->dialogShown(box, PuzzleCommon::kWinTag);
    Widget* icon = box->findChild("icon", true);
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->children().size(), 1u) << "a second showing replaces the picture";
    auto* picture = dynamic_cast<JImage*>(icon->children().front());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getName(), "img");
    EXPECT_EQ(picture->getImagePath(), "puzzle/snow_win.png");
    // a picture path that leaves the resource folder shows nothing new
    puzzle->getEpisode()->set("winIcon", "../../etc/passwd");
    page->dialogShown(box, PuzzleCommon::kWinTag);
    // The picture is looked up again, since a showing may replace the widget and leave the earlier
    // pointer dangling.
    EXPECT_EQ(dynamic_cast<JImage*>(icon->findChild("img", true))->getImagePath(), "puzzle/snow_win.png");
    puzzle->getEpisode()->set("winIcon", "puzzle/snow_win.png");
    box->unload();
}

TEST_F(PuzzleScreensTest, RefusalsOfEitherPlayFieldShowThePuzzlesBoxes) {
    PuzzlePortraitLayout portrait;
    portrait.prepare();
    // Seven results are more than the free slots allow, while the single snow fits, so the other
    // case can be refused only for its sources.
    ReactionResult sevenWaters;
    for (int i = 0; i < 7; ++i) sevenWaters.add("water");
    ReactionResult snow;
    snow.add("snow");
    for (Layout* screen : {static_cast<Layout*>(page), static_cast<Layout*>(&portrait)}) {
        SCOPED_TRACE(screen == page ? "landscape" : "portrait");
        // the application registers the current page as "cur_layout"
        CommandHandler::registerHandler("cur_layout", screen);
        struct Case {
            ReactionSource sources;
            const ReactionResult* result;
            std::string refusal;
        } cases[] = {
            {reactionSourceOf({"earth", "earth"}), &snow, "no_enough_ele"},
            {reactionSourceOf({"air", "fire"}), &sevenWaters, "no_free_slot"},
        };
        for (const Case& c : cases) {
            const std::size_t before = queued();
            // The refusal is computed from the puzzle and not written by hand, which ties the name
            // produced by the play fields to the names the screens handle.
            const std::string refusal = reactionRefusal(*puzzle, c.sources, *c.result, LayoutGroups::kFreeSlotLimit);
            ASSERT_EQ(refusal, c.refusal);
            showReactionRefusal(refusal);
            EXPECT_EQ(queued(), before + 1) << refusal;
        }
        // other refusals with a parameter are swallowed; without one the play field's own
        // handling answers
        const std::size_t before = queued();
        // The return value says whether the command was consumed. Refusals with no box of their
        // own are consumed silently, so the queue must stay as it was.
        EXPECT_TRUE(screen->handleCommand("msg_box", {"no_enough_light"}));
        EXPECT_TRUE(screen->handleCommand("msg_box", {"something"}));
        EXPECT_FALSE(screen->handleCommand("msg_box", {}));
        EXPECT_EQ(queued(), before);
    }
    // The portrait screen is local to this test, so the name has to stop pointing at it before it
    // is unloaded and destroyed.
    CommandHandler::unregister("cur_layout", nullptr);
    portrait.unload();
}

TEST_F(PuzzleScreensTest, ChangePaneTogglesTheHintsAndNamesOtherPanes) {
    // Sends the command by handler name and not to the page directly, so the registration of the
    // screen is tested along with the command.
    auto command = [](const std::vector<std::string>& params) {
        return CommandHandler::dispatch(Command("change_pane", params, PuzzleLayout::kHandlerName));
    };
    EXPECT_TRUE(command({}));
    // The toggle depends on the pane now showing, so each change has to finish before the next
    // command is sent.
    runUntilIdle();
    EXPECT_EQ(leftPane(), "hints") << "no parameter acts as \"hints\"";
    EXPECT_TRUE(command({"hints"}));
    runUntilIdle();
    EXPECT_EQ(leftPane(), "game") << "\"hints\" while the hints show goes back";
    EXPECT_TRUE(command({"log_panel", "crossfade2"}));
    runUntilIdle();
    EXPECT_EQ(leftPane(), "log_panel");
    root->deactivate();
    root->unload();
    EXPECT_FALSE(command({"game"})) << "the handler goes with the unloaded screen";
    // Brings the screen back to the prepared and active state in which SetUp left it, as the
    // fixture's teardown expects to find it.
    root->prepare();
    root->activate();
}

TEST_F(PuzzleScreensTest, LeavingLeavesExactlyTheTargetForTheNextScreen) {
    PuzzlePortraitLayout portrait;
    portrait.prepare();
    portrait.activate();
    MessageLists& lists = demo.app.getMessageLists();
    for (Widget* screen : {static_cast<Widget*>(page), static_cast<Widget*>(&portrait)}) {
        // Two old entries show that leaving replaces the list: if the target were just added, one
        // of them could be popped first or remain behind.
        lists.add(PuzzleCommon::kTargetList, "stale");
        lists.add(PuzzleCommon::kTargetList, "older");
        screen->deactivate();
        EXPECT_EQ(lists.pop(PuzzleCommon::kTargetList), "snow");
        EXPECT_FALSE(lists.hasMessages(PuzzleCommon::kTargetList));
        // Activates the screen again so that the landscape one is active for the teardown and the
        // portrait one can be deactivated below.
        screen->activate();
    }
    portrait.deactivate();
    portrait.unload();
}

// The win box's verdict counts the reactions that stand: one taken back by an undo counts no
// more, one that stands on the way counts even when it led nowhere.
TEST_F(PuzzleScreensTest, TheWinBoxSaysFewestOnlyWhenTheStandingReactionsAreTheFewest) {
    Localization texts(std::string(QZ_SOURCE_DIR) + "/data/localization", "EN");
    Localization::setInstance(&texts);
    // The destructor clears the instance even when an ASSERT returns early. It is declared after
    // texts and so destroyed before it, which means the instance never points at a dead object.
    struct Unpublish {
        ~Unpublish() { Localization::setInstance(nullptr); }
    } unpublish;
    // For the fewest reactions the box holds this key itself, the same in both languages;
    // otherwise it holds a finished sentence with the two numbers filled in.
    const std::string fewest = "PUZZLE_SNOW_WIN";
    const char* const undo = "undo";
    // Each row ends in a win, and only the standing reactions count. Making "air" and "water",
    // undoing it and then going the shortest way applies four but leaves three, the fewest;
    // "earth" and "fire" kept before that way leaves four, and the message names 4 and 3.
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> steps;  // a reaction's two sources, or {"undo"}
        std::string english, russian;                 // the box's message ("" for the fewest)
    } cases[] = {
        {"the shortest way", {{"air", "water"}, {"cloud", "water"}, {"air", "rain"}}, "", ""},
        {"a reaction undone on the way",
         {{"air", "water"}, {undo}, {"air", "water"}, {"cloud", "water"}, {"air", "rain"}}, "", ""},
        {"a reaction that leads nowhere, undone", {{"earth", "fire"}, {undo}, {"air", "water"}, {"cloud", "water"}, {"air", "rain"}},
         "", ""},
        {"the winning reaction undone and made again",
         {{"air", "water"}, {"cloud", "water"}, {"air", "rain"}, {undo}, {"air", "rain"}}, "", ""},
        {"a reaction that leads nowhere, kept",
         {{"earth", "fire"}, {"air", "water"}, {"cloud", "water"}, {"air", "rain"}},
         "Snow is falling! You made it in 4 reactions; it can be done in 3.",
         "Пошёл снег! Реакций сделано: 4, а хватило бы и 3."},
        {"a longer way to the cloud",
         {{"fire", "water"}, {"air", "steam"}, {"cloud", "water"}, {"air", "rain"}},
         "Snow is falling! You made it in 4 reactions; it can be done in 3.",
         "Пошёл снег! Реакций сделано: 4, а хватило бы и 3."},
    };
    for (const char* language : {"EN", "RU"}) {
        utf8::CharacterSet characters;
        texts.setLanguage(language, characters);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + ": " + c.what);
            // Every case starts from a fresh puzzle, so reactions of the case before it cannot
            // enter the count.
            puzzle->reset(1);
            for (const std::vector<std::string>& step : c.steps) {
                if (step.front() == undo)
                    puzzle->undoLastReaction();
                else
                    puzzle->applyReaction(reactionSourceOf(step));
            }
            ASSERT_TRUE(puzzle->isCompleted());
            // The case before left the win marked as shown, and with that mark the activation
            // would skip the box and its message.
            puzzle->set("showWinDlg", "0");
            reenter(*page);
            ASSERT_NE(page->getWinBox(), nullptr);
            const std::string expected = std::string(language) == "EN" ? c.english : c.russian;
            // The same box serves all the cases, so the message must be set anew at each win; a
            // text left over from the case before would fail here where the verdict changes.
            EXPECT_EQ(page->getWinBox()->getTexts().at(JMessageBox::TextMessage), expected.empty() ? fewest : expected);
        }
    }
}

}  // namespace
