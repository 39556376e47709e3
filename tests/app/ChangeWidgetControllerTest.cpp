/*
 * Drives page changes through a controller and checks the order of the life-cycle calls, the
 * history and the use counts. A request is queued by changeWidget and carried out by a later
 * update, while a timed transition spreads over several updates. The controller gets its pages
 * from a delegate: a fake owner whose widgets write to a shared log, or one built on a real layout
 * manager. An application is published before the controllers run, as it supplies the message
 * lists and the registered transitions.
 */
#include "app/ChangeWidgetController.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MessageLists.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "gui/Layout.h"
#include "gui/LayoutManager.h"
#include "gui/Widget.h"
#include "utils/XmlUtils.h"
#include <tinyxml.h>
#include "SourcePaths.h"

namespace {

// Widgets and their owner write to the same list, so page calls and the delegate's "will" and
// "did" notes can be compared as one sequence.
typedef std::vector<std::string> Log;

// Writes "name:operation" to a shared log for the life-cycle calls and drawing.
class RecordingWidget : public Widget {
public:
    // The log is borrowed and has to outlive the widget.
    RecordingWidget(const std::string& name, Log* log) : Widget(name), log_(log) {}
    void prepare() override { note("prepare"); }
    void activate() override { note("activate"); }
    void deactivate() override { note("deactivate"); }
    void unload() override { note("unload"); }
    void draw() override { note("draw"); }
    // Milliseconds are cut to whole numbers, so that the entries compare exactly, as in "B:update
    // 100".
    void update(double& ms) override { note("update " + std::to_string(int(ms))); }
    void loadStep(std::vector<Widget*>& queue, bool inBackground) override { note("load"); }
    // Writes the base class's field directly, which spares the tests a page file for the flag.
    void setIntermediate(bool value) { intermediate_ = value; }
    void setPreload(const std::vector<std::string>& names) { preload_ = names; }

private:
    void note(const std::string& what) { log_->push_back(getName() + ":" + what); }
    Log* log_;
};

// Widgets by name with use counts, as the application's layout manager keeps pages.
class FakeOwner : public ChangeWidgetControllerDelegate {
public:
    explicit FakeOwner(Log* log) : log_(log) {}

    // Adding a name again deletes the earlier widget, so pointers to it become invalid. Its use
    // count is left as it was.
    RecordingWidget* add(const std::string& name) {
        widgets[name].reset(new RecordingWidget(name, log_));
        return widgets[name].get();
    }
    void widgetWillChange(ChangeWidgetController*, const std::string& name) override {
        log_->push_back("will " + name);
    }
    void widgetDidChange(ChangeWidgetController*, const std::string& name) override {
        log_->push_back("did " + name);
    }
    // A widget nobody holds is reported as missing, even though it exists. The controller must
    // then ask createWidget, which is where a use is counted.
    Widget* findWidget(ChangeWidgetController*, const std::string& name) override {
        auto it = widgets.find(name);
        return it != widgets.end() && counts[name] > 0 ? it->second.get() : nullptr;
    }
    // Hands out the existing widget and counts one more use. An unknown name gives null and leaves
    // no count behind.
    Widget* createWidget(ChangeWidgetController*, const std::string& name) override {
        auto it = widgets.find(name);
        if (it == widgets.end()) return nullptr;
        ++counts[name];
        return it->second.get();
    }
    // Lowers the count but stops at 0 and never deletes the widget, so tests can still inspect a
    // page after it was left. The result is a fixed 1, not the number of uses remaining.
    int releaseWidget(ChangeWidgetController*, const std::string& name) override {
        if (counts[name] > 0) --counts[name];
        return 1;
    }

