#include "playfield/PaneControllerWidget.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/GuiRegistry.h"
#include "title/TitleRegistry.h"
#include "core/Command.h"
#include "core/CommandHandler.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/JEvent.h"

namespace {

// A pane that counts its updates and draws and may run a hook from its update.
class CountingPane : public Widget {
public:
    explicit CountingPane(const std::string& name) : Widget(name) {
        setFrame(ofRectangle(0, 0, 200, 100));
        setOwned(true);
    }
    void update(double& ms) override {
        ++updates;
        if (onUpdate) {
            const std::function<void()> hook = onUpdate;  // the hook may delete this pane
            hook();
            return;
        }
        Widget::update(ms);
    }
    void draw() override { ++draws; }
    bool touchDown(const ofPoint&) override {
        ++touches;
        return true;
    }
    int updates = 0, draws = 0, touches = 0;
    std::function<void()> onUpdate;
};

class EventCounter : public EventListener {
public:
    explicit EventCounter(const std::string& name) { EventDispatcher::instance().addListener(name, this); }
    ~EventCounter() override { stopListening(); }
    bool onEvent(Event* event) override {
        senders.push_back(event->sender());
        return false;
    }
    std::vector<void*> senders;
};

class RecordingDelegate : public PaneControllerWidgetDelegate {
public:
    void paneWillChange(PaneControllerWidget* controller, const std::string& pane) override {
        told.push_back(pane + (controller->getCurrentPane().empty() ? "" : " from " + controller->getCurrentPane()));
    }
    std::vector<std::string> told;
};

class PaneControllerWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllClasses();
        registerLayoutSwitchAnimations();
        for (const char* name : {"game", "hints", "log", "hint1"}) {
            CountingPane* pane = new CountingPane(name);
            panes.push_back(pane);
            controller->addChild(pane, 100, true);
        }
        panes[2]->set(PaneControllerWidget::kToggleProperty, "1");
    }
    void frame(double ms = 16) { controller->update(ms); }
    // Prepares, activates and shows the default pane.
    void start() {
        controller->prepare();
        controller->activate();
        frame();
    }
    // Switches without a transition and lets the change run.
    void show(const std::string& name) {
        controller->switchTo(name, "");
        frame();
    }
    bool attached(int i) const { return panes[i]->getParent() == controller.get(); }

    std::unique_ptr<PaneControllerWidget> controller{new PaneControllerWidget()};
    std::vector<CountingPane*> panes;  // owned by the controller
};

TEST_F(PaneControllerWidgetTest, ShowsTheFirstChildAndKeepsOnlyTheShownPaneInTheTree) {
    controller->prepare();
    EXPECT_EQ(controller->getDefaultPane(), "game");
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(attached(i)) << i;  // all wait until the first update
    controller->activate();
    frame();
    EXPECT_EQ(controller->getCurrentPane(), "game");
    EXPECT_TRUE(attached(0));
    EXPECT_FALSE(attached(1));
    EXPECT_EQ(panes[0]->getZ(), 100);

    show("log");
    EXPECT_EQ(controller->getCurrentPane(), "log");
    EXPECT_FALSE(attached(0));
    EXPECT_TRUE(attached(2));

    controller->getController().draw();  // what the widget draws inside its transform
    EXPECT_EQ(panes[2]->draws, 1);
    EXPECT_EQ(panes[0]->draws, 0);

    // each frame the shown pane is updated once, through the controller alone
    const int before = panes[2]->updates, left = panes[0]->updates;
    frame();
    EXPECT_EQ(panes[2]->updates, before + 1);
    EXPECT_EQ(panes[0]->updates, left);
    EXPECT_EQ(panes[1]->updates, 0);
}

