/*
 * Follows a dialog from loading its XML layout to unloading it: the attributes it keeps, the
 * animation that prepare() starts and dismiss() plays backwards, the events it posts, and what
 * close() and cancel() leave behind in a DialogManager. Layouts are written through a DialogScene
 * and time is stepped by passing milliseconds to update(). The manager tests first drive the queue
 * until the dialog is current, then clear the journal and look only at the call under test.
 */
#include "gui/Dialog.h"

#include <gtest/gtest.h>

#include "DialogRecorders.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "gui/DialogManager.h"

namespace {

// Registers itself with the global dispatcher and notes each event by name, adding a suffix when
// there is no sender, so one comparison of entries checks order, number and sender together.
class EventLog : public EventListener {
public:
    EventLog() {
        EventDispatcher::instance().addListener("e_dialog_show", this);
        EventDispatcher::instance().addListener("e_dialog_hide", this);
    }
    bool onEvent(Event* event) override {
        entries.push_back(event->name() + (event->sender() ? "" : " without sender"));
        return false;
    }
    Journal entries;
};

TEST(Dialog, ReadsAnimateAndPlayListAndRemembersTheLoadedFrame) {
    DialogScene scene;
    scene.writeLayout("d.xml", "<Dialog x='10' y='20' width='300' height='200' animate='EfxPopup' play_list='calm'/>");
    Dialog dialog;
    dialog.loadXmlFile("d.xml");
    EXPECT_EQ(dialog.getAnimate(), "EfxPopup");
    EXPECT_EQ(dialog.getPlayList(), "calm");
    EXPECT_EQ(dialog.getSavedFrame().width, 300);
    EXPECT_EQ(dialog.getSavedFrame().y, 20);
}

TEST(Dialog, AppearAnimationEndsOnTheLoadedFrameAndDismissMarksIt) {
    DialogScene scene;
    scene.writeLayout("d.xml", "<Dialog x='10' y='20' width='300' height='200' animate='EfxAlpha'/>");
    Dialog dialog;
    dialog.setXmlFile("d.xml");
    dialog.prepare();
    EXPECT_FLOAT_EQ(dialog.getAlpha(), 0.0f) << "the start state is applied before the first drawing";
    ASSERT_TRUE(dialog.isAnimating());
    EXPECT_FALSE(dialog.isDismissing());
    double ms = 100;
    dialog.update(ms);
    dialog.setFrame(ofRectangle(0, 0, 1, 1));  // moved by something while it appears
    // This brings the total to 200 ms, enough for the appear to end. Ending puts back the frame
    // from the XML, so x is 10 and width 300 again in spite of the 1 x 1 frame set between the
    // updates.
    dialog.update(ms);
    EXPECT_FALSE(dialog.isAnimating());
    EXPECT_FLOAT_EQ(dialog.getAlpha(), 1.0f);
    EXPECT_EQ(dialog.getFrame().x, 10);
    EXPECT_EQ(dialog.getFrame().width, 300);

    dialog.dismiss();
    EXPECT_TRUE(dialog.isDismissing());
    EXPECT_TRUE(dialog.isAnimating());
    // Unlike the end of an appear, the end of a dismiss must not restore the loaded frame: the
    // width set here stays 1 and does not go back to 300.
    dialog.setFrame(ofRectangle(0, 0, 1, 1));
    ms = Dialog::kDismissMs;
    dialog.update(ms);
    EXPECT_FALSE(dialog.isAnimating());
    EXPECT_FLOAT_EQ(dialog.getAlpha(), 0.0f) << "the dismiss runs the appear backwards";
    EXPECT_EQ(dialog.getFrame().width, 1) << "the frame stays as it is after a dismiss";
}

TEST(Dialog, APopupAppearAlsoEndsOnTheLoadedFrame) {
    DialogScene scene;
    scene.writeLayout("d.xml", "<Dialog x='10' y='20' width='300' height='200' animate='EfxPopup'/>");
    Dialog dialog;
    dialog.setXmlFile("d.xml");
    dialog.prepare();
    ASSERT_TRUE(dialog.isAnimating());
    double ms = 100;
    dialog.update(ms);
    dialog.setFrame(ofRectangle(0, 0, 1, 1));
    dialog.update(ms);
    EXPECT_FALSE(dialog.isAnimating());
    EXPECT_FLOAT_EQ(dialog.getAlpha(), 1.0f);
    EXPECT_EQ(dialog.getFrame().x, 10);
    EXPECT_EQ(dialog.getFrame().width, 300);
}

// Neither name yields an animation, but dismiss() must still set its flag. Code waiting for a
// dismissed dialog therefore can't rely on having seen isAnimating() true.
TEST(Dialog, AnUnknownOrWrongAnimateClassGivesNoAnimationButStillDismisses) {
    DialogScene scene;
    for (const char* name : {"NoSuchEffector", "Widget"}) {
        scene.writeLayout(std::string(name) + ".xml", std::string("<Dialog width='10' height='10' animate='") + name + "'/>");
        Dialog dialog;
        dialog.setXmlFile(std::string(name) + ".xml");
        dialog.prepare();
        EXPECT_FALSE(dialog.isAnimating()) << name;
        dialog.dismiss();
        EXPECT_FALSE(dialog.isAnimating()) << name;
        EXPECT_TRUE(dialog.isDismissing()) << name;
    }
}

TEST(Dialog, PostsShowAtPrepareAndHideAtUnloadWithItselfAsSender) {
    DialogScene scene;
    scene.writeLayout("d.xml", "<Dialog width='10' height='10'/>");
    // Created before prepare(), because an event posted before the log registers would be missed.
    EventLog log;
    Dialog dialog;
    dialog.setXmlFile("d.xml");
    dialog.prepare();
    dialog.unload();
    dialog.prepare();
    EXPECT_EQ(log.entries, (Journal{"e_dialog_show", "e_dialog_hide", "e_dialog_show"}));
}

TEST(Dialog, CloseDeactivatesAndUnloadsWithoutTellingTheQueue) {
    DialogScene scene;
    scene.writeLayout("d.xml", "<Dialog width='10' height='10'/>");
    Journal journal;
    RecordingDialog dialog(journal, "d");
    dialog.setXmlFile("d.xml");
    DialogManager manager;
    manager.setReadyCheck([] { return true; });
    manager.enqueue(&dialog, nullptr, nullptr, 0);
    double ms = 16;
    // Three updates are enough for the queued dialog to become the current one.
    for (int i = 0; i < 3; ++i) manager.update(ms);
    // Drops what showing the dialog recorded, so the comparison below sees the effects of close()
    // alone.
    journal.clear();
    dialog.close();
    EXPECT_EQ(journal, (Journal{"deactivate d", "unload d"}));
    // The manager still holds the dialog as current: close() works on the dialog only, whereas
    // cancel() in the next test also frees the manager's slot.
    EXPECT_EQ(manager.getCurrentDialog(), &dialog);
}

TEST(Dialog, CancelRunsTheHookAndThenDismissesThroughTheQueue) {
    DialogScene scene;
    scene.writeLayout("d.xml", "<Dialog width='10' height='10'/>");
    Journal journal;
    RecordingDialog dialog(journal, "d");
    dialog.setXmlFile("d.xml");
    DialogManager manager;
    manager.setReadyCheck([] { return true; });
    manager.enqueue(&dialog, nullptr, nullptr, 0);
    double ms = 16;
    for (int i = 0; i < 3; ++i) manager.update(ms);
    journal.clear();
    dialog.cancel();
    // Only the hook is recorded at this point; neither a deactivate nor an unload has happened
    // yet, although the manager has already let go of the dialog without another update.
    EXPECT_EQ(journal, Journal{"beforeCancel d"});
    EXPECT_TRUE(dialog.isDismissing());
    EXPECT_EQ(manager.getCurrentDialog(), nullptr);
}

}  // namespace
