/*
 * Drives a controller that plays a tree of actions on the widgets around it, through direct calls,
 * events, commands and the update of its page. prepare() subscribes it to its events and handler
 * name and, with autoPlay, starts the tree; update() advances the tree while the state is Playing;
 * deactivate() ends the subscriptions. The dispatcher and the handler registry outlive a single
 * test, so the tests use separate names. The later tests restart or delete the controller from
 * inside its own tree.
 */
#include "effects/AnimationController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "app/Application.h"
#include "TempDir.h"
#include "effects/ActionColor.h"
#include "effects/ActionGroup.h"
#include "core/CommandHandler.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "gui/Layout.h"

namespace {

// A controller under a parent, loaded from XML text; the tree colours the parent from black
// to white over one second.
class AnimationControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllActionNames();
        registerRecordingAction();
    }

    // Hands the controller over to parent, which deletes it when it is removed, so the returned
    // pointer holds only while it stays a child. It is not prepared yet, which lets a test change
    // the parent or the controller first.
    AnimationController* make(const std::string& attributes,
                              const std::string& body = "<EfxColor from=\"FF000000\" to=\"FFFFFFFF\" duration=\"1\"/>") {
        TiXmlDocument document;
        document.Parse(("<AnimController name=\"anim\" " + attributes + ">" + body + "</AnimController>").c_str());
        AnimationController* controller = new AnimationController();
        controller->loadXml("", document.RootElement());
        controller->setOwned(true);
        parent.addChild(controller, 0, true);
        return controller;
    }

    // Updates the controller directly, not through the parent. update() takes the time by
    // reference, so it gets a copy of its own.
    void frame(AnimationController* controller, double ms) {
        double d = ms;
        controller->update(d);
    }

    // The event carries the address of params. That is enough because dispatch calls the listeners
    // before it returns.
    void post(const std::string& name, std::vector<std::string> params) {
        Event event(name, nullptr, &params);
        EventDispatcher::instance().dispatch(&event);
    }
    void postJson(const std::string& name, const std::string& json) {
        JEvent event(name, nullptr, json);
        EventDispatcher::instance().dispatch(&event);
    }

    // Its colour starts as opaque white, so a test can tell that the tree has not touched it.
    Widget parent{"parent"};
};

}  // namespace

TEST_F(AnimationControllerTest, ReadsItsAttributesAndTheFirstActionChild) {
    AnimationController* controller = make(
        "handler=\"ac_h\" autoPlay=\"0\" enabled=\"0\" start_if=\"1 == 1\" events=\" e1 ,, e2 \"",
        "<Widget/><Nothing/><EfxColor duration=\"1\"/><EfxWait/>");
    EXPECT_EQ(controller->getName(), "anim");
    EXPECT_EQ(controller->handlerName, "ac_h");
    EXPECT_FALSE(controller->autoPlay);
    EXPECT_FALSE(controller->enabled);
    EXPECT_EQ(controller->startIf, "1 == 1");
    // Blanks around a name are cut off and the empty entry between the two commas is dropped.
    EXPECT_EQ(controller->events, (std::vector<std::string>{"e1", "e2"}));
    EXPECT_TRUE(dynamic_cast<ActionColor*>(controller->action));
    EXPECT_EQ(controller->state, AnimationController::Stopped);

    // Nothing is loaded here, so these are the values a controller has when its XML leaves the
    // attributes out.
    AnimationController plain;
    EXPECT_TRUE(plain.autoPlay);
    EXPECT_TRUE(plain.enabled);
    EXPECT_TRUE(plain.resetOnUnload);
}

TEST_F(AnimationControllerTest, AutoPlayRunsTheTreeOnTheParentUntilItFinishes) {
    AnimationController* controller = make("");
    controller->prepare();
    EXPECT_EQ(controller->state, AnimationController::Playing);
    frame(controller, 500);
    // 500 of 1000 ms is half of the way from 00 to FF, 127.5, and the fraction is cut off: 7F.
    EXPECT_EQ(parent.getColor(), 0xFF7F7F7Fu);
    frame(controller, 500);
    EXPECT_EQ(controller->state, AnimationController::Stopped);
    EXPECT_EQ(parent.getColor(), 0xFFFFFFFFu);
    // a stopped controller stays at the end state
    parent.setColor(0xFF000000u);
    frame(controller, 500);
    EXPECT_EQ(parent.getColor(), 0xFF000000u);
}

