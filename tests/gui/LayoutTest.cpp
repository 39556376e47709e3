/*
 * Checks how a Layout page passes pointer input on: to its topmost shown dialog while there is
 * one, otherwise to its own children. Dialogs that log their calls and a child that counts presses
 * are the receivers, so a test sees who got an event and also who did not. The later tests turn to
 * lifetime: hiding a dialog must leave it alive, and a release handler may delete the page or the
 * dialog while the page is still routing that very release.
 */
#include "gui/Layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/ScreenScale.h"
#include "gui/Dialog.h"

namespace {

// Records the pointer operations it receives.
class RecordingDialog : public Dialog {
public:
    explicit RecordingDialog(const std::string& name) : Dialog(name) {}
    bool touchDown(const ofPoint& p) override {
        log.push_back("down " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        return true;
    }
    void touchMoved(const ofPoint&) override { log.push_back("moved"); }
    void touchUp(const ofPoint&) override { log.push_back("up"); }
    bool mouseMoved(const ofPoint&) override {
        log.push_back("hover");
        return false;
    }
    bool mouseScrolled(const ofPoint& a) override {
        log.push_back("wheel " + std::to_string(int(a.y)));
        return true;
    }
    std::vector<std::string> log;
};

// A child of the page that takes every touch inside it.
class Catcher : public Widget {
public:
    bool touchDown(const ofPoint& p) override {
        ++downs;
        return true;
    }
    int downs = 0;
};

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenScale& screen = ScreenScale::instance();
        // A copy, not a reference: TearDown assigns it back over the singleton, which would
        // otherwise carry these sizes into later tests.
        saved = screen;
        screen.logicalWidth = 1366;
        screen.logicalHeight = 768;
    }
    void TearDown() override { ScreenScale::instance() = saved; }
    ScreenScale saved;
};

}  // namespace

TEST_F(LayoutTest, FrameIsTheLogicalScreen) {
    Layout page;
    EXPECT_EQ(page.getFrame(), ofRectangle(0, 0, 1366, 768));
    EXPECT_FALSE(page.handleCommand("layout", {"A"}));
    page.setNextLayout("Next");
    EXPECT_EQ(page.takeNextLayout(), "Next");
    // Taking the name also clears it, so a second take gets nothing.
    EXPECT_EQ(page.takeNextLayout(), "");
}

TEST_F(LayoutTest, PointerInputGoesToTheTopDialogOnly) {
    Layout page;
    Catcher* child = new Catcher();
    // The child covers the whole page, so a press that slipped past a dialog would raise its
    // count.
    child->setFrame(ofRectangle(0, 0, 1366, 768));
    child->setOwned(true);
    page.addChild(child, 0, true);

    RecordingDialog first("first"), second("second");
    page.showDialog(&first, 0);
    EXPECT_EQ(first.getParent(), &page);
    EXPECT_EQ(first.getZ(), Layout::kDialogZ);

    // a dialog is hosted only by a page without a parent
    Widget holder;
    Layout nested;
    holder.addChild(&nested, 0, true);
    RecordingDialog refused("refused");
    nested.showDialog(&refused, 0);
    EXPECT_TRUE(nested.getShownDialogs().empty());
    nested.showDialog(nullptr, 0);
    // Both widgets live on the stack, so the link between them is undone by hand before either is
    // destroyed.
    holder.removeChild(&nested);

    page.touchDown(ofPoint(10, 20));
    EXPECT_EQ(first.log.back(), "down 10,20");
    EXPECT_EQ(child->downs, 0);

    page.showDialog(&second, 7);
    ASSERT_EQ(page.getTopDialog(), &second);
    page.touchDown(ofPoint(30, 40));
    page.touchMoved(ofPoint(31, 41));
    page.touchUp(ofPoint(31, 41));
    EXPECT_TRUE(page.isTouchUpHandled());
    page.mouseMoved(ofPoint(5, 5));
    EXPECT_TRUE(page.mouseScrolled(ofPoint(0, -64)));
    EXPECT_EQ(second.log, (std::vector<std::string>{"down 30,40", "moved", "up", "hover", "wheel -64"}));
    // Still the single press from before the second dialog came up: a covered dialog gets no event
    // at all, not even hover or wheel.
    EXPECT_EQ(first.log.size(), 1u);

    page.hideDialog(&second, 7);
    EXPECT_EQ(second.getParent(), nullptr);
    // With the second dialog hidden, the first is on top again and takes the next press.
    page.touchDown(ofPoint(1, 2));
    EXPECT_EQ(first.log.back(), "down 1,2");

    page.hideDialog(&first, 0);
    page.hideDialog(&first, 0);  // not shown any more: nothing
    EXPECT_TRUE(page.getShownDialogs().empty());
    EXPECT_TRUE(page.touchDown(ofPoint(500, 500)));
    // One, not more: the presses at (10, 20), (30, 40) and (1, 2) also lay inside the child, but a
    // dialog was shown each time.
    EXPECT_EQ(child->downs, 1);
}

