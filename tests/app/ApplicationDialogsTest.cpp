// The application's own dialogs: message boxes queued through its helpers, shown on the
// overlay over the current page with the backdrop on the page, input taken by the overlay,
// the back action closing a box, and the exit question.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScopedScreen.h"
#include "PublishedDevice.h"
#include "TempDir.h"
#include "app/Application.h"
#include "app/Device.h"
#include "gui/DialogManager.h"
#include "graphics/ScreenScale.h"
#include "gui/JMessageBox.h"
#include "gui/JMessageBoxManager.h"
#include "gui/Label.h"
#include "gui/Layout.h"

namespace {

// Turns the delegate calls into one list of texts, so a single comparison checks both their order
// and their values. The number in each text is the one given when the box was queued.
class Answers : public DialogDelegate {
public:
    void dialogShown(Dialog*, int value) override { seen.push_back("shown " + std::to_string(value)); }
    // The result is read while the call runs, so it must be set on the box before its closing is
    // reported. A dialog that is no message box would be noted as -1.
    void dialogClosed(Dialog* dialog, int value) override {
        JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
        seen.push_back("closed " + std::to_string(value) + " result " + std::to_string(box ? box->result : -1));
    }
    std::vector<std::string> seen;
};

class ApplicationDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // The only page is empty, so whatever a test finds on the overlay was put there by a
        // dialog.
        dir.write("aspect/test/layouts.xml", "<Layouts><Layout name=\"Menu\" xml=\"plain.xml\"/></Layouts>");
        dir.write("aspect/test/plain.xml", "<Layout/>");
        dir.write("aspect/test/interface/button_down_effect.xml", "<AnimController/>");
        dir.write("aspect/test/interface/button_up_effect.xml", "<AnimController/>");
        // The box is centred on the 1366x768 screen: 383 + 600 + 383 = 1366 and 234 + 300 + 234 =
        // 768. The buttons span x 50 to 200, 225 to 375 and 400 to 550 without touching, so a tap
        // on the middle of one cannot hit another.
        dir.write("aspect/test/message_box/message_box.xml",
                  "<Dialog x='383' y='234' width='600' height='300'>"
                  "  <Widget name='message_field' x='20' y='20' width='560' height='150'>"
                  "    <Text name='message' width='560'/>"
                  "  </Widget>"
                  "  <Button name='left' x='50' y='200' width='150' height='50'><Text name='left_text' width='150' height='50'/></Button>"
                  "  <Button name='middle' x='225' y='200' width='150' height='50'><Text name='middle_text' width='150' height='50'/></Button>"
                  "  <Button name='right' x='400' y='200' width='150' height='50'><Text name='right_text' width='150' height='50'/></Button>"
                  "</Dialog>");
        app.setResourceRoot(dir.path());
        app.setAspectFolder("test");
        Application::setInstance(&app);
        app.loadLayouts("layouts.xml");
        app.setLoaded(true);
        // The switch is only queued here; the frame after it makes Menu the current page.
        app.changeLayout("Menu", "");
        frame();
    }
    void TearDown() override {
        // The application is a member and is destroyed after TearDown, so the global pointer has
        // to be cleared first or it would dangle.
        Application::setInstance(nullptr);
    }
    // The parameter is a fresh variable on each call, so a change update makes to it never reaches
    // the next frame.
    void frame(double ms = 16) { app.update(ms); }
    // Taps the middle of a widget through the application's input.
    void tap(Widget* widget) {
        // Goes from the widget's own coordinates to those the application's input takes. For the
        // left button in an unscaled box the centre (75, 25) becomes (383 + 50 + 75, 234 + 200 +
        // 25) = (508, 459).
        ofPoint centre = Widget::convertPoint(ofPoint(widget->getFrame().width / 2, widget->getFrame().height / 2),
                                              widget, nullptr);
        app.touchDown(centre);
        app.touchUp(centre);
    }

    ScopedScreen screen{1366, 768};
    TempDir dir;
    Application app;
    Answers answers;
};

}  // namespace