    std::map<std::string, std::unique_ptr<RecordingWidget>> widgets;
    std::map<std::string, int> counts;

private:
    Log* log_;
};

// Collects the names posted with "event_widget_did_change". The string behind the event's data is
// copied, so the list does not depend on how long the event lives.
class DidChangeRecorder : public EventListener {
public:
    DidChangeRecorder() { EventDispatcher::instance().addListener("event_widget_did_change", this); }
    bool onEvent(Event* event) override {
        names.push_back(*static_cast<std::string*>(event->data()));
        return false;
    }
    std::vector<std::string> names;
};

class ChangeWidgetControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::setInstance(&app);
        for (const char* name : {"A", "B", "C", "D", "Popup"}) owner.add(name);
        // "Popup" stands for the pages that are kept out of the history.
        owner.widgets["Popup"]->setIntermediate(true);
        controller.setDelegate(&owner);
    }
    void TearDown() override { Application::setInstance(nullptr); }

    void frame(double ms = 16) { controller.update(ms); }
    // Switches with no transition and clears the log.
    void show(const std::string& name) {
        controller.changeWidget(name, "");
        frame();
        log.clear();
    }
    std::deque<std::string> history(std::initializer_list<const char*> names) {
        return std::deque<std::string>(names.begin(), names.end());
    }

    // The order of the members matters: they are destroyed from the last to the first, so the
    // controller goes before the owner of its pages, and the widgets go before the log they point
    // to.
    Application app;  // message lists, registered transitions
    Log log;
    FakeOwner owner{&log};
    ChangeWidgetController controller;
    DidChangeRecorder events;
};

}  // namespace

TEST_F(ChangeWidgetControllerTest, UntimedTransitionsFinishInOneUpdate) {
    for (const char* transition : {"none", "", "no_such_transition"}) {
        ChangeWidgetController c;
        c.setDelegate(&owner);
        c.changeWidget("A", "");
        double ms = 16;
        c.update(ms);
        log.clear();
        c.changeWidget("B", transition);
        EXPECT_TRUE(c.hasPendingChanges());
        // This one call loads the page, switches to it and reports the change. The incoming page
        // gets an update of 0 ms before it is activated, and the outgoing page is unloaded only
        // after that.
        c.update(ms);
        EXPECT_EQ(c.getState(), ChangeWidgetController::Idle) << transition;
        EXPECT_FALSE(c.hasPendingChanges());
        EXPECT_EQ(c.getCurrentName(), "B");
        EXPECT_EQ(c.getPreviousName(), "");
        // B was queued for loading by the request and is restored in full before the switch
        EXPECT_EQ(log, (Log{"A:deactivate", "B:load", "B:prepare", "will B", "B:update 0", "B:activate", "A:unload",
                            "did B"}))
            << transition;
        EXPECT_EQ(owner.counts["A"], 0) << "the page left is released";
        // Leaves B and then zeroes the counts, so the next round's controller meets an owner with
        // no page in use.
        c.switchImmediately("C");
        owner.counts.clear();
    }
}

TEST_F(ChangeWidgetControllerTest, TimedTransitionUpdatesAndDrawsBothPagesOutgoingFirst) {
    show("A");
    controller.changeWidget("B", "crossfade2");
    frame();
    EXPECT_EQ(controller.getState(), ChangeWidgetController::Transition);
    EXPECT_TRUE(controller.isTransitionRunning());
    log.clear();
    // The incoming page is updated first but drawn last, so it lies on top of the outgoing one.
    frame(100);
    EXPECT_EQ(log, (Log{"B:update 100", "A:update 100"}));
    log.clear();
    controller.draw();
    EXPECT_EQ(log, (Log{"A:draw", "B:draw"}));
    // The event for B is held back until its transition has ended; so far only the first change
    // has been reported.
    EXPECT_EQ(events.names, (std::vector<std::string>{"A"}));

    frame(400);  // 500 ms: the transition ends and the change completes in this update
    EXPECT_EQ(controller.getState(), ChangeWidgetController::Idle);
    EXPECT_EQ(events.names, (std::vector<std::string>{"A", "B"}));
    log.clear();
    controller.draw();
    EXPECT_EQ(log, (Log{"B:draw"}));
}

TEST_F(ChangeWidgetControllerTest, QueuedRequestsRunOneAfterTheOther) {
    show("A");
    controller.changeWidget("B", "");
    controller.changeWidget("C", "");
    // One update completes one request, even when the transition takes no time, so C has to wait
    // for the next frame.
    frame();
    EXPECT_EQ(controller.getCurrentName(), "B");
    EXPECT_TRUE(controller.hasPendingChanges());
    frame();
    EXPECT_EQ(controller.getCurrentName(), "C");
    EXPECT_EQ(controller.history, history({"A", "B", "C"}));
}

