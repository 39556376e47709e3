// The condition checker, the drag-to-reset slider and the game progress widget.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "MenuWorld.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "gui/DialogManager.h"
#include "gui/JMessageBox.h"
#include "gui/Label.h"
#include "screens/ConditionCheckerWidget.h"
#include "screens/DragResetWidget.h"
#include "screens/GameProgressWidget.h"

namespace {

using menutest::Journal;

// The base world supplies the app, the games and the command journal; parent holds the widgets
// under test. Since parent outlives TearDown, it is emptied there before the world is taken down.
class ProgressWidgetsTest : public menutest::MenuWorldTest {
protected:
    void SetUp() override {
        setUpMenus();
        startFlow();
    }
    void TearDown() override {
        parent.deactivate();
        parent.unload();
        parent.removeAllChildren();
        tearDownMenus();
    }
    // Builds a widget the way a page would, but parses straight into a T, so the class needs no
    // registration. The parent owns the result: removing it deletes it, and the returned pointer
    // is dead from then on. Widgets loaded in a loop stay side by side under the parent until
    // TearDown. The widget has been prepared once on return.
    template <class T>
    T* load(const std::string& xml) {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        T* widget = new T;
        widget->loadXml("", document.RootElement());
        widget->setOwned(true);
        parent.addChild(widget, 0, true);
        widget->prepare();
        return widget;
    }
    // The next queued box with its delegate; the box is null when none was queued.
    std::unique_ptr<DialogEntry> takeBox() { return std::unique_ptr<DialogEntry>(app.getDialogManager().takeNext()); }