TEST_F(PaneControllerWidgetTest, RequestsWhileAChangeRunsAreDroppedAndTouchesRefused) {
    start();
    controller->switchTo("log", "crossfade");  // 500 ms
    EXPECT_TRUE(controller->isBusy());
    controller->switchTo("hints", "");  // queued: dropped
    EXPECT_FALSE(controller->touchDown(ofPoint(10, 10)));
    frame(100);
    EXPECT_TRUE(controller->isBusy());  // the transition runs
    EXPECT_TRUE(attached(0));
    EXPECT_TRUE(attached(2));
    controller->switchTo("hints", "");  // running: dropped
    controller->getController().draw();
    EXPECT_EQ(panes[0]->draws, 1);  // outgoing, then incoming
    EXPECT_EQ(panes[2]->draws, 1);

    frame(500);
    frame();
    EXPECT_FALSE(controller->isBusy());
    EXPECT_EQ(controller->getCurrentPane(), "log");
    EXPECT_FALSE(attached(0));
    EXPECT_FALSE(attached(1));
    EXPECT_EQ(panes[1]->updates, 0);  // "hints" never came

    EXPECT_TRUE(controller->touchDown(ofPoint(10, 10)));
    EXPECT_EQ(panes[2]->touches, 1);
}

TEST_F(PaneControllerWidgetTest, ChoosingTheShownPaneGoesBackOnlyForAToggle) {
    start();
    show("hints");
    show("hints");  // no toggle: nothing
    EXPECT_EQ(controller->getCurrentPane(), "hints");
    EXPECT_FALSE(controller->isBusy());

    show("log");
    show("log");  // toggle: the previous pane returns
    EXPECT_EQ(controller->getCurrentPane(), "hints");
    show("back");
    EXPECT_EQ(controller->getCurrentPane(), "game");
    show("back");  // nothing left to go back to
    EXPECT_EQ(controller->getCurrentPane(), "game");
    EXPECT_TRUE(attached(0));

    // a toggle shown first has nowhere to go back to
    std::unique_ptr<PaneControllerWidget> alone(new PaneControllerWidget());
    CountingPane* pane = new CountingPane("log");
    pane->set(PaneControllerWidget::kToggleProperty, "1");
    alone->addChild(pane, 0, true);
    alone->prepare();
    double ms = 16;
    alone->update(ms);
    alone->switchTo("log", "");
    alone->update(ms);
    EXPECT_EQ(alone->getCurrentPane(), "log");
    EXPECT_EQ(pane->getParent(), alone.get());
}

TEST_F(PaneControllerWidgetTest, AskingForHintsPostsTheHintDialogEventOnce) {
    EventCounter hintDialog(PaneControllerWidget::kOpenHintEvent);
    start();
    show("hints");
    ASSERT_EQ(hintDialog.senders.size(), 1u);
    EXPECT_EQ(hintDialog.senders[0], static_cast<Widget*>(controller.get()));
    show("hints");  // already shown
    show("back");
    EXPECT_EQ(hintDialog.senders.size(), 1u);
    EXPECT_EQ(controller->getCurrentPane(), "game");

    // also without a pane of that name; not while busy
    std::unique_ptr<PaneControllerWidget> plain(new PaneControllerWidget());
    plain->addChild(new CountingPane("game"), 0, true);
    plain->prepare();
    plain->switchTo("hints", "");  // the default pane is still queued: dropped
    EXPECT_EQ(hintDialog.senders.size(), 1u);
    double ms = 16;
    plain->update(ms);
    plain->switchTo("hints", "");
    EXPECT_EQ(hintDialog.senders.size(), 2u);
    EXPECT_FALSE(plain->isBusy());
    EXPECT_EQ(plain->getCurrentPane(), "game");
}

TEST_F(PaneControllerWidgetTest, TheHintPaneChosenAgainStartsAfreshAtOnce) {
    start();
    show("hint1");
    CountingPane* hint = panes[3];
    const int updates = hint->updates;
    controller->switchTo("hint1", "crossfade");
    EXPECT_FALSE(controller->isBusy());  // no change queued: shown again at once
    EXPECT_EQ(controller->getCurrentPane(), "hint1");
    EXPECT_TRUE(attached(3));
    frame();
    EXPECT_EQ(hint->updates, updates + 1);
}