TEST_F(ChangeWidgetControllerTest, ChangingToTheCurrentNameQueuesNothingButLoadsIt) {
    show("A");
    controller.changeWidget("A", "crossfade");
    EXPECT_FALSE(controller.hasPendingChanges());
    // Asking for the page already shown queues no change, yet still puts the page in line for
    // loading.
    ASSERT_EQ(controller.getLoadQueue().size(), 1u);
    EXPECT_EQ(controller.getLoadQueue()[0], owner.widgets["A"].get());
    EXPECT_EQ(owner.counts["A"], 1);  // found again, not acquired twice

    controller.changeWidget("Unknown", "");
    EXPECT_FALSE(controller.hasPendingChanges());
}

TEST_F(ChangeWidgetControllerTest, HistoryAndBack) {
    show("A");
    show("B");
    show("B");  // a page visited twice in a row is pushed once
    EXPECT_EQ(controller.history, history({"A", "B"}));

    // an intermediate page never enters the history, and going back from it keeps the top
    show("Popup");
    EXPECT_EQ(controller.history, history({"A", "B"}));
    // "Popup" was not pushed, so the top entry B is the page to return to and must not be popped.
    show(ChangeWidgetController::kBackMarker);
    EXPECT_EQ(controller.getCurrentName(), "B");
    EXPECT_EQ(controller.history, history({"A", "B"}));

    // Now the page shown is itself the top entry: B is popped and A below it becomes the
    // destination.
    show(ChangeWidgetController::kBackMarker);
    EXPECT_EQ(controller.getCurrentName(), "A");
    EXPECT_EQ(controller.history, history({"A"}));

    // back with nothing below: the current page is reloaded in place
    controller.changeWidget(ChangeWidgetController::kBackMarker, "");
    frame();
    EXPECT_EQ(controller.getCurrentName(), "A");
    EXPECT_TRUE(controller.history.empty());
    EXPECT_EQ(log, (Log{"A:deactivate", "A:unload", "A:prepare", "A:activate"}));
}

TEST_F(ChangeWidgetControllerTest, IntermediateByMessageList) {
    MessageLists& lists = app.getMessageLists();
    show("A");
    // The key is "intermediate_" followed by the page name, and a waiting text under it makes the
    // next visit to C intermediate.
    lists.add("intermediate_C", "1");
    show("C");  // made intermediate by the text, which stays until C is left
    EXPECT_EQ(controller.history, history({"A"}));
    EXPECT_TRUE(lists.hasMessages("intermediate_C"));
    show("D");  // leaving C takes the text
    EXPECT_FALSE(lists.hasMessages("intermediate_C"));
    EXPECT_EQ(controller.history, history({"A", "D"}));
    show("C");  // a normal visit now
    EXPECT_EQ(controller.history, history({"A", "D", "C"}));
}

TEST_F(ChangeWidgetControllerTest, BackToAndPopHistoryTo) {
    struct Case {
        std::deque<std::string> history;
        std::vector<std::string> names;
        std::deque<std::string> afterPop;
        std::string backDestination;  // empty: nothing queued
    };
    // With {"B", "A"} on A, B, C, the newest entry C is popped and B is kept, because it is in the
    // list. With "X" everything is popped; backTo then falls back to the oldest entry, A. An empty
    // history offers no destination, so the page stays.
    const Case cases[] = {
        {{"A", "B", "C"}, {"A"}, {"A"}, "A"},
        {{"A", "B", "C"}, {"B", "A"}, {"A", "B"}, "B"},
        {{"A", "B", "C"}, {"C"}, {"A", "B", "C"}, "C"},
        {{"A", "B", "C"}, {"X"}, {}, "A"},
        {{}, {"A"}, {}, ""},
    };
    for (const Case& c : cases) {
        controller.history = c.history;
        controller.popHistoryTo(c.names);
        EXPECT_EQ(controller.history, c.afterPop);
    }
    // A second pass with a fresh controller for each case, because backTo starts from the same
    // history as popHistoryTo but does not leave the same one behind.
    for (const Case& c : cases) {
        ChangeWidgetController other;
        other.setDelegate(&owner);
        other.changeWidget("D", "");
        double ms = 16;
        other.update(ms);
        // Set after the change to D, which would otherwise have added its own entry.
        other.history = c.history;
        other.changeWidget("B", "");  // a queued request that backTo drops
        other.backTo(c.names, "");
        // the request for B is gone; the destination is queued when there is one
        EXPECT_EQ(other.hasPendingChanges(), !c.backDestination.empty());
        other.update(ms);
        EXPECT_FALSE(other.hasPendingChanges());
        EXPECT_EQ(other.getCurrentName(), c.backDestination.empty() ? "D" : c.backDestination);
        other.switchImmediately("A");
    }
}

