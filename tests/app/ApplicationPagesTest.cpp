// The Application's pages: the layout manager behind the page controller, the page commands,
// the back action with its exit question and input given to the current page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "app/Application.h"
#include "core/CommandHandler.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/FactoryObject.h"
#include "graphics/ScreenScale.h"
#include "gui/Layout.h"
#include "gui/LayoutManager.h"

namespace {

// Registers itself for both layout events when it is made and records each one as "event page", in
// the order they arrive. A test has to create it before the first page change, or the early events
// are missing from the list.
class LayoutEvents : public EventListener {
public:
    LayoutEvents() {
        EventDispatcher::instance().addListener("event_layout_will_change", this);
        EventDispatcher::instance().addListener("event_layout_did_change", this);
    }
    // The cast is unchecked, so this listener may be added only for events whose data is a Layout
    // or null. Null is recorded as "(none)".
    bool onEvent(Event* event) override {
        Layout* layout = static_cast<Layout*>(event->data());
        seen.push_back(event->name() + " " + (layout ? layout->getLayoutName() : "(none)"));
        return false;
    }
    std::vector<std::string> seen;
};

// Takes every touch inside it.
class TouchCatcher : public Widget {
public:
    bool touchDown(const ofPoint& point) override { return isInside(toLocal(point)); }
};

// Gives each test its own data folder and application. Members are destroyed in reverse order, so
// the application goes before the folder its pages are read from.
class ApplicationPages : public ::testing::Test {
protected:
    void SetUp() override {
        // The class name has to be known before "Menu" is loaded, because menu.xml asks for an
        // element of that name.
        IM_REGISTER_CLASS("TestTouchCatcher", TouchCatcher);
        ScreenScale& screen = ScreenScale::instance();
        // The screen scale is shared by the whole process. It is copied before it is changed, so
        // that TearDown can put it back and later tests do not inherit 1366x768.
        saved = screen;
        screen.logicalWidth = 1366;
        screen.logicalHeight = 768;
        // three pages; only "Menu" has something to touch
        dir.write("aspect/test/layouts.xml",
                  "<Layouts>"
                  " <Layout name=\"Menu\" xml=\"menu.xml\"/>"
                  " <Layout name=\"Options\" xml=\"plain.xml\"/>"
                  " <Layout name=\"MainMenu\" xml=\"with_back.xml\"/>"
                  " <Layout name=\"Both\" xml=\"both.xml\"/>"
                  " <Layout name=\"NotAButton\" xml=\"not_a_button.xml\"/>"
                  "</Layouts>");
        // back buttons that switch to "Options"
        dir.write("aspect/test/with_back.xml",
                  "<Layout><Button name=\"back\" width=\"10\" height=\"10\">"
                  "<Click cmd=\"layout\" param=\"Options\"/></Button></Layout>");
        // Here "back" stands first in the file and leads to "Menu", while the nested "back_main"
        // leads to "Options". The page reached therefore tells which of the two was pressed.
        dir.write("aspect/test/both.xml",
                  "<Layout><Button name=\"back\"><Click cmd=\"layout\" param=\"Menu\"/></Button>"
                  "<Widget><Button name=\"back_main\"><Click cmd=\"layout\" param=\"Options\"/></Button></Widget>"
                  "</Layout>");
        // the first widget named "back" is no button, so the later button does not count
        dir.write("aspect/test/not_a_button.xml",
                  "<Layout><RectWidget name=\"back\"/>"
                  "<Widget><Button name=\"back\"><Click cmd=\"layout\" param=\"Options\"/></Button></Widget>"
                  "</Layout>");
        // The Click commands in the pages name no target; they are meant for the handler
        // registered under the empty name.
        CommandHandler::registerHandler("", &app);
        dir.write("aspect/test/menu.xml",
                  "<Layout><TestTouchCatcher name=\"panel\" x=\"100\" y=\"100\" width=\"200\" height=\"100\"/></Layout>");
        dir.write("aspect/test/plain.xml", "<Layout/>");
        app.setResourceRoot(dir.path());
        app.setAspectFolder("test");
        Application::setInstance(&app);
        // The root and the aspect folder have to be set by now, since the list is looked up below
        // them, as aspect/test/layouts.xml.
        app.loadLayouts("layouts.xml");
    }
    void TearDown() override {
        // The registry holds the application by pointer, so the entry is removed while the member
        // still exists.
        CommandHandler::unregister("", &app);
        Application::setInstance(nullptr);
        ScreenScale::instance() = saved;
    }

