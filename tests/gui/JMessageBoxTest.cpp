/*
 * Drives message boxes from a pool through the dialog queue to the result their delegate receives.
 * The fixture writes a small layout, and its helpers move a box along by hand: show() queues it
 * until it is active, a button or cancel() sets the result and starts the dismiss animation, and
 * finish() runs that animation and the queue's closing steps. Once the application counts as
 * loaded, unloading a box sends it back to its pool under the layout name it was acquired with.
 * The last test uses the demo data and counts picture uses instead.
 */
#include "gui/JMessageBox.h"

#include <gtest/gtest.h>

#include "DemoImages.h"
#include "ScopedScreen.h"
#include "DialogRecorders.h"
#include "graphics/ScreenScale.h"
#include "gui/DialogManager.h"
#include "gui/JMessageBoxManager.h"
#include "gui/Label.h"
#include "gui/PriceTag.h"

namespace {

// The tests and the box find these children by name, so a renamed one counts as missing. The
// animation named on the root is what keeps a dismissed box animating until finish() has run it.
const char* const kBoxXml =
    "<Dialog x='100' y='100' width='400' height='200' animate='EfxAlpha'>"
    "  <Widget name='message_field' x='20' y='20' width='360' height='100'>"
    "    <Text name='message' width='360' text=''/>"
    "    <PriceTag name='price' height='30'/>"
    "  </Widget>"
    "  <Button name='left' x='10' y='150' width='100' height='40'><Text name='left_text' width='100' height='40'/></Button>"
    "  <Button name='middle' x='150' y='150' width='100' height='40'><Text name='middle_text' width='100' height='40'/></Button>"
    "  <Button name='right' x='290' y='150' width='100' height='40'><Text name='right_text' width='100' height='40'/></Button>"
    "  <Button name='close' x='370' y='0' width='30' height='30'/>"
    "  <Button name='dismiss' x='0' y='0' width='30' height='30'/>"
    "  <Widget name='black' width='10' height='10'/>"
    "</Dialog>";

// Buttons look for their press effects; the tests give them empty ones.
void writeButtonEffects(const DialogScene& scene) {
    scene.writeLayout("interface/button_down_effect.xml", "<AnimController/>");
    scene.writeLayout("interface/button_up_effect.xml", "<AnimController/>");
}

// A delegate that writes down the result each box had when it was taken away.
class ResultLog : public DialogDelegate {
public:
    // The value is the tag given when the box was queued. An entry reads "tag:result", so "9:1" is
    // the box with tag 9 closed with result 1; a dialog of another class leaves "?".
    void dialogClosed(Dialog* dialog, int value) override {
        JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
        results.push_back(std::to_string(value) + ":" + (box ? std::to_string(box->result) : "?"));
    }
    std::vector<std::string> results;
};

class JMessageBoxFixture : public ::testing::Test {
protected:
    void SetUp() override {
        scene.writeLayout("message_box/message_box.xml", kBoxXml);
        writeButtonEffects(scene);
        // Boxes go back to the pool on unloading only when the application is loaded.
        scene.app->setLoaded(true);
        queue.setReadyCheck([] { return true; });
    }

    // Queues the box and runs the queue until it is active.
    void show(JMessageBox* box, int tag = 0) {
        queue.enqueue(box, nullptr, &log, tag);
        for (int i = 0; i < 3; ++i) step();
    }
    void step() {
        double ms = 16;
        queue.update(ms);
    }
    // Dismiss animation and the queue's two steps.
    void finish(JMessageBox* box) {
        // 500 ms in one update are enough to end the dismiss animation. The box has to come first,
        // because the queue steps after it lead to the closed call.
        double ms = 500;
        box->update(ms);
        step();
        step();
    }