TEST_F(ChangeWidgetControllerTest, BackToEmptiesTheHistoryBeforeTheChangePushesAgain) {
    show("D");
    controller.history = history({"A", "B", "C"});
    controller.backTo({"A"}, "");
    // Even the destination is gone from the history at this point. It comes back when the queued
    // change is carried out.
    EXPECT_TRUE(controller.history.empty());
    frame();
    EXPECT_EQ(controller.getCurrentName(), "A");
    EXPECT_EQ(controller.history, history({"A"}));
}

TEST_F(ChangeWidgetControllerTest, SwitchImmediatelyPostsNoEventAndKeepsTheHistory) {
    show("A");
    show("B");
    events.names.clear();
    controller.changeWidget("C", "crossfade");
    // Drops the queued change to C and switches within the call. The log below has no "will" or
    // "did" entry, unlike that of a queued change.
    controller.switchImmediately("D");
    EXPECT_EQ(log, (Log{"B:deactivate", "B:unload", "D:prepare", "D:activate"}));
    EXPECT_FALSE(controller.hasPendingChanges());
    EXPECT_EQ(controller.getCurrentName(), "D");
    EXPECT_EQ(controller.getState(), ChangeWidgetController::Idle);
    EXPECT_EQ(controller.history, history({"A", "B"}));
    EXPECT_EQ(owner.counts["B"], 0);
    // A further update shows that the event is not merely late and that the dropped request for C
    // does not come back.
    frame();
    EXPECT_TRUE(events.names.empty());
    EXPECT_EQ(controller.getCurrentName(), "D");

    log.clear();
    // An empty name and the back marker are no pages to switch to; both calls leave the current
    // page untouched.
    controller.switchImmediately("");
    controller.switchImmediately(ChangeWidgetController::kBackMarker);
    EXPECT_TRUE(log.empty());
}

TEST_F(ChangeWidgetControllerTest, PreloadNamesAreQueuedAfterActivation) {
    owner.widgets["B"]->setPreload({"A", "C"});
    show("A");
    controller.changeWidget("B", "");
    // The request has already put B in line for loading. With the queue emptied, what gets loaded
    // in this update comes from B's own preload names.
    controller.clearLoadQueue();
    frame();
    // A is the page just left and is skipped; C was acquired and restored within the budget
    EXPECT_EQ(owner.counts["C"], 1);
    EXPECT_EQ(owner.counts["A"], 0);
    EXPECT_NE(std::find(log.begin(), log.end(), "C:load"), log.end());
    EXPECT_TRUE(controller.getLoadQueue().empty());
    // A name the owner does not know gives null instead of an entry in the queue.
    EXPECT_EQ(controller.preload("Unknown"), nullptr);
}

TEST_F(ChangeWidgetControllerTest, ResetKeepsCreatedNames) {
    show("A");
    controller.reset();
    EXPECT_EQ(controller.getCurrentName(), "");
    EXPECT_TRUE(controller.history.empty());
    EXPECT_EQ(controller.getCreatedNames().count("A"), 1u);
    // The reset forgot the current page but did not give back its use, so the owner still finds A
    // and the count stays at 1.
    controller.changeWidget("A", "");
    EXPECT_EQ(owner.counts["A"], 1);  // found, not created again
    frame();
    EXPECT_EQ(controller.getCurrentName(), "A");
}

