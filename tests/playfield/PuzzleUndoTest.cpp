// Taking back a puzzle's reaction: the undo control on the demo puzzle's page and the undo page
// that plays the reaction backwards (spiral in, row out, hand-over to the result page).
#include "playfield/PuzzleUndo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LandscapeFixture.h"
#include "ReactionSources.h"
#include "app/MessageLists.h"
#include "game/PuzzleGame.h"
#include "gui/Label.h"
#include "playfield/PuzzleScreens.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

using namespace landscapetest;

namespace {

// Fixture over the demo game "puzzle_snow" with two separate pages: the puzzle page, held by root
// and found through openPuzzlePage(), and the undo page, built by openUndoPage(). Each test opens
// the one it needs, so control and undo stay null until then.
class PuzzleUndoTest : public LandscapeFixture {
protected:
    void SetUp() override {
        LandscapeFixture::SetUp();
        flow->setCurrentGame("puzzle_snow");
        puzzle = dynamic_cast<PuzzleGame*>(flow->getCurrentGame());
        ASSERT_NE(puzzle, nullptr);
    }
    // Clears up in dependency order. The "cur_layout" registration holds a bare pointer to the
    // undo page, so it goes before the page is destroyed, and the page is deactivated and unloaded
    // while the base fixture's application still stands.
    void TearDown() override {
        CommandHandler::unregister("cur_layout", nullptr);
        if (undo) {
            undo->deactivate();
            undo->unload();
            undo.reset();
        }
        LandscapeFixture::TearDown();
    }
    void openPuzzlePage() {
        // root takes ownership of the page; the typed pointer is kept beside it because
        // getGameWidget() is asked of PuzzleLayout.
        auto* page = new PuzzleLayout;
        root.reset(page);
        root->setXmlFile("puzzle_landscape.xml");
        root->prepare();
        root->activate();
        game_ = dynamic_cast<GroupLandscapeGameWidget*>(page->getGameWidget());
        ASSERT_NE(game_, nullptr);
        control = dynamic_cast<PuzzleUndoWidget*>(root->findChild("undo_control", true));
        ASSERT_NE(control, nullptr);
    }
    // The undo page on a backwards description of a reaction with these sources and results.
    void openUndoPage(const std::vector<std::string>& sources, const std::vector<std::string>& results) {
        // Builds the message as the puzzle would and puts it in "REACTION_ELEMENTS" before
        // prepare(), which reads its pictures from there. Clearing the list first keeps a
        // description left by an earlier case from being shown instead.
        LogicReactionInfo reaction;
        for (const std::string& name : sources) reaction.sources.add(name);
        for (const std::string& name : results) reaction.result.add(name);
        demo.app.getMessageLists().clear("REACTION_ELEMENTS");
        demo.app.getMessageLists().add("REACTION_ELEMENTS", PuzzleGame::undoDescription("puzzle_snow", reaction));
        // Looped cases open the page again, so the one before is deactivated and unloaded before
        // reset() replaces it.
        if (undo) {
            undo->deactivate();
            undo->unload();
        }
        undo.reset(new UndoLayout);
        undo->setXmlFile("undo.xml");
        // the application registers the page on show as "cur_layout": the delayed commands go there
        CommandHandler::registerHandler("cur_layout", undo.get());
        undo->prepare();
        undo->activate();
    }
    // Advances the undo page in steps of 20 ms, so delayed commands and effects fall due in small
    // steps, not one jump: run(200) makes ten updates. step is declared inside the loop, so
    // whatever update() does to it, the next turn starts from 20 again.
    void run(double ms) {
        for (double t = 0; t < ms; t += 20) {
            double step = 20;
            undo->update(step);
        }
    }
    // Looks at the field's direct children and keeps their order, which the row test relies on to
    // match pictures with sources from left to right.
    std::vector<Widget*> named(const std::string& prefix) {
        std::vector<Widget*> out;
        for (Widget* child : undo->getField()->children())
            if (child->getName().compare(0, prefix.size(), prefix) == 0) out.push_back(child);
        return out;
    }
    static float centreX(Widget* w) { return w->getFrame().x + w->getFrame().width / 2; }