TEST_F(AnimationControllerTest, EventsStartTheTreeFromTheBeginning) {
    AnimationController* controller = make("autoPlay=\"0\" events=\"ac_go,ac_other\"");
    controller->prepare();
    EXPECT_EQ(controller->state, AnimationController::Stopped);
    frame(controller, 500);
    EXPECT_EQ(parent.getColor(), 0xFFFFFFFFu);   // untouched

    // An empty list names no command and counts as play.
    post("ac_other", {});
    EXPECT_EQ(controller->state, AnimationController::Playing);
    frame(controller, 500);
    EXPECT_EQ(parent.getColor(), 0xFF7F7F7Fu);
    // Ends the subscriptions but leaves the state alone, so the stop posted next must not change
    // Playing.
    controller->deactivate();
    post("ac_go", {"stop"});
    EXPECT_EQ(controller->state, AnimationController::Playing);   // no longer listening
}

TEST_F(AnimationControllerTest, PlainEventListsCarryTheCommand) {
    AnimationController* controller = make("autoPlay=\"0\" events=\"ac_cmd\"");
    controller->prepare();
    post("ac_cmd", {"play"});
    frame(controller, 500);
    post("ac_cmd", {"pause"});
    EXPECT_EQ(controller->state, AnimationController::Paused);
    frame(controller, 250);
    EXPECT_EQ(controller->action->elapsed, 500);   // paused: no time passes
    post("ac_cmd", {"", "x"});                     // an empty first text: "play", resumes
    EXPECT_EQ(controller->state, AnimationController::Playing);
    EXPECT_EQ(controller->action->elapsed, 500);
    // Without force a play would leave a running tree as it is; the second text makes it start
    // over.
    post("ac_cmd", {"play", "force"});             // restarts
    EXPECT_EQ(controller->action->elapsed, 0);
    frame(controller, 100);
    // Unlike pause, stop also takes the tree back to its beginning.
    post("ac_cmd", {"stop"});
    EXPECT_EQ(controller->state, AnimationController::Stopped);
    EXPECT_EQ(controller->action->elapsed, 0);
    post("ac_cmd", {"jump"});                      // not a command: nothing changes
    EXPECT_EQ(controller->state, AnimationController::Stopped);
}

TEST_F(AnimationControllerTest, AJsonPlayWithForceRestartsAPlayingController) {
    AnimationController* controller = make("autoPlay=\"0\" events=\"ac_json\"");
    controller->prepare();
    postJson("ac_json", "{\"cmd\":\"play\"}");
    frame(controller, 400);
    postJson("ac_json", "{\"cmd\":\"play\"}");   // playing, not forced: nothing changes
    EXPECT_EQ(controller->action->elapsed, 400);
    postJson("ac_json", "{\"cmd\":\"play\",\"force\":\"true\"}");   // a text is not true
    EXPECT_EQ(controller->action->elapsed, 400);
    postJson("ac_json", "{\"cmd\":\"play\",\"force\":true}");
    EXPECT_EQ(controller->action->elapsed, 0);
    EXPECT_EQ(controller->state, AnimationController::Playing);
    postJson("ac_json", "{\"cmd\":\"pause\"}");
    EXPECT_EQ(controller->state, AnimationController::Paused);
    // Text that cannot be parsed gives no command at all. It must not fall back to play, as an
    // empty list does, or the paused tree would resume.
    postJson("ac_json", "not json");
    EXPECT_EQ(controller->state, AnimationController::Paused);
}

TEST_F(AnimationControllerTest, EventsAreNeverConsumed) {
    AnimationController* first = make("autoPlay=\"0\" events=\"ac_both\"");
    AnimationController* second = make("autoPlay=\"0\" events=\"ac_both\"");
    first->prepare();
    second->prepare();
    std::vector<std::string> params{"play"};
    Event event("ac_both", nullptr, &params);
    // False means that no listener consumed the event, so the first controller cannot keep it from
    // the second.
    EXPECT_FALSE(EventDispatcher::instance().dispatch(&event));
    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
}