TEST_F(ChangeWidgetControllerTest, WithoutADelegateNothingIsQueued) {
    ChangeWidgetController lonely;
    lonely.changeWidget("A", "");
    EXPECT_FALSE(lonely.hasPendingChanges());
    // The back marker takes a different path from a page name, so it is tried as well, and the
    // update then has to cope with no page at all.
    lonely.changeWidget(ChangeWidgetController::kBackMarker, "");
    double ms = 16;
    lonely.update(ms);
    EXPECT_EQ(lonely.getState(), ChangeWidgetController::Idle);
}

namespace {

// Pages from a real layout manager, found and released as the application does.
class PageOwner : public ChangeWidgetControllerDelegate {
public:
    PageOwner() {
        for (const char* name : {"A", "B", "C"}) pages.addLayoutInfo("Layout", name, "");
    }
    void widgetWillChange(ChangeWidgetController*, const std::string&) override {}
    void widgetDidChange(ChangeWidgetController*, const std::string&) override {}
    Widget* findWidget(ChangeWidgetController*, const std::string& name) override { return pages.findLayout(name); }
    Widget* createWidget(ChangeWidgetController*, const std::string& name) override { return pages.getLayout(name); }
    int releaseWidget(ChangeWidgetController*, const std::string& name) override {
        pages.releaseLayout(name);
        return 1;
    }
    // Looks into the cache itself, so it also sees pages without uses, which findLayout does not
    // report, and it takes no use of its own.
    Layout* cached(const std::string& name) const {
        auto it = pages.getCache().find(name);
        return it == pages.getCache().end() ? nullptr : it->second.layout;
    }

    LayoutManager pages;
};

}  // namespace

// The page cache is purged in the middle of a cross-fade: the transition and the controller
// never touch a deleted page (the address sanitizer build checks it), the change completes
// and the page that is left is fully opaque.
TEST(ChangeWidgetController, APurgeDuringATransitionLeavesTheDeletedPagesAlone) {
    Application app;
    Application::setInstance(&app);
    struct Case {
        const char* purge;
        std::function<void(PageOwner&)> run;
        bool incomingKept;
    };
    // The first case deletes the outgoing page although it is in use. The second gives back its
    // use by hand, so that it counts as unused. The third deletes both pages of the running
    // transition.
    const Case cases[] = {
        {"purgeAllExcept the incoming page", [](PageOwner& o) { o.pages.purgeAllExcept(o.cached("B")); }, true},
        {"purgeUnused after the outgoing page was released",
         [](PageOwner& o) {
             o.pages.releaseLayout("A");
             o.pages.purgeUnused();
         },
         true},
        {"purgeAllExcept nothing", [](PageOwner& o) { o.pages.purgeAllExcept(nullptr); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.purge);
        PageOwner owner;
        ChangeWidgetController controller;
        controller.setDelegate(&owner);
        double ms = 16;
        controller.changeWidget("A", "");
        controller.update(ms);
        controller.changeWidget("B", "crossfade2");
        controller.update(ms);
        ms = 100;
        controller.update(ms);
        ASSERT_TRUE(controller.isTransitionRunning());
        // A watch turns false once its widget is deleted. Checked after the purge, it proves that
        // the page really went, without touching the old pointer.
        const Watch outgoing = owner.cached("A")->watch();

        c.run(owner);
        EXPECT_FALSE(outgoing);
        // Six steps of 100 ms make 600 ms, more than the 500 ms that this transition lasts, so the
        // change must be complete afterwards.
        for (int i = 0; i < 6; ++i) {
            ms = 100;
            controller.update(ms);
            controller.draw();
        }
        EXPECT_FALSE(controller.isTransitionRunning());
        EXPECT_EQ(controller.getState(), ChangeWidgetController::Idle);
        // The name stays current even in the case where the page object behind it was deleted.
        EXPECT_EQ(controller.getCurrentName(), "B");
        Layout* incoming = owner.cached("B");
        EXPECT_EQ(incoming != nullptr, c.incomingKept);
        if (incoming) EXPECT_EQ(incoming->getAlpha(), 1.0f);
    }
    Application::setInstance(nullptr);
}

// An immediate switch or a reset in the middle of a cross-fade leaves both pages fully
// opaque, as a finished transition does.
TEST_F(ChangeWidgetControllerTest, ASwitchOrResetDuringACrossFadeLeavesBothPagesOpaque) {
    struct Case {
        const char* what;
        std::function<void(ChangeWidgetController&)> cut;
    };
    const Case cases[] = {
        {"switchImmediately", [](ChangeWidgetController& c) { c.switchImmediately("C"); }},
        {"reset", [](ChangeWidgetController& c) { c.reset(); }},
    };
    for (const char* transition : {"crossfade", "crossfade2", "crossfade_revavi"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " during " + transition);
            ChangeWidgetController cwc;
            cwc.setDelegate(&owner);
            double ms = 16;
            cwc.changeWidget("A", "");
            cwc.update(ms);
            cwc.changeWidget("B", transition);
            cwc.update(ms);
            // Short enough to stop each of the three transitions midway, which the two assertions
            // below confirm.
            ms = 30;
            cwc.update(ms);
            ASSERT_TRUE(cwc.isTransitionRunning());
            // Without this the later checks would prove nothing, as a page that never faded is
            // opaque anyway.
            ASSERT_LT(owner.widgets["B"]->getAlpha(), 1.0f);

            c.cut(cwc);
            EXPECT_FALSE(cwc.isTransitionRunning());
            EXPECT_EQ(owner.widgets["A"]->getAlpha(), 1.0f);
            EXPECT_EQ(owner.widgets["B"]->getAlpha(), 1.0f);
            // A reset keeps its uses, so they are cleared by hand before the next controller asks
            // for the same pages.
            owner.counts.clear();
        }
    }
}

