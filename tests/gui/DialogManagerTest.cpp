/*
 * Drives the dialog queue one update at a time and compares what happened with an expected list of
 * calls. Dialogs, delegates and hosts write into one shared journal, so the order between them is
 * checked as well as the calls themselves. An entry is taken in one update, prepared and shown in
 * the next and activated in a third; after its dismiss it is deactivated, then unloaded and
 * reported closed and hidden. The tests vary this course with animations, priorities, failed
 * layouts, null pointers and objects destroyed midway. One separate test covers the play list a
 * dialog brings along.
 */
#include "gui/DialogManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "DialogRecorders.h"
#include "../app/SoundFakes.h"
#include "app/MusicManager.h"
#include "gui/Layout.h"

namespace {

// The journal is declared before the delegate and host that keep a reference to it. The dialogs
// are locals of the tests and go before the manager, so the queue has to cope with dialogs that
// vanish first.
class DialogManagerTest : public ::testing::Test {
protected:
    // The two layouts differ only in the animation, which decides whether the queue has to wait
    // before activating a dialog and before taking it away. The ready check reads the member at
    // each call, so a test can switch it between updates.
    void SetUp() override {
        scene.writeLayout("box.xml", "<Dialog width='200' height='100'/>");
        scene.writeLayout("slow_box.xml", "<Dialog width='200' height='100' animate='EfxAlpha'/>");
        manager.setReadyCheck([this] { return ready; });
    }

    // The caller owns the dialog; enqueue() gets a plain pointer. Only the file's name is set
    // here, so a missing layout shows up when the queue prepares the dialog.
    std::unique_ptr<RecordingDialog> makeDialog(const std::string& name, const std::string& file = "box.xml") {
        std::unique_ptr<RecordingDialog> dialog(new RecordingDialog(journal, name));
        dialog->setXmlFile(file);
        return dialog;
    }

    // Runs one queue update and answers what it did.
    Journal step(double ms = 16) {
        journal.clear();
        manager.update(ms);
        return journal;
    }