TEST_F(ApplicationDialogs, TwoCaptionsGiveLeftAndRightAndAClickOnTheLeftAnswersOne) {
    JMessageBox* box = app.showMessageBox(&answers, 5, "DEMO_BOX_MESSAGE", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->buttonMode, JMessageBox::ButtonsLeftRight);
    // The keys are the text places: 0 the message, 1 left, 2 middle, 3 right. With two captions
    // there is no entry 2 at all.
    EXPECT_EQ(box->getTexts(), (std::map<int, std::string>{{0, "DEMO_BOX_MESSAGE"}, {1, "MESSAGEBOX_YES"}, {3, "MESSAGEBOX_NO"}}));
    frame();
    frame();
    EXPECT_EQ(answers.seen, std::vector<std::string>{"shown 5"});
    ASSERT_EQ(box->getParent(), &app.getOverlay());
    Layout* page = app.getCurrentLayout();
    ASSERT_EQ(box->getBackdrop().getParent(), page);
    EXPECT_EQ(box->getBackdrop().getZ(), JMessageBox::kBackdropZ);
    EXPECT_EQ(box->getBackdrop().getFrame().width, 1366);
    frame();
    frame();  // laid out and active
    EXPECT_TRUE(box->getLeftButton()->isVisible());
    EXPECT_FALSE(box->getMiddleButton()->isVisible());

    tap(box->getLeftButton());
    // The tap alone sets the result, before any further frame. The frames below let the box leave
    // the screen and its closing reach the delegate.
    EXPECT_EQ(box->result, JMessageBox::ResultLeft);
    frame();
    frame();
    EXPECT_EQ(answers.seen, (std::vector<std::string>{"shown 5", "closed 5 result 1"}));
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_EQ(box->getBackdrop().getParent(), nullptr);
    EXPECT_TRUE(app.getOverlay().children().empty());
}

TEST_F(ApplicationDialogs, OneCaptionGivesTheMiddleButton) {
    // An empty second caption is what selects the single middle button.
    JMessageBox* box = app.showMessageBox(&answers, 0, "X", "DISMISS", "");
    EXPECT_EQ(box->buttonMode, JMessageBox::ButtonsMiddle);
    EXPECT_EQ(box->getTexts().at(2), "DISMISS");
    EXPECT_EQ(box->getPriceText(), "");
}

TEST_F(ApplicationDialogs, EscapeClosesTheShownBoxWithResultFourAndTwoBoxesReuseThePool) {
    JMessageBox* first = app.showMessageBox(&answers, 1, "A", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    for (int i = 0; i < 3; ++i) frame();
    app.back();
    EXPECT_EQ(first->result, JMessageBox::ResultClose);
    // The box used up the back action, so the page below did not change.
    EXPECT_EQ(app.getCurrentLayoutName(), "Menu");
    // The box must have finished closing before the next request. A request made while it is still
    // in use gets a different box, as the test with two queued boxes shows.
    frame();
    frame();
    EXPECT_EQ(answers.seen.back(), "closed 1 result 4");
    JMessageBox* second = app.showMessageBox(&answers, 2, "B", "DISMISS", "");
    EXPECT_EQ(second, first) << "the box went back to the pool";
}

TEST_F(ApplicationDialogs, TheExitQuestionIsAnsweredByTheApplication) {
    app.askExitQuestion();
    for (int i = 0; i < 3; ++i) frame();
    ASSERT_TRUE(app.isExitQuestionShown());
    Dialog* shown = app.getDialogManager().getCurrentDialog();
    JMessageBox* box = dynamic_cast<JMessageBox*>(shown);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTexts().at(0), "MESSAGEBOX_EXIT_GAME");
    tap(box->getRightButton());
    frame();
    frame();
    EXPECT_FALSE(app.isExitQuestionShown());
}

namespace {

// Counts the requests to quit instead of ending the test program.
class QuitCountingDevice : public Device {
public:
    void quit() override { ++quits; }
    int quits = 0;
};

}  // namespace