namespace {

// The root element's attributes of a page file of the data (its children left out: only the
// page's own flags matter here).
bool loadPageAttributes(const std::string& path, Widget& page) {
    // A file that cannot be opened gives an empty text, which has no root element, so the result
    // is false and the page stays unchanged.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    TiXmlDocument document;
    if (!parseXmlText(text.str(), &document) || !document.RootElement()) return false;
    // A new element with the same tag and copied attributes stands in for the root, so loading it
    // builds no child widgets.
    TiXmlElement bare(document.RootElement()->Value());
    for (const TiXmlAttribute* a = document.RootElement()->FirstAttribute(); a; a = a->Next())
        bare.SetAttribute(a->Name(), a->Value());
    page.loadXml(std::string(), &bare);
    return true;
}

}  // namespace

// The play page starts a reaction, whose page leads to the result page, which goes on to the
// play page again (forward, not back). Neither reaction page may stay in the history, or the
// play page's "back" (its menu button, Escape) lands on the result page, whose way out leads
// to the play page again: a loop with no way to the main menu.
TEST_F(ChangeWidgetControllerTest, TheDataReactionPagesStayOutOfTheHistory) {
    // Each aspect has page files of its own, so the flag has to be right in all three folders.
    for (const char* aspect : {"1366x768", "1024x768", "768x1366"}) {
        SCOPED_TRACE(aspect);
        ChangeWidgetController pages;
        Log pageLog;
        FakeOwner data(&pageLog);
        for (const char* name : {"MainMenu", "PlayMenu", "Groups"}) data.add(name);
        const std::string folder = std::string(QZ_SOURCE_DIR) + "/data/aspect/" + aspect + "/";
        ASSERT_TRUE(loadPageAttributes(folder + "reaction.xml", *data.add("Reaction")));
        ASSERT_TRUE(loadPageAttributes(folder + "reaction_result.xml", *data.add("ReactionResult")));
        pages.setDelegate(&data);
        // The first three pages are pushed and the two reaction pages are not. On the second visit
        // "Groups" is still the top entry, so it is not pushed again and three entries remain.
        for (const char* name : {"MainMenu", "PlayMenu", "Groups", "Reaction", "ReactionResult", "Groups"}) {
            pages.changeWidget(name, "");
            double ms = 16;
            pages.update(ms);
        }
        EXPECT_EQ(pages.history, history({"MainMenu", "PlayMenu", "Groups"}));
        // Going back from "Groups" pops it and shows "PlayMenu"; the next step pops that and ends
        // on "MainMenu".
        for (const char* expected : {"PlayMenu", "MainMenu"}) {
            pages.changeWidget(ChangeWidgetController::kBackMarker, "");
            double ms = 16;
            pages.update(ms);
            EXPECT_EQ(pages.getCurrentName(), expected);
        }
    }
}