    // Members are destroyed in reverse order: the pool goes first and the scene with its
    // application last, so the order of these declarations matters.
    DialogScene scene;
    DialogManager queue;
    ResultLog log;
    JMessageBoxManager pool;
};

class JMessageBoxTest : public JMessageBoxFixture {};

TEST_F(JMessageBoxTest, EachButtonGivesItsResultToTheDelegate) {
    struct Case {
        const char* button;
        int32_t result;
    };
    for (Case c : {Case{"left", 1}, Case{"middle", 2}, Case{"right", 3}, Case{"close", 4}, Case{"dismiss", 0}}) {
        JMessageBox* box = pool.acquire("");
        show(box, 9);
        JButton* button = dynamic_cast<JButton*>(box->findChild(c.button, true));
        ASSERT_NE(button, nullptr) << c.button;
        button->click();
        EXPECT_TRUE(box->isDismissing()) << c.button;
        // The delegate hears of the result only after the animation and the queue steps, so the
        // log is read after this call.
        finish(box);
        ASSERT_FALSE(log.results.empty());
        EXPECT_EQ(log.results.back(), "9:" + std::to_string(c.result)) << c.button;
    }
    EXPECT_EQ(log.results.size(), 5u);
}

TEST_F(JMessageBoxTest, TwoClicksInOneFrameGiveOneResult) {
    JMessageBox* box = pool.acquire("");
    JMessageBox* next = pool.acquire("");
    show(box, 1);
    // A second box waits in the queue so that moving on can be seen: had the queue moved on twice,
    // it would no longer be the current dialog.
    queue.enqueue(next, nullptr, &log, 2);
    box->getLeftButton()->click();
    box->getRightButton()->click();
    // The first click decides. The second one arrives while the box is already being dismissed and
    // does not turn the 1 into a 3.
    EXPECT_EQ(box->result, 1);
    // The queue moves on at the click itself, before any further step, while the first box is
    // still to be finished.
    EXPECT_EQ(queue.getCurrentDialog(), next) << "the queue moved on once";
    finish(box);
    EXPECT_EQ(log.results, std::vector<std::string>{"1:1"});
}

TEST_F(JMessageBoxTest, CancelGivesFourWithTheDismissAnimationAndCloseGivesFourAtOnce) {
    JMessageBox* box = pool.acquire("");
    show(box);
    box->cancel();
    EXPECT_EQ(box->result, 4);
    EXPECT_TRUE(box->isDismissing());
    EXPECT_TRUE(box->isAnimating()) << "the same dismiss animation as a button";
    finish(box);
    EXPECT_EQ(log.results.back(), "0:4");

    JMessageBox* other = pool.acquire("");
    show(other);
    other->close();
    // The result is there as soon as close() returns, with no finish() in between.
    EXPECT_EQ(other->result, 4);
}

TEST_F(JMessageBoxTest, ButtonModeChoosesTheAnswerButtons) {
    struct Case {
        int mode;
        bool left, middle, right;
    };
    // Mode 1 leaves the middle button alone, 2 the outer pair and 3 all of them. Values outside 1
    // to 3, here 0 and 7, show all three as well.
    for (Case c : {Case{1, false, true, false}, Case{2, true, false, true}, Case{3, true, true, true},
                   Case{0, true, true, true}, Case{7, true, true, true}}) {
        JMessageBox box("");
        box.setXmlFile("message_box/message_box.xml");
        box.prepare();
        box.buttonMode = c.mode;
        // The mode is a plain field, and the buttons follow it at the next layout pass; setting it
        // alone changes nothing on screen.
        box.layoutChildren();
        EXPECT_EQ(box.getLeftButton()->isVisible(), c.left) << c.mode;
        EXPECT_EQ(box.getMiddleButton()->isVisible(), c.middle) << c.mode;
        EXPECT_EQ(box.getRightButton()->isVisible(), c.right) << c.mode;
        box.unload();
    }
}

TEST_F(JMessageBoxTest, TextsGoToTheirLabelsAsLocalisationKeys) {
    JMessageBox box("");
    // The texts are set before the layout is loaded, when there are no labels yet. The box keeps
    // them and hands them over once it has been prepared and laid out.
    box.setText(JMessageBox::TextMessage, "DEMO_BOX_MESSAGE");
    box.setText(JMessageBox::TextLeft, "MESSAGEBOX_YES");
    box.setText(JMessageBox::TextMiddle, "DISMISS");
    box.setText(JMessageBox::TextRight, "MESSAGEBOX_NO");
    // An index that belongs to no text is ignored and does not disturb the others.
    box.setText(9, "IGNORED");
    box.prepare();
    box.layoutChildren();
    ASSERT_NE(box.getMessageLabel(), nullptr);
    EXPECT_EQ(box.getMessageLabel()->getText(), "DEMO_BOX_MESSAGE");
    EXPECT_TRUE(box.getMessageLabel()->isLocalized());
    EXPECT_EQ(dynamic_cast<Label*>(box.findChild("left_text", true))->getText(), "MESSAGEBOX_YES");
    EXPECT_EQ(dynamic_cast<Label*>(box.findChild("middle_text", true))->getText(), "DISMISS");
    EXPECT_EQ(dynamic_cast<Label*>(box.findChild("right_text", true))->getText(), "MESSAGEBOX_NO");
    box.unload();
}

TEST_F(JMessageBoxTest, ThePriceShowsOnlyWithAText) {
    JMessageBox box("");
    box.prepare();
    box.layoutChildren();
    ASSERT_NE(box.getPriceTag(), nullptr);
    EXPECT_FALSE(box.getPriceTag()->isVisible());
    box.setPrice("250");
    // The tag becomes visible in the layout pass that follows the new price.
    box.layoutChildren();
    EXPECT_TRUE(box.getPriceTag()->isVisible());
    EXPECT_EQ(box.getPriceTag()->getLabel().getText(), "250");
    // A price is shown as it stands, unlike the message, which is a key to translate.
    EXPECT_FALSE(box.getPriceTag()->getLabel().isLocalized());
    EXPECT_EQ(box.getPriceTag()->getIcon(), PriceTag::kDefaultIcon);
    box.unload();
}

TEST_F(JMessageBoxTest, AChildOfTheWrongClassCountsAsMissing) {
    // Both names exist here, but "left" is a text and "message" a plain widget. The typed getters
    // return null for them, and callers have to expect that.
    scene.writeLayout("message_box/odd.xml",
                      "<Dialog width='100' height='100'><Text name='left' width='10' height='10'/>"
                      "<Widget name='message' width='10' height='10'/></Dialog>");
    JMessageBox box("message_box/odd.xml");
    box.prepare();
    EXPECT_EQ(box.getLeftButton(), nullptr);
    EXPECT_EQ(box.getMessageField(), nullptr);
    EXPECT_EQ(box.getMessageLabel(), nullptr);
    box.buttonMode = 2;
    box.setText(0, "X");
    box.layoutChildren();  // nothing to place, nothing breaks
    box.unload();
}

TEST_F(JMessageBoxTest, AMissingLayoutIsSkippedWithOnlyTheClosedCall) {
    JMessageBox* missing = pool.acquire("message_box/no_such_box.xml");
    JMessageBox* next = pool.acquire("");
    queue.enqueue(missing, nullptr, &log, 1);
    queue.enqueue(next, nullptr, &log, 2);
    step();
    step();
    EXPECT_EQ(queue.getCurrentDialog(), next);
    step();
    step();
    // No button was used, so the skipped box reports its initial result 0. The second box is still
    // open and has logged nothing.
    EXPECT_EQ(log.results, std::vector<std::string>{"1:0"});
    EXPECT_EQ(next->getParent(), nullptr);
    EXPECT_EQ(pool.getFreeBoxes().count("message_box/no_such_box.xml"), 1u) << "the skipped box went back";
}

TEST(JMessageBoxManager, TwoBoxesAreReusedAfterTheyWentBack) {
    DialogScene scene;
    scene.writeLayout("message_box/message_box.xml", kBoxXml);
    writeButtonEffects(scene);
    scene.app->setLoaded(true);
    JMessageBoxManager pool;
    JMessageBox* a = pool.acquire("");
    JMessageBox* b = pool.acquire("");
    EXPECT_NE(a, b);
    EXPECT_EQ(a->getPool(), &pool);
    // The pool files the box under the name it was asked for, here the empty one, while the box
    // loads the default layout. Both names have to be kept apart for the box to be found again.
    EXPECT_EQ(a->getLayoutFile(), "");
    EXPECT_EQ(a->getXmlFile(), JMessageBox::kDefaultLayout);
    a->prepare();
    b->prepare();
    // Unloading alone returns a box; giveBack is not called here.
    a->unload();
    b->unload();
    EXPECT_EQ(pool.getUsedBoxes().count(""), 0u);
    JMessageBox* c = pool.acquire("");
    JMessageBox* d = pool.acquire("");
    // Which of the two comes out first is left open; it only matters that no new box is made.
    EXPECT_TRUE((c == a && d == b) || (c == b && d == a));
    EXPECT_EQ(pool.getFreeBoxes().count(""), 0u);
}

TEST(JMessageBoxManager, BoxesUnloadedDuringLoadingStayHandedOut) {
    DialogScene scene;
    scene.writeLayout("message_box/message_box.xml", kBoxXml);
    writeButtonEffects(scene);
    // The scene's application is not set to loaded here, unlike in the test above. That is the
    // whole difference: the unloaded box stays in the used set, and the next request gets another
    // one.
    JMessageBoxManager pool;
    JMessageBox* a = pool.acquire("");
    a->prepare();
    a->unload();
    EXPECT_EQ(pool.getUsedBoxes().at("").count(a), 1u);
    EXPECT_NE(pool.acquire(""), a);
}

TEST(JMessageBoxManager, FreeBoxesAreDeletedOnRequestAndForeignBoxesAreIgnored) {
    DialogScene scene;
    scene.app->setLoaded(true);
    JMessageBoxManager pool;
    JMessageBox* a = pool.acquire("x.xml");
    pool.giveBack(a);
    EXPECT_EQ(pool.getFreeBoxes().at("x.xml").size(), 1u);
    pool.deleteFreeBoxes();
    EXPECT_TRUE(pool.getFreeBoxes().empty());
    // It has the same layout name as the pool's own box but was never handed out by acquire, so
    // giving it back must not put it among the free ones. It lives on the stack, and the pool must
    // not delete it.
    JMessageBox foreign("x.xml");
    pool.giveBack(&foreign);
    EXPECT_TRUE(pool.getFreeBoxes().empty());
    EXPECT_NE(pool.acquire("x.xml"), nullptr);
}

}  // namespace