TEST_F(AnimationControllerTest, WhenDisabledEventsAreIgnoredButCommandsWork) {
    AnimationController* controller = make("autoPlay=\"0\" enabled=\"0\" handler=\"ac_disabled\" events=\"ac_ev\"");
    controller->prepare();
    post("ac_ev", {"play"});
    EXPECT_EQ(controller->state, AnimationController::Stopped);
    // The enabled switch holds back events only; a command finds the controller by its handler
    // name and works regardless.
    EXPECT_TRUE(CommandHandler::dispatch(Command("play", {}, "ac_disabled")));
    EXPECT_EQ(controller->state, AnimationController::Playing);
    EXPECT_TRUE(CommandHandler::dispatch(Command("pause", {}, "ac_disabled")));
    EXPECT_EQ(controller->state, AnimationController::Paused);
    // An unknown command is answered with false. The play after deactivate() gets the same answer,
    // there because the handler name has been taken out.
    EXPECT_FALSE(CommandHandler::dispatch(Command("rewind", {}, "ac_disabled")));
    controller->deactivate();
    EXPECT_FALSE(CommandHandler::dispatch(Command("play", {}, "ac_disabled")));
}

TEST_F(AnimationControllerTest, AFalseStartConditionKeepsTheState) {
    AnimationController* controller = make("autoPlay=\"0\" start_if=\"$property.allowed == 1\"");
    parent.set("allowed", "1");
    controller->prepare();
    // The condition reads the property from the parent at the moment of the play, so the changes
    // to allowed below decide what the next play does.
    controller->play(false);
    frame(controller, 300);
    ASSERT_EQ(controller->state, AnimationController::Playing);

    parent.set("allowed", "0");
    // Pausing and stopping work although the condition is now false; what it holds back is play.
    controller->runCommand("pause", false);
    // The reset comes before the condition is tested, which is why the time falls from 300 to 0
    // without the tree starting.
    controller->play(true);   // forced: the tree is reset, but the state stays paused
    EXPECT_EQ(controller->state, AnimationController::Paused);
    EXPECT_EQ(controller->action->elapsed, 0);
    controller->stop();
    controller->play(false);
    EXPECT_EQ(controller->state, AnimationController::Stopped);

    parent.set("allowed", "1");
    controller->play(false);
    EXPECT_EQ(controller->state, AnimationController::Playing);
}

TEST_F(AnimationControllerTest, TheLastPreparedOfTwoControllersKeepsTheHandlerName) {
    AnimationController* first = make("autoPlay=\"0\" handler=\"ac_shared\"");
    AnimationController* second = make("autoPlay=\"0\" handler=\"ac_shared\"");
    first->prepare();
    // Registering a name that is already taken replaces its holder, so from here on the commands
    // go to second.
    second->prepare();
    CommandHandler::dispatch(Command("play", {}, "ac_shared"));
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    // first has lost the name by now, so its deactivate() must leave the entry alone. Removing it
    // by name only would cut second off from the stop below.
    first->deactivate();
    CommandHandler::dispatch(Command("stop", {}, "ac_shared"));
    EXPECT_FALSE(second->isPlaying());
    second->deactivate();
    EXPECT_EQ(CommandHandler::registry().count("ac_shared"), 0u);
}

TEST_F(AnimationControllerTest, UnloadResetsAndStopsUnlessTheOwnerSaysOtherwise) {
    AnimationController* controller = make("");
    controller->prepare();
    frame(controller, 300);
    controller->unload();
    EXPECT_EQ(controller->state, AnimationController::Stopped);
    EXPECT_EQ(controller->action->elapsed, 0);

    // With the switch off, unload() leaves the run where it stood: autoPlay starts it again in
    // prepare(), and 300 ms later it is still Playing at 300.
    controller->resetOnUnload = false;
    controller->prepare();
    frame(controller, 300);
    controller->unload();
    EXPECT_EQ(controller->state, AnimationController::Playing);
    EXPECT_EQ(controller->action->elapsed, 300);
}

TEST_F(AnimationControllerTest, PathsAreResolvedFromTheController) {
    Widget* sibling = new Widget("sibling");
    sibling->setOwned(true);
    parent.addChild(sibling, 0, true);
    // The path starts at the controller: one step up is parent, and sibling is its child. Started
    // at parent, the same path would look one level too high. The colour without a path falls on
    // the parent.
    AnimationController* controller = make(
        "", "<ActionGroup><EfxColor from=\"FF0000FF\" to=\"FF0000FF\"/>"
            "<EfxColor path=\"../sibling\" from=\"FF00FF00\" to=\"FF00FF00\"/></ActionGroup>");
    controller->prepare();
    frame(controller, 16);
    EXPECT_EQ(parent.getColor(), 0xFF0000FFu);
    EXPECT_EQ(sibling->getColor(), 0xFF00FF00u);
    // Neither colour has a duration, so one frame ends both, and with them the group and the play.
    EXPECT_FALSE(controller->isPlaying());
}