    // The by-value parameter is a variable that update can take by reference, which a literal such
    // as 500 could not be.
    void frame(double ms = 16) { app.update(ms); }
    // The empty transition name makes the change finish in the single update that follows, so the
    // page is current on return if nothing else was queued before it.
    void show(const std::string& name) {
        app.changeLayout(name, "");
        frame();
    }

    ScreenScale saved;
    TempDir dir;
    Application app;
};

}  // namespace

TEST_F(ApplicationPages, PagesComeFromTheListAndSwitchThroughTheController) {
    LayoutEvents events;
    show("Menu");
    Layout* menu = app.getCurrentLayout();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getLayoutName(), "Menu");
    EXPECT_TRUE(menu->isXmlLoaded());
    EXPECT_NE(menu->findChild("panel", true), nullptr);
    EXPECT_EQ(CommandHandler::registry()["cur_layout"], menu);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"event_layout_will_change Menu", "event_layout_did_change Menu"}));

    show("Options");
    EXPECT_EQ(app.getCurrentLayoutName(), "Options");
    // the page left was released, and stays cached for reuse
    EXPECT_EQ(app.getLayoutManager()->useCount("Menu"), 0);
    // The lookup gives null although the object is still cached, because a page with no uses is
    // not found. Going back below yields the same pointer, which shows that the object was reused.
    EXPECT_EQ(app.getLayoutManager()->findLayout("Menu"), nullptr);

    show("back");
    EXPECT_EQ(app.getCurrentLayout(), menu);

    // "back" is ignored while the history is off; an unknown page is dropped
    app.getChangeWidgetController().setHistoryEnabled(false);
    app.changeLayout("back", "");
    app.changeLayout("Nowhere", "");
    EXPECT_FALSE(app.getChangeWidgetController().hasPendingChanges());
    // The registry is static and outlives the fixture, so the entry for a page of this application
    // is dropped here.
    CommandHandler::unregister("cur_layout", nullptr);
}

// The return value does not tell whether a command worked: "layout" with a page gives true, but
// the history and preload commands give false even when they take effect, as the checks after them
// show.
TEST_F(ApplicationPages, PageCommands) {
    EXPECT_FALSE(app.handleCommand("layout", {}));
    EXPECT_TRUE(app.handleCommand("layout", {"Menu"}));
    frame();
    EXPECT_EQ(app.getCurrentLayoutName(), "Menu");
    EXPECT_TRUE(app.handleCommand("layout", {"Options", "crossfade2"}));
    frame();
    EXPECT_EQ(app.getChangeWidgetController().getState(), ChangeWidgetController::Transition);
    frame(500);
    EXPECT_EQ(app.getCurrentLayoutName(), "Options");

    ChangeWidgetController& controller = app.getChangeWidgetController();
    controller.history = {"Menu", "MainMenu", "Options"};
    // Entries are popped from the newest end until one is in the list: "Options" goes and
    // "MainMenu" stays. Blanks around the names do not count.
    EXPECT_FALSE(app.handleCommand("layout_pop_to", {" MainMenu ;Menu"}));
    EXPECT_EQ(controller.history, (std::deque<std::string>{"Menu", "MainMenu"}));
    // A comma separates names as well. "MainMenu" is dropped, "Menu" becomes the destination, and
    // the change leaves it as the one history entry.
    EXPECT_FALSE(app.handleCommand("back_to_layout", {"Menu, Nothing"}));
    frame();
    EXPECT_EQ(app.getCurrentLayoutName(), "Menu");
    EXPECT_EQ(controller.history, (std::deque<std::string>{"Menu"}));

    EXPECT_FALSE(app.handleCommand("preload", {"MainMenu"}));
    // Preloading takes a use of the page without showing it.
    EXPECT_EQ(app.getLayoutManager()->useCount("MainMenu"), 1);
    EXPECT_FALSE(app.handleCommand("no_such_command", {"x"}));
}

TEST_F(ApplicationPages, EscapeWithoutABackButtonAsksTheExitQuestionOnce) {
    show("Options");
    EXPECT_FALSE(app.isExitQuestionShown());
    app.back();
    EXPECT_TRUE(app.isExitQuestionShown());
    EXPECT_EQ(app.getCurrentLayoutName(), "Options");
    app.back();  // a second question is not put up while the first is shown
    EXPECT_TRUE(app.isExitQuestionShown());
}