namespace {

TEST(JMessageBoxDemoData, TheDefaultBoxTakesItsPicturesWhenShownAndGivesThemBack) {
    DemoImages demo;
    ScopedScreen screen(1366, 768);
    // Needed for the last check: without it the box would not go back to the pool when it is
    // unloaded.
    demo.app.setLoaded(true);
    const char* pictures[] = {"message_box/semiblack.png", "message_box/panel.png", "message_box/button_yes.png",
                              "message_box/close.png", "shop/lightning.png"};
    {
        JMessageBoxManager pool;
        JMessageBox* box = pool.acquire("");
        box->setText(JMessageBox::TextMessage, "DEMO_BOX_MESSAGE");
        box->setPrice("250");
        box->buttonMode = JMessageBox::ButtonsLeftRight;
        box->prepare();
        // The price and the button mode take effect in this pass, so both are set before it.
        box->layoutChildren();
        ASSERT_TRUE(box->isXmlLoaded());
        for (const char* picture : pictures) EXPECT_EQ(demo.useCount(picture), 1) << picture;
        EXPECT_EQ(box->getBackdrop().getFrame(), ofRectangle(0, 0, 1366, 768));
        EXPECT_FLOAT_EQ(box->getBackdrop().getAlpha(), 0.0f) << "the backdrop fades in";
        double ms = 250;
        // A quarter of a second completes the fade from 0 to 1.
        box->update(ms);
        EXPECT_FLOAT_EQ(box->getBackdrop().getAlpha(), 1.0f);

        // the price counts: it sits under the message, centred in the message field
        PriceTag* price = box->getPriceTag();
        ASSERT_NE(price, nullptr);
        EXPECT_TRUE(price->isVisible());
        EXPECT_TRUE(price->isReady());
        ofRectangle field = box->getMessageField()->getFrame();
        ofRectangle label = box->getMessageLabel()->getFrame();
        EXPECT_GE(price->getFrame().y, label.y + label.height);
        // Centred means that half of the width left over lies on each side: a tag 100 wide in a
        // field of 360 would start at 130.
        EXPECT_NEAR(price->getFrame().x, (field.width - price->getFrame().width) / 2, 0.01);

        box->deactivate();
        box->unload();
        for (const char* picture : pictures) EXPECT_EQ(demo.useCount(picture), 0) << picture;
        // The box itself survives among the free ones; only its pictures are released, so a
        // waiting box holds none of them.
        EXPECT_EQ(pool.getFreeBoxes().count(""), 1u);
    }
}

}  // namespace