    Widget parent;
};

// --- condition checker -----------------------------------------------------------------------------

TEST_F(ProgressWidgetsTest, ConditionsPublishTheirValuesAndTheProgressTextAtEveryPrepare) {
    // Five conditions are given and three become entries: half, state and percent. The one with an
    // unknown class and the one without a name are dropped. The banner's show condition reads a
    // property published by the checker around it.
    ConditionCheckerWidget* checker = load<ConditionCheckerWidget>(
        "<ConditionCheckerWidget>"
        "<Condition class='progress_percents' game='main_game_1' percents='50' name='half' value='1'/>"
        "<Condition class='progress_percents' game='main_game_1' percents='50' name='state' value='yes'"
        " value_false='no'/>"
        "<Condition class='progress_percents' game='main_game_1' name='percent'/>"
        "<Condition class='no_such_class' name='skipped' value='1'/>"
        "<Condition class='progress_percents' game='main_game_1' value='1'/>"
        "<Text name='banner' show_if='$property.half == 1'/>"
        "</ConditionCheckerWidget>");
    game("main_game_1")->setSaveVersion(2);  // as the save converters leave a new game at start-up
    // The load above has already prepared the checker, but with the game's earlier save version,
    // so the values are worked out again here.
    checker->prepare();
    EXPECT_EQ(checker->getEntries().size(), 3u) << "no class, no logic condition or no name: no entry";
    EXPECT_FALSE(checker->has("half")) << "absent, not empty, while the condition fails";
    // The _str companion holds the progress text whether or not the condition is met, unlike half
    // itself, which is missing while it fails.
    EXPECT_EQ(checker->getOr("half_str", "?"), "00");
    // A condition with value_false publishes that text on failure instead of leaving the property
    // out.
    EXPECT_EQ(checker->getOr("state", "?"), "no");
    EXPECT_EQ(checker->getOr("percent", "?"), "00") << "without a value the progress text";
    EXPECT_EQ(checker->getOr("percent_str", "?"), "00");
    EXPECT_TRUE(checker->findChild("banner", true)->isHiddenByCondition());

    // Opening this element takes the game from 0 to 100 percent, past the 50 that half and state
    // ask for. The checker still shows the old values until its next prepare.
    game("main_game_1")->openElement("c", 0, true);
    EXPECT_FALSE(checker->has("half")) << "evaluated at prepare, not every frame";
    checker->prepare();
    EXPECT_EQ(checker->getOr("half", "?"), "1");
    EXPECT_EQ(checker->getOr("state", "?"), "yes");
    EXPECT_EQ(checker->getOr("percent", "?"), "100");
    EXPECT_FALSE(checker->findChild("banner", true)->isHiddenByCondition()) << "its show condition saw the value";
}

// --- drag to reset ---------------------------------------------------------------------------------

const char* const kDragXml =
    "<DragResetWidget x='0' y='0' width='700' height='100' drag='handle' target='target' alpha='fade'"
    " reset='main_game_2' threshold='%T'>"
    "<Widget name='handle' x='0' y='0' width='100' height='100'/>"
    "<Widget name='target' x='400' y='0' width='200' height='100'/>"
    "<Widget name='fade' x='250' y='0' width='100' height='100'/>"
    "</DragResetWidget>";

// Puts the threshold in place of the %T mark. The text must contain the mark, since replace throws
// when find has found nothing.
std::string dragXml(const std::string& threshold) {
    std::string xml = kDragXml;
    xml.replace(xml.find("%T"), 2, threshold);
    return xml;
}

// Drags the handle (centre 50 at home) so that its centre ends `distance` before the target's
// centre (500), then releases it.
void dragTo(DragResetWidget* widget, float distance) {
    // An ASSERT in a helper leaves the helper, not the test that called it. The pointer moves 30
    // units down on the way, which lets a caller check that the handle ignores it.
    ASSERT_TRUE(widget->touchDown(ofPoint(50, 50)));
    widget->touchMoved(ofPoint(500 - distance, 80));
    widget->touchUp(ofPoint(500 - distance, 80));
}

TEST_F(ProgressWidgetsTest, ThresholdsOfOneOrLessBecomeAThirdOfTheTargetWidth) {
    // The fallback is 60, three tenths of the target's 200 units. A threshold of exactly 1 still
    // falls back, 1.5 is taken as given, and nan must not slip through the comparison.
    const std::pair<const char*, float> cases[] = {{"0", 60}, {"1", 60}, {"1.5", 1.5f}, {"120", 120}, {"nan", 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_FLOAT_EQ(load<DragResetWidget>(dragXml(c.first))->getThreshold(), c.second);
    }
}

TEST_F(ProgressWidgetsTest, ReleasedStrictlyWithinTheThresholdTheSliderAsks) {
    // With the threshold at 60, a release 59.5 from the target's centre asks and one at exactly 60
    // does not.
    const std::pair<float, bool> cases[] = {{59.5f, true}, {60, false}, {200, false}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        DragResetWidget* widget = load<DragResetWidget>(dragXml("0"));
        dragTo(widget, c.first);
        Widget* handle = widget->getHandle();
        EXPECT_FLOAT_EQ(handle->getPosition().y, 0) << "only sideways";
        // The handle is 100 wide, so its centre is its x plus 50; released 60 short of the target,
        // it stands at x 390.
        EXPECT_FLOAT_EQ(handle->getPosition().x + 50, 500 - c.first);
        std::unique_ptr<DialogEntry> box = takeBox();
        EXPECT_EQ(box != nullptr, c.second);
        EXPECT_EQ(widget->getMode(), c.second ? DragResetWidget::Confirming : DragResetWidget::Returning);
        if (box) {
            JMessageBox* message = dynamic_cast<JMessageBox*>(box->dialog.get());
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->getTexts().at(0), "MESSAGEBOX_RESET_CONFIRM");
            // The slider is the delegate of its own box, which is how the answer finds its way
            // back to dialogClosed.
            EXPECT_EQ(box->delegate, static_cast<DialogDelegate*>(widget));
        }
    }
}

TEST_F(ProgressWidgetsTest, AnsweredNoTheHandleSlidesHomeAndYesResetsAndPlaysTheGame) {
    DragResetWidget* widget = load<DragResetWidget>(dragXml("0"));
    Widget* handle = widget->getHandle();
    Widget* fade = widget->getAlphaWidget();
    dragTo(widget, 10);
    std::unique_ptr<DialogEntry> box = takeBox();
    ASSERT_TRUE(box);
    JMessageBox* message = dynamic_cast<JMessageBox*>(box->dialog.get());
    // The box is answered by hand, without the overlay: dialogClosed reads the result from the
    // box, so it must be set before the call. The right button means no.
    message->result = JMessageBox::ResultRight;
    widget->dialogClosed(message, box->tag);
    ASSERT_EQ(widget->getMode(), DragResetWidget::Returning);
    // The answer alone does not move the handle: it is still where it was released, at 500 - 10 -
    // 50 = 440. The slide happens in update.
    EXPECT_FLOAT_EQ(handle->getPosition().x, 440);

    double frame = 16;
    widget->update(frame);
    EXPECT_NEAR(handle->getPosition().x, 440 - 440 * 10 * 0.016, 0.01) << "ten times the distance per second";
    // After one frame the handle is at 440 - 70.4 = 369.6 and its centre at 419.6. That is 119.6
    // from the centre of the fade widget at 300, beyond the 100 units within which the opacity
    // drops.
    EXPECT_NEAR(fade->getAlpha(), 1.0f, 0.001) << "far from the fading part";
    // Each frame of 16 ms covers 0.16 of the distance left, so the handle slows down and would
    // never quite reach 0 by itself. From 369.6 it takes 34 more frames to come within one unit,
    // where the next update snaps it home.
    while (handle->getPosition().x > 1.0f) {
        frame = 16;
        widget->update(frame);
        // The opacity follows the distance between the two centres: at 50 units it is 0.5, and at
        // 0 the widget is fully transparent.
        const float d = std::fabs(handle->getPosition().x + 50 - 300);
        if (d < 100) EXPECT_NEAR(fade->getAlpha(), d / 100, 0.005);  // opacity is kept in 8 bits
    }
    EXPECT_EQ(widget->getMode(), DragResetWidget::Returning);
    EXPECT_GT(handle->getPosition().x, 0.0f);
    frame = 16;
    widget->update(frame);
    EXPECT_EQ(widget->getMode(), DragResetWidget::Idle) << "snapped within one unit";
    EXPECT_FLOAT_EQ(handle->getPosition().x, 0);

    // The counter is made after the refused round, so it counts the events of the accepted one.
    gametest::EventCounter resets({"event_game_reset"});
    // This second drag works because the handle is home again: dragTo presses at 50, its centre at
    // rest.
    dragTo(widget, 0);
    box = takeBox();
    ASSERT_TRUE(box);
    message = dynamic_cast<JMessageBox*>(box->dialog.get());
    message->result = JMessageBox::ResultLeft;
    widget->dialogClosed(message, box->tag);
    EXPECT_EQ(widget->getMode(), DragResetWidget::Idle);
    EXPECT_FLOAT_EQ(handle->getPosition().x, 0) << "home at once";
    // Yes must reset the game exactly once and then leave it as the current game with a play
    // command sent, all within dialogClosed and without a further frame.
    EXPECT_EQ(resets.counts["event_game_reset"], 1);
    EXPECT_EQ(flow->getCurrentGameName(), "main_game_2");
    EXPECT_EQ(commands.take(), (Journal{"play_episode main_game_2  1"}));
}

TEST_F(ProgressWidgetsTest, WithoutHandleOrTargetNothingMovesAndNothingIsAsked) {
    // The handle exists but the target's name finds nothing. The drag ends far to the right, so a
    // handle that moved would show in its position.
    DragResetWidget* widget = load<DragResetWidget>(
        "<DragResetWidget width='700' height='100' drag='handle' target='missing'>"
        "<Widget name='handle' width='100' height='100'/></DragResetWidget>");
    widget->touchDown(ofPoint(50, 50));
    widget->touchMoved(ofPoint(400, 50));
    widget->touchUp(ofPoint(400, 50));
    EXPECT_EQ(widget->getMode(), DragResetWidget::Idle);
    EXPECT_FLOAT_EQ(widget->getHandle()->getPosition().x, 0);
    EXPECT_FALSE(takeBox());
}

// The queue forgets a slider deleted while its box waits or shows: closing the box later
// calls nobody (a call would touch freed memory under the sanitizers).
TEST_F(ProgressWidgetsTest, ASliderDeletedWhileItsBoxWaitsOrShowsIsNotCalled) {
    useDemoPictures();
    DialogManager& queue = app.getDialogManager();
    // The check is replaced by one that holds, so that the queue may bring up a box in this bare
    // world.
    queue.setReadyCheck([] { return true; });
    // one frame of the queue and of the overlay that shows its boxes
    auto frame = [&]() {
        // The time is set again between the two calls, so the overlay gets a full 16 ms whatever
        // the queue did to the variable.
        double ms = 16;
        queue.update(ms);
        ms = 16;
        app.getOverlay().update(ms);
    };
    // With 0 steps the slider is deleted while its box is still queued. With 10, frames run until
    // the box is up, ten at the most, and the slider goes after that.
    for (int shownSteps : {0, 10}) {
        SCOPED_TRACE(shownSteps ? "shown" : "waiting");
        DragResetWidget* widget = load<DragResetWidget>(dragXml("0"));
        dragTo(widget, 0);
        // A current dialog alone is not enough: the queue must also have reached the state in
        // which it waits for an answer.
        auto onScreen = [&]() { return queue.getCurrentDialog() && queue.getState() == DialogManager::Waiting; };
        for (int i = 0; i < shownSteps && !onScreen(); ++i) frame();
        JMessageBox* box = shownSteps ? dynamic_cast<JMessageBox*>(queue.getCurrentDialog()) : nullptr;
        if (shownSteps) ASSERT_NE(box, nullptr);
        // From here on the widget pointer must not be used.
        parent.removeChild(widget);  // owned: deleted
        if (box) {
            // The answer is yes on purpose, since that is the one that would reset and play the
            // game if the slider were still called.
            box->result = JMessageBox::ResultLeft;
            box->dismiss();
        }
        // For a box already dismissed these frames let it close; for one still queued they bring
        // it up, although its asker is gone.
        for (int i = 0; i < 30; ++i) frame();
        if (!box) {
            // never shown yet: it shows and is answered now, still calling nobody
            ASSERT_TRUE(onScreen());
            box = dynamic_cast<JMessageBox*>(queue.getCurrentDialog());
            ASSERT_NE(box, nullptr);
            box->result = JMessageBox::ResultLeft;
            box->dismiss();
            for (int i = 0; i < 30; ++i) frame();
        }
        EXPECT_EQ(queue.getCurrentDialog(), nullptr);
        EXPECT_TRUE(commands.take().empty()) << "nothing reset or played";
    }
}

// --- game progress ---------------------------------------------------------------------------------

class GameProgressTest : public menutest::MenuWorldTest {
protected:
    // Unlike the fixture above, this one starts no flow here, because show writes its own game
    // files and builds a flow from them.
    void SetUp() override { setUpMenus(); }
    void TearDown() override {
        parent.deactivate();
        parent.unload();
        parent.removeAllChildren();
        tearDownMenus();
    }
    // One game "g" with `total` elements to find besides its start element "a", `opened` of
    // them found.
    GameProgressWidget* show(int opened, int total, const std::string& attributes = "", bool unlocked = true) {
        // The files must exist before init reads them. Each call writes them anew, so a test can
        // go through several counts in one run.
        const std::string& d = dir.path();
        std::string elements = "<Elements><Element group='g'>a</Element>";
        for (int i = 0; i < total; ++i) elements += "<Element group='g'>e" + std::to_string(i) + "</Element>";
        gametest::writeFile(d + "/elements.xml", elements + "</Elements>");
        gametest::writeFile(d + "/reactions.csv", "");
        gametest::writeFile(d + "/list.xml", std::string("<Game><Package name='g' file='g.xml' unlocked='") +
                                                 (unlocked ? "1" : "0") + "'/></Game>");
        gametest::writeFile(d + "/g.xml", episode("g", "quest", ""));
        // The new flow replaces the one from an earlier call, so the shared instance has to be set
        // again before anything looks up a game.
        flow.reset(new GameFlow);
        GameFlow::setInstance(flow.get());
        flow->init(d + "/list.xml");
        game("g")->setSaveVersion(2);  // as the save converters leave a new game at start-up
        // Elements are opened before the widget is prepared, because prepare is where it reads the
        // progress.
        for (int i = 0; i < opened; ++i) game("g")->openElement("e" + std::to_string(i), 0, true);
        TiXmlDocument document;
        document.Parse(("<GameProgressWidget game='g' " + attributes +
                        "><Widget name='box'><Text name='value' text='?'/></Widget></GameProgressWidget>")
                           .c_str());
        // Deletes the widget of the previous call, so a pointer returned by an earlier show must
        // not be used after a new one.
        parent.removeAllChildren();
        GameProgressWidget* widget = new GameProgressWidget;
        widget->loadXml("", document.RootElement());
        widget->setOwned(true);
        parent.addChild(widget, 0, true);
        widget->prepare();
        return widget;
    }
    // The label sits inside the box widget, so the search has to go below the direct children.
    static std::string value(GameProgressWidget* widget) {
        return dynamic_cast<Label*>(widget->findChild("value", true))->getText();
    }
    Widget parent;
};

TEST_F(GameProgressTest, ThePercentageIsAWholeNumberAndAFinishedCountIsAHundred) {
    // The share is cut, not rounded: 3 of 7 is 42.86 and shows 42%. No elements at all give 0%
    // instead of a division by zero. Full counts such as 49 are here because 1.0 / 49 * 49 comes
    // out just below 1 in doubles, which a cut would turn into 99%.
    const struct {
        int opened, total;
        const char* text;
    } cases[] = {{3, 7, "42%"}, {0, 0, "0%"}, {97, 97, "100%"}, {49, 49, "100%"}, {0, 5, "0%"}, {1, 3, "33%"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.opened) + " of " + std::to_string(c.total));
        GameProgressWidget* widget = show(c.opened, c.total);
        EXPECT_EQ(value(widget), c.text);
        EXPECT_FALSE(widget->isHidden());
    }
}