    PuzzleGame* puzzle = nullptr;
    PuzzleUndoWidget* control = nullptr;
    std::unique_ptr<UndoLayout> undo;
};

TEST_F(PuzzleUndoTest, TheUndoButtonShowsExactlyWhileThereIsSomethingToTakeBack) {
    openPuzzlePage();
    // The round without a reaction has to come first, since nothing here takes the reaction back
    // between the rounds.
    for (bool made : {false, true}) {
        SCOPED_TRACE(made);
        if (made) {
            puzzle->applyReaction(reactionSourceOf({"air", "water"}));
            // Applying the reaction to the game alone does not go through the control; preparing
            // it again lets its buttons take up the new state.
            control->prepare();
        }
        Widget* button = control->findChild("undo", true);
        Widget* none = control->findChild("undo_d", true);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(button->isVisible(), made);
        EXPECT_EQ(none->isVisible(), !made);
        auto* count = dynamic_cast<Label*>(button->findChild("count", true));
        ASSERT_NE(count, nullptr);
        // Checked in both rounds: the hidden button's label already reads "1" before there is a
        // reaction, so visibility is what tells the two states apart.
        EXPECT_EQ(count->getText(), "1");
        // the faded button says no number: before a reaction there is nothing to count
        EXPECT_EQ(none->findChild("count", true), nullptr);
    }
}

TEST_F(PuzzleUndoTest, UndoTakesTheReactionBackAndNothingToUndoShowsItsBox) {
    openPuzzlePage();
    EventLog used({"event_puzzle_undo_use"});
    MessageLists& lists = demo.app.getMessageLists();
    lists.clear("REACTION_ELEMENTS");
    // nothing to take back: taken, nothing happens
    EXPECT_TRUE(CommandHandler::dispatch(Command("undo", {}, PuzzleUndoWidget::kHandlerName)));
    EXPECT_EQ(used.counts["event_puzzle_undo_use"], 0);
    // The command returns true with nothing to undo as well, so the event count and the message
    // list are what show whether a reaction was really taken back.
    EXPECT_FALSE(lists.hasMessages("REACTION_ELEMENTS"));

    puzzle->applyReaction(reactionSourceOf({"air", "water"}));
    control->refreshButtons();
    EXPECT_TRUE(CommandHandler::dispatch(Command("undo", {}, PuzzleUndoWidget::kHandlerName)));
    EXPECT_EQ(used.counts["event_puzzle_undo_use"], 1);
    // Air and water made one cloud. Taking it back must empty the list of last reactions and
    // return the cloud's count to zero, besides leaving a message for the undo page.
    EXPECT_TRUE(puzzle->getLastReactions().empty());
    EXPECT_EQ(puzzle->findElement("cloud")->count, 0u);
    EXPECT_TRUE(lists.hasMessages("REACTION_ELEMENTS"));

    const std::size_t before = demo.app.getDialogManager().waitingCount();
    // The command name is spelled "noting_undo" in the code. It returns false although it does its
    // work, so the growth of the dialog queue by one is the proof; an unknown name returns false
    // too.
    EXPECT_FALSE(control->handleCommand("noting_undo", {}));
    EXPECT_EQ(demo.app.getDialogManager().waitingCount(), before + 1);
    EXPECT_FALSE(control->handleCommand("other", {}));
}

// Follows the page's timeline: at 200 ms the result pictures are visible, by 2700 ms the sources
// have replaced them, and by 3800 ms the row stands still and the message has been handed on.
TEST_F(PuzzleUndoTest, TheResultsSpiralInAndTheSourcesComeOutInACentredRow) {
    struct Case {
        std::vector<std::string> sources, results;
    } cases[] = {
        {{"air", "rain"}, {"snow"}},       // two pictures in the row
        {{"water", "water"}, {"cloud"}},   // a reaction of an element with itself: two of it
        {{"cloud"}, {"rain", "nosuch"}},   // one source; a result the game lacks gets no picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sources.front());
        openUndoPage(c.sources, c.results);
        const ofPoint centre = undo->getCentre();
        EXPECT_FLOAT_EQ(centre.x, undo->getField()->getFrame().width / 2);
        // For {"rain", "nosuch"} this gives 2 - 1 = 1. Each known result has one "ele_" picture
        // and one "par_" widget; the unknown name must produce neither.
        const size_t known = c.results.back() == "nosuch" ? c.results.size() - 1 : c.results.size();
        EXPECT_EQ(named("ele_").size(), known);
        EXPECT_EQ(named("par_").size(), known);
        for (Widget* w : named("ele_")) EXPECT_FALSE(w->isVisible()) << "hidden until its spiral starts";
        run(200);
        for (Widget* w : named("ele_")) EXPECT_TRUE(w->isVisible());

        run(2500);  // "stage_2"
        EXPECT_TRUE(named("par_").empty()) << "the first stage's widgets are gone";
        // The second stage uses the "ele_" prefix again, now for the sources. Comparing with the
        // number of sources therefore also shows that the result pictures are gone.
        std::vector<Widget*> row = named("ele_");
        ASSERT_EQ(row.size(), c.sources.size());
        // Emptied just before the last stretch, so that the message popped below can only come
        // from this page's ending.
        demo.app.getMessageLists().clear("REACTION_RESULT");
        run(1100);  // the row has moved, and "end" has come
        const float w = row.front()->getFrame().width;
        const float n = static_cast<float>(row.size());
        for (size_t i = 0; i < row.size(); ++i) {
            // Half the row's whole width is taken off the centre, then each picture adds one width
            // and one gap. One picture lands on centre.x itself; two land at centre.x minus and
            // plus (w + gap) / 2.
            const float want = centre.x - (n * w + (n - 1) * UndoLayout::kRowGap) / 2 +
                               static_cast<float>(i) * (w + UndoLayout::kRowGap) + w / 2;
            EXPECT_NEAR(centreX(row[i]), want, 0.5f) << i;
        }
        if (row.size() == 2) {
            ElementImage* first = dynamic_cast<ElementImage*>(row[0]);
            ElementImage* second = dynamic_cast<ElementImage*>(row[1]);
            ASSERT_TRUE(first && second);
            EXPECT_EQ(first->getElementName(), c.sources[0]);
            EXPECT_EQ(second->getElementName(), c.sources[1]);
        }
        // The page hands on the very text it was given, and the "isUndo" member in it tells the
        // next page that the reaction was taken back.
        const std::string handed = demo.app.getMessageLists().pop("REACTION_RESULT");
        EXPECT_EQ(handed, undo->getMessage());
        EXPECT_TRUE(JsonDocument(handed).getMember("isUndo").asBool());
    }
}

TEST_F(PuzzleUndoTest, TheSecondStageIsSafeWhicheverTimerRunsFirst) {
    // "stage_2" before the spiral has ended: the spiral's effects go with their widgets
    openUndoPage({"air", "rain"}, {"snow"});
    // One second in, the spiral is still under way, so calling "stage_2" by hand removes widgets
    // whose effects have not finished.
    run(1000);
    EXPECT_TRUE(undo->handleCommand("stage_2", {}));
    EXPECT_TRUE(named("par_").empty());
    // By 3000 ms the page's own delayed "stage_2" has come as well. Two pictures, not four, show
    // that running the stage twice does not double the row.
    run(2000);
    EXPECT_EQ(named("ele_").size(), 2u);
    // a second preparation starts from a clean page
    demo.app.getMessageLists().add("REACTION_ELEMENTS", undo->getMessage());
    undo->deactivate();
    undo->unload();
    undo->prepare();
    undo->activate();
    // The counts are those of the first stage again: one picture and one "par_" widget for snow.
    // Sources left over from the previous showing would raise the first number.
    EXPECT_EQ(named("ele_").size(), 1u);
    EXPECT_EQ(named("par_").size(), 1u);
    // a message without entries: no pictures, and the page still hands it on
    openUndoPage({}, {});
    EXPECT_TRUE(named("ele_").empty());
    demo.app.getMessageLists().clear("REACTION_RESULT");
    // Long enough for both timed stages, so the handing on does not depend on there being any
    // picture.
    run(3600);
    EXPECT_TRUE(demo.app.getMessageLists().hasMessages("REACTION_RESULT"));
}

TEST(UndoLayoutSpiral, ThirtyThreePointsFallingToTheCentre) {
    const std::vector<ofPoint> points = UndoLayout::spiralPoints(ofPoint(100, 50), 90);
    ASSERT_EQ(points.size(), 33u);
    // With centre (100, 50) the first point has the centre's x and lies 248 away along y, at 298.
    // The last point is compared exactly, since the pictures must end on the centre itself.
    EXPECT_NEAR(points[0].x, 100, 1e-3);
    EXPECT_NEAR(points[0].y, 50 + 248, 1e-3);
    EXPECT_EQ(points.back(), ofPoint(100, 50));
    // Compares neighbours up to index 31, with each distance strictly smaller than the one before;
    // the final point, index 32, is covered by the exact check above.
    for (size_t k = 1; k < 32; ++k) {
        const float r0 = std::hypot(points[k - 1].x - 100, points[k - 1].y - 50);
        const float r1 = std::hypot(points[k].x - 100, points[k].y - 50);
        EXPECT_LT(r1, r0) << k;
    }
}

}  // namespace