TEST_F(ApplicationDialogs, TheExitQuestionAnsweredYesQuitsThroughTheDeviceAndNoDoesNot) {
    struct Case {
        bool yes;
        int quits;
    };
    // Both rounds share one application, so the first question must be gone completely before the
    // second is asked; the checks at the end of the round make sure of it. The device is new each
    // time and counts from 0.
    for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
        QuitCountingDevice device;
        PublishedDevice published(&device);
        app.askExitQuestion();
        for (int i = 0; i < 4; ++i) frame();
        JMessageBox* box = dynamic_cast<JMessageBox*>(app.getDialogManager().getCurrentDialog());
        ASSERT_NE(box, nullptr);
        tap(c.yes ? box->getLeftButton() : box->getRightButton());
        for (int i = 0; i < 3; ++i) frame();
        EXPECT_EQ(device.quits, c.quits) << (c.yes ? "yes" : "no");
        EXPECT_FALSE(app.isExitQuestionShown());
        EXPECT_TRUE(app.getOverlay().children().empty());
    }
}

TEST_F(ApplicationDialogs, EscapeBetweenTwoQueuedBoxesClosesTheSecondOnceItIsShown) {
    JMessageBox* first = app.showMessageBox(&answers, 1, "A", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    for (int i = 0; i < 4; ++i) frame();
    ASSERT_EQ(app.getDialogManager().getCurrentDialog(), first);
    // the second box waits while the first is shown
    JMessageBox* second = app.showMessageBox(&answers, 2, "B", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);

    tap(first->getLeftButton());
    // the queue has moved on to the second box, which is not on screen yet
    ASSERT_EQ(app.getDialogManager().getCurrentDialog(), second);
    ASSERT_EQ(second->getParent(), nullptr);
    // The back action arrives while the current box has no parent yet. It must be kept for that
    // box until it is shown, neither lost nor passed on to the page.
    app.back();
    EXPECT_EQ(app.getCurrentLayoutName(), "Menu");
    EXPECT_FALSE(app.isExitQuestionShown()) << "the back did not fall through to the page";

    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(second->result, JMessageBox::ResultClose);
    // The second box is reported as shown before the first is reported as closed, because the
    // queue already moved on during the tap.
    EXPECT_EQ(answers.seen, (std::vector<std::string>{"shown 1", "shown 2", "closed 1 result 1", "closed 2 result 4"}));
    EXPECT_EQ(app.getDialogManager().getCurrentDialog(), nullptr);
    EXPECT_TRUE(app.getOverlay().children().empty()) << "no box is left on screen";
}

// A box of a queue of its own (as the demo advertisement's, shown over the chest box that asked
// for it) on top of the application's box: the back key closes the top box first, then the one
// below, and never reaches the page (whose back would ask whether to quit) while a box is shown.
TEST_F(ApplicationDialogs, EscapeClosesTheTopBoxAlsoWhenItsQueueIsNotTheApplications) {
    JMessageBox* below = app.showMessageBox(&answers, 1, "A", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    for (int i = 0; i < 4; ++i) frame();
    ASSERT_EQ(app.getDialogManager().getCurrentDialog(), below);

    DialogManager ownQueue;
    // This box belongs to the test and not to the pool. It is declared after its queue and is
    // therefore destroyed before it.
    std::unique_ptr<JMessageBox> top(new JMessageBox("message_box/message_box.xml"));
    Answers topAnswers;
    ownQueue.enqueue(top.get(), &app, &topAnswers, 7);
    for (int i = 0; i < 4; ++i) {
        double ms = 16;
        // The application does not know this queue, so the test has to update it by hand next to
        // each frame.
        ownQueue.update(ms);
        frame();
    }
    ASSERT_EQ(ownQueue.getCurrentDialog(), top.get());
    ASSERT_EQ(top->getParent(), &app.getOverlay());

    app.back();
    EXPECT_EQ(top->result, JMessageBox::ResultClose) << "the top box stays";
    EXPECT_NE(below->result, JMessageBox::ResultClose) << "the box below closed first";
    for (int i = 0; i < 10; ++i) {
        double ms = 16;
        ownQueue.update(ms);
        frame();
    }
    EXPECT_EQ(top->getParent(), nullptr);
    // Closing the top box leaves the application's own queue where it was, so the second back
    // finds the lower box.
    EXPECT_EQ(app.getDialogManager().getCurrentDialog(), below);

    app.back();
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(below->result, JMessageBox::ResultClose);
    EXPECT_FALSE(app.isExitQuestionShown());
    EXPECT_TRUE(app.getOverlay().children().empty());
}