TEST_F(GameProgressTest, LockedGamesAndCompletedOnesWithHideAreHidden) {
    EXPECT_TRUE(show(1, 3, "", false)->isHidden()) << "locked";
    // The game is completed after show has prepared the widget, so a second prepare is needed for
    // it to take notice.
    GameProgressWidget* widget = show(1, 3);
    game("g")->setComplete(true);
    widget->prepare();
    EXPECT_TRUE(widget->isHidden()) << "completed, hide by default";
    widget = show(1, 3, "hide='0'");
    game("g")->setComplete(true);
    widget->prepare();
    EXPECT_FALSE(widget->isHidden());
    // One of three elements is found, which would be 33%, but a completed game counts as a hundred
    // whatever its elements say.
    EXPECT_EQ(value(widget), "100%");

    // without the game nothing changes
    TiXmlDocument document;
    document.Parse("<GameProgressWidget game='none'><Text name='value' text='?'/></GameProgressWidget>");
    // This widget lives on the stack and has no parent, so the test unloads it itself. With an
    // unknown game the label keeps the text from its markup.
    GameProgressWidget orphan;
    orphan.loadXml("", document.RootElement());
    orphan.prepare();
    EXPECT_EQ(dynamic_cast<Label*>(orphan.findChild("value", true))->getText(), "?");
    orphan.unload();
}

}  // namespace