    DialogScene scene;
    Journal journal;
    RecordingDelegate delegate{journal};
    RecordingHost host{journal};
    DialogManager manager;
    bool ready = true;
};

// The plain course of one entry, which the other tests vary. The delegate hears of the showing and
// the closing before the host does, both with the tag 7 given at enqueue().
TEST_F(DialogManagerTest, ADialogWithoutAnimationIsShownActivatedAndAfterDismissTakenAway) {
    std::unique_ptr<RecordingDialog> box = makeDialog("a");
    manager.enqueue(box.get(), &host, &delegate, 7);

    EXPECT_EQ(step(), Journal{}) << "the first update only takes the entry";
    EXPECT_EQ(manager.getState(), DialogManager::Switching);
    EXPECT_EQ(step(), (Journal{"prepare a", "shown a 7", "showDialog a 7"}));
    // The dialog knows its queue from the showing until it is taken away; that link is how its
    // dismiss() reaches the manager.
    EXPECT_EQ(box->getQueue(), &manager);
    EXPECT_EQ(step(), Journal{"activate a"});
    EXPECT_EQ(manager.getState(), DialogManager::Waiting);
    EXPECT_EQ(step(), Journal{}) << "a shown dialog waits for the player";

    box->dismiss();
    // The dismiss moves the queue at once, and with nothing waiting there is no current entry. The
    // calls that take the old dialog away follow in later updates.
    EXPECT_EQ(manager.getCurrent(), nullptr);
    EXPECT_EQ(step(), Journal{"deactivate a"});
    EXPECT_EQ(step(), (Journal{"unload a", "closed a 7", "hideDialog a 7"}));
    EXPECT_EQ(box->getQueue(), nullptr);
    EXPECT_EQ(step(), Journal{});
    EXPECT_EQ(manager.getState(), DialogManager::Waiting);
}

TEST_F(DialogManagerTest, AnAnimatedDialogTakesInputOnlyAfterItsAppearAndIsHiddenAfterItsDismissAnimation) {
    std::unique_ptr<RecordingDialog> box = makeDialog("a", "slow_box.xml");
    Widget page;
    manager.enqueue(box.get(), &host, &delegate, 1);
    step();
    step();
    // The recording host only writes to the journal, so the test gives the dialog its parent.
    // Without one the queue would not wait for the animation.
    page.addChild(box.get(), 2001, true);  // as a host does
    ASSERT_TRUE(box->isAnimating());
    EXPECT_TRUE(box->touchDown(ofPoint(50, 50))) << "touches are swallowed while it appears";
    EXPECT_EQ(step(), Journal{}) << "not active while it appears";
    double ms = 120;
    // One update of 120 ms does not finish the animation and a second one does, so the step
    // between them shows that the queue is still waiting.
    box->update(ms);
    EXPECT_EQ(step(), Journal{});
    box->update(ms);
    EXPECT_FALSE(box->isAnimating());
    EXPECT_EQ(step(), Journal{"activate a"});
    EXPECT_EQ(box->getFrame().width, 200);

    box->dismiss();
    EXPECT_TRUE(box->isDismissing());
    EXPECT_EQ(step(), Journal{"deactivate a"});
    // Input ends at once, but the layout stays loaded until the animation is over, since the
    // dialog is still being drawn.
    EXPECT_EQ(step(), Journal{}) << "waits for the dismiss animation";
    ms = 200;
    box->update(ms);
    EXPECT_EQ(step(), (Journal{"unload a", "closed a 1", "hideDialog a 1"}));
    // The dialog belongs to the unique_ptr, so the page gives up its pointer before both go.
    page.removeChild(box.get());
}

// With no parent, nobody updates the dialog and its animation would not end. Waiting for it would
// hold up the whole queue, so the dialog is activated while still animating.
TEST_F(DialogManagerTest, AnAnimatedDialogThatLostItsParentIsActivatedAtOnce) {
    std::unique_ptr<RecordingDialog> box = makeDialog("a", "slow_box.xml");
    manager.enqueue(box.get(), nullptr, nullptr, 0);
    step();
    step();
    ASSERT_TRUE(box->isAnimating());
    EXPECT_EQ(step(), Journal{"activate a"});
}

// The last argument puts an entry ahead of those already waiting; a and b keep the order in which
// they came. A priority entry is shown alone like the others.
TEST_F(DialogManagerTest, DialogsAreShownOneAtATimePriorityEntriesFirst) {
    std::unique_ptr<RecordingDialog> a = makeDialog("a"), b = makeDialog("b"), urgent = makeDialog("urgent");
    manager.enqueue(a.get(), &host, &delegate, 1);
    manager.enqueue(b.get(), &host, &delegate, 2);
    manager.enqueue(urgent.get(), &host, &delegate, 3, true);
    EXPECT_EQ(manager.waitingCount(), 3u);

    step();
    EXPECT_EQ(step(), (Journal{"prepare urgent", "shown urgent 3", "showDialog urgent 3"}));
    step();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(step(), Journal{}) << "the next waits for the dismiss";

    urgent->dismiss();
    EXPECT_EQ(manager.getCurrentDialog(), a.get());
    EXPECT_EQ(step(), Journal{"deactivate urgent"});
    // The next dialog is prepared and shown before the old one is unloaded, both within the same
    // update.
    EXPECT_EQ(step(), (Journal{"prepare a", "shown a 1", "showDialog a 1", "unload urgent", "closed urgent 3",
                               "hideDialog urgent 3"}));
    EXPECT_EQ(step(), Journal{"activate a"});

    a->dismiss();
    step();
    EXPECT_EQ(step(), (Journal{"prepare b", "shown b 2", "showDialog b 2", "unload a", "closed a 1", "hideDialog a 1"}));
}

// A dialog that cannot be prepared counts as finished, so the queue moves on without a dismiss.
// Its delegate and host still hear the end, with tag 5, although neither was told of a showing.
// Code in dialogClosed therefore cannot rely on an earlier dialogShown.
TEST_F(DialogManagerTest, ADialogWhoseLayoutFailedIsSkippedWithOnlyTheClosedCall) {
    std::unique_ptr<RecordingDialog> missing = makeDialog("missing", "no_such_box.xml");
    std::unique_ptr<RecordingDialog> next = makeDialog("next");
    manager.enqueue(missing.get(), &host, &delegate, 5);
    manager.enqueue(next.get(), &host, &delegate, 6);

    step();
    EXPECT_EQ(step(), Journal{"prepare missing"}) << "no shown call, no host";
    EXPECT_EQ(manager.getCurrentDialog(), next.get());
    EXPECT_EQ(step(), Journal{"deactivate missing"});
    EXPECT_EQ(step(), (Journal{"prepare next", "shown next 6", "showDialog next 6", "unload missing",
                               "closed missing 5", "hideDialog missing 5"}));
    EXPECT_EQ(missing->getQueue(), nullptr);
    EXPECT_EQ(step(), Journal{"activate next"});
}

// While the check says no, the entry is not even taken, so afterwards the usual two updates are
// needed before the dialog shows.
TEST_F(DialogManagerTest, NothingHappensWhileTheHostIsNotReady) {
    std::unique_ptr<RecordingDialog> box = makeDialog("a");
    manager.enqueue(box.get(), &host, &delegate, 0);
    ready = false;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(step(), Journal{});
    ready = true;
    step();
    EXPECT_EQ(step(), (Journal{"prepare a", "shown a 0", "showDialog a 0"}));
}

// A null dialog still runs through the queue and its delegate and host are called with null, but
// there is nothing to prepare, activate or unload. The second entry is the opposite case: just the
// dialog's own calls remain.
TEST_F(DialogManagerTest, NullDialogDelegateAndHostAreAllowed) {
    std::unique_ptr<RecordingDialog> box = makeDialog("a");
    manager.enqueue(nullptr, &host, &delegate, 4);
    manager.enqueue(box.get(), nullptr, nullptr, 0);
    step();
    EXPECT_EQ(step(), (Journal{"shown (null) 4", "showDialog (null) 4"}));
    step();
    manager.advance();  // a null dialog cannot dismiss itself
    step();
    EXPECT_EQ(step(), (Journal{"prepare a", "closed (null) 4", "hideDialog (null) 4"}));
    EXPECT_EQ(step(), Journal{"activate a"});
    box->dismiss();
    step();
    EXPECT_EQ(step(), Journal{"unload a"});
}

// After the first dismiss b is already the current entry. If the second one moved the queue again,
// b would be passed over before it was shown.
TEST_F(DialogManagerTest, ASecondDismissDoesNotMoveTheQueueAgain) {
    std::unique_ptr<RecordingDialog> a = makeDialog("a"), b = makeDialog("b");
    manager.enqueue(a.get(), &host, &delegate, 1);
    manager.enqueue(b.get(), &host, &delegate, 2);
    step();
    step();
    step();
    a->dismiss();
    a->dismiss();
    EXPECT_EQ(manager.getCurrentDialog(), b.get());
    step();
    EXPECT_EQ(step(), (Journal{"prepare b", "shown b 2", "showDialog b 2", "unload a", "closed a 1", "hideDialog a 1"}));
    EXPECT_EQ(step(), Journal{"activate b"});
}

// A delegate that dismisses the dialog as soon as it is shown.
class ImpatientDelegate : public DialogDelegate {
public:
    // The call comes from inside the manager's own update, so the queue is moved while it is still
    // busy showing this dialog. Closing is not overridden here, so the journal holds no closed
    // line for it.
    void dialogShown(Dialog* dialog, int) override { dialog->dismiss(); }
};

TEST_F(DialogManagerTest, ADismissFromTheShownCallbackStillTakesBothDialogsAwayInTurn) {
    std::unique_ptr<RecordingDialog> a = makeDialog("a"), b = makeDialog("b");
    ImpatientDelegate impatient;
    manager.enqueue(a.get(), &host, &delegate, 1);
    manager.enqueue(b.get(), &host, &impatient, 2);
    step();
    step();
    step();
    a->dismiss();
    step();
    // The host still gets b although it was dismissed a moment before, so that the later
    // hideDialog has its counterpart. b is then deactivated without having been activated.
    EXPECT_EQ(step(), (Journal{"prepare b", "showDialog b 2", "unload a", "closed a 1", "hideDialog a 1"}));
    EXPECT_EQ(step(), Journal{"deactivate b"});
    EXPECT_EQ(step(), (Journal{"unload b", "hideDialog b 2"}));
}

// A dialog destroyed by its owner at any point of its way through the queue is dropped, and
// the queue moves on to the next dialog by itself: nothing here advances it by hand. The
// delegate and host hear the end of the entry with a null dialog, as for a skipped one.
TEST_F(DialogManagerTest, ADialogDestroyedAnywhereInTheQueueIsDroppedAndTheNextOneFollows) {
    // The number of updates picks the stage: 0 leaves the entry waiting, 1 has taken it, 3 have
    // shown and activated it.
    struct Case {
        const char* when;
        int stepsBefore;   // queue updates before the destruction
        bool dismissed;    // dismissed just before it is destroyed
    };
    const Case cases[] = {
        {"while waiting", 0, false},
        {"taken but not shown", 1, false},
        {"shown", 3, false},
        {"dismissed, not yet taken away", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        // A queue of its own for each case, so that a leftover entry or state cannot help the next
        // one along.
        DialogManager queue;
        queue.setReadyCheck([] { return true; });
        std::unique_ptr<RecordingDialog> a = makeDialog("a"), b = makeDialog("b");
        queue.enqueue(a.get(), &host, &delegate, 1);
        queue.enqueue(b.get(), &host, &delegate, 2);
        double ms = 16;
        for (int i = 0; i < c.stepsBefore; ++i) queue.update(ms);
        if (c.dismissed) a->dismiss();
        a.reset();

        // Cleared after the destruction, so the list holds just what the following updates do.
        journal.clear();
        // Eight updates are more than the course needs. Every case must end with the same list,
        // whatever stage the first dialog had reached.
        for (int i = 0; i < 8; ++i) queue.update(ms);
        EXPECT_EQ(journal, (Journal{"prepare b", "shown b 2", "showDialog b 2", "closed (null) 1",
                                    "hideDialog (null) 1", "activate b"}));
        EXPECT_EQ(queue.getCurrentDialog(), b.get());
        EXPECT_EQ(queue.getState(), DialogManager::Waiting);

        // and it goes on: b leaves as usual
        b->dismiss();
        journal.clear();
        for (int i = 0; i < 4; ++i) queue.update(ms);
        EXPECT_EQ(journal, (Journal{"deactivate b", "unload b", "closed b 2", "hideDialog b 2"}));
        EXPECT_EQ(queue.getCurrent(), nullptr);
    }
}

// A box destroyed while a page shows it leaves the page's list of shown dialogs: the page's
// touches and its queue go on without it.
TEST_F(DialogManagerTest, ADialogDestroyedWhileItsHostPageShowsItLeavesThePage) {
    Layout page;
    std::unique_ptr<RecordingDialog> a = makeDialog("a"), b = makeDialog("b");
    page.getDialogManager().setReadyCheck([] { return true; });
    page.getDialogManager().enqueue(a.get(), &page, &delegate, 1);
    page.getDialogManager().enqueue(b.get(), &page, &delegate, 2);
    double ms = 16;
    // Three updates take, show and activate the first dialog.
    for (int i = 0; i < 3; ++i) page.update(ms);
    ASSERT_EQ(page.getTopDialog(), a.get());
    a.reset();
    EXPECT_TRUE(page.getShownDialogs().empty()) << "the destroyed dialog left the page";
    // A touch goes to the shown dialogs first; a pointer left in the list would now lead to freed
    // memory.
    page.touchDown(ofPoint(10, 10));
    page.touchUp(ofPoint(10, 10));
    for (int i = 0; i < 3; ++i) page.update(ms);
    EXPECT_EQ(page.getTopDialog(), b.get());
    // The test ends without dismissing b, so b is taken off the page by hand.
    page.hideDialog(b.get(), 2);
}

}  // namespace

namespace {

// prepare() and unload() are called directly, without a queue. A dialog with a play list has to
// remember the one it replaced, here "menu", and bring it back when it is unloaded.
TEST(Dialog, APlayListPlaysWhileTheDialogIsShownAndThePreviousOneComesBack) {
    FakeSoundFactory* factory = new FakeSoundFactory();
    ScopedSoundFactory installed{factory};
    TempDir musicDir;
    musicDir.write("music.xml",
                   "<Musics><Music name='a'>a.ogg</Music><Music name='b'>b.ogg</Music>"
                   "<PlayLists><List id='menu'><Item name='a'/></List><List id='calm'><Item name='b'/></List>"
                   "</PlayLists></Musics>");
    MusicManager music;
    music.load(musicDir.file("music.xml"));
    music.setPlayList("menu");
    DialogScene scene;
    scene.app->setMusicManager(&music);
    scene.writeLayout("calm.xml", "<Dialog width='10' height='10' play_list='calm'/>");
    scene.writeLayout("quiet.xml", "<Dialog width='10' height='10'/>");

    Dialog calm, quiet;
    calm.setXmlFile("calm.xml");
    quiet.setXmlFile("quiet.xml");
    calm.prepare();
    EXPECT_EQ(music.getCurrentPlayListName(), "calm");
    calm.unload();
    EXPECT_EQ(music.getCurrentPlayListName(), "menu");
    quiet.prepare();
    quiet.unload();
    EXPECT_EQ(music.getCurrentPlayListName(), "menu") << "without a play list the music is untouched";
    // The application was given a pointer to a local object, so it is cleared before that object
    // goes.
    scene.app->setMusicManager(nullptr);
}

}  // namespace

// A delegate or host page destroyed while its dialog waits or shows is never called again.
TEST_F(DialogManagerTest, DestroyedDelegatesAndHostsAreForgotten) {
    std::unique_ptr<RecordingDialog> first = makeDialog("a");
    std::unique_ptr<RecordingDialog> second = makeDialog("b");
    auto shownDelegate = std::make_unique<RecordingDelegate>(journal);
    auto waitingDelegate = std::make_unique<RecordingDelegate>(journal);
    auto waitingHost = std::make_unique<RecordingHost>(journal);
    manager.enqueue(first.get(), &host, shownDelegate.get(), 1);
    manager.enqueue(second.get(), waitingHost.get(), waitingDelegate.get(), 2);
    // Four updates bring the first dialog fully on screen; the second one is still waiting.
    for (int i = 0; i < 4; ++i) step();
    shownDelegate.reset();    // while its dialog is on screen
    waitingDelegate.reset();  // while its dialog waits
    waitingHost.reset();
    first->dismiss();
    Journal all;
    for (int i = 0; i < 12; ++i) {
        Journal one = step();
        // step() empties the journal every time, so its answers are gathered here to search the
        // whole run at once.
        all.insert(all.end(), one.begin(), one.end());
    }
    // None of the three destroyed objects may appear. Dialog lines such as "prepare b" are
    // allowed, since the dialog itself still exists.
    for (const std::string& line : all) {
        EXPECT_EQ(line.find("closed a"), std::string::npos) << line;
        EXPECT_EQ(line.find("shown b"), std::string::npos) << line;
        EXPECT_EQ(line.find("showDialog b"), std::string::npos) << line;
    }
    EXPECT_NE(std::find(all.begin(), all.end(), "hideDialog a 1"), all.end());  // the live host still is
    // b is still shown and activated, though its delegate and its host are both gone.
    EXPECT_NE(std::find(all.begin(), all.end(), "activate b"), all.end());
}