TEST_F(AnimationControllerTest, ThePressEffectsOfTheDemoDataLoadAndPlay) {
    Application app;
    app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
    // The current application is exchanged for one whose resource root is the demo data, so that
    // the relative file names below are found there. The former one has to be put back at the end,
    // since app lives on this stack.
    Application* previous = Application::instance();
    for (const char* aspect : {"1366x768", "1024x768"}) {
        app.setAspectFolder(aspect);
        Application::setInstance(&app);
        // A plain Widget has no press scale; this one records the scales the effects set. It is
        // new for each aspect, so the records start out empty.
        TargetWidget button("button");
        AnimationController* down = new AnimationController("button_down_effect");
        AnimationController* up = new AnimationController("button_up_effect");
        down->loadXmlFile("interface/button_down_effect.xml");
        up->loadXmlFile("interface/button_up_effect.xml");
        ASSERT_TRUE(down->isXmlLoaded()) << aspect;
        ASSERT_TRUE(up->isXmlLoaded()) << aspect;
        for (AnimationController* c : {down, up}) {
            c->setOwned(true);
            button.addChild(c, 100, true);
            c->prepare();
            EXPECT_FALSE(c->autoPlay) << aspect;
            EXPECT_FALSE(c->isPlaying()) << aspect;
        }
        down->play(true);
        // At most 60 frames of 16 ms, 960 ms in all. An effect that does not end then fails the
        // next check instead of hanging the test.
        for (int i = 0; i < 60 && down->isPlaying(); ++i) frame(down, 16);
        EXPECT_FALSE(down->isPlaying()) << aspect;
        ASSERT_FALSE(button.pressScales.empty()) << aspect;
        const ofPoint pressed = button.pressScales.back();
        EXPECT_LT(pressed.x, 1.0f) << aspect;
        EXPECT_LT(pressed.y, 1.0f) << aspect;

        down->stop();
        up->play(true);
        for (int i = 0; i < 60 && up->isPlaying(); ++i) frame(up, 16);
        EXPECT_FALSE(up->isPlaying()) << aspect;
        // The release has to end at full size, or the button would stay a little smaller after a
        // press.
        EXPECT_FLOAT_EQ(button.pressScales.back().x, 1.0f) << aspect;
        EXPECT_FLOAT_EQ(button.pressScales.back().y, 1.0f) << aspect;
    }
    Application::setInstance(previous);
}

namespace {

// A command receiver that runs what a test gives it.
class ActingHandler : public CommandHandler {
public:
    bool handleCommand(const std::string&, const std::vector<std::string>&) override {
        // Calling an empty std::function throws, so a command that comes before the test has set
        // its action is just answered.
        if (action) action();
        return true;
    }
    std::function<void()> action;
};

}  // namespace

// The tree restarts its own controller (a forced play) from its middle, once through a
// command and once through an event: either way the next frames run the tree from its start.
TEST_F(AnimationControllerTest, ARestartFromInsideItsOwnTreeStartsFromTheBeginning) {
    // Both routes end in a forced play: the command carries force as its parameter, and the
    // event's list holds the command first and force second.
    const char* senders[] = {
        "<EfxSendCmd handler=\"ac_self\" cmd=\"play\" param=\"force\"/>",
        "<EfxSendEvent event=\"ac_self_event\" param=\"play,force\"/>",
    };
    for (const char* sender : senders) {
        SCOPED_TRACE(sender);
        AnimationController* controller =
            make("handler=\"ac_self\" events=\"ac_self_event\"",
                 std::string("<ActionChain><EfxColor from=\"FF000000\" to=\"FFFFFFFF\" duration=\"0.1\"/>") + sender +
                     "<EfxWait duration=\"10\"/></ActionChain>");
        controller->prepare();
        frame(controller, 100);  // the colour ends
        EXPECT_EQ(parent.getColor(), 0xFFFFFFFFu);
        // The chain goes on to its next child in the frame after one ends, so the sender runs here
        // and not in the 100 ms frame.
        frame(controller, 16);   // the restart is sent
        ActionChain* chain = dynamic_cast<ActionChain*>(controller->action);
        ASSERT_TRUE(chain);
        // The restart puts the chain back to its first child while the chain is still inside its
        // own update. The rest of that update must not step on from there, or the colour would be
        // skipped.
        EXPECT_EQ(chain->current, 0u);
        EXPECT_TRUE(controller->isPlaying());
        // 50 of the colour's 100 ms, counted from black again.
        frame(controller, 50);   // half of the colour again
        EXPECT_EQ(parent.getColor(), 0xFF7F7F7Fu);
        // The next round uses the same handler and event names, so this controller has to be gone
        // before it starts.
        parent.removeChild(controller);
    }
}