TEST_F(LayoutTest, PointsAreConvertedIntoTheDialogParentSpace) {
    // a page inside nothing, its dialog added to the page itself, the page moved on screen
    Layout page;
    // The page's offset must come off the screen point once: (250 - 200, 130 - 100) gives the (50,
    // 30) expected below.
    page.setPosition(200, 100);
    RecordingDialog dialog("d");
    page.showDialog(&dialog, 0);
    page.touchDown(ofPoint(250, 130));
    EXPECT_EQ(dialog.log.back(), "down 50,30");
    page.hideDialog(&dialog, 0);
}

TEST_F(LayoutTest, HidingAnOwnedDialogKeepsItAlive) {
    Layout page;
    // On the heap and marked owned, the dialog would be gone if hiding treated it like a removed
    // owned child; the test itself deletes it at the end.
    RecordingDialog* dialog = new RecordingDialog("owned");
    dialog->setOwned(true);
    page.showDialog(dialog, 0);
    page.hideDialog(dialog, 0);
    // still alive and still marked owned for its owner
    EXPECT_TRUE(dialog->isOwned());
    EXPECT_EQ(dialog->getParent(), nullptr);
    delete dialog;
}

namespace {

// A button whose release deletes what it is told to.
class DeletingButton : public Widget {
public:
    bool touchDown(const ofPoint&) override { return true; }
    void touchUp(const ofPoint&) override {
        // Nothing is read after the delete, because the doomed widget may be the dialog this
        // button sits in.
        if (doomed) delete doomed;
    }
    Widget* doomed = nullptr;
};

}  // namespace

// A release on the shown dialog whose handler deletes the page, or the dialog: the page's
// routing stops there, and a destroyed dialog leaves the page's list of shown dialogs.
TEST_F(LayoutTest, AReleaseThatDeletesThePageOrTheShownDialogEndsTheRouting) {
    for (bool deletePage : {true, false}) {
        SCOPED_TRACE(deletePage ? "the page" : "the dialog");
        Layout* page = new Layout();
        Dialog* dialog = new Dialog("box");
        dialog->setFrame(ofRectangle(100, 100, 200, 100));
        DeletingButton* button = new DeletingButton();
        button->setFrame(ofRectangle(0, 0, 200, 100));
        button->setOwned(true);
        dialog->addChild(button, 0, true);
        page->showDialog(dialog, 0);
        button->doomed = deletePage ? static_cast<Widget*>(page) : dialog;
        // Taken before the release, since afterwards the raw page pointer may dangle and only the
        // watch can tell whether the page still exists.
        const Watch pageAlive = page->watch();

        // The point (150, 150) lies in the dialog at (100, 100) and becomes (50, 50) there, which
        // is inside the button.
        ASSERT_TRUE(page->touchDown(ofPoint(150, 150)));
        page->touchUp(ofPoint(150, 150));
        EXPECT_EQ(static_cast<bool>(pageAlive), !deletePage);
        if (deletePage) {
            EXPECT_EQ(dialog->getParent(), nullptr) << "a dialog belongs to its creator";
            delete dialog;
        } else {
            EXPECT_TRUE(page->getShownDialogs().empty());
            EXPECT_TRUE(page->isTouchUpHandled());
            delete page;
        }
    }
}