TEST_F(ApplicationPages, EscapePressesTheBackButton) {
    struct Case {
        const char* page;
        const char* after;      // the page shown once the press has switched
        bool asksExitQuestion;
    };
    const Case cases[] = {
        {"Both", "Options", false},       // "back_main" before "back"
        {"MainMenu", "Options", true},    // on the main menu: the question, and the press
        {"NotAButton", "NotAButton", true},
    };
    for (const Case& c : cases) {
        // A new application for each case, because an exit question once shown would otherwise
        // carry over into the next expectation.
        Application other;
        other.setResourceRoot(dir.path());
        other.setAspectFolder("test");
        Application::setInstance(&other);
        CommandHandler::registerHandler("", &other);
        other.loadLayouts("layouts.xml");
        other.changeLayout(c.page, "");
        double ms = 16;
        other.update(ms);
        ASSERT_EQ(other.getCurrentLayoutName(), c.page);
        other.back();
        // The press changes the page no earlier than the next update, so the name is compared
        // after this one.
        other.update(ms);
        EXPECT_EQ(other.getCurrentLayoutName(), c.after) << c.page;
        EXPECT_EQ(other.isExitQuestionShown(), c.asksExitQuestion) << c.page;
        CommandHandler::unregister("", &other);
    }
    // The destructor of the last application cleared the published pointer, so the fixture's own
    // is published again.
    Application::setInstance(&app);
}

TEST_F(ApplicationPages, EscapeIsIgnoredDuringASwitchAndWithoutAPage) {
    app.back();
    EXPECT_FALSE(app.isExitQuestionShown());
    show("Menu");
    // Neither page has a back button, so an accepted press would put up the question. Its absence
    // shows that the press was ignored.
    app.changeLayout("Options", "crossfade");
    frame();
    ASSERT_NE(app.getChangeWidgetController().getState(), ChangeWidgetController::Idle);
    app.back();
    EXPECT_FALSE(app.isExitQuestionShown());
}

TEST_F(ApplicationPages, InputReachesTheCurrentPageOnlyBetweenSwitches) {
    show("Menu");
    // The panel covers x 100 to 300 and y 100 to 200, so (150, 150) hits it and (10, 10) does not.
    EXPECT_TRUE(app.touchDown(ofPoint(150, 150)));
    app.touchUp(ofPoint(150, 150));
    EXPECT_FALSE(app.touchDown(ofPoint(10, 10)));  // nothing there
    app.touchUp(ofPoint(10, 10));

    app.changeLayout("Options", "crossfade2");
    // "Menu" is still on screen, but a queued change is enough to keep the touch from it. The
    // position is remembered all the same.
    EXPECT_FALSE(app.touchDown(ofPoint(150, 150)));  // queued
    EXPECT_EQ(app.getLastTouch(), ofPoint(150, 150));
    frame();
    app.changeLayout("Menu", "crossfade2");
    // A finished change does not start the next one in the same update, so the return to "Menu"
    // needs a further frame before its transition runs.
    frame(500);  // Options done
    frame(100);  // the switch back to Menu starts its transition
    EXPECT_EQ(app.getCurrentLayoutName(), "Menu");
    EXPECT_FALSE(app.touchDown(ofPoint(150, 150)));  // transition running
    frame(500);
    EXPECT_TRUE(app.touchDown(ofPoint(150, 150)));
}

TEST_F(ApplicationPages, PurgingPagesEmptiesTheQueueOfPagesToRestore) {
    show("Menu");
    app.getChangeWidgetController().preload("Options");
    app.getChangeWidgetController().preload("Both");
    ASSERT_EQ(app.getChangeWidgetController().getLoadQueue().size(), 2u);
    // Both preloaded pages have a use count of 1, so they do not qualify as unused.
    app.getLayoutManager()->purgeUnused();  // deletes nothing: the queue stays
    EXPECT_EQ(app.getChangeWidgetController().getLoadQueue().size(), 2u);
    // the preloaded pages are deleted while queued: the queue forgets them
    app.getLayoutManager()->purgeAllExcept(app.getCurrentLayout());
    // This purge deletes pages in spite of their use counts. The queue holds plain pointers, and
    // the next frame would work on deleted pages if they stayed in it.
    EXPECT_TRUE(app.getChangeWidgetController().getLoadQueue().empty());
    frame();
    show("Options");  // created anew
    EXPECT_EQ(app.getCurrentLayoutName(), "Options");
}