// A command sent by the tree makes its receiver delete the controller (through the parent's
// removeChild) or the whole page that holds it, in the middle of the update the page drives.
// The rest of that update touches neither the controller nor the deleted widgets (the
// address sanitizer build checks it).
TEST_F(AnimationControllerTest, ACommandThatDeletesItsControllerDuringItsUpdateTouchesItNoMore) {
    for (bool wholePage : {false, true}) {
        SCOPED_TRACE(wholePage ? "the page is deleted" : "the controller is removed");
        // Made with new because the command may delete it; if it survives, the end of the round
        // does.
        Widget* page = new Widget("page");
        Widget* holder = new Widget("holder");
        holder->setOwned(true);
        page->addChild(holder, 0, true);
        TiXmlDocument document;
        document.Parse(
            "<AnimController handler=\"ac_doomed\"><ActionGroup>"
            "<EfxSendCmd handler=\"ac_killer\" cmd=\"go\"/>"
            "<EfxColor from=\"FF000000\" to=\"FFFFFFFF\" duration=\"1\"/>"
            "</ActionGroup></AnimController>");
        AnimationController* controller = new AnimationController("anim");
        controller->loadXml("", document.RootElement());
        controller->setOwned(true);
        holder->addChild(controller, 0, true);
        // Reaches the controller through holder, which registers its handler name and starts the
        // tree.
        page->prepare();
        ASSERT_TRUE(controller->isPlaying());

        ActingHandler killer;
        CommandHandler::registerHandler("ac_killer", &killer);
        // A Watch turns false when its widget is destroyed, so the checks can ask whether a widget
        // still exists without touching its memory.
        const Watch pageAlive = page->watch(), controllerAlive = controller->watch();
        killer.action = [&] {
            if (wholePage)
                delete page;
            else
                holder->removeChild(controller);
        };
        double ms = 16;
        // The update goes from page through holder to the controller and its group, where the
        // first action sends the command. The deletion therefore happens below all of these calls,
        // and each has to notice it on the way back. The colour, next in the group, must not run
        // any more.
        page->update(ms);
        EXPECT_FALSE(controllerAlive);
        EXPECT_EQ(static_cast<bool>(pageAlive), !wholePage);
        // The registry knows the controller by address, so its destruction must take the name out,
        // or this play would reach a deleted object.
        EXPECT_FALSE(CommandHandler::dispatch(Command("play", {}, "ac_doomed"))) << "its handler name is gone";
        if (pageAlive) {
            EXPECT_TRUE(holder->children().empty());
            // A second update shows that page and holder still work after losing a child in the
            // middle of the first.
            page->update(ms);
            delete page;
        }
        // killer ends with this round, and the next round registers a new one under the same name.
        CommandHandler::unregister("ac_killer", &killer);
    }
}

// Layout data may subscribe a controller to any event, also to one whose payload is not a
// list of texts: such an event is ignored instead of being read as one.
TEST_F(AnimationControllerTest, AnEventWithAPayloadOfAnotherKindIsIgnored) {
    AnimationController* controller = make("autoPlay=\"0\" events=\"event_layout_will_change\"");
    controller->prepare();
    Layout page;
    const std::string text = "play";
    EventDispatcher& bus = EventDispatcher::instance();
    // An object, a single string, a number and a character literal: none is a list of texts. Two
    // of them read play, and even that must not be taken for the command.
    bus.post("event_layout_will_change", nullptr, &page);
    bus.post("event_layout_will_change", nullptr, &text);
    bus.post("event_layout_will_change", nullptr, int64_t(7));
    bus.post("event_layout_will_change", nullptr, "play");
    EXPECT_EQ(controller->state, AnimationController::Stopped);
    // The start also shows that the controller was listening all along, so the four events before
    // it were heard and ignored.
    bus.post("event_layout_will_change", nullptr);   // no data: plays
    EXPECT_EQ(controller->state, AnimationController::Playing);
}