TEST_F(PaneControllerWidgetTest, CommandsAndEventsSwitchPanes) {
    TiXmlDocument doc;
    doc.Parse(
        "<PaneController name=\"left\" events=\"pane_test_switch\" handler=\"pane_test_left\">"
        "  <Widget name=\"game\"/><Widget name=\"hints\"/><Widget name=\"log\"/><Widget name=\"game\"/>"
        "</PaneController>");
    std::unique_ptr<Widget> built(createWidget("PaneController"));
    ASSERT_TRUE(built);
    built->loadXml("layout.xml", doc.RootElement());
    PaneControllerWidget* left = dynamic_cast<PaneControllerWidget*>(built.get());
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->getEventName(), "pane_test_switch");
    Widget* firstGame = left->children().front();
    left->prepare();
    double ms = 16;
    left->update(ms);
    EXPECT_EQ(left->getCurrentPane(), "game");
    EXPECT_EQ(left->getPane("game"), firstGame);  // the first of a name wins

    // "change" needs a pane name; without one the command is not consumed
    EXPECT_FALSE(CommandHandler::dispatch(Command("change", {}, "pane_test_left")));
    EXPECT_FALSE(CommandHandler::dispatch(Command("other", {"log"}, "pane_test_left")));
    EXPECT_TRUE(CommandHandler::dispatch(Command("change", {"log"}, "pane_test_left")));
    left->update(ms);
    EXPECT_EQ(left->getCurrentPane(), "log");

    // the event: a JSON "page", or a list of texts (pane, transition); other payloads ignored
    JEvent json("pane_test_switch", nullptr, std::string("{\"page\":\"hints\"}"));
    EXPECT_FALSE(EventDispatcher::instance().dispatch(&json));
    left->update(ms);
    EXPECT_EQ(left->getCurrentPane(), "hints");
    const std::vector<std::string> params{"game", "crossfade"};
    EventDispatcher::instance().post("pane_test_switch", nullptr, &params);
    EXPECT_TRUE(left->isBusy());
    ms = 600;
    left->update(ms);
    left->update(ms);
    EXPECT_EQ(left->getCurrentPane(), "game");
    const std::string text = "log";
    EventDispatcher::instance().post("pane_test_switch", nullptr, &text);
    const std::vector<std::string> none;
    EventDispatcher::instance().post("pane_test_switch", nullptr, &none);
    EXPECT_FALSE(left->isBusy());

    // unloaded: no commands or events; every pane is a child again, and the shown one stays
    left->unload();
    EXPECT_EQ(left->children().size(), 4u);
    EXPECT_FALSE(CommandHandler::dispatch(Command("change", {"log"}, "pane_test_left")));
    EventDispatcher::instance().post("pane_test_switch", nullptr, &text);
    EXPECT_FALSE(left->isBusy());
    left->prepare();
    left->update(ms);
    EXPECT_EQ(left->getCurrentPane(), "game");
    EXPECT_EQ(left->children().size(), 2u);  // "game" and the second "game", which is no pane
}

TEST_F(PaneControllerWidgetTest, TheDelegateHearsEveryChangeFirst) {
    RecordingDelegate delegate;
    controller->setDelegate(&delegate);
    start();
    show("log");
    controller->switchTo("back", "");
    frame();
    EXPECT_EQ(delegate.told, (std::vector<std::string>{"game", "log from game", "game from log"}));
}

TEST_F(PaneControllerWidgetTest, APaneMayDeleteItsControllerFromItsUpdate) {
    Widget page("page");
    start();
    PaneControllerWidget* owned = controller.release();
    owned->setOwned(true);
    page.addChild(owned, 0, true);
    panes[0]->onUpdate = [&page, owned] { page.removeChild(owned); };
    double ms = 16;
    page.update(ms);  // deletes the controller, its panes and the waiting ones
    EXPECT_TRUE(page.children().empty());

    // deleted while a transition runs: the transition lets go of its panes
    std::unique_ptr<PaneControllerWidget> other(new PaneControllerWidget());
    other->addChild(new CountingPane("a"), 0, true);
    other->addChild(new CountingPane("b"), 0, true);
    other->prepare();
    other->update(ms);
    other->switchTo("b", "crossfade");
    other->update(ms);
    EXPECT_TRUE(other->isBusy());
    other.reset();
}

}  // namespace
